/*
 * Shows a sprite through a render-texture mask that strokes are painted into, or as a flat tint.
 * Setup sizes the sprite first, then loads the brush and builds a transparent mask, and installs
 * the shader last, because the program state binds the mask's texture. Painting opens the mask,
 * visits the one brush sprite at each flipped local point and closes the mask again. Brush and
 * eraser share a single slot and differ in their blend factors. A wipe either clears the mask at
 * once or fades it from a scheduled callback.
 */
#include "Custom/BlendSprite.h"
#include "Custom/StrokeStamp.h"

#include <algorithm>
#include <cmath>

#include "KVAssert.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::Sprite;
using engine::Vec2;
namespace gl = engine::gl;

namespace {

const char* const kSlowClearKey = "BlendSprite.ClearRenderScheduleCallback";

// The picture through the mask's alpha; nothing where either is empty.
const char* const kBlendFragment =
    "uniform sampler2D u_blend;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"
    "    vec4 m = texture2D(u_blend, v_texCoord);\n"
    "    if (t.a == 0.0 || m.a == 0.0) {\n"
    "        gl_FragColor = vec4(0.0);\n"
    "    } else {\n"
    "        gl_FragColor = v_color * vec4(t.rgb, min(m.a, t.a));\n"
    "    }\n"
    "}\n";

// A flat half-tone of the vertex colour; the mask is sampled and not used.
const char* const kColorFragment =
    "uniform sampler2D u_blend;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec4 m = texture2D(u_blend, v_texCoord);\n"
    "    gl_FragColor = v_color * 0.5 + m * 0.0;\n"
    "}\n";

// The line number is a parameter because __LINE__ has to expand at the call for the log to point
// there.
void CheckGLError(const char* operation, int line) {
    const unsigned error = engine::glErrorFlag();
    if (error != 0)
        engine::log("OpenGL error 0x%04X in %s %s %d\n", error, kv::SourcePath(__FILE__).c_str(), operation, line);
}

}  // namespace

