#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

// Plain data of the armature JSON files ("format": "engine-armature"): what the
// armature nodes play. Read-only once loaded; nodes hold their armature's data by
// shared pointer, so removing a file never leaves a node with dangling data.
namespace engine {

struct DisplayData {
    enum class Kind { Frame, File };
    std::string name;  // a sprite frame or an image file; "" is an empty display
    Kind kind = Kind::Frame;
    Vec2 anchor{0.5f, 0.5f};
    float x = 0;
    float y = 0;
};

struct BoneData {
    std::string name;
    std::string parent;   // "" for a root bone
    int parentIndex = -1;  // into ArmatureData::bones; links never form a cycle
    float x = 0;
    float y = 0;
    float rotation = 0;  // degrees, clockwise
    float scaleX = 1;
    float scaleY = 1;
    int z = 0;
    std::vector<DisplayData> displays;
};

// A key replaces the fields it names; the others keep the bone's setup values.
struct KeyFrame {
    enum Field : unsigned {
        X = 1u << 0,
        Y = 1u << 1,
        Rotation = 1u << 2,
        ScaleX = 1u << 3,
        ScaleY = 1u << 4,
        Opacity = 1u << 5,
        Display = 1u << 6,
    };
    int frame = 0;
    unsigned fields = 0;
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    int opacity = 255;  // 0..255
    int display = 0;    // -1 hides the bone
    bool tween = true;  // true: linear to the next key; false: hold
    bool has(Field f) const { return (fields & f) != 0; }
};

struct TrackData {
    std::string bone;
    int boneIndex = -1;
    std::vector<KeyFrame> keys;  // ascending frames, one key per frame
};

struct FrameEventData {
    int frame = 0;
    std::string bone;
    int boneIndex = -1;
    std::string name;
};

struct MovementData {
    std::string name;
    int frames = 1;  // n >= 1; the playhead runs over 0..n-1
    bool loop = false;
    int blendFrames = 0;
    std::vector<TrackData> tracks;       // at most one per bone
    std::vector<FrameEventData> events;  // by frame, then bone order; all frames < n
    const TrackData* track(int boneIndex) const;
};

struct ArmatureData {
    std::string name;
    float fps = 60;
    Rect bounds;
    std::vector<BoneData> bones;  // file order
    std::vector<MovementData> movements;  // file order: the play-by-index order
    std::vector<int> drawOrder;  // bone indices by z, then file order

    int boneIndex(const std::string& bone) const;
    const MovementData* movement(const std::string& movement) const;
    int movementIndex(const std::string& movement) const;
};

struct ArmatureFileData {
    std::vector<std::string> atlases;  // as written in the file
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
};

// Parses one armature file. Bad values never stop the load: a known key of a wrong
// type takes its default and logs "<file>: <key path>: ..."; keys and events at or
// beyond their movement's frame count, and tracks or events of unknown bones, are
// dropped with a log. Only text that is not JSON, or not an armature file, fails
// (false, logged with the file name).
bool parseArmatureFile(const std::string& text, const std::string& file, ArmatureFileData& out);

// Registered armature files and the armatures they define (one name space across
// files: a later file's armature of the same name replaces the earlier, logged).
class ArmatureStore {
public:
    static ArmatureStore* getInstance();
    static void destroyInstance();

    // Loads the file once per full path (later calls: true, nothing done), and its
    // atlases through the atlas loader. False for a missing or unreadable file.
    bool addFile(const std::string& path);
    // The file's armatures leave the store; their atlas frames stay.
    void removeFile(const std::string& path);
    bool hasFile(const std::string& path) const;
    // Null for an unknown name.
    std::shared_ptr<const ArmatureData> data(const std::string& name) const;
    void purge();

    // Loads an atlas named by an armature file, given its full path. Default (or
    // when set empty): FrameCache::addFromPlist.
    using AtlasLoader = std::function<bool(const std::string& fullPath)>;
    void setAtlasLoader(AtlasLoader loader) { atlasLoader_ = std::move(loader); }

private:
    ArmatureStore() = default;
    void reindex();

    std::map<std::string, ArmatureFileData> files_;  // by full path
    std::vector<std::string> order_;                 // full paths, in load order
    struct Entry {
        std::shared_ptr<const ArmatureData> data;
        std::string file;  // full path of the defining file
    };
    std::map<std::string, Entry> byName_;
    AtlasLoader atlasLoader_;
};

}  // namespace engine
