#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Node.h"

namespace engine {
class ClipNode;
class RenderTexture;
class Sprite;
}  // namespace engine

// The earlier painting nodes: a paint texture of the palette's size into which a brush is
// stamped along strokes. Points are in the parent's space; the node's position is the texture's
// bottom-left corner. Stamps are not flipped.
class BasePaletteNode : public engine::Node {
public:
    BasePaletteNode();
    ~BasePaletteNode() override;

    virtual void renderBrushBefore() {}
    virtual void renderBrush(const engine::Vec2& p);
    virtual void renderBrushAfter() {}

    // The new brush takes the old one's blend function.
    void setBrush(engine::Sprite* brush);
    engine::Sprite* getBrush() const { return m_pBrush; }
    void setBrushBlendFunc(const engine::BlendFunc& blend) { m_tBrushBlendFunc = blend; }
    const engine::BlendFunc& getBrushBlendFunc() const { return m_tBrushBlendFunc; }
    engine::RenderTexture* getRenderTexture() const { return m_pRenderTex; }
    engine::Sprite* getPalette() const { return m_pPalette; }

    void ClearRenderTexture();
    // The central disc fades over two seconds.
    void ClearRenderTextureSlowly();
    void ClearRenderScheduleCallback(float dt);

    void BrushClick(const engine::Vec2& p);
    void BrushMove(const engine::Vec2& from, const engine::Vec2& to);

protected:
    // Stores and retains both sprites; logs the missing ones.
    void StoreSprites(engine::Sprite* brush, engine::Sprite* palette);
    bool CreatePaintTexture();
    bool BeginStroke();
    void EndStroke();
    engine::Rect StrokeArea() const;

    engine::RenderTexture* m_pRenderTex = nullptr;  // held once: directly, as a child or through the clip
    engine::Sprite* m_pPalette = nullptr;           // retained
    engine::Sprite* m_pBrush = nullptr;             // retained
    engine::BlendFunc m_tBrushBlendFunc = engine::BlendFunc::STRAIGHT;
    float m_fClearAlpha = 1.0f;
};

// Paint lands only where the paint texture already has alpha: the palette's shape.
class ColorPaletteNode : public BasePaletteNode {
public:
    static ColorPaletteNode* create(engine::Sprite* brush, engine::Sprite* palette);
    using engine::Node::init;
    bool init(engine::Sprite* brush, engine::Sprite* palette);
};

// The palette shows where the brush has painted the stencil.
class StencilPaletteNode : public BasePaletteNode {
public:
    static StencilPaletteNode* create(engine::Sprite* brush, engine::Sprite* palette);
    ~StencilPaletteNode() override;
    using engine::Node::init;
    bool init(engine::Sprite* brush, engine::Sprite* palette);

    engine::ClipNode* getClippingNode() const { return m_pClipStencil; }
    // Inverted, the brush cuts the stencil away.
    void setBrushInverted(bool inverted);
    bool isBrushInverted() const { return m_bBrushInverted; }

protected:
    engine::ClipNode* m_pClipStencil = nullptr;  // child of the node
    bool m_bBrushInverted = false;
};

// Paints with the brush, or with the eraser while cleaning.
class EraserPaletteNode : public BasePaletteNode {
public:
    static EraserPaletteNode* create(engine::Sprite* brush, engine::Sprite* palette, engine::Sprite* eraser,
                                     bool draw_palette);
    ~EraserPaletteNode() override;
    using engine::Node::init;
    bool init(engine::Sprite* brush, engine::Sprite* palette, engine::Sprite* eraser, bool draw_palette);

    void renderBrushBefore() override;
    void renderBrush(const engine::Vec2& p) override;
    void renderBrushAfter() override;

    void setCleaning(bool cleaning) { m_bCleaning = cleaning; }
    bool isCleaning() const { return m_bCleaning; }
    void setEraser(engine::Sprite* eraser);
    engine::Sprite* getEraser() const { return m_pEraser; }
    // On: the palette draws its vertex colour only; off: the sprite program again.
    void GLMin(bool on);

protected:
    bool m_bCleaning = false;
    engine::Sprite* m_pEraser = nullptr;  // retained
};
