/*
 * Lets drawing go into a texture through a GL framebuffer, with optional depth and stencil
 * buffers. begin pushes the target on the Renderer's stack and end pops it, so pairs must nest;
 * clear and readPixels do their own push and pop and work outside a pair. A target made without a
 * current context has no framebuffer, and those calls then do nothing or return no pixels.
 */
#include "engine/render/RenderTarget.h"

#include "GL.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Padding both sides with spaces makes the search match whole names, including the first and last
// in the list.
bool hasGLExtension(const char* name) {
    const char* exts = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!exts) return false;
    const std::string all = std::string(" ") + exts + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

}  // namespace

RenderTarget* RenderTarget::create(int width, int height, bool depthStencil) {
    if (width < 1 || height < 1) {
        logError("render texture: refused size %dx%d", width, height);
        return nullptr;
    }
    Texture* tex = Texture::fromRGBA(width, height, nullptr, true);
    if (!tex) return nullptr;
    auto* rt = new RenderTarget();
    rt->width_ = width;
    rt->height_ = height;
    rt->texture_ = tex;
    rt->stencil_ = depthStencil;
    rt->autorelease();
    if (!RenderContext::isCurrent()) return rt;

    if (auto* r = Renderer::current()) r->flush();
    // The old binding is put back below, so a target being drawn to is not disturbed.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    rt->fbo_ = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->name(), 0);
    if (depthStencil) {
        GLuint rb[2] = {0, 0};
        // One packed buffer serves both attachment points and rb[1] stays 0, which the destructor
        // skips; without the extension depth and stencil get a buffer each.
        if (hasGLExtension("GL_OES_packed_depth_stencil")) {
            glGenRenderbuffers(1, rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[0]);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[0]);
        } else {
            glGenRenderbuffers(2, rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[0]);
            glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
        }
        rt->depthStencil_[0] = rb[0];
        rt->depthStencil_[1] = rb[1];
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // The status is that of the bound framebuffer, so it is read before the old one comes back.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logError("render texture: framebuffer %dx%d incomplete (0x%04X)", width, height, status);
        return nullptr;  // autoreleased: the pool frees it
    }
    return rt;
}

RenderTarget::~RenderTarget() {
    if (!RenderContext::isCurrent()) return;
    if (fbo_) {
        GLuint f = fbo_;
        glDeleteFramebuffers(1, &f);
    }
    for (unsigned rb : depthStencil_) {
        if (rb) {
            GLuint n = rb;
            glDeleteRenderbuffers(1, &n);
        }
    }
}

void RenderTarget::begin() {
    Renderer* r = Renderer::current();
    if (!r || !fbo_) return;
    r->pushTarget(this);
    ++begun_;
}

void RenderTarget::beginWithClear(float red, float green, float blue, float alpha) {
    begin();
    // begun_ is still 0 if the first begin found no renderer or framebuffer; nothing was pushed,
    // so nothing is cleared.
    if (begun_ > 0) Renderer::current()->clear(Color4F(red, green, blue, alpha));
}

void RenderTarget::end() {
    Renderer* r = Renderer::current();
    if (!r || begun_ == 0) return;
    // Refused while another target is on top: popping now would take that one off. The stack and
    // begun_ stay as they are.
    if (r->currentTarget() != this) {
        logError("render texture: end without its begin");
        return;
    }
    r->popTarget();
    --begun_;
}

void RenderTarget::clear(float red, float green, float blue, float alpha) {
    Renderer* r = Renderer::current();
    if (!r || !fbo_) return;
    r->pushTarget(this);
    r->clear(Color4F(red, green, blue, alpha));
    r->popTarget();
}

std::vector<uint8_t> RenderTarget::readPixels(bool topDown) {
    Renderer* r = Renderer::current();
    if (!r || !fbo_) return {};
    r->pushTarget(this);
    auto pixels = r->readPixels(0, 0, width_, height_, topDown);
    r->popTarget();
    return pixels;
}

bool RenderTarget::saveToFile(const std::string& path, bool withAlpha, const char* what) {
    std::string reason;
    // The path is checked before the pixels are read back, so a refused save costs no readback.
    if (Image::resolveSavePath(path, &reason).empty()) {
        logError("%s: save refused: %s", what, reason.c_str());
        return false;
    }
    std::vector<uint8_t> pixels = readPixels(true);
    if (pixels.empty()) {
        logError("%s: nothing to save (no context)", what);
        return false;
    }
    Image image;
    image.initWithRGBA(width_, height_, std::move(pixels));
    // Drawn colours are premultiplied, and the alpha is divided out for a file that keeps it.
    // Otherwise they stay as they are, which looks like the picture over black, and the alpha
    // bytes at 3, 7, 11 and so on become 255.
    if (withAlpha) {
        image.unpremultiply();
    } else {
        for (std::size_t i = 3; i < image.data().size(); i += 4) image.data()[i] = 255;
    }
    return image.saveToFile(path, withAlpha, what);
}

}  // namespace engine
