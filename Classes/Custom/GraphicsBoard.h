#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/Node.h"

namespace engine {
class RenderTexture;
class Sprite;
}  // namespace engine

// How a board's picture shows through its paint mask; each mode names a pair of shader files.
// kGraphicsBoardModeOverlay never reaches a board: target widgets read it as "build an overlay
// board". A bare board holds -1 until it copies another.
enum EGraphicsBoardMode : int {
    kGraphicsBoardModeColor = 0,
    kGraphicsBoardModeColorWithPalette = 1,
    kGraphicsBoardModeColorWithStencil = 2,
    kGraphicsBoardModeStencil = 3,
    kGraphicsBoardModeEraserWithPalette = 4,
    kGraphicsBoardModeOverlay = 5,
};

// A picture shown through a paint mask (a render texture of the picture's size) into which a
// brush or an eraser is stamped. The mask lies upside down relative to the picture: a point p of
// the parent's space is painted at mask (p.x - b.x, H - (p.y - b.y)), b the board's position,
// which is taken as the picture's bottom-left corner; scale and rotation of the board play no part.
class GraphicsBoard : public engine::Node {
public:
    // Picture and brush from files. Null when either cannot be loaded.
    static GraphicsBoard* Create(const char* picture_file, const char* brush_file, const EGraphicsBoardMode& mode,
                                 const engine::Color4B& color);
    // The picture is an opaque black rectangle of the rect's size, mode kGraphicsBoardModeColor.
    static GraphicsBoard* Create(const engine::Rect& rect, const char* brush_file, const engine::Color4B& color);
    // A bare board: no picture, brush or mask until CopyFrom gives it them.
    static GraphicsBoard* Create();

    GraphicsBoard();
    ~GraphicsBoard() override;

    bool InitWithFile(const char* picture_file, const char* brush_file, const EGraphicsBoardMode& mode,
                      const engine::Color4B& color);
    bool InitWithFile(const engine::Rect& rect, const char* brush_file, const engine::Color4B& color);
    bool InitWithFile(engine::Sprite* picture, engine::Sprite* brush, const EGraphicsBoardMode& mode,
                      const engine::Color4B& color);

    // Compiles the mode's shader pair onto the picture with the mask as "u_texture1". A mode
    // outside 0 to 4 leaves the picture's program as it is.
    void SetShader(const EGraphicsBoardMode& mode);

    // A non-null sprite replaces the brush; null keeps the current one.
    void SetBrush(engine::Sprite* brush, const engine::Color4B& color);
    // Stamps multiply the mask by one minus their alpha; `fill` first makes the mask opaque black.
    void SetEraser(engine::Sprite* eraser, bool fill);
    bool IsEraser() const;

    void BrushClick(const engine::Vec2& p);
    // Stamps from `from` toward `to` about one unit apart; `to` itself is left to the next segment.
    void BrushMove(const engine::Vec2& from, const engine::Vec2& to);
    // Long strokes are cut into segments of 200 painted one per frame.
    void BrushMoveIntelligent(const engine::Vec2& from, const engine::Vec2& to);
    void BrushMoveIntelligentUpdate(float dt);
    bool IsBrushIntelligentDone() const;

    void ClearRenderTexture();
    void ClearRenderTextureNextFrame();
    void ClearRenderTextureSlowly(float duration);
    void ClearRenderScheduleCallback(float dt);

    // Takes the other board's picture, brush, anchor and mode; its paint arrives one frame later.
    void CopyFrom(const GraphicsBoard* other);
    // The mask becomes the sprite's image, drawn unflipped at the mask's middle.
    void ReplaceDisplay(engine::Sprite* sprite);

    // Run inside the mask around every group of stamps.
    virtual void renderBrushBefore() {}
    virtual void renderBrushAfter() {}
    // Draws a sprite at a mask point, flipped, without opening the mask.
    void renderBrush(engine::Sprite* sprite, const engine::Vec2& mask_point);

    // The mask as "cc.png" under the writable path; true once written.
    bool SaveBlendTex();

    // The mask's size; zero without a mask.
    engine::Size graphics_board_size() const;
    engine::RenderTexture* render_texture() const { return render_texture_; }
    engine::Sprite* native_sprite() const { return native_sprite_; }
    engine::Sprite* graphics_sprite() const { return graphics_sprite_; }
    EGraphicsBoardMode graphics_board_mode() const { return graphics_board_mode_; }
    // Stamps made by the last BrushMove.
    const std::vector<engine::Sprite*>& brush_sprites() const { return brush_sprites_; }

    void listenBackToForeground(engine::Ref* sender);
    void listenEnterToBackground(engine::Ref* sender);

    void setPosition(const engine::Vec2& p) override;
    using engine::Node::setPosition;
    void setAnchorPoint(const engine::Vec2& a) override;

protected:
    engine::Sprite* native_sprite_ = nullptr;          // child of the board
    engine::Sprite* graphics_sprite_ = nullptr;        // retained, never shown itself
    engine::RenderTexture* render_texture_ = nullptr;  // retained, never in the scene
    float clear_alpha_ = 1.0f;
    float clear_duration_ = 0.5f;
    std::vector<engine::Sprite*> brush_sprites_;  // retained until the next BrushMove
    std::vector<std::array<float, 4>> intelligent_lines_;
    EGraphicsBoardMode graphics_board_mode_ = static_cast<EGraphicsBoardMode>(-1);

private:
    bool CreateMask(const engine::Size& size);
    void PlaceMask();
    engine::Sprite* MakeStamp(const engine::Vec2& mask_point);
    void StampAll(const std::vector<engine::Vec2>& points);
    void ReleaseStamps();
    bool CanPaint() const;
};
