/*
 * Holds frame sequences, caches them by name and plays them on sprites. A FrameAnimation carries
 * frames, a delay and a loop count; an Animate action takes its duration from one and, on each
 * update, turns the progress t into a frame index for the target sprite. AnimationCache is a
 * separate lookup by name that Animate does not consult.
 */
#include "engine/anim/FrameAnimation.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// --- FrameAnimation -------------------------------------------------------------------

FrameAnimation* FrameAnimation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, int loops) {
    auto* a = new FrameAnimation();
    for (SpriteFrame* f : frames) {
        // Null frames are dropped, so later frames move up and the count may be smaller than the
        // input.
        if (f) a->frames_.emplace_back(f);
    }
    // A NaN, infinite, zero or negative delay becomes 0, for which Animate goes straight to the
    // last frame.
    a->delay_ = std::isfinite(delayPerUnit) && delayPerUnit > 0 ? delayPerUnit : 0;
    a->loops_ = loops < 1 ? 1 : loops;
    a->autorelease();
    return a;
}

// --- AnimationCache -------------------------------------------------------------------

namespace {
AnimationCache* g_animationCache = nullptr;
bool g_animationCacheDestroyed = false;
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!g_animationCache) {
        if (g_animationCacheDestroyed) log("animation cache: used after destroyInstance; recreated");
        g_animationCache = new AnimationCache();
    }
    return g_animationCache;
}

void AnimationCache::destroyInstance() {
    if (!g_animationCache) return;
    delete g_animationCache;
    g_animationCache = nullptr;
    g_animationCacheDestroyed = true;
}

void AnimationCache::add(const std::string& name, FrameAnimation* animation) {
    if (!animation) {
        logError("animation cache: null animation for %s not added", name.c_str());
        return;
    }
    animations_[name] = animation;
}

FrameAnimation* AnimationCache::get(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::remove(const std::string& name) { animations_.erase(name); }

// --- Animate ----------------------------------------------------------------------------

Animate::Animate(FrameAnimation* animation) : ActionInterval(animation->duration()), animation_(animation) {}

Animate* Animate::create(FrameAnimation* animation) {
    if (!animation) {
        logError("animate: no animation");
        return nullptr;
    }
    auto* a = new Animate(animation);
    a->autorelease();
    return a;
}

Action* Animate::clone() const { return create(animation_.get()); }

void Animate::start() {
    // -1 matches no frame index, so a rerun sets the sprite's frame again even if it ended on the
    // same one.
    shown_ = -1;
    if (target() && !dynamic_cast<Sprite*>(target())) log("animate: the target is not a sprite; nothing is shown");
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target());
    const std::size_t n = animation_->frameCount();
    if (!sprite || n == 0) return;
    // The last frame is the answer at t = 1, where fmod would wrap round to the first. n is at
    // least 1 here, so n - 1 cannot underflow.
    std::size_t i = n - 1;
    const double delay = animation_->delayPerUnit();
    if (t < 1 && delay > 0) {
        // Time into the current loop, nudged so that a frame's own start shows it.
        const double elapsed = static_cast<double>(t) * duration_ + 1e-6;
        const double pass = static_cast<double>(n) * delay;
        // With 4 frames at 0.1 s and a duration_ of 0.8 s, t = 0.7 gives 0.56 s elapsed, 0.16 s
        // into the second pass, and so frame index 1.
        const double within = std::fmod(elapsed, pass);
        i = std::min(n - 1, static_cast<std::size_t>(within / delay));
    }
    if (static_cast<int>(i) == shown_) return;
    shown_ = static_cast<int>(i);
    sprite->setSpriteFrame(animation_->frame(i));
}

}  // namespace engine
