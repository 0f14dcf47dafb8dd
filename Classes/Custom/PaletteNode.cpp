/*
 * Paints brush sprites into an off-screen texture the size of a palette sprite, in three variants
 * that differ in blending and in how the palette is shown. A stroke goes from BrushClick or
 * BrushMove through BeginStroke, which opens the texture and sets the brush blend, to the virtual
 * renderBrush for each stamp, and ends in EndStroke, which closes the texture. The variants' init
 * stores the sprites first, because the paint texture takes its size from the palette. If that
 * texture cannot be made, init still succeeds, but strokes and clears on the node do nothing.
 */
#include "Custom/PaletteNode.h"
#include "Custom/StrokeStamp.h"

#include <algorithm>
#include <cmath>

#include "KVAssert.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/ClipNode.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"

using engine::BlendFunc;
using engine::Sprite;
using engine::Vec2;
namespace gl = engine::gl;

namespace {

// Names the fade's schedule: ClearRenderTextureSlowly starts it, and the callback and the
// destructor stop it by the same key.
const char* const kSlowClearKey = "BasePaletteNode.ClearRenderScheduleCallback";
const float kStencilThreshold = 0.85f;
const float kInvertedStencilThreshold = 0.15f;

// Samples the picture but shows only the vertex colour: the palette as a flat silhouette.
const char* const kVertexColourFragment =
    "varying vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec4 texel = texture2D(u_texture, v_texCoord);\n"
    "    gl_FragColor = v_color + texel * 0.0;\n"
    "}\n";

void CheckGLError(const char* operation, int line) {
    const unsigned error = engine::glErrorFlag();
    if (error != 0)
        engine::log("OpenGL error 0x%04X in %s %s %d\n", error, kv::SourcePath(__FILE__).c_str(), operation, line);
}

// Swaps a retained pointer. The new value is retained before the old one is released, so assigning
// the sprite already held is harmless; a null value just empties the slot.
template <typename T>
void Replace(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

// Draws the palette into the paint texture at its middle with the given blend.
void DrawPaletteInto(engine::RenderTexture* rt, Sprite* palette, const BlendFunc& blend) {
    if (!rt || !palette) return;
    // Blend and position are written to the palette itself and stay set after the call.
    palette->setBlendFunc(blend);
    palette->setPosition(Vec2(rt->pixelsWide() / 2.0f, rt->pixelsHigh() / 2.0f));
    rt->begin();
    palette->visit();
    rt->end();
}

}  // namespace

BasePaletteNode::BasePaletteNode() { setAnchorPoint(Vec2(0, 0)); }

BasePaletteNode::~BasePaletteNode() {
    // The scheduled lambda captures this, so it is removed before the texture it fades is
    // released.
    unschedule(kSlowClearKey);
    if (m_pBrush) m_pBrush->release();
    if (m_pPalette) m_pPalette->release();
    if (m_pRenderTex) m_pRenderTex->release();
}

void BasePaletteNode::StoreSprites(Sprite* brush, Sprite* palette) {
    KV_ASSERT(brush, "pBrush can not be null");
    KV_ASSERT(palette, "pPalette can not be null");
    Replace(m_pBrush, brush);
    Replace(m_pPalette, palette);
}

// Makes a transparent texture of the palette's content size, with fractions cut off: 100.7 wide
// becomes 100. On false the callers skip the rest of their setup.
bool BasePaletteNode::CreatePaintTexture() {
    if (!m_pPalette) return false;
    const engine::Size s = m_pPalette->getContentSize();
    engine::RenderTexture* rt =
        engine::RenderTexture::create(static_cast<int>(s.width), static_cast<int>(s.height));
    if (!rt) return false;
    Replace(m_pRenderTex, rt);
    m_pRenderTex->clear(0, 0, 0, 0);
    return true;
}

void BasePaletteNode::setBrush(Sprite* brush) {
    KV_ASSERT(m_pBrush, "m_pBrush can not be null!");
    if (brush && m_pBrush) brush->setBlendFunc(m_pBrush->blendFunc());
    Replace(m_pBrush, brush);
}

void BasePaletteNode::renderBrush(const Vec2& p) {
    if (!m_pBrush) return;
    m_pBrush->setPosition(p);
    m_pBrush->visit();
}

void BasePaletteNode::ClearRenderTexture() {
    if (m_pRenderTex) m_pRenderTex->clear(0, 0, 0, 0);
}

void BasePaletteNode::ClearRenderTextureSlowly() {
    if (!m_pRenderTex) return;
    // A call during a running fade starts alpha at 1 again, but the texture keeps the dimming it
    // already has.
    m_fClearAlpha = 1.0f;
    schedule([this](float dt) { ClearRenderScheduleCallback(dt); }, kSlowClearKey);
}

void BasePaletteNode::ClearRenderScheduleCallback(float dt) {
    if (!m_pRenderTex) return;
    // Alpha falls by 0.5 per second and the disc is multiplied by it on each step, so the dimming
    // compounds: with dt 0.1 the first step leaves 0.95 of the paint and the second 0.95 * 0.9 =
    // 0.855. The last step multiplies by 0.
    custom_stroke::FadeStep(m_pRenderTex, m_fClearAlpha, dt);
    if (m_fClearAlpha <= 0) unschedule(kSlowClearKey);
}

// Uses the texture unchecked, so call it only after BeginStroke has returned true.
engine::Rect BasePaletteNode::StrokeArea() const {
    const Vec2& o = getPosition();
    return engine::Rect(o.x, o.y, static_cast<float>(m_pRenderTex->pixelsWide()),
                        static_cast<float>(m_pRenderTex->pixelsHigh()));
}

// On true the paint texture is open and EndStroke must follow; on false nothing was opened and
// EndStroke must not be called.
bool BasePaletteNode::BeginStroke() {
    KV_ASSERT(m_pBrush, "pBrush can not be null");
    KV_ASSERT(m_pRenderTex, "m_pRenderTex can not be null");
    if (!m_pBrush || !m_pRenderTex) return false;
    m_pRenderTex->begin();
    renderBrushBefore();
    // Set on every stroke, so a blend changed through setBrushBlendFunc or setBrushInverted takes
    // effect from the next stroke.
    m_pBrush->setBlendFunc(m_tBrushBlendFunc);
    return true;
}

void BasePaletteNode::EndStroke() {
    renderBrushAfter();
    m_pRenderTex->end();
}

void BasePaletteNode::BrushClick(const Vec2& p) {
    if (!BeginStroke()) return;
    const engine::Rect area = StrokeArea();
    // With the node at (100, 50), a click at (130, 70) stamps at (30, 20) in the texture.
    if (area.containsPoint(p)) renderBrush(Vec2(p.x - area.origin.x, p.y - area.origin.y));
    EndStroke();
}

void BasePaletteNode::BrushMove(const Vec2& from, const Vec2& to) {
    if (!BeginStroke()) return;
    const engine::Rect area = StrokeArea();
    // From (0, 0) to (3.5, 0) the length is cut to 3 stamps, at x = 0, 1 and 2. A move of length 1
    // or less stamps nothing.
    custom_stroke::StampSegment(area, from, to, [this](const Vec2& local) { renderBrush(local); });
    EndStroke();
}

// --- colour ---

ColorPaletteNode* ColorPaletteNode::create(Sprite* brush, Sprite* palette) {
    auto* node = new ColorPaletteNode;
    if (!node->init(brush, palette)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ColorPaletteNode::init(Sprite* brush, Sprite* palette) {
    StoreSprites(brush, palette);
    // Paint lands only where the texture already has alpha.
    m_tBrushBlendFunc = BlendFunc{gl::DST_ALPHA, gl::ONE_MINUS_SRC_ALPHA};
    if (CreatePaintTexture()) {
        const engine::Size s = m_pPalette->getContentSize();
        m_pRenderTex->setPosition(Vec2(s.width / 2, s.height / 2));
        addChild(m_pRenderTex);
        // Gives the texture the alpha that the brush blend multiplies by; while alpha is 0
        // everywhere, strokes leave no mark.
        DrawPaletteInto(m_pRenderTex, m_pPalette, engine::BlendFunc::STRAIGHT);
    }
    return true;
}

// --- stencil ---

StencilPaletteNode* StencilPaletteNode::create(Sprite* brush, Sprite* palette) {
    auto* node = new StencilPaletteNode;
    if (!node->init(brush, palette)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

StencilPaletteNode::~StencilPaletteNode() = default;

bool StencilPaletteNode::init(Sprite* brush, Sprite* palette) {
    StoreSprites(brush, palette);
    m_tBrushBlendFunc = engine::BlendFunc::STRAIGHT;
    if (CreatePaintTexture()) {
        const engine::Size s = m_pPalette->getContentSize();
        m_pRenderTex->setPosition(Vec2(s.width / 2, s.height / 2));
        // The paint texture serves as the clip's stencil and the palette is its content, so
        // painting uncovers the palette instead of showing the brush's colours.
        m_pClipStencil = engine::ClipNode::create(m_pRenderTex);
        m_pClipStencil->setContentSize(s);
        m_pClipStencil->setAnchorPoint(Vec2(0, 0));
        m_pClipStencil->setAlphaThreshold(kStencilThreshold);
        m_pPalette->setPosition(Vec2(s.width / 2, s.height / 2));
        m_pClipStencil->addChild(m_pPalette);
        addChild(m_pClipStencil);
    }
    return true;
}

void StencilPaletteNode::setBrushInverted(bool inverted) {
    m_bBrushInverted = inverted;
    // Inverted, a stamp adds nothing and scales the stencil by one minus the brush's alpha. A
    // brush alpha of 0.5 takes a stencil alpha of 1 to 0.5, 0.25 and 0.125, so the third stamp
    // falls below the 0.15 threshold.
    m_tBrushBlendFunc = inverted ? BlendFunc{gl::ZERO, gl::ONE_MINUS_SRC_ALPHA} : engine::BlendFunc::STRAIGHT;
    KV_ASSERT(m_pClipStencil, "m_pClipStencil can not be null!");
    if (m_pClipStencil) m_pClipStencil->setAlphaThreshold(inverted ? kInvertedStencilThreshold : kStencilThreshold);
}

// --- eraser ---

EraserPaletteNode* EraserPaletteNode::create(Sprite* brush, Sprite* palette, Sprite* eraser, bool draw_palette) {
    auto* node = new EraserPaletteNode;
    if (!node->init(brush, palette, eraser, draw_palette)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

EraserPaletteNode::~EraserPaletteNode() {
    if (m_pEraser) m_pEraser->release();
}

bool EraserPaletteNode::init(Sprite* brush, Sprite* palette, Sprite* eraser, bool draw_palette) {
    StoreSprites(brush, palette);
    KV_ASSERT(eraser, "pEraser can not be null");
    Replace(m_pEraser, eraser);
    // Brush stamps add to what is there. The eraser adds nothing and scales it down: an eraser
    // alpha of 0.25 leaves 0.75 of a pixel.
    m_tBrushBlendFunc = BlendFunc{gl::ONE, gl::ONE};
    if (m_pEraser) m_pEraser->setBlendFunc(BlendFunc{gl::ZERO, gl::ONE_MINUS_SRC_ALPHA});
    if (CreatePaintTexture()) {
        const engine::Size s = m_pPalette->getContentSize();
        m_pRenderTex->setPosition(Vec2(s.width / 2, s.height / 2));
        addChild(m_pRenderTex);
        if (draw_palette) DrawPaletteInto(m_pRenderTex, m_pPalette, engine::BlendFunc::PREMULTIPLIED);
    }
    return true;
}

void EraserPaletteNode::renderBrushBefore() {}

// Called by the base class's stroke methods while the texture is open, so cleaning follows the
// same path as painting. BeginStroke asks for a brush even when only the eraser is drawn.
void EraserPaletteNode::renderBrush(const Vec2& p) {
    if (!m_bCleaning) {
        BasePaletteNode::renderBrush(p);
        return;
    }
    KV_ASSERT(m_pEraser, "m_pEraser can not be null");
    if (!m_pEraser) return;
    m_pEraser->setPosition(p);
    m_pEraser->visit();
}

void EraserPaletteNode::renderBrushAfter() {}

void EraserPaletteNode::setEraser(Sprite* eraser) {
    KV_ASSERT(m_pEraser, "m_pEraser can not be null!");
    // No stroke sets the eraser's blend, unlike the brush's, so it has to be carried over here or
    // the new sprite would draw with its own.
    if (eraser && m_pEraser) eraser->setBlendFunc(m_pEraser->blendFunc());
    Replace(m_pEraser, eraser);
}

void EraserPaletteNode::GLMin(bool on) {
    if (!m_pPalette) return;
    if (!on) {
        m_pPalette->setProgramState(engine::ProgramCache::getInstance()->state(engine::kProgramSprite));
        CheckGLError(__func__, __LINE__);
        return;
    }
    engine::Program* program =
        engine::Program::createWithSource(engine::Program::kSpriteVertexSource, kVertexColourFragment, "palette.min");
    CheckGLError(__func__, __LINE__);
    engine::ProgramState* state = engine::ProgramState::create(program);
    // Without a state the palette keeps the program it had.
    if (!state) return;
    m_pPalette->setProgramState(state);
    CheckGLError(__func__, __LINE__);
}
