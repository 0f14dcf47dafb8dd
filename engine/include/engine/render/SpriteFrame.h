#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"

namespace engine {

class Texture;

// A region of a texture. `rect` is in texels from the texture's top-left and has the picture's
// own (unrotated) size; a rotated region holds the picture turned 90 degrees counter-clockwise
// and so covers rect.height x rect.width texels. `offset` moves the trimmed picture's centre from
// the centre of `originalSize` (y up).
class SpriteFrame : public Ref {
public:
    // Autoreleased; null without a texture. A zero original size means the rect's size.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2::ZERO, const Size& originalSize = Size::ZERO);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    const Vec2& offset() const { return offset_; }
    const Size& originalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

// Named frames, read from plist atlases.
class FrameCache {
public:
    static FrameCache* getInstance();
    static void destroyInstance();

    // Once per resolved path. The texture is metadata.textureFileName relative to the plist,
    // else the plist's name with ".png". Only formats 2 and 3. False (logged) on failure.
    bool addFromPlist(const std::string& plist);
    bool isLoaded(const std::string& plist) const;
    void removeFromPlist(const std::string& plist);
    // A frame of the same name is replaced.
    void addFrame(const std::string& name, SpriteFrame* frame);
    SpriteFrame* frame(const std::string& name) const;
    void removeFrame(const std::string& name);
    // Drops frames only the cache holds.
    void removeUnused();
    std::size_t count() const { return frames_.size(); }

private:
    FrameCache() = default;
    ~FrameCache();
    std::map<std::string, SpriteFrame*> frames_;  // retained
    std::map<std::string, std::vector<std::string>> plists_;  // resolved path -> frame names
};

}  // namespace engine
