#pragma once
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"

namespace engine {
class RenderContext;
class Renderer;
class Scene;
}

namespace engine::testing {

// The one headless GL context of a test program (GL objects in the engine's caches belong to
// it), made on first use; null when none can be made.
RenderContext* sharedRenderContext();

// Drives the engine in-process: a fresh director, a temporary writable directory,
// a manual clock and a log capture. Frames step at 1/60 s unless told otherwise.
class Harness {
public:
    struct Options {
        bool view = true;          // a 640x960 view with the same design size
        Size frame{640, 960};
        std::string resourceRoot;  // fixture root for FileUtils
        bool echoLog = false;
        bool context = false;      // a headless GL context and renderer: frames are drawn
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

    // With a context: false when none could be made (tests then skip themselves).
    bool hasRenderer() const { return renderer_ != nullptr; }
    Renderer* renderer() const { return renderer_.get(); }
    // Frames step with or without drawing.
    void setDrawing(bool on);
    // The last rendered screen at a design point (premultiplied RGBA); zeros without one.
    Color4B pixel(const Vec2& p) const;

    LogCapture& logs() { return *logs_; }
    ManualClock& clock() { return clock_->clock(); }
    const std::string& writableDir() const { return writable_; }

private:
    Vec2 toPixel(const Vec2& p) const;
    std::unique_ptr<LogCapture> logs_;
    std::unique_ptr<ScopedClock> clock_;
    std::unique_ptr<Renderer> renderer_;
    std::string writable_;
};

}  // namespace engine::testing
