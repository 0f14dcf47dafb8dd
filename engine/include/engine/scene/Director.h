#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScreenPainter.h"

namespace engine {
class ActionManager;
class EventDispatcher;
class InputQueue;
class Renderer;
class Scheduler;
class View;

// A scene that cross-fades through a colour from the running scene to its own.
class FadeTransition : public Scene {
public:
    // Autoreleased; null without a scene.
    static FadeTransition* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    float duration() const { return duration_; }
    Scene* inScene() const { return in_.get(); }
    const Color3B& color() const { return color_; }

private:
    FadeTransition() = default;
    float duration_ = 0;
    RefPtr<Scene> in_;
    Color3B color_;
};

// The frame loop. One main thread; stepFrame(dt) runs the fixed order:
// tasks, input, actions, schedules, scene switch, render, pool drain.
class Director {
public:
    static Director* getInstance();

    void setView(View* view);
    View* view() const { return view_.get(); }
    // The design size (the visible size).
    Size winSize() const;

    void setAnimationInterval(double seconds) { interval_ = seconds > 0 ? seconds : interval_; }
    double animationInterval() const { return interval_; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }

    void stepFrame(float dt);
    // Steps with the measured gap since the last tick (capped at 0.1 s).
    void tickFromClock();
    uint64_t frameCount() const { return frame_; }
    // The frame number without touching engine state (safe in log sinks and at shutdown).
    static uint64_t currentFrame();
    double time() const { return time_; }

    // Requests, applied at the next switch point in order.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* runningScene() const;
    std::size_t sceneDepth() const { return stack_.size(); }
    bool isInTransition() const { return fade_.active; }
    // Transition progress 0..1 while a fade runs.
    float transitionProgress() const;

    Scheduler* scheduler() const { return scheduler_; }
    ActionManager* actions() const { return actions_; }
    EventDispatcher* events() const { return events_; }
    InputQueue* input() const { return input_; }
    Renderer* renderer() const { return painter_ ? painter_->asRenderer() : nullptr; }
    void setRenderer(ScreenPainter* painter) { painter_ = painter; }
    // Saves the last rendered screen, opaque, as PNG (the render texture's path rules).
    bool captureScreen(const std::string& path);

    // Scenes exit, are cleaned up and released; engine state is torn down. Repeatable.
    void end();

private:
    Director();
    ~Director();
    void ensureCore();
    void applySceneRequests();
    void endFadeIfDue();
    void render();
    void exitAndRelease(Scene* scene);

    enum class Op { Replace, Push, Pop };
    struct Request {
        Op op;
        RefPtr<Scene> scene;
    };
    struct Fade {
        bool active = false;
        RefPtr<Scene> from;
        RefPtr<Scene> to;
        float duration = 0;
        double elapsed = 0;
        Color3B color;
    };

    RefPtr<View> view_;
    double interval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool firstTick_ = true;
    double lastTick_ = 0;
    uint64_t frame_ = 0;
    double time_ = 0;
    std::vector<RefPtr<Scene>> stack_;
    std::vector<Request> requests_;
    bool switching_ = false;
    Fade fade_;

    Scheduler* scheduler_ = nullptr;
    ActionManager* actions_ = nullptr;
    EventDispatcher* events_ = nullptr;
    InputQueue* input_ = nullptr;
    ScreenPainter* painter_ = nullptr;
};

}  // namespace engine
