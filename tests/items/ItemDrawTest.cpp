// Drawing on targets with real touches: the item's drag turns each touch point into a brush
// point for its targets' boards, and the release decides whether the item is done.
#include "Custom/OverlayGraphicsBoard.h"
#include "ItemsTestSupport.h"

using engine::Rect;
using engine::Vec2;

namespace {

class ItemDrawTest : public ItemsTest {
protected:
    // The spa strip shows the page of the item's step, as the page turns leave it.
    void ShowSpaPage(int page) {
        engine::Node* strip =
            MenuRoot()->getChildByName("Panel_menu")->getChildByName("Panel_menu")->getChildByName("Panel_spa_items");
        strip->setPositionX(-768.0f * page);
    }
    // Routes the picture's touches as the item machine does for a drawing item.
    void Route(GameItemWidget& it) {
        GameItemWidget* self = &it;
        it.item_ui()->addTouchEventListener([self](engine::Ref*, engine::ui::TouchPhase phase) {
            switch (phase) {
                case engine::ui::TouchPhase::Began:
                    self->OnItemTouch(GameItemWidget::GameMenu());
                    self->TouchDrawBegin();
                    break;
                case engine::ui::TouchPhase::Moved:
                    self->TouchMove();
                    self->TouchDrawMove();
                    break;
                default:
                    self->TouchDrawEnd();
                    break;
            }
        });
    }
    // World point of a point given in the target image's own space (its lower-left corner).
    Vec2 OnImage(EGameMonsterType t, const Vec2& local) {
        engine::ui::Widget* ui = target(t)->ui_monster();
        const engine::Size s = ui->getContentSize();
        const Vec2 corner = ui->getPosition() - Vec2(s.width * ui->getAnchorPoint().x, s.height * ui->getAnchorPoint().y);
        return ui->getParent()->convertToWorldSpace(corner + local);
    }
    // The touch point whose brush point is b.
    Vec2 TouchFor(GameItemWidget& it, const Vec2& b) { return b - (it.BrushPoint(Vec2(0, 0))); }
    // One stroke: the finger starts on the picture (moved under it) and the brush visits points.
    void Stroke(GameItemWidget& it, const std::vector<Vec2>& brushPoints) {
        const Vec2 first = TouchFor(it, brushPoints.front());
        engine::ui::Widget* picture = it.item_ui();
        picture->setPosition(picture->getParent()->convertToNodeSpace(first));
        h().touchDown(1, first);
        h().step();
        for (std::size_t i = 1; i < brushPoints.size(); ++i) {
            h().touchMove(1, TouchFor(it, brushPoints[i]));
            h().step();
        }
        h().touchUp(1, TouchFor(it, brushPoints.back()));
        h().step();
        it.GoInitialPos();
    }
    // A stroke from 50 left of the first pass area through the centre of each listed area.
    std::vector<Vec2> Through(EGameMonsterType t, const std::vector<std::size_t>& areas) {
        const auto& infos = target(t)->graphics_pass_infos();
        std::vector<Vec2> points;
        const Rect& r0 = infos[areas.front()].rect();
        points.push_back(OnImage(t, Vec2(r0.getMidX() - 50, r0.getMidY())));
        for (std::size_t a : areas) points.push_back(OnImage(t, Vec2(infos[a].rect().getMidX(), infos[a].rect().getMidY())));
        return points;
    }
};

TEST_F(ItemDrawTest, PaintingEveryPassAreaCompletesTheItemAndOneBoardLeftDoesNot) {
    const EGameMonsterType oil = kMonsterHairOil;  // three pass areas, brush and eraser
    GameItemWidget& brush = item(kGameItemJutou);   // row 60 on the hair oil, brush
    ShowSpaPage(1);
    Route(brush);
    ASSERT_EQ(target(oil)->graphics_pass_infos().size(), 3u);

    // Two areas only: not done.
    Stroke(brush, Through(oil, {0, 1}));
    EXPECT_FALSE(brush.is_fulfil());
    EXPECT_TRUE(brush.item_info()->is_used());
    EXPECT_FALSE(target(oil)->is_draw());
    // Every area: done; the step check shows it and resets the rinse after it.
    item(kGameItemHuasa2).set_is_fulfil(true);
    Stroke(brush, Through(oil, {0, 1, 2}));
    EXPECT_TRUE(brush.is_fulfil());
    EXPECT_TRUE(brush.CheckItemFulfil());
    EXPECT_FALSE(item(kGameItemHuasa2).is_fulfil());

    // The same item painting a second board too: the oil complete, the cleanser untouched.
    record(kGameItemJutou)->set_fsm_events({{60, oil + 1, 0}, {60, kMonsterCleanser + 1, 0}});
    ASSERT_FALSE(target(kMonsterCleanser)->graphics_pass_infos().empty());
    Stroke(brush, Through(oil, {0, 1, 2}));
    EXPECT_TRUE(target(oil)->IsGraphicsBoardFulfil());
    EXPECT_FALSE(brush.is_fulfil());  // a done item made not done again by the next release
    EXPECT_FALSE(brush.CheckItemFulfil());
    EXPECT_FALSE(target(kMonsterCleanser)->is_draw());  // still disarmed after the early "no"
}

// The rinse erases what the brush painted: its areas must all be erased.
TEST_F(ItemDrawTest, AnEraserItemIsDoneWhenEveryAreaIsErased) {
    const EGameMonsterType oil = kMonsterHairOil;
    GameItemWidget& brush = item(kGameItemJutou);
    GameItemWidget& rinse = item(kGameItemHuasa2);  // row 60 on the oil, eraser
    ShowSpaPage(1);
    Route(brush);
    Route(rinse);
    Stroke(brush, Through(oil, {0, 1, 2}));
    ASSERT_TRUE(brush.is_fulfil());
    Stroke(rinse, Through(oil, {0, 1}));
    EXPECT_FALSE(rinse.is_fulfil());
    EXPECT_FALSE(target(oil)->is_brush());
    Stroke(rinse, Through(oil, {0, 1, 2}));
    EXPECT_TRUE(rinse.is_fulfil());
    EXPECT_TRUE(rinse.CheckItemFulfil());
}

TEST_F(ItemDrawTest, DrawRowsWithoutAPaintingBoardLeaveTheItemDone) {
    GameItemWidget& brush = item(kGameItemJutou);
    record(kGameItemJutou)->set_fsm_events({{60, kMonsterTowel + 1, 0}});  // the towel has no board
    ShowSpaPage(1);
    Route(brush);
    Stroke(brush, {Vec2(200, 500), Vec2(300, 500)});
    EXPECT_TRUE(brush.is_fulfil());
    EXPECT_TRUE(brush.IsGraphicsBoardFulfil());
    // Not a drawing item: never a drawing result.
    EXPECT_FALSE(item(kGameItemZhenglianji).IsGraphicsBoardFulfil());
}

// Touching a row-68 item gives its targets their default graphics where their overlay board has
// no picture yet (or always, with row 72); the mascara colour index picks a row 73.
TEST_F(ItemDrawTest, BoardGraphicsFollowTheRows) {
    GameItemWidget& lash = item(kGameItemJiemaoshua1);  // 68 on the lashes with 131, 73 x 3
    GameMonsterWidget* lashes = target(kMonsterMakeoverLashes);
    OverlayGraphicsBoard* board = lashes->overlay_graphics_board();
    ASSERT_NE(board, nullptr);
    auto native = [board] { return board->current_native(); };
    auto res = [](int id) { return KVStaticResTbl::SharedStaticResTbl()->static_game_res(id)->res_file(); };
    // The room's reset leaves the board without a picture: the default goes on even without row 72.
    record(kGameItemJiemaoshua1)->set_fsm_events({{68, kMonsterMakeoverLashes + 1, 0, 131}, {73, 131}, {73, 132}, {73, 133}});
    ASSERT_TRUE(lashes->IsGraphicsBoardNull());
    lash.ChangeGraphicsBoardDefault();
    EXPECT_EQ(native(), res(131));
    // Once it shows a picture, the default is not applied without row 72...
    lash.OnTouchChangeItem(1);
    ASSERT_EQ(native(), res(132));
    lash.ChangeGraphicsBoardDefault();
    EXPECT_EQ(native(), res(132));
    // ...and with row 72 it always is.
    record(kGameItemJiemaoshua1)->set_fsm_events({{68, kMonsterMakeoverLashes + 1, 0, 131}, {72}, {73, 131}, {73, 132}, {73, 133}});
    lash.ChangeGraphicsBoardDefault();
    EXPECT_EQ(native(), res(131));
    // The change-graphics index picks the k-th row 73; a k with no such row changes nothing.
    lash.OnTouchChangeItem(2);
    EXPECT_EQ(native(), res(133));
    lash.OnTouchChangeItem(5);
    lash.OnTouchChangeItem(-1);
    EXPECT_EQ(native(), res(133));
    lash.OnTouchChangeItem(1);
    EXPECT_EQ(native(), res(132));
    EXPECT_FALSE(Logged("function:"));

    // Clear items lock the item and play it after their targets' slow clear.
    GameItemWidget& clear = item(kGameItemClear2);
    clear.set_is_lock(false);
    clear.ClearOverlayGraphics();
    EXPECT_TRUE(clear.is_lock());
    ASSERT_NE(clear.armature(), nullptr);
    EXPECT_TRUE(clear.armature()->isVisible());
    EXPECT_EQ(clear.armature()->player()->currentMovement(), "wipe");
    // Without row 70: neither locked nor played.
    GameItemWidget& other = item(kGameItemZhenglianji);
    other.set_is_lock(false);
    other.ClearOverlayGraphics();
    EXPECT_FALSE(other.is_lock());
}

}  // namespace
