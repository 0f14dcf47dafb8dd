/*
 * Keeps a stack of sprite copies of one board's render texture and puts them back newest first.
 * PushRender reads the mask's pixels into a fresh texture and stores a retained sprite of it;
 * PopRender hands the newest sprite to the board and gives up the stack's reference. The snapshots
 * belong to the board held at the time, so Init empties the stack before it takes another board.
 */
#include "Custom/GraphicsBoardTool.h"

#include "Custom/GraphicsBoard.h"
#include "KVAssert.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

GraphicsBoardTool* GraphicsBoardTool::Create(GraphicsBoard* board) {
    auto* tool = new GraphicsBoardTool;
    if (!tool->Init(board)) {
        tool->release();
        return nullptr;
    }
    tool->autorelease();
    return tool;
}

GraphicsBoardTool::GraphicsBoardTool() = default;

GraphicsBoardTool::~GraphicsBoardTool() {
    ClearRenders(false);
    if (graphics_board_) graphics_board_->release();
}

bool GraphicsBoardTool::Init(GraphicsBoard* board) {
    ClearRenders(false);
    KV_ASSERT(board, "graphics board can not be null");
    if (!board) return false;
    board->retain();
    // The new board is retained before the old one is released, so passing the board already held
    // cannot drop its last reference.
    if (graphics_board_) graphics_board_->release();
    graphics_board_ = board;
    return true;
}

void GraphicsBoardTool::PushRender() {
    engine::RenderTexture* mask = graphics_board_ ? graphics_board_->render_texture() : nullptr;
    KV_ASSERT(mask, "render texture can not be null");
    if (!mask) return;
    // Rows top-down, so the snapshot drawn unflipped into the mask reproduces it.
    const std::vector<uint8_t> pixels = mask->readPixels(true);
    engine::Sprite* snapshot = nullptr;
    if (!pixels.empty()) {
        if (engine::Texture* texture =
                engine::Texture::fromRGBA(mask->pixelsWide(), mask->pixelsHigh(), pixels.data(), true))
            snapshot = engine::Sprite::createWithTexture(texture);
    }
    KV_ASSERT(snapshot, "render sprite can not be created");
    if (!snapshot) return;
    snapshot->retain();
    render_sprites_.push_back(snapshot);
}

void GraphicsBoardTool::PopRender() {
    if (render_sprites_.empty()) return;
    engine::Sprite* snapshot = render_sprites_.back();
    render_sprites_.pop_back();
    KV_ASSERT(snapshot, "render sprite can not be null");
    if (!snapshot) return;
    if (graphics_board_) graphics_board_->ReplaceDisplay(snapshot);
    // The stack's reference goes to the autorelease pool instead of being dropped at once, so the
    // sprite outlives this call.
    snapshot->autorelease();
}

void GraphicsBoardTool::ClearRenders(bool clear_board) {
    std::vector<engine::Sprite*> snapshots;
    snapshots.swap(render_sprites_);
    for (engine::Sprite* s : snapshots)
        if (s) s->release();
    if (clear_board && graphics_board_) graphics_board_->ClearRenderTexture();
}
