#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

// Skeletal armatures: a node per armature, a flat child node per bone, and the player that
// runs the armature's movements.
namespace engine {

class Armature;
class Bone;

enum class MovementEventType { Start, Complete, LoopComplete };

// Plays the movements of one armature. Owned by its armature.
//
// Time: the playhead advances dt x fps x speed over frames 0..n-1. Frame 0 is shown by play()
// at once; without loop, reaching n-1 holds the playhead there and sends Complete (a movement
// of n frames thus takes n-1 frame times); with loop, reaching n-1 wraps it by n-1 and sends
// LoopComplete. A one-frame movement completes on its first update and never loops. Start is
// sent by the first update after play(). Play and goto take effect from the next frame: the
// update of the frame that called them does not advance.
//
// Frame events fire in frame, then bone order, each once per pass however large the step.
// A callback that plays, stops, pauses or moves the armature drops the rest of that update:
// after a pause or stop the playhead stays at the event's frame, and a later resume goes on
// with the events that were dropped.
class ArmaturePlayer {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string& movement)>;
    using FrameCallback =
        std::function<void(Bone*, const std::string& event, int originFrame, int currentFrame)>;

    explicit ArmaturePlayer(Armature* armature) : armature_(armature) {}
    ArmaturePlayer(const ArmaturePlayer&) = delete;
    ArmaturePlayer& operator=(const ArmaturePlayer&) = delete;

    // Restarts from frame 0, the current movement too, replacing any other; -1 takes the
    // movement's own blend frames and loop flag (loop 0 off, else on). Unknown names change
    // nothing (logged).
    void play(const std::string& movement, int blendFrames = -1, int loop = -1);
    // By the file's movement order.
    void playByIndex(int index, int blendFrames = -1, int loop = -1);
    // The pose stays.
    void stop();
    // Only while playing.
    void pause();
    // Only while paused.
    void resume();
    // Plays the current movement from frame f, clamped to [0, n-1].
    void gotoAndPlay(int frame);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    int currentFrame() const;
    // "" when nothing was played.
    const std::string& currentMovement() const;
    int currentMovementIndex() const { return movementIndex_; }
    int movementCount() const;
    // 0 for an unknown movement.
    int frameCount(const std::string& movement) const;

    // Multiplies the playhead's rate; negative values count as 0.
    void setSpeedScale(float speed) { speed_ = speed > 0 ? speed : 0; }
    float speedScale() const { return speed_; }

    // Either may be replaced or cleared at any time, from inside a callback too.
    void setMovementCallback(MovementCallback fn) { movementCallback_ = std::move(fn); }
    void setFrameCallback(FrameCallback fn) { frameCallback_ = std::move(fn); }

    // Advances the playhead. The armature's own schedule calls it every frame except the one
    // in which play or goto was called.
    void update(float dt);
    bool startedThisFrame() const;

private:
    enum class State { Idle, Playing, Paused };
    const MovementData* movement() const;
    void startAt(double frame);
    bool fireEventsUpTo(double to);  // false when a callback took over
    bool sendMovementEvent(MovementEventType type);
    void applyPose();

    Armature* armature_;
    int movementIndex_ = -1;
    State state_ = State::Idle;
    double head_ = 0;          // playhead, in frames
    std::size_t nextEvent_ = 0;  // first event of this pass not yet fired
    bool loop_ = false;
    int blendFrames_ = 0;
    bool blending_ = false;
    bool pendingStart_ = false;
    uint64_t startedInFrame_ = UINT64_MAX;
    unsigned generation_ = 0;  // bumped by play, stop, pause and goto
    float speed_ = 1;
    MovementCallback movementCallback_;
    FrameCallback frameCallback_;
};

// One bone: a child node of its armature placed by the composed bone transforms, showing one of
// its indexed displays (or none, index -1). Only the shown display is in the node tree.
class Bone : public Node {
public:
    const std::string& boneName() const { return getName(); }
    int boneIndex() const { return index_; }
    // The armature this bone belongs to, or null once detached.
    Armature* armature() const;

    // Replaces display i, or appends one at i = count; other indices are refused (logged).
    // The display's name for changeDisplayByName is the node's name.
    void addDisplay(Node* display, int index);
    // -1 hides. A forced change holds against the movement's display keys until an unforced one.
    void changeDisplay(int index, bool force);
    // False (logged) when no display has that name.
    bool changeDisplayByName(const std::string& name, bool force);
    // Later displays move down one index; the shown one stays shown under its new index, or
    // the bone shows nothing (-1) when it is the one removed.
    void removeDisplay(int index);
    Node* displayNode() const;
    int displayIndex() const { return current_; }
    int displayCount() const { return static_cast<int>(displays_.size()); }
    const std::string& displayName(int index) const;

    // Local pose in the parent bone's space (setup values, or the movement's at the playhead).
    struct Pose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        float opacity = 255;
    };
    const Pose& pose() const { return pose_; }

private:
    friend class Armature;
    friend class ArmaturePlayer;
    Bone() = default;
    // From a display key of the movement; ignored while a forced display holds.
    void showFromMovement(int index);
    void show(int index);

    struct Display {
        RefPtr<Node> node;
        std::string name;
    };
    int index_ = -1;
    std::vector<Display> displays_;
    int current_ = -1;
    bool forced_ = false;
    Pose pose_;
    Pose blendFrom_;
};

// A skeletal armature made from the armature store's data. Its content size is the data's
// bounds, and its anchor puts the skeleton's origin at the position. Opacity and colour cascade
// to the displays. Updates in its own per-frame schedule: paused with the node, stopped by
// cleanup and scheduled again on enter.
class Armature : public Node {
public:
    // Null (logged) when the store has no armature of that name.
    static Armature* create(const std::string& name);
    virtual bool init(const std::string& name);

    const ArmatureData* data() const { return data_.get(); }
    const std::string& armatureName() const;
    Bone* bone(const std::string& name) const;
    // File order.
    const std::vector<Bone*>& bones() const { return bones_; }
    ArmaturePlayer* player() { return &player_; }
    const ArmaturePlayer* player() const { return &player_; }

    void onEnter() override;

    Armature();
    ~Armature() override;

private:
    friend class ArmaturePlayer;
    // Places every bone node from the bones' poses.
    void layoutBones();

    std::shared_ptr<const ArmatureData> data_;
    std::vector<Bone*> bones_;     // children, file order
    std::vector<int> parentFirst_;  // bone indices, parents before children
    Vec2 origin_;                  // the skeleton origin in node space
    ArmaturePlayer player_;
};

}  // namespace engine
