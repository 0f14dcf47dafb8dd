// The painting boards over a target's picture and the pass areas that judge a painting.
#include "Custom/GraphicsBoard.h"
#include "Custom/OverlayGraphicsBoard.h"
#include "KVData/KVStaticResTbl.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "engine/actions/Action.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
// Last: it sets the path this unit logs under.
#include "KVScene/KVPlay/GameMonsterWidgetPrivate.h"

using engine::Vec2;

namespace {
const engine::Color4B kWhite(255, 255, 255, 255);
// Length a stroke must cover, in the coordinates of the touch points, before DrawBoard adds its
// next segment.
constexpr float kDrawStepMin = 40.0f;
constexpr float kEraserScale = 2.4f;

StaticRes* GameRes(int id) { return KVStaticResTbl::SharedStaticResTbl()->static_game_res(id); }
}  // namespace

// Takes the board's set-up from the target's own event: parameter 2 is the resource id of the
// brush picture and parameter 1 the board mode. A target without that event gets no board, so this
// may be called on one that cannot be painted.
void GameMonsterWidget::InitGraphics() {
    if (!is_bound() || !HasEvent(kMonsterEventGraphicsBoard)) return;
    auto* image = dynamic_cast<engine::ui::ImageView*>(ui_monster_);
    MONSTER_ASSERT(image != nullptr, "");
    if (!image) return;
    InitGraphics(image, EventParm(kMonsterEventGraphicsBoard, 2), EventParm(kMonsterEventGraphicsBoard, 1));
}

// Builds the board afresh, so it may be called again on a target that already has one. Afterwards
// at most one of the two board pointers is set, because the mode picks a single branch; the other
// methods test both pointers and thus work in either mode.
void GameMonsterWidget::InitGraphics(engine::ui::ImageView* picture, int brush_res, int mode) {
    if (!picture || !is_bound()) return;
    // The old boards leave the scene before the brush is looked up, so a failure further down
    // leaves the target with no board, not with a stale one.
    if (graphics_board_) graphics_board_->removeFromParent();
    if (overlay_graphics_board_) overlay_graphics_board_->removeFromParent();
    graphics_board_ = nullptr;
    overlay_graphics_board_ = nullptr;
    engine::Node* parent = ui_monster_->getParent();
    StaticRes* brush = GameRes(brush_res);
    MONSTER_ASSERT(brush != nullptr, "");
    // A missing brush builds no board and leaves the pass areas as they are.
    if (!brush || !parent) return;
    const int z = ui_monster_->getLocalZOrder();
    if (mode == kGraphicsBoardModeOverlay) {
        OverlayGraphicsBoard* board =
            OverlayGraphicsBoard::Create(picture->textureFile().c_str(), brush->res_file().c_str(), kWhite);
        MONSTER_ASSERT(board != nullptr, "");
        if (board) {
            // Centre anchor at the image's own position: the two pictures line up when the image
            // is anchored at its centre as well.
            board->setAnchorPoint(Vec2(0.5f, 0.5f));
            parent->addChild(board, z);
            board->setPosition(ui_monster_->getPosition());
            board->setScaleX(ui_monster_->getScaleX());
            board->setScaleY(ui_monster_->getScaleY());
            overlay_graphics_board_ = board;
        }
    } else {
        // A mode other than overlay goes to the board unchanged as its enum value.
        GraphicsBoard* board = GraphicsBoard::Create(picture->textureFile().c_str(), brush->res_file().c_str(),
                                                     static_cast<EGraphicsBoardMode>(mode), kWhite);
        MONSTER_ASSERT(board != nullptr, "");
        if (board) {
            board->setAnchorPoint(Vec2(0, 0));
            parent->addChild(board, z);
            // This board is placed by its lower-left corner. The image's local (0, 0) is taken to
            // world space and back into the parent's space, which gives that corner whatever
            // anchor the image has.
            board->setPosition(parent->convertToNodeSpace(ui_monster_->convertToWorldSpace(Vec2(0, 0))));
            board->setScaleX(ui_monster_->getScaleX());
            board->setScaleY(ui_monster_->getScaleY());
            graphics_board_ = board;
        }
    }
    InitGraphicsBoardFulfilRecord();
}

