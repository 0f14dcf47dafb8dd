/*
 * Runs the game loop: a frame advances time, then does tasks, input, actions, schedules, scene
 * changes, drawing and the autorelease drain, in that fixed order. Scene changes are queued and
 * applied between the updates and drawing, so a callback does not lose its scene while it runs.
 * The back of the stack is the running scene; during a fade it is already the incoming one, while
 * the fade record keeps the outgoing one alive. The core services are built on demand by
 * getInstance and torn down by end(), after which the next getInstance builds them anew.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/input/Events.h"
#include "engine/platform/View.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {
// Lets a fade end although summed frame times fall just short: at a duration of 1, an elapsed
// 0.9999995 is enough.
constexpr double kEpsilon = 1e-6;
// A stall of 3 seconds is stepped as 0.1, so animation does not jump.
constexpr double kMaxClockGap = 0.1;
}  // namespace

FadeTransition* FadeTransition::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) return nullptr;
    auto* t = new FadeTransition;
    // Infinite, NaN, zero and negative durations become 0; such a fade shows the new scene at once
    // and ends in the next frame.
    t->duration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
    t->in_ = scene;
    t->color_ = color;
    t->autorelease();
    return t;
}

namespace {
Director* g_director = nullptr;

// Visit order of a tree (z < 0 children, self, the rest).
void collectOrder(const Node* n, std::map<const Node*, std::size_t>& order, std::size_t& next) {
    const auto& ch = n->children();
    std::size_t i = 0;
    for (; i < ch.size() && ch[i]->getLocalZOrder() < 0; ++i) collectOrder(ch[i], order, next);
    // With children at z -1, 0 and 2 the numbers are 0 for the first, 1 for the node itself, then
    // 2 and 3, matching the order in which Node::visit draws. Relies on children being sorted by
    // z.
    order[n] = next++;
    for (; i < ch.size(); ++i) collectOrder(ch[i], order, next);
}

// The running scene and view as the input dispatcher sees them.
class DirectorGraph final : public ListenerGraph {
public:
    bool isLive(const Node* n, bool needsUnpaused) const override {
        if (!n->isRunning()) return false;
        if (needsUnpaused && n->isPaused()) return false;
        // The scene check drops nodes of the outgoing scene, which are still running during a
        // fade.
        Scene* running = Director::getInstance()->runningScene();
        return running && n->scene() == running;
    }
    void visitOrder(std::map<const Node*, std::size_t>& order) const override {
        std::size_t next = 0;
        if (Scene* s = Director::getInstance()->runningScene()) collectOrder(s, order, next);
    }
    Vec2 pixelToDesign(const Vec2& pixel) const override {
        View* v = Director::getInstance()->view();
        return v ? v->pixelToDesign(pixel.x, pixel.y) : pixel;
    }
};

const ListenerGraph& sceneGraph() {
    static DirectorGraph graph;
    return graph;
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction may still ask for it.
    if (!g_director) g_director = new Director;
    g_director->ensureCore();
    return g_director;
}

// Reads g_director directly, since getInstance would create the director and its core as a side
// effect.
uint64_t Director::currentFrame() { return g_director ? g_director->frame_ : 0; }

Director::Director() = default;
Director::~Director() = default;

void Director::ensureCore() {
    if (scheduler_) return;
    static bool ended = false;
    if (ended) log("director: engine state recreated after end");
    ended = true;
    AudioEngine::setFrameSource(&Director::currentFrame);
    scheduler_ = new Scheduler;
    actions_ = new ActionManager;
    events_ = new EventDispatcher(&sceneGraph());
    input_ = new InputQueue;
    scheduler_->setFrame(frame_);
    actions_->setFrame(frame_);
}

void Director::setView(View* view) { view_ = view; }

Size Director::winSize() const { return view_ ? view_->designResolutionSize() : Size(); }

void Director::startAnimation() {
    animating_ = true;
    // Makes the next tick use interval_, so the time spent stopped is not counted.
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
        // Ending the fade first lets requests that waited for it be applied in this same frame.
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
    // The extra reference keeps the scene alive if its callbacks drop the other ones.
    RefPtr<Scene> hold(scene);
    scene->onExit();
    scene->cleanup();
}

void Director::endFadeIfDue() {
    if (fade_.elapsed < fade_.duration - kEpsilon) return;
    // The fade is cleared before the callbacks run, so they see none active. The old scene exits
    // and is let go before the new one hears that the transition has finished.
    Fade done = std::move(fade_);
    fade_ = Fade();
    exitAndRelease(done.from.get());
    done.from.reset();
    done.to->onEnterTransitionDidFinish();
}

void Director::applySceneRequests() {
    if (fade_.active || requests_.empty()) return;
    std::vector<Request> pending;
    // Requests made by the scene callbacks below land in the emptied requests_ and wait for a
    // later frame, so the loop does not walk a growing list.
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
            // The covered scene exits without cleanup, so its actions and schedules are still
            // there when a pop uncovers it.
            if (!stack_.empty()) stack_.back()->onExit();
            stack_.push_back(r.scene);
            r.scene->onEnter();
            r.scene->onEnterTransitionDidFinish();
            continue;
        }
        // Replace, possibly through a fade.
        auto* fade = dynamic_cast<FadeTransition*>(r.scene.get());
        RefPtr<Scene> next = fade ? RefPtr<Scene>(fade->inScene()) : r.scene;
        // With nothing to fade from, the first scene enters directly, even when wrapped in a fade.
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
            // Both scenes are entered from here until endFadeIfDue exits the old one; the finish
            // callback waits for that too.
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
        // The rest goes in front of requests the callbacks added, which keeps the order of asking:
        // with a fade then a push, the push waits at the head until the fade ends.
        requests_.insert(requests_.begin(), std::make_move_iterator(pending.begin() + static_cast<long>(i)),
                         std::make_move_iterator(pending.end()));
    }
}

void Director::render() {
    // Without a context (no renderer) or a view nothing is drawn; frames still run.
    if (!painter_ || !view_) return;
    if (fade_.active) {
        // The old scene under the colour rising to full at half time, then the new one under it
        // falling back to nothing.
        const float t = transitionProgress();
        Scene* shown = t < 0.5f ? fade_.from.get() : fade_.to.get();
        // At t = 0.25 the old scene is covered at 0.5, at 0.75 the new one is; the swap at 0.5
        // happens under full colour.
        const float alpha = t < 0.5f ? 2 * t : 2 * (1 - t);
        painter_->paintScreen(*view_, shown, true, fade_.color, alpha);
    } else {
        painter_->paintScreen(*view_, runningScene(), false, Color3B(), 0);
    }
}

bool Director::captureScreen(const std::string& path) {
    if (!painter_) {
        logError("screenshot: no rendered frame to save");
        return false;
    }
    return painter_->saveScreen(path);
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
        // Scenes covered by a push have already exited, so they are just let go.
        if (s->isRunning()) exitAndRelease(s.get());
    }
    // Drained here and again after the clears, while the scheduler, actions and events still
    // exist, because Node's destructor unregisters from them.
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
        // A null scheduler_ is what makes ensureCore build a new core.
        scheduler_ = nullptr;
    }
    painter_ = nullptr;
    view_.reset();
    animating_ = true;
    firstTick_ = true;
    frame_ = 0;
    time_ = 0;
}

}  // namespace engine
