/*
 * Opens an EGL display and makes an OpenGL ES 2 context current without a window. It first tries
 * to do so with no surface and falls back to a 1x1 pbuffer, which is enough because Renderer draws
 * into framebuffer objects. A failure is logged and returns nullptr. Program and RenderTarget ask
 * isCurrent before they create or delete GL objects.
 */
#include "engine/render/RenderContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Matches whole names in a space-separated list. In "EGL_foo_bar EGL_foo" a search for EGL_foo
// rejects the first hit, which an underscore follows, and accepts the second. A null list has no
// extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

EGLDisplay openDisplay() {
    // Asking with EGL_NO_DISPLAY gives the client extensions, or null where EGL does not support
    // them, which hasExtension takes as an empty list.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

}  // namespace

std::unique_ptr<RenderContext> RenderContext::createHeadless(const ContextAttributes& attrs) {
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        logError("render: no EGL display (error 0x%04X)", eglGetError());
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        logError("render: OpenGL ES unavailable (error 0x%04X)", eglGetError());
        eglTerminate(display);
        return nullptr;
    }
    // EGL takes these sizes as minimums, so the config may have more bits than asked. The pbuffer
    // bit is needed by the fallback below.
    const EGLint configAttrs[] = {EGL_RED_SIZE, attrs.red, EGL_GREEN_SIZE, attrs.green,
                                  EGL_BLUE_SIZE, attrs.blue, EGL_ALPHA_SIZE, attrs.alpha,
                                  EGL_DEPTH_SIZE, attrs.depth, EGL_STENCIL_SIZE, attrs.stencil,
                                  EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no match still counts as success in EGL, with count 0, so both are checked.
    if (!eglChooseConfig(display, configAttrs, &config, 1, &count) || count < 1) {
        logError("render: no EGL config for r%d g%d b%d a%d depth %d stencil %d", attrs.red, attrs.green,
                 attrs.blue, attrs.alpha, attrs.depth, attrs.stencil);
        eglTerminate(display);
        return nullptr;
    }
    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttrs);
    if (context == EGL_NO_CONTEXT) {
        logError("render: cannot create an ES 2 context (error 0x%04X)", eglGetError());
        eglTerminate(display);
        return nullptr;
    }
    // From here rc owns the context, so an early return destroys it through the destructor.
    std::unique_ptr<RenderContext> rc(new RenderContext());
    rc->display_ = display;
    rc->context_ = context;
    rc->attrs_ = attrs;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        const EGLint pbufferAttrs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttrs);
        if (surface == EGL_NO_SURFACE || !eglMakeCurrent(display, surface, surface, context)) {
            logError("render: cannot make the context current (error 0x%04X)", eglGetError());
            if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
            return nullptr;  // the destructor releases context and display
        }
        rc->surface_ = surface;
    }
    return rc;
}

RenderContext::~RenderContext() {
    if (!display_) return;
    // Destroying a context while it is current only marks it for deletion, so it is unbound first.
    if (eglGetCurrentContext() == context_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    // The display stays initialised for the process (a later context reuses it): terminating
    // it unloads the driver, which leaves blocks behind that no leak checker can attribute.
    eglReleaseThread();
}

bool RenderContext::makeCurrent() {
    return eglMakeCurrent(display_, surface_ ? surface_ : EGL_NO_SURFACE, surface_ ? surface_ : EGL_NO_SURFACE,
                          context_) == EGL_TRUE;
}

// True when some context is current on the calling thread, not necessarily one made here.
bool RenderContext::isCurrent() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

}  // namespace engine
