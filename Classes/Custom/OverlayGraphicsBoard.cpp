/*
 * Forwards brush, eraser and stroke calls to the newest of several GraphicsBoard layers stacked on
 * one node. Layers are added through PushLayer, and the name of the picture last set is kept
 * beside the list for the two native queries. Strokes arrive in the parent's space and are shifted
 * by StrokeOffset into the space of the top layer's picture. With an empty stack the forwarding
 * calls do nothing and IsEraser returns false.
 */
#include "Custom/OverlayGraphicsBoard.h"

#include "KVAssert.h"
#include "engine/actions/Action.h"
#include "engine/render/Sprite.h"

using engine::Color4B;
using engine::Vec2;

namespace {
const float kSlowClearSeconds = 1.2f;
// 1.2 + 0.1 = 1.3 s: the extra tenth lets the fade time run out before the lower layers are
// removed.
const float kSlowClearKeepTopAfter = kSlowClearSeconds + 0.1f;
}  // namespace

OverlayGraphicsBoard* OverlayGraphicsBoard::Create(const char* picture_file, const char* brush_file,
                                                   const Color4B& color) {
    auto* board = new OverlayGraphicsBoard;
    if (!board->Init(picture_file, brush_file, color)) {
        board->release();
        return nullptr;
    }
    board->autorelease();
    return board;
}

OverlayGraphicsBoard::OverlayGraphicsBoard() = default;

OverlayGraphicsBoard::~OverlayGraphicsBoard() { ClearGraphicsBoards(); }

bool OverlayGraphicsBoard::Init(const char* picture_file, const char* brush_file, const Color4B& color) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The result is not checked: if no layer can be made, the node is still created, with an empty
    // stack.
    ChangeGraphicsBoard(picture_file, brush_file, color);
    return true;
}

void OverlayGraphicsBoard::PushLayer(GraphicsBoard* layer) {
    addChild(layer);
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->setPosition(Vec2(0, 0));
    // The list stores plain pointers and takes no reference of its own; a layer stays valid by
    // being a child, so list and children must change together.
    graphics_boards_.push_back(layer);
}

GraphicsBoard* OverlayGraphicsBoard::ChangeGraphicsBoard(const char* picture_file, const char* brush_file,
                                                         const Color4B& color) {
    GraphicsBoard* layer = GraphicsBoard::Create(picture_file, brush_file, kGraphicsBoardModeStencil, color);
    KV_ASSERT(layer, "graphics board layer can not be created");
    if (!layer) return nullptr;
    PushLayer(layer);
    // A null name is stored as an empty string, so IsNullNative then reports true even though a
    // layer was pushed.
    current_native_ = picture_file ? picture_file : "";
    return layer;
}

// Leaves current_native_ alone; CopyFrom sets it once the layers are filled.
GraphicsBoard* OverlayGraphicsBoard::ChangeGraphicsBoardNull() {
    GraphicsBoard* layer = GraphicsBoard::Create();
    PushLayer(layer);
    return layer;
}

void OverlayGraphicsBoard::ClearGraphicsBoards() {
    // The list is emptied first, so nothing reached from a removal sees a stale layer.
    std::vector<GraphicsBoard*> layers;
    layers.swap(graphics_boards_);
    for (GraphicsBoard* layer : layers) removeChild(layer);
    current_native_.clear();
}

void OverlayGraphicsBoard::ClearGraphicsBoardsSlowly() {
    for (GraphicsBoard* layer : graphics_boards_) layer->ClearRenderTextureSlowly(kSlowClearSeconds);
    // The layers to remove are chosen when the delay ends, not now. With A, B, C at the start and
    // D pushed during the fade, the callback removes A, B and C and keeps D. With fewer than two
    // layers left there is nothing below the top to remove.
    runAction(engine::Sequence::create({engine::Delay::create(kSlowClearKeepTopAfter), engine::Call::create([this] {
                                            if (graphics_boards_.size() < 2) return;
                                            std::vector<GraphicsBoard*> below(graphics_boards_.begin(),
                                                                              graphics_boards_.end() - 1);
                                            graphics_boards_.erase(graphics_boards_.begin(), graphics_boards_.end() - 1);
                                            for (GraphicsBoard* layer : below) removeChild(layer);
                                        })}));
}

void OverlayGraphicsBoard::CopyFrom(const OverlayGraphicsBoard* other) {
    // Copying from itself would clear the layers it should keep.
    if (!other || other == this) return;
    ClearGraphicsBoards();
    for (GraphicsBoard* layer : other->graphics_boards_) ChangeGraphicsBoardNull()->CopyFrom(layer);
    // Must come after ClearGraphicsBoards, which empties the name.
    current_native_ = other->current_native_;
}

bool OverlayGraphicsBoard::IsNullNative() const { return current_native_.empty(); }

bool OverlayGraphicsBoard::IsCurrentNative(const std::string& name) const { return name == current_native_; }

GraphicsBoard* OverlayGraphicsBoard::top_graphics_board() const {
    return graphics_boards_.empty() ? nullptr : graphics_boards_.back();
}

void OverlayGraphicsBoard::SetBrush(engine::Sprite* brush, const Color4B& color) {
    if (graphics_boards_.empty()) return;
    GraphicsBoard* top = graphics_boards_.back();
    KV_ASSERT(top, "");
    if (top) top->SetBrush(brush, color);
}

void OverlayGraphicsBoard::SetEraser(engine::Sprite* eraser, bool fill) {
    if (graphics_boards_.empty()) return;
    GraphicsBoard* top = graphics_boards_.back();
    KV_ASSERT(top, "");
    if (top) top->SetEraser(eraser, fill);
}

bool OverlayGraphicsBoard::IsEraser() const {
    if (graphics_boards_.empty()) return false;
    GraphicsBoard* top = graphics_boards_.back();
    KV_ASSERT(top, "");
    return top && top->IsEraser();
}

// Needs a non-empty stack, which both callers check first. Without a native sprite the size counts
// as 0 x 0 and the offset is simply the node's position.
Vec2 OverlayGraphicsBoard::StrokeOffset() const {
    // The layer takes its position as the picture's bottom-left corner; the picture is centred
    // on this node's origin.
    const GraphicsBoard* top = graphics_boards_.back();
    const engine::Size s = top->native_sprite() ? top->native_sprite()->getContentSize() : engine::Size(0, 0);
    const Vec2& p = getPosition();
    const Vec2& a = getAnchorPoint();
    return Vec2(p.x - s.width * a.x, p.y - s.height * a.y);
}

void OverlayGraphicsBoard::BrushClick(const Vec2& p) {
    if (graphics_boards_.empty()) return;
    GraphicsBoard* top = graphics_boards_.back();
    KV_ASSERT(top, "");
    if (!top) return;
    // For a node at (300, 200) with anchor (0.5, 0.5) and a 200 x 100 picture the offset is (200,
    // 150), so a click at (310, 205) reaches the layer as (110, 55).
    const Vec2 o = StrokeOffset();
    top->BrushClick(Vec2(p.x - o.x, p.y - o.y));
}

void OverlayGraphicsBoard::BrushMove(const Vec2& from, const Vec2& to) {
    if (graphics_boards_.empty()) return;
    GraphicsBoard* top = graphics_boards_.back();
    KV_ASSERT(top, "");
    if (!top) return;
    const Vec2 o = StrokeOffset();
    top->BrushMove(Vec2(from.x - o.x, from.y - o.y), Vec2(to.x - o.x, to.y - o.y));
}
