#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class SpriteFrame;

// A sequence of sprite frames shown for delayPerUnit seconds each, loops times over.
class FrameAnimation : public Ref {
public:
    // Autoreleased. Null frames are skipped; loops below 1 count as 1.
    static FrameAnimation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, int loops = 1);

    std::size_t frameCount() const { return frames_.size(); }
    SpriteFrame* frame(std::size_t i) const { return i < frames_.size() ? frames_[i].get() : nullptr; }
    float delayPerUnit() const { return delay_; }
    int loops() const { return loops_; }
    // frames x delay x loops.
    float duration() const { return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_); }

private:
    FrameAnimation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    int loops_ = 1;
};

// Frame animations by name.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Retains it; an animation of the same name is replaced.
    void add(const std::string& name, FrameAnimation* animation);
    // Null when unknown.
    FrameAnimation* get(const std::string& name) const;
    void remove(const std::string& name);
    std::size_t count() const { return animations_.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<FrameAnimation>> animations_;
};

// Shows an animation's frames on its sprite target: frame i from i x delay in each loop; the
// last frame stays when it ends. A target that is not a sprite is left alone (logged).
class Animate : public ActionInterval {
public:
    // Null (logged) without an animation.
    static Animate* create(FrameAnimation* animation);
    Action* clone() const override;
    void start() override;
    void update(float t) override;
    FrameAnimation* animation() const { return animation_.get(); }

private:
    explicit Animate(FrameAnimation* animation);
    RefPtr<FrameAnimation> animation_;
    int shown_ = -1;
};

}  // namespace engine