// Makes one untouched pass area from each row of the pass event. A target without the event
// returns before the list is cleared, so it keeps the list it had.
void GameMonsterWidget::InitGraphicsBoardFulfilRecord() {
    StaticMonster* row = static_monster();
    if (!row || !row->ExistEventId(kMonsterEventGraphicsPass)) return;
    StaticMonster::Rows rows;
    row->GetEventsParms(kMonsterEventGraphicsPass, rows);
    graphics_pass_infos_.clear();
    for (const std::vector<int>& r : rows) {
        // Values 1 and 2 of a row are the centre of the area, and a value the row lacks counts as
        // 0. With 120 and 80 the rectangle starts at (70, 30) and reaches (170, 130).
        const float x = r.size() > 1 ? static_cast<float>(r[1]) : 0.0f;
        const float y = r.size() > 2 ? static_cast<float>(r[2]) : 0.0f;
        GraphicsPassInfo info;
        info.set_rect(engine::Rect(x - 50, y - 50, 100, 100));
        info.set_type(kPassUntouched);
        graphics_pass_infos_.push_back(info);
    }
}

// Keeps the rectangles and forgets the strokes, so the same areas have to be covered again.
void GameMonsterWidget::ResetGraphicsBoardFulfilRecord() {
    for (GraphicsPassInfo& info : graphics_pass_infos_) info.set_type(kPassUntouched);
}

// Expects q relative to the picture's lower-left corner, like the rectangles. One point inside an
// area is enough to mark it, and the latest stroke wins: erasing over a painted area turns it to
// erased. Overlapping areas are all marked by the same point.
void GameMonsterWidget::RecordGraphicsBoardFulfil(bool painted, const Vec2& q) {
    const EGraphicsPassInfoType wanted = painted ? kPassPainted : kPassErased;
    for (GraphicsPassInfo& info : graphics_pass_infos_) {
        if (info.type() != wanted && info.rect().containsPoint(q)) info.set_type(wanted);
    }
}

// The tool in hand decides what counts: with the brush every area must be painted, with the eraser
// every area must be erased. Changing tools can therefore turn a fulfilled board into an
// unfulfilled one. An empty list is fulfilled at once.
bool GameMonsterWidget::IsGraphicsBoardFulfil() {
    bool brush = true;
    if (graphics_board_) brush = !graphics_board_->IsEraser();
    if (overlay_graphics_board_) brush = !overlay_graphics_board_->IsEraser();
    const EGraphicsPassInfoType wanted = brush ? kPassPainted : kPassErased;
    for (const GraphicsPassInfo& info : graphics_pass_infos_)
        if (info.type() != wanted) return false;
    return true;
}

// Draws from the last accepted point to p, both in world space. draw_touch_last_pos_ must hold the
// start of the stroke before the first call, or the first segment begins at an old point.
void GameMonsterWidget::DrawBoard(const Vec2& p) {
    if (!is_bound() || !is_draw_ || !HasEvent(kMonsterEventGraphicsBoard)) return;
    // A short move returns without storing p, so small moves add up. Along a straight line in
    // steps of 15, the calls at 15 and 30 draw nothing and the one at 45 draws a single segment.
    if (draw_touch_last_pos_.distance(p) < kDrawStepMin) return;
    engine::Node* parent = ui_monster_->getParent();
    if (parent) {
        const Vec2 q = parent->convertToNodeSpace(p);
        const engine::Size size = ui_monster_->getContentSize();
        const Vec2 anchor = ui_monster_->getAnchorPoint();
        const Vec2 at = ui_monster_->getPosition();
        // The image's position is that of its anchor, so the anchor's share of the size is taken
        // off to find the corner. A 200 x 100 image at (300, 200) with a centre anchor gives the
        // origin (200, 150).
        const engine::Rect area(at.x - anchor.x * size.width, at.y - anchor.y * size.height, size.width, size.height);
        if (area.containsPoint(q)) {
            const Vec2 from = parent->convertToNodeSpace(draw_touch_last_pos_);
            if (graphics_board_) {
                graphics_board_->BrushMove(from, q);
                // The board takes points in the parent's space, while the pass areas count from
                // the picture's corner, hence the subtraction.
                RecordGraphicsBoardFulfil(!graphics_board_->IsEraser(), q - area.origin);
            }
            if (overlay_graphics_board_) {
                overlay_graphics_board_->BrushMove(from, q);
                RecordGraphicsBoardFulfil(!overlay_graphics_board_->IsEraser(), q - area.origin);
            }
        }
    }
    // Stored even when p lies outside the picture, so a stroke that comes back in starts from its
    // last outside point and is not joined to the place where it left.
    draw_touch_last_pos_ = p;
}

