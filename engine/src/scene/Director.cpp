#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/input/Events.h"
#include "engine/platform/View.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {
constexpr double kEpsilon = 1e-6;
constexpr double kMaxClockGap = 0.1;
}  // namespace

FadeTransition* FadeTransition::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) return nullptr;
    auto* t = new FadeTransition;
    t->duration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
    t->in_ = scene;
    t->color_ = color;
    t->autorelease();
    return t;
}

namespace {
Director* g_director = nullptr;
}

Director* Director::get() {
    // Never destroyed: nodes released during static destruction may still ask for it.
    if (!g_director) g_director = new Director;
    g_director->ensureCore();
    return g_director;
}

uint64_t Director::currentFrame() { return g_director ? g_director->frame_ : 0; }

Director::Director() = default;
Director::~Director() = default;

void Director::ensureCore() {
    if (scheduler_) return;
    static bool ended = false;
    if (ended) log("director: engine state recreated after end");
    ended = true;
    scheduler_ = new Scheduler;
    actions_ = new ActionManager;
    events_ = new EventDispatcher;
    input_ = new InputQueue;
    scheduler_->setFrame(frame_);
    actions_->setFrame(frame_);
}

void Director::setView(View* view) { view_ = view; }

Size Director::winSize() const { return view_ ? view_->designResolutionSize() : Size(); }

void Director::startAnimation() {
    animating_ = true;
    firstTick_ = true;
}

void Director::stopAnimation() { animating_ = false; }

void Director::tickFromClock() {
    double now = Clock::monotonic();
    double dt = interval_;
    if (!firstTick_) dt = std::clamp(now - lastTick_, 0.0, kMaxClockGap);
    firstTick_ = false;
    lastTick_ = now;
    stepFrame(static_cast<float>(dt));
}

void Director::stepFrame(float dt) {
    if (!animating_) return;
    if (!std::isfinite(dt) || dt < 0) {
        log("director: invalid frame time %f used as 0", static_cast<double>(dt));
        dt = 0;
    }
    ++frame_;
    time_ += dt;
    scheduler_->setFrame(frame_);
    actions_->setFrame(frame_);

    scheduler_->runTasks();                     // 1. tasks
    input_->dispatch(*events_, fade_.active);   // 2. input
    actions_->update(dt);                       // 3. actions
    scheduler_->update(dt);                     // 4. schedules
    if (fade_.active) {                         // 5. scene switch
        fade_.elapsed += dt;
        endFadeIfDue();
    }
    applySceneRequests();
    render();                                   // 6. render
    PoolManager::drain();                       // 7. drain
}

float Director::transitionProgress() const {
    if (!fade_.active) return 0;
    if (fade_.duration <= 0) return 1;
    return static_cast<float>(std::min(1.0, fade_.elapsed / fade_.duration));
}

Scene* Director::runningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_ASSERT(false, "replaceScene: scene is null");
        return;
    }
    requests_.push_back({Op::Replace, scene});
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        ENGINE_ASSERT(false, "pushScene: scene is null");
        return;
    }
    requests_.push_back({Op::Push, scene});
}

void Director::popScene() { requests_.push_back({Op::Pop, nullptr}); }

void Director::exitAndRelease(Scene* scene) {
    RefPtr<Scene> hold(scene);
    scene->onExit();
    scene->cleanup();
}

void Director::endFadeIfDue() {
    if (fade_.elapsed < fade_.duration - kEpsilon) return;
    Fade done = std::move(fade_);
    fade_ = Fade();
    exitAndRelease(done.from.get());
    done.from.reset();
    done.to->onEnterTransitionDidFinish();
}

