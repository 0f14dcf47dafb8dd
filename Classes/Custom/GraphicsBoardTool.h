#pragma once
#include <vector>

#include "engine/base/Ref.h"

class GraphicsBoard;
namespace engine {
class Sprite;
}

// An undo stack for one board: snapshots of its mask, newest last.
class GraphicsBoardTool : public engine::Ref {
public:
    static GraphicsBoardTool* Create(GraphicsBoard* board);

    GraphicsBoardTool();
    ~GraphicsBoardTool() override;

    bool Init(GraphicsBoard* board);

    void PushRender();
    // Restores the newest snapshot into the mask and drops it; nothing with an empty stack.
    void PopRender();
    void ClearRenders(bool clear_board);

    // Always 0: nothing measures the draw rate.
    float CountDrawRate() const { return last_draw_rate_; }
    float last_draw_rate() const { return last_draw_rate_; }
    const std::vector<engine::Sprite*>& render_sprites() const { return render_sprites_; }
    GraphicsBoard* graphics_board() const { return graphics_board_; }

protected:
    GraphicsBoard* graphics_board_ = nullptr;     // retained
    std::vector<engine::Sprite*> render_sprites_;  // each retained
    float last_draw_rate_ = 0;
};
