#include "Custom/BlendSprite.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

BlendSprite* BlendSprite::Create(const char*, const char*) { return nullptr; }
BlendSprite* BlendSprite::Create(const char*, const engine::Color4B&, const engine::Rect&) { return nullptr; }
BlendSprite::BlendSprite() = default;
BlendSprite::~BlendSprite() = default;
bool BlendSprite::InitWithFile(const char*, const char*) { return false; }
bool BlendSprite::InitWithFile(const char*, const engine::Color4B&, const engine::Rect&) { return false; }
void BlendSprite::SetBrush(engine::Sprite*, const engine::Color4B&) {}
void BlendSprite::SetEraser(engine::Sprite*) {}
void BlendSprite::BrushClick(const engine::Vec2&) {}
void BlendSprite::BrushMove(const engine::Vec2&, const engine::Vec2&) {}
void BlendSprite::ClearRenderTexture() {}
void BlendSprite::ShowStencil() {}
void BlendSprite::ClearRenderTextureSlowly() {}
void BlendSprite::ClearRenderScheduleCallback(float) {}
void BlendSprite::renderBrush(const engine::Vec2&) {}
bool BlendSprite::SaveBlendTex() { return false; }
void BlendSprite::SetColorShader() {}
void BlendSprite::SetBlendShader() {}
void BlendSprite::setPosition(const engine::Vec2& p) { engine::Sprite::setPosition(p); }
void BlendSprite::draw(engine::Renderer* r, const engine::AffineTransform& t) { engine::Sprite::draw(r, t); }
bool BlendSprite::InitMask(const char*, const engine::Color4B&) { return false; }
void BlendSprite::InstallProgram(const char*, const char*) {}
bool BlendSprite::CanPaint() const { return false; }
engine::Rect BlendSprite::PaintArea() const { return {}; }