void Director::applySceneRequests() {
    if (fade_.active || requests_.empty()) return;
    std::vector<Request> pending;
    pending.swap(requests_);
    switching_ = true;
    std::size_t i = 0;
    for (; i < pending.size(); ++i) {
        Request& r = pending[i];
        if (r.op == Op::Pop) {
            if (stack_.size() <= 1) {
                log("director: popScene ignored at depth %zu", stack_.size());
                continue;
            }
            RefPtr<Scene> top = stack_.back();
            exitAndRelease(top.get());
            stack_.pop_back();
            top.reset();
            Scene* uncovered = stack_.back().get();
            uncovered->onEnter();
            uncovered->onEnterTransitionDidFinish();
            continue;
        }
        if (r.op == Op::Push) {
            if (!stack_.empty()) stack_.back()->onExit();
            stack_.push_back(r.scene);
            r.scene->onEnter();
            r.scene->onEnterTransitionDidFinish();
            continue;
        }
        // Replace, possibly through a fade.
        auto* fade = dynamic_cast<FadeTransition*>(r.scene.get());
        RefPtr<Scene> next = fade ? RefPtr<Scene>(fade->inScene()) : r.scene;
        if (stack_.empty()) {
            stack_.push_back(next);
            next->onEnter();
            next->onEnterTransitionDidFinish();
            continue;
        }
        RefPtr<Scene> old = stack_.back();
        if (old == next) continue;
        if (fade) {
            old->onExitTransitionDidStart();
            stack_.back() = next;
            fade_.active = true;
            fade_.from = old;
            fade_.to = next;
            fade_.duration = fade->duration();
            fade_.elapsed = 0;
            fade_.color = fade->color();
            next->onEnter();
            ++i;
            break;
        }
        old->onExitTransitionDidStart();
        stack_.back() = next;
        exitAndRelease(old.get());
        old.reset();
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    switching_ = false;
    if (i < pending.size()) {
        requests_.insert(requests_.begin(), std::make_move_iterator(pending.begin() + static_cast<long>(i)),
                         std::make_move_iterator(pending.end()));
    }
}

void Director::render() {
    // Without a context (no renderer) or a view nothing is drawn; frames still run.
    if (!renderer_ || !view_) return;
    const Size frame = view_->frameSize();
    renderer_->setScreenSize(static_cast<int>(frame.width), static_cast<int>(frame.height));
    const Size design = view_->designResolutionSize();
    const Rect viewport = view_->viewport();
    if (viewport.size.width <= 0 || viewport.size.height <= 0) return;
    if (!renderer_->beginScreenFrame(viewport, design)) return;
    const AffineTransform root = AffineTransform::identity();
    if (fade_.active) {
        // The old scene under the colour rising to full at half time, then the new one under it
        // falling back to nothing.
        const float t = transitionProgress();
        Scene* shown = t < 0.5f ? fade_.from.get() : fade_.to.get();
        const float alpha = t < 0.5f ? 2 * t : 2 * (1 - t);
        if (shown) shown->visit(renderer_, root);
        const auto a = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
        Vertex q[4];
        const Vec2 corners[4] = {{0, 0}, {design.width, 0}, {0, design.height}, {design.width, design.height}};
        for (int i = 0; i < 4; ++i) {
            q[i].x = corners[i].x;
            q[i].y = corners[i].y;
            q[i].r = static_cast<uint8_t>(fade_.color.r * a / 255);
            q[i].g = static_cast<uint8_t>(fade_.color.g * a / 255);
            q[i].b = static_cast<uint8_t>(fade_.color.b * a / 255);
            q[i].a = a;
        }
        renderer_->drawQuad(q, nullptr, nullptr, BlendFunc::PREMULTIPLIED);
    } else if (Scene* s = runningScene()) {
        s->visit(renderer_, root);
    }
    renderer_->endScreenFrame();
}

bool Director::captureScreen(const std::string& path) {
    if (!renderer_ || !renderer_->screen() || renderer_->framesRendered() == 0) {
        logError("screenshot: no rendered frame to save");
        return false;
    }
    return renderer_->screen()->saveToFile(path, false, "screenshot");
}

void Director::end() {
    requests_.clear();
    if (fade_.active) {
        Fade f = std::move(fade_);
        fade_ = Fade();
        exitAndRelease(f.from.get());
    }
    while (!stack_.empty()) {
        RefPtr<Scene> s = stack_.back();
        stack_.pop_back();
        if (s->isRunning()) exitAndRelease(s.get());
    }
    PoolManager::drain();
    if (scheduler_) {
        actions_->clear();
        scheduler_->clear();
        events_->clear();
        input_->clear();
        PoolManager::drain();
        delete input_;
        delete events_;
        delete actions_;
        delete scheduler_;
        input_ = nullptr;
        events_ = nullptr;
        actions_ = nullptr;
        scheduler_ = nullptr;
    }
    renderer_ = nullptr;
    view_.reset();
    animating_ = true;
    firstTick_ = true;
    frame_ = 0;
    time_ = 0;
}

}  // namespace engine
