/*
 * Collects quads and triangles into one batch and draws them through a stack of render targets.
 * appendBatch keeps adding while texture, program state and blend stay the same, and flush sends
 * the batch to GL. The batch is drawn with the projection, scissor and clip state of the top
 * target, so methods that change the stack or that state flush first, then alter the TargetState
 * and have bindTarget set GL from it. A queued batch implies a target on the stack. Clipping runs
 * beginClip, shape drawing, beginClipContent, content drawing, endClip.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GL.h"
#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

Renderer* g_current = nullptr;
// Indices are 16 bits wide; with 65535 vertices the highest index is 65534.
constexpr std::size_t kMaxVertices = 65535;

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

}  // namespace

unsigned glErrorFlag() { return RenderContext::isCurrent() ? unsigned(glGetError()) : 0u; }

Renderer* Renderer::current() { return g_current; }

Renderer::Renderer() {
    ENGINE_ASSERT(RenderContext::isCurrent(), "renderer made without a current context");
    ENGINE_ASSERT(g_current == nullptr, "a second renderer");
    g_current = this;
    const uint8_t white[4] = {255, 255, 255, 255};
    // Untextured draws use this texture: white times the vertex colour leaves the colour
    // unchanged, so they share the sprite program.
    white_ = Texture::fromRGBA(1, 1, white, true);
    spriteState_ = ProgramCache::getInstance()->state(kProgramSprite);
    // A state of its own, so the clip threshold does not change the shared alpha test state.
    clipAlphaState_ = ProgramState::create(ProgramCache::getInstance()->get(kProgramAlphaTest));
    vertices_.reserve(4096);
    indices_.reserve(6144);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
}

Renderer::~Renderer() {
    flush();
    targets_.clear();
    batchTexture_.reset();
    batchState_.reset();
    if (g_current == this) g_current = nullptr;
}

void Renderer::setScreenSize(int width, int height) {
    if (screen_ && screen_->width() == width && screen_->height() == height) return;
    flush();
    screen_.reset();
    if (width < 1 || height < 1) return;
    screen_ = RenderTarget::create(width, height, true);
}

bool Renderer::beginScreenFrame(const Rect& viewportPx, const Size& designSize) {
    if (!screen_ || inScreenFrame_) return false;
    pushTarget(screen_.get(), viewportPx, designSize);
    // The clear covers the whole target, so the area outside the viewport turns black too.
    clear(Color4F(0, 0, 0, 1));
    inScreenFrame_ = true;
    return true;
}

void Renderer::endScreenFrame() {
    if (!inScreenFrame_) return;
    while (!targets_.empty() && targets_.back().target != screen_) {
        logError("render: a render texture was left begun; ended with the frame");
        popTarget();
    }
    if (!targets_.empty()) popTarget();
    // Nothing swaps an offscreen screen: without this the driver queues every frame's
    // commands and memory grows with the length of the run.
    glFlush();
    inScreenFrame_ = false;
    ++framesRendered_;
}

void Renderer::pushTarget(RenderTarget* target) {
    if (!target) return;
    pushTarget(target, Rect(0, 0, float(target->width()), float(target->height())),
               Size(float(target->width()), float(target->height())));
}

void Renderer::pushTarget(RenderTarget* target, const Rect& viewportPx, const Size& space) {
    if (!target) return;
    flush();
    TargetState t;
    t.target = target;
    t.viewport = viewportPx;
    t.space = space;
    // space is stretched over the viewport: a design size 100 wide in a viewport of 200 pixels
    // gives 2 pixels per unit.
    t.projection = Mat4::orthographic(0, space.width, 0, space.height, -1024, 1024);
    targets_.push_back(std::move(t));
    bindTarget(targets_.back());
}

void Renderer::popTarget() {
    if (targets_.empty()) return;
    flush();
    targets_.pop_back();
    if (!targets_.empty()) {
        bindTarget(targets_.back());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
    }
}

void Renderer::bindTarget(const TargetState& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.target->framebuffer());
    glViewport(GLint(std::lround(t.viewport.origin.x)), GLint(std::lround(t.viewport.origin.y)),
               GLsizei(std::lround(t.viewport.size.width)), GLsizei(std::lround(t.viewport.size.height)));
    if (t.scissors.empty()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        const Rect& s = t.scissors.back();
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(s.origin.x), GLint(s.origin.y), GLsizei(s.size.width), GLsizei(s.size.height));
    }
    glColorMask(!t.clipShape, !t.clipShape, !t.clipShape, !t.clipShape);
    applyStencilFunc(t);
}

// Level n owns stencil bit n - 1. At level 3 the shape writes the bit of value 4, and content
// passes where 4 + 2 + 1 = 7 are all set, that is where the shapes of the three levels agree. An
// inverted shape writes 0 into a bit that beginClip set to 1.
void Renderer::applyStencilFunc(const TargetState& t) {
    if (t.clipLevel == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    if (t.clipShape) {
        // The shape of the innermost level writes its bit everywhere it covers.
        const GLuint bit = 1u << (t.clipLevel - 1);
        glStencilFunc(GL_ALWAYS, t.clipInverted ? 0 : GLint(bit), bit);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glStencilMask(bit);
        return;
    }
    const GLuint mask = (1u << t.clipLevel) - 1u;
    glStencilFunc(GL_EQUAL, GLint(mask), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
}

void Renderer::clear(const Color4F& c) {
    if (targets_.empty()) return;
    flush();
    const TargetState& t = targets_.back();
    // glClear obeys scissor, colour mask and stencil mask, so they are opened up here and set
    // again by bindTarget.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c.r, c.g, c.b, c.a);
    GLbitfield bits = GL_COLOR_BUFFER_BIT;
    if (t.target->hasStencil()) {
        glStencilMask(0xFF);
        glClearStencil(0);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    bindTarget(t);
}

void Renderer::drawQuad(const Vertex quad[4], Texture* texture, ProgramState* state, const BlendFunc& blend) {
    // Corners come as in quads::fill, bottom-left, bottom-right, top-left, top-right; the two
    // triangles share the diagonal from 1 to 2.
    static const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    appendBatch(quad, 4, kQuadIndices, 6, texture, state, blend);
}

void Renderer::drawTriangles(const Vertex* vertices, std::size_t vertexCount, const uint16_t* indices,
                             std::size_t indexCount, Texture* texture, ProgramState* state, const BlendFunc& blend) {
    if (vertexCount == 0 || indexCount == 0 || vertexCount > kMaxVertices) return;
    for (std::size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return;  // a stray index would read past the vertices
    appendBatch(vertices, vertexCount, indices, indexCount, texture, state, blend);
}

void Renderer::appendBatch(const Vertex* v, std::size_t nv, const uint16_t* idx, std::size_t ni, Texture* texture,
                           ProgramState* state, const BlendFunc& blend) {
    if (targets_.empty()) return;
    if (!texture) texture = white_.get();
    if (!state) state = spriteState_.get();
    if (!state) return;
    if (!indices_.empty() &&
        (texture != batchTexture_.get() || state != batchState_.get() || blend != batchBlend_ ||
         vertices_.size() + nv > kMaxVertices)) {
        flush();
    }
    if (indices_.empty()) {
        batchTexture_ = texture;
        batchState_ = state;
        batchBlend_ = blend;
    }
    // Indices are shifted past the vertices already queued: a second quad has base 4 and becomes
    // 4, 5, 6, 6, 5, 7.
    const auto base = uint16_t(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + nv);
    for (std::size_t i = 0; i < ni; ++i) indices_.push_back(uint16_t(base + idx[i]));
}

void Renderer::flush() {
    if (indices_.empty()) return;
    const TargetState& t = targets_.back();
    ProgramState* state = batchState_.get();
    // A clip shape with a threshold below 1 is drawn with the alpha test program in place of its
    // own, so that transparent texels stay out of the stencil.
    if (t.clipShape && clipThreshold_ < 1.0f && clipAlphaState_) state = clipAlphaState_.get();
    // apply comes first, since it may bind textures on other units. If it fails the batch is
    // dropped, not kept for later.
    if (state->apply(t.projection)) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batchTexture_->name());
        glBlendFunc(batchBlend_.src, batchBlend_.dst);
        const auto* base = reinterpret_cast<const uint8_t*>(vertices_.data());
        // With no buffer bound the pointers below are addresses in vertices_, which GL reads
        // during glDrawElements, so it can be cleared afterwards.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // Two floats feed a vec4 here; GL fills in z = 0 and w = 1.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, r));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
        glDrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_SHORT, indices_.data());
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
    batchTexture_.reset();
    batchState_.reset();
}

Rect Renderer::toPixels(const TargetState& t, const Rect& r) const {
    if (t.space.width <= 0 || t.space.height <= 0) return Rect();
    const float sx = t.viewport.size.width / t.space.width, sy = t.viewport.size.height / t.space.height;
    // Edges are rounded, not the size, so neighbours meet without a gap. At 1.5 pixels per unit, 1
    // to 3 becomes 1.5 and 4.5, rounded to 2 and 5, and a neighbour that begins at 3 starts at 5.
    float x0 = std::floor(t.viewport.origin.x + r.getMinX() * sx + 0.5f);
    float y0 = std::floor(t.viewport.origin.y + r.getMinY() * sy + 0.5f);
    float x1 = std::floor(t.viewport.origin.x + r.getMaxX() * sx + 0.5f);
    float y1 = std::floor(t.viewport.origin.y + r.getMaxY() * sy + 0.5f);
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

void Renderer::pushScissor(const Rect& rect) {
    if (targets_.empty()) return;
    flush();
    TargetState& t = targets_.back();
    Rect px = toPixels(t, rect);
    // The top entry already lies within the ones below, so one intersection keeps a nested scissor
    // from reaching outside them.
    if (!t.scissors.empty()) px = intersect(px, t.scissors.back());
    t.scissors.push_back(px);
    bindTarget(t);
}

void Renderer::popScissor() {
    if (targets_.empty() || targets_.back().scissors.empty()) return;
    flush();
    targets_.back().scissors.pop_back();
    bindTarget(targets_.back());
}

bool Renderer::beginClip(bool inverted, float alphaThreshold) {
    if (targets_.empty()) return false;
    TargetState& t = targets_.back();
    // Eight levels use up the 8 stencil bits, and a clip cannot start while the shape of another
    // is being drawn. On false nothing has changed and no endClip is due.
    if (!t.target->hasStencil() || t.clipLevel >= 8 || t.clipShape) return false;
    // Earlier quads are drawn before clipShape is set, or they would go into the stencil.
    flush();
    const GLuint bit = 1u << t.clipLevel;
    ++t.clipLevel;
    t.clipShape = true;
    t.clipInverted = inverted;
    clipThreshold_ = alphaThreshold;
    if (alphaThreshold < 1.0f && clipAlphaState_) clipAlphaState_->setFloat("u_alphaThreshold", alphaThreshold);
    glEnable(GL_STENCIL_TEST);
    // The mask confines the clear to this level's bit: at level 2 a clear to 0xFF sets just the
    // value 2 and keeps the outer shape in 1.
    glStencilMask(bit);
    glClearStencil(inverted ? 0xFF : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    bindTarget(t);
    return true;
}

void Renderer::beginClipContent() {
    if (targets_.empty() || !targets_.back().clipShape) return;
    flush();
    TargetState& t = targets_.back();
    t.clipShape = false;
    bindTarget(t);
}

void Renderer::endClip() {
    if (targets_.empty() || targets_.back().clipLevel == 0) return;
    flush();
    TargetState& t = targets_.back();
    t.clipShape = false;
    // The bit is left as it is; lower levels do not test it and the next beginClip at this level
    // resets it.
    --t.clipLevel;
    bindTarget(t);
}

std::vector<uint8_t> Renderer::readPixels(int x, int y, int width, int height, bool topDown) {
    if (targets_.empty() || width < 1 || height < 1) return {};
    flush();
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (topDown) {
        // GL returns the bottom row first, so rows are swapped end for end: with height 5, row 0
        // with 4 and 1 with 3, while row 2 stays.
        const std::size_t row = std::size_t(width) * 4;
        for (int r = 0; r < height / 2; ++r)
            std::swap_ranges(pixels.begin() + std::ptrdiff_t(r * row), pixels.begin() + std::ptrdiff_t((r + 1) * row),
                             pixels.begin() + std::ptrdiff_t((height - 1 - r) * row));
    }
    return pixels;
}

}  // namespace engine
