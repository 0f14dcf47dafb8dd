#include "Custom/PaletteNode.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

BasePaletteNode::BasePaletteNode() = default;
BasePaletteNode::~BasePaletteNode() = default;
void BasePaletteNode::renderBrush(const engine::Vec2&) {}
void BasePaletteNode::setBrush(engine::Sprite*) {}
void BasePaletteNode::ClearRenderTexture() {}
void BasePaletteNode::ClearRenderTextureSlowly() {}
void BasePaletteNode::ClearRenderScheduleCallback(float) {}
void BasePaletteNode::BrushClick(const engine::Vec2&) {}
void BasePaletteNode::BrushMove(const engine::Vec2&, const engine::Vec2&) {}
void BasePaletteNode::StoreSprites(engine::Sprite*, engine::Sprite*) {}
bool BasePaletteNode::CreatePaintTexture() { return false; }
bool BasePaletteNode::BeginStroke() { return false; }
void BasePaletteNode::EndStroke() {}
engine::Rect BasePaletteNode::StrokeArea() const { return {}; }
ColorPaletteNode* ColorPaletteNode::create(engine::Sprite*, engine::Sprite*) { return nullptr; }
bool ColorPaletteNode::init(engine::Sprite*, engine::Sprite*) { return false; }
StencilPaletteNode* StencilPaletteNode::create(engine::Sprite*, engine::Sprite*) { return nullptr; }
StencilPaletteNode::~StencilPaletteNode() = default;
bool StencilPaletteNode::init(engine::Sprite*, engine::Sprite*) { return false; }
void StencilPaletteNode::setBrushInverted(bool) {}
EraserPaletteNode* EraserPaletteNode::create(engine::Sprite*, engine::Sprite*, engine::Sprite*, bool) { return nullptr; }
EraserPaletteNode::~EraserPaletteNode() = default;
bool EraserPaletteNode::init(engine::Sprite*, engine::Sprite*, engine::Sprite*, bool) { return false; }
void EraserPaletteNode::renderBrushBefore() {}
void EraserPaletteNode::renderBrush(const engine::Vec2&) {}
void EraserPaletteNode::renderBrushAfter() {}
void EraserPaletteNode::setEraser(engine::Sprite*) {}
void EraserPaletteNode::GLMin(bool) {}
