#pragma once
#include "engine/math/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class RenderTexture;
class Texture;
}  // namespace engine

// A sprite shown only where its mask has been painted (blend mode), or a flat half-tone of its
// colour (colour mode). The mask has the sprite's size and lies upside down over it.
class BlendSprite : public engine::Sprite {
public:
    static BlendSprite* Create(const char* brushFile, const char* imageFile);
    static BlendSprite* Create(const char* brushFile, const engine::Color4B& color, const engine::Rect& rect);

    BlendSprite();
    ~BlendSprite() override;

    bool InitWithFile(const char* brushFile, const char* imageFile);
    bool InitWithFile(const char* brushFile, const engine::Color4B& color, const engine::Rect& rect);

    engine::RenderTexture* render_texture() const { return mask_; }
    engine::Sprite* brush() const { return brush_; }

    void SetBrush(engine::Sprite* brush, const engine::Color4B& color);
    void SetEraser(engine::Sprite* eraser);
    void BrushClick(const engine::Vec2& point);
    void BrushMove(const engine::Vec2& from, const engine::Vec2& to);
    void ClearRenderTexture();
    // The whole mask opaque: the picture shows wherever it is not transparent.
    void ShowStencil();
    void ClearRenderTextureSlowly();
    void ClearRenderScheduleCallback(float dt);
    virtual void renderBrushBefore() {}
    virtual void renderBrushAfter() {}
    void renderBrush(const engine::Vec2& local);
    // The mask as "blend_sprite.png" under the writable path; true once written.
    bool SaveBlendTex();

    void SetColorShader();
    void SetBlendShader();

    void setPosition(const engine::Vec2& p) override;
    using engine::Sprite::setPosition;

protected:
    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    bool InitMask(const char* brushFile, const engine::Color4B& color);
    void InstallProgram(const char* fragment, const char* operation);
    bool CanPaint() const;
    engine::Rect PaintArea() const;

    engine::Sprite* brush_ = nullptr;        // retained
    engine::RenderTexture* mask_ = nullptr;  // retained
    engine::Texture* mask_texture_ = nullptr;
    int u_texture_location_ = -1;
    int u_blend_location_ = -1;
    float clear_alpha_ = 1.0f;
};