// Acts only when the tool really changes. is_brush_ is set last, so a return for a missing
// resource keeps the old tool on record and the next call tries again.
void GameMonsterWidget::SetBrushOrEraser(bool brush) {
    if (!is_bound()) return;
    if (is_brush_ && !brush) {
        const int r = EventParm(kMonsterEventGraphicsBoard, 3);
        // Parameter 3 is the eraser's resource id; 0 means the target has none and stays with the
        // brush.
        if (r == 0) return;
        StaticRes* res = GameRes(r);
        MONSTER_ASSERT(res != nullptr, "");
        if (!res) return;
        engine::Sprite* eraser = engine::Sprite::create(res->res_file());
        if (eraser) {
            eraser->setScale(kEraserScale);
            if (graphics_board_) graphics_board_->SetEraser(eraser, false);
            if (overlay_graphics_board_) overlay_graphics_board_->SetEraser(eraser, false);
        }
    } else if (!is_brush_ && brush) {
        const int r = EventParm(kMonsterEventGraphicsBoard, 2);
        if (r == 0) return;
        StaticRes* res = GameRes(r);
        MONSTER_ASSERT(res != nullptr, "");
        if (!res) return;
        if (graphics_board_) graphics_board_->SetBrush(engine::Sprite::create(res->res_file()), kWhite);
        if (overlay_graphics_board_) overlay_graphics_board_->SetBrush(engine::Sprite::create(res->res_file()), kWhite);
    }
    is_brush_ = brush;
}

// Resolves the resource id to a file name for the overload below; a plain graphics board is not
// affected.
void GameMonsterWidget::ChangeGraphicsBoard(int game_res_id, bool brush) {
    if (!overlay_graphics_board_) return;
    StaticRes* res = GameRes(game_res_id);
    MONSTER_ASSERT(res != nullptr, "");
    if (res) ChangeGraphicsBoard(res->res_file().c_str(), brush);
}

void GameMonsterWidget::ChangeGraphicsBoard(const char* picture_file, bool brush) {
    if (!overlay_graphics_board_ || !picture_file) return;
    if (overlay_graphics_board_->IsCurrentNative(picture_file)) return;
    // The flag only picks which tool picture goes along with the new picture, parameter 2 for the
    // brush or 3 for the eraser. is_brush_ is left as it was.
    const int r = EventParm(kMonsterEventGraphicsBoard, brush ? 2 : 3);
    if (r == 0) return;
    StaticRes* res = GameRes(r);
    MONSTER_ASSERT(res != nullptr, "");
    if (!res) return;
    overlay_graphics_board_->ChangeGraphicsBoard(picture_file, res->res_file().c_str(), kWhite);
}

// Without an overlay board the answer is false, not true.
bool GameMonsterWidget::IsGraphicsBoardNull() {
    return overlay_graphics_board_ ? overlay_graphics_board_->IsNullNative() : false;
}

// Strokes and record go together; otherwise IsGraphicsBoardFulfil could still report a painting
// that has been wiped.
void GameMonsterWidget::ClearBoard() {
    if (graphics_board_) graphics_board_->ClearRenderTexture();
    if (overlay_graphics_board_) overlay_graphics_board_->ClearGraphicsBoards();
    ResetGraphicsBoardFulfilRecord();
}

void GameMonsterWidget::ClearBoardDelay() {
    if (!is_bound()) return;
    // Found again by type when it runs, since the image may outlive the play area.
    const EGameMonsterType type = monster_type_;
    // The zero delay hands the clearing to the action system instead of doing it inside this call.
    // Stopping all actions of the image before then, as monster_action_move_straight does, cancels
    // it.
    ui_monster_->runAction(engine::Sequence::create({engine::Delay::create(0.0f), engine::Call::create([type] {
                                                         if (GameMonsterWidget* m = FindMonster(type)) {
                                                             m->ClearBoard();
                                                             m->ResetGraphicsBoardFulfilRecord();
                                                         }
                                                     })}));
}

void GameMonsterWidget::ClearBoardSlowly() {
    if (graphics_board_) {
        graphics_board_->ClearRenderTextureSlowly(0.5f);
        // The record is reset at once and does not wait for the picture to fade.
        ResetGraphicsBoardFulfilRecord();
    }
    if (overlay_graphics_board_) {
        overlay_graphics_board_->ClearGraphicsBoardsSlowly();
        ResetGraphicsBoardFulfilRecord();
    }
}

// Copies only between boards of the same kind. The pass areas are not copied, so this target's
// record still reflects its own strokes.
void GameMonsterWidget::CopyBoardsFrom(GameMonsterWidget* other) {
    if (!other || other == this) return;
    if (graphics_board_ && other->graphics_board_) graphics_board_->CopyFrom(other->graphics_board_);
    if (overlay_graphics_board_ && other->overlay_graphics_board_)
        overlay_graphics_board_->CopyFrom(other->overlay_graphics_board_);
}
