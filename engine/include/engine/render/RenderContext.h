#pragma once
#include <memory>

#include "engine/platform/Application.h"

namespace engine {

// An OpenGL ES 2 context made current on the main thread. Headless: there is no window; the
// screen is an offscreen framebuffer owned by the Renderer.
class RenderContext {
public:
    // Surfaceless Mesa display first; a 1x1 pbuffer where a context cannot be current without
    // a surface. Null (logged) when no context can be made.
    static std::unique_ptr<RenderContext> createHeadless(const ContextAttributes& attrs = {});
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    bool makeCurrent();
    const ContextAttributes& attributes() const { return attrs_; }
    bool usesPbuffer() const { return surface_ != nullptr; }
    // True while some context is current on this thread.
    static bool isCurrent();

private:
    RenderContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    ContextAttributes attrs_;
};

}  // namespace engine