BlendSprite* BlendSprite::Create(const char* brushFile, const char* imageFile) {
    auto* s = new BlendSprite;
    // When setup fails nothing else holds the object, so release gives up the reference made by
    // new. On success autorelease takes that reference over, and a caller that keeps the sprite
    // must retain it or add it to a parent.
    if (!s->InitWithFile(brushFile, imageFile)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

BlendSprite* BlendSprite::Create(const char* brushFile, const Color4B& color, const engine::Rect& rect) {
    auto* s = new BlendSprite;
    if (!s->InitWithFile(brushFile, color, rect)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

BlendSprite::BlendSprite() = default;

BlendSprite::~BlendSprite() {
    // The fade callback captures this, so it is removed before the mask it works on is released.
    unschedule(kSlowClearKey);
    if (mask_) mask_->release();
    if (brush_) brush_->release();
}

// The content size must be set before this runs, since the mask copies it, truncated to whole
// units. A missing brush file fails before any mask is made.
bool BlendSprite::InitMask(const char* brushFile, const Color4B& color) {
    Sprite* brush = (brushFile && *brushFile) ? Sprite::create(brushFile) : nullptr;
    if (!brush) return false;
    brush->setAnchorPoint(Vec2(0.5f, 0.5f));
    brush->setPosition(Vec2(0, 0));
    SetBrush(brush, color);
    const engine::Size s = getContentSize();
    engine::RenderTexture* mask = engine::RenderTexture::create(static_cast<int>(s.width), static_cast<int>(s.height));
    if (!mask) return false;
    // The new mask is retained before the old one is released, so running init again swaps masks
    // without leaking one.
    mask->retain();
    if (mask_) mask_->release();
    mask_ = mask;
    mask_->clear(0, 0, 0, 0);
    // Borrowed from mask_ without a retain: it has to be read again whenever mask_ is replaced.
    mask_texture_ = mask_->texture();
    return mask_texture_ != nullptr;
}

bool BlendSprite::InitWithFile(const char* brushFile, const char* imageFile) {
    if (!imageFile || !initWithFile(imageFile)) return false;
    if (!InitMask(brushFile, Color4B(255, 255, 255, 255))) return false;
    SetBlendShader();
    setBlendFunc(BlendFunc{gl::ONE, gl::ONE_MINUS_SRC_ALPHA});
    return true;
}

bool BlendSprite::InitWithFile(const char* brushFile, const Color4B& color, const engine::Rect& rect) {
    if (!init()) return false;
    // Gives the sprite its size in the absence of a picture; InitMask reads that size next.
    setTextureRect(rect);
    if (!InitMask(brushFile, color)) return false;
    SetColorShader();
    setBlendFunc(BlendFunc{gl::ONE, gl::ONE_MINUS_SRC_ALPHA});
    return true;
}

void BlendSprite::InstallProgram(const char* fragment, const char* operation) {
    engine::Program* program = engine::Program::createWithSource(engine::Program::kSpriteVertexSource, fragment,
                                                                 "BlendSprite");
    engine::ProgramState* state = engine::ProgramState::create(program);
    if (!state) return;
    setProgramState(state);
    CheckGLError(operation, __LINE__);
    u_texture_location_ = program->uniformLocation("u_texture");
    // A GLSL compiler may drop a uniform that has no effect and report -1 for it; the mask is then
    // left unbound.
    u_blend_location_ = program->uniformLocation("u_blend");
    CheckGLError(operation, __LINE__);
    // Unit 0 holds the sprite's texture; the mask goes to unit 1.
    if (mask_texture_ && u_blend_location_ >= 0) state->setTexture("u_blend", mask_texture_);
    CheckGLError(operation, __LINE__);
}

void BlendSprite::SetBlendShader() { InstallProgram(kBlendFragment, __func__); }

void BlendSprite::SetColorShader() { InstallProgram(kColorFragment, __func__); }

void BlendSprite::SetBrush(Sprite* brush, const Color4B& color) {
    // Retaining first keeps the sprite alive when it is already the brush. Null is accepted and
    // empties the slot, after which painting does nothing.
    if (brush) brush->retain();
    if (brush_) brush_->release();
    brush_ = brush;
    if (!brush_) return;
    brush_->setBlendFunc(BlendFunc{gl::ONE, gl::ONE_MINUS_SRC_ALPHA});
    brush_->setColor(engine::Color3B(color.r, color.g, color.b));
    brush_->setOpacity(color.a);
}

void BlendSprite::SetEraser(Sprite* eraser) {
    if (eraser) eraser->retain();
    if (brush_) brush_->release();
    brush_ = eraser;
    // The stamp adds nothing and scales the mask by one minus its alpha: mask alpha 0.8 under
    // stamp alpha 0.25 becomes 0.6. Colour and opacity stay as the caller set them.
    if (brush_) brush_->setBlendFunc(BlendFunc{gl::ZERO, gl::ONE_MINUS_SRC_ALPHA});
}

bool BlendSprite::CanPaint() const { return mask_ && brush_; }

// Reads mask_ without a test, so callers go through CanPaint first. The sprite's position serves
// as the area's origin whatever its anchor.
engine::Rect BlendSprite::PaintArea() const {
    const Vec2& o = getPosition();
    return engine::Rect(o.x, o.y, static_cast<float>(mask_->pixelsWide()), static_cast<float>(mask_->pixelsHigh()));
}

void BlendSprite::BrushClick(const Vec2& point) {
    KV_ASSERT(mask_, "");
    KV_ASSERT(brush_, "");
    if (!CanPaint()) return;
    const engine::Rect area = PaintArea();
    mask_->begin();
    renderBrushBefore();
    // A point outside the area stamps nothing, yet both hooks still run inside the open mask.
    if (area.containsPoint(point)) renderBrush(Vec2(point.x - area.origin.x, point.y - area.origin.y));
    renderBrushAfter();
    mask_->end();
}

void BlendSprite::BrushMove(const Vec2& from, const Vec2& to) {
    KV_ASSERT(mask_, "");
    KV_ASSERT(brush_, "");
    if (!CanPaint()) return;
    const engine::Rect area = PaintArea();
    mask_->begin();
    renderBrushBefore();
    // One begin and end pair spans the whole segment; the lambda receives points already relative
    // to the area.
    custom_stroke::StampSegment(area, from, to, [this](const Vec2& local) { renderBrush(local); });
    renderBrushAfter();
    mask_->end();
}

void BlendSprite::renderBrush(const Vec2& local) {
    if (!brush_ || !mask_) return;
    // With a mask 200 high, local y 30 is drawn at 170. The mask must already be open, as this
    // method neither begins nor ends it.
    brush_->setPosition(Vec2(local.x, static_cast<float>(mask_->pixelsHigh()) - local.y));
    brush_->visit();
}

void BlendSprite::ClearRenderTexture() {
    if (mask_) mask_->clear(0, 0, 0, 0);
}

void BlendSprite::ShowStencil() {
    if (mask_) mask_->clear(0, 0, 0, 1);
}

void BlendSprite::ClearRenderTextureSlowly() {
    if (!mask_) return;
    // Calling again during a fade starts it over from full alpha.
    clear_alpha_ = 1.0f;
    schedule([this](float dt) { ClearRenderScheduleCallback(dt); }, kSlowClearKey);
}

void BlendSprite::ClearRenderScheduleCallback(float dt) {
    if (mask_) {
        custom_stroke::FadeStep(mask_, clear_alpha_, dt);
    }
    // Tested after the step, so the step that reaches zero is still drawn.
    if (clear_alpha_ <= 0) unschedule(kSlowClearKey);
}

bool BlendSprite::SaveBlendTex() {
    if (!mask_) return false;
    return mask_->saveToFile("blend_sprite.png", true);
}

void BlendSprite::setPosition(const Vec2& p) {
    Sprite::setPosition(p);
    if (!mask_) return;
    // Read after the base call so that the box reflects the new position. With a world lower-left
    // of (110, 70) and a content size of 60 by 40, the mask goes to (140, 90). Moving only the
    // parent does not update it.
    const engine::Rect box = boundingBox();
    const Vec2 lower_left = getParent() ? getParent()->convertToWorldSpace(box.origin) : box.origin;
    const engine::Size& s = getContentSize();
    mask_->setPosition(Vec2(lower_left.x + s.width / 2, lower_left.y + s.height / 2));
}

void BlendSprite::draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    // The sprite's texture is unit 0 and the mask unit 1 through the program state set by the
    // shader operations, so the sprite's own drawing is all that is left.
    Sprite::draw(renderer, nodeToWorld);
}
