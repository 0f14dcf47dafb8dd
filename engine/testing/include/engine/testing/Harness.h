#pragma once
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"

namespace engine {
class Scene;
}

namespace engine::testing {

// Drives the engine in-process: a fresh director, a temporary writable directory,
// a manual clock and a log capture. Frames step at 1/60 s unless told otherwise.
class Harness {
public:
    struct Options {
        bool view = true;          // a 640x960 view with the same design size
        Size frame{640, 960};
        std::string resourceRoot;  // fixture root for FileUtils
        bool echoLog = false;
    };
    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    static constexpr float kDt = 1.0f / 60.0f;
    void step(int frames = 1, float dt = kDt);
    // Steps frames of kDt until at least s seconds have passed.
    void advance(float seconds);
    uint64_t frame() const;

    // Runs a scene at once (applied on the next step, which this performs).
    Scene* runScene(Scene* scene);

    // Input in design points (converted through the view).
    void touchDown(int id, const Vec2& p);
    void touchMove(int id, const Vec2& p);
    void touchUp(int id, const Vec2& p);
    void touchCancel(int id, const Vec2& p);
    // Down now, up on the next frame.
    void tap(const Vec2& p);
    void back();

    LogCapture& logs() { return *logs_; }
    ManualClock& clock() { return clock_->clock(); }
    const std::string& writableDir() const { return writable_; }

private:
    Vec2 toPixel(const Vec2& p) const;
    std::unique_ptr<LogCapture> logs_;
    std::unique_ptr<ScopedClock> clock_;
    std::string writable_;
};

}  // namespace engine::testing
