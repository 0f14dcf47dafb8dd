// The painting boards over a target's picture and the pass areas that judge a painting.
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/GameMonsterWidgetPrivate.h"

void GameMonsterWidget::InitGraphics() {}
void GameMonsterWidget::InitGraphics(engine::ui::ImageView* picture, int brush_res, int mode) {
    (void)picture;
    (void)brush_res;
    (void)mode;
}
void GameMonsterWidget::DrawBoard(const engine::Vec2& p) { (void)p; }
void GameMonsterWidget::SetBrushOrEraser(bool brush) { (void)brush; }
void GameMonsterWidget::ChangeGraphicsBoard(int game_res_id, bool brush) {
    (void)game_res_id;
    (void)brush;
}
void GameMonsterWidget::ChangeGraphicsBoard(const char* picture_file, bool brush) {
    (void)picture_file;
    (void)brush;
}
bool GameMonsterWidget::IsGraphicsBoardNull() { return false; }
void GameMonsterWidget::InitGraphicsBoardFulfilRecord() {}
void GameMonsterWidget::ResetGraphicsBoardFulfilRecord() {}
void GameMonsterWidget::RecordGraphicsBoardFulfil(bool painted, const engine::Vec2& q) {
    (void)painted;
    (void)q;
}
bool GameMonsterWidget::IsGraphicsBoardFulfil() { return true; }
void GameMonsterWidget::ClearBoard() {}
void GameMonsterWidget::ClearBoardDelay() {}
void GameMonsterWidget::ClearBoardSlowly() {}
void GameMonsterWidget::CopyBoardsFrom(GameMonsterWidget* other) { (void)other; }
