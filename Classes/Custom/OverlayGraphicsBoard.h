#pragma once
#include <string>
#include <vector>

#include "Custom/GraphicsBoard.h"
#include "engine/math/Math.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// A stack of stencil-mode boards on one spot, bottom first; each is a child at (0, 0) with anchor
// (0.5, 0.5). Brush, eraser and strokes act on the top layer.
class OverlayGraphicsBoard : public engine::Node {
public:
    static OverlayGraphicsBoard* Create(const char* picture_file, const char* brush_file, const engine::Color4B& color);

    OverlayGraphicsBoard();
    ~OverlayGraphicsBoard() override;

    bool Init(const char* picture_file, const char* brush_file, const engine::Color4B& color);

    // Pushes a new top layer; null (and nothing pushed) when it cannot be made.
    GraphicsBoard* ChangeGraphicsBoard(const char* picture_file, const char* brush_file, const engine::Color4B& color);
    // Pushes a bare layer, filled later by GraphicsBoard::CopyFrom.
    GraphicsBoard* ChangeGraphicsBoardNull();
    void ClearGraphicsBoards();
    // Every layer fades over 1.2 s; 1.3 s later only the top layer stays.
    void ClearGraphicsBoardsSlowly();
    void CopyFrom(const OverlayGraphicsBoard* other);

    bool IsNullNative() const;
    bool IsCurrentNative(const std::string& name) const;

    void SetBrush(engine::Sprite* brush, const engine::Color4B& color);
    void SetEraser(engine::Sprite* eraser, bool fill);
    bool IsEraser() const;
    // Points in the parent's space.
    void BrushClick(const engine::Vec2& p);
    void BrushMove(const engine::Vec2& from, const engine::Vec2& to);

    const std::vector<GraphicsBoard*>& graphics_boards() const { return graphics_boards_; }
    const std::string& current_native() const { return current_native_; }
    // The top layer, or null.
    GraphicsBoard* top_graphics_board() const;

protected:
    std::vector<GraphicsBoard*> graphics_boards_;  // children of this node
    std::string current_native_;

private:
    void PushLayer(GraphicsBoard* layer);
    engine::Vec2 StrokeOffset() const;
};
