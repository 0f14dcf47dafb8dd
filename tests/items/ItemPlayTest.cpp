// A real item on real targets in the play area, driven by injected touches the way the item
// machine drives it (without the play menu's handlers): dragged onto a pimple, placed on it,
// tapped until the pimple is gone; the mark it leaves appears in its place.
#include <cmath>

#include "ItemsTestSupport.h"

using engine::Vec2;

namespace {

class ItemPlayTest : public ItemsTest {
protected:
    // The spa strip shows the item's page.
    void ShowPageOf(GameItemWidget& it) {
        engine::Node* strip = it.item_ui()->getParent();
        const int page = static_cast<int>(std::floor(it.initial_pos().x / 768.0f));
        strip->setPositionX(-768.0f * page);
    }
    Vec2 AnchorOf(engine::ui::Widget* w) { return w->convertToWorldSpace(w->getAnchorPointInPoints()); }
    int StepUntil(const std::function<bool()>& pred, int max) {
        for (int i = 0; i <= max; ++i) {
            if (pred()) return i;
            h().step();
        }
        return -1;
    }
};

// The acne remover (rows 4 and 10: placed on its target, then tapped) on a two-hit pimple.
TEST_F(ItemPlayTest, DragOntoAPimpleAndTapItUntilItIsGone) {
    // The spa room as its entry leaves it: every spa target reset (ready or idle by its rows).
    for (int t = 0; t <= kMonsterRightBrow4; ++t) target(static_cast<EGameMonsterType>(t))->Reset();
    h().step(2);
    ASSERT_EQ(StateOf(kMonsterPimple1), kMonsterStateIdle);
    GameItemWidget& remover = item(kGameItemQudou);
    ShowPageOf(remover);
    engine::ui::Widget* picture = remover.item_ui();
    ASSERT_TRUE(picture->isTouchable());

    // What the item machine does with the touches of an item with row 4.
    enum class Phase { Control, Waiting } phase = Phase::Control;
    GameItemWidget* it = &remover;
    KVGameMenu* m = menu();
    picture->addTouchEventListener([&phase, it, m](engine::Ref*, engine::ui::TouchPhase touch) {
        using engine::ui::TouchPhase;
        if (phase == Phase::Control) {
            if (touch == TouchPhase::Began) {
                m->set_current_item(it);
                it->OnItemTouch(m);
                it->TouchDrawBegin();
            } else if (touch == TouchPhase::Moved && !it->is_lock()) {
                it->TouchMove();
                it->CheckAppearMonster();
                if (it->CheckTrigger(true) != kMonsterNone) {  // event 4
                    it->MoveTarget(it->current_trigger_monster_type());
                    it->OnItemTrigger(m);
                    phase = Phase::Waiting;
                }
                it->TouchDrawMove();
            }
        } else if (touch == TouchPhase::Began) {  // touched again while waiting: triggered
            it->OnItemPlay(m);
        }
    });

    // The finger drags the trigger centre onto the pimple.
    const EGameMonsterType aim = kMonsterPimple1;
    const Vec2 goal = AnchorOf(target(aim)->ui_monster());
    const engine::Rect trig = remover.TriggerRect();
    const Vec2 centre(trig.getMidX(), trig.getMidY());
    const Vec2 grab = AnchorOf(picture);
    h().touchDown(1, grab);
    h().step();
    for (int k = 1; k <= 10 && phase == Phase::Control; ++k) {
        h().touchMove(1, grab + (goal - centre) * (k / 10.0f));
        h().step();
    }
    ASSERT_EQ(phase, Phase::Waiting);
    const EGameMonsterType hit = remover.current_trigger_monster_type();
    ASSERT_GE(hit, kMonsterPimple1);
    ASSERT_LE(hit, kMonsterPimple7);
    h().touchUp(1, goal);
    h().advance(0.6f);  // the glide onto the target
    // Its trigger centre now sits on the pimple's anchor point.
    const Vec2 on = AnchorOf(target(hit)->ui_monster());
    const engine::Vec2 centreNow(picture->convertToWorldSpace(Vec2(0, 0)).x +
                                     record(kGameItemQudou)->trigger_range().getMidX(),
                                 picture->convertToWorldSpace(Vec2(0, 0)).y +
                                     record(kGameItemQudou)->trigger_range().getMidY());
    EXPECT_NEAR(centreNow.x, on.x, 0.5);
    EXPECT_NEAR(centreNow.y, on.y, 0.5);

    KVMonsterInfo* info = target(hit)->monster_info();
    ASSERT_EQ(info->current_trigger_num(), 2);
    const EGameMonsterType mark = static_cast<EGameMonsterType>(hit + (kMonsterPimpleMark1 - kMonsterPimple1));
    EXPECT_EQ(StateOf(mark), kMonsterStateReady);

    // Tap: one hit counted at the hit movement's "monster_hit_each"; the pimple waits in idle.
    const Vec2 tapAt = AnchorOf(picture);
    h().tap(tapAt);
    ASSERT_GE(StepUntil([&] { return info->current_trigger_num() == 1; }, 300), 0);
    ASSERT_GE(StepUntil([&] { return StateOf(hit) == kMonsterStateIdle; }, 60), 0);
    h().step(5);  // a request is current at once, entered on the next tick; the player is slower
    EXPECT_TRUE(remover.HasTarget(hit));

    // Tap again: the second hit ends the pimple; it leaves every item's triggers and its mark
    // appears.
    h().tap(tapAt);
    ASSERT_GE(StepUntil([&] { return StateOf(hit) == kMonsterStateGone; }, 300), 0);
    EXPECT_EQ(info->current_trigger_num(), 0);
    EXPECT_FALSE(remover.HasTarget(hit));
    ASSERT_GE(StepUntil([&] { return StateOf(mark) == kMonsterStateIdle; }, 120), 0);
    // The shared hit effect stands on the play menu's root.
    EXPECT_NE(MenuRoot()->getChildByTag(20000), nullptr);

    // Nothing is left to trigger on that pimple: a further drag step finds no target there.
    EXPECT_NE(remover.CheckTrigger(false), hit);
    EXPECT_FALSE(Logged("function:"));
}

// Delayed calls and listeners reach an item through a plain pointer: nothing retains the
// vector elements, and calls still pending when the play menu and the scene go are dropped
// with the scene, before the elements are destroyed.
TEST_F(ItemPlayTest, PendingSpinsNeitherRetainTheItemsNorOutliveThem) {
    item(kGameItemJiemaoshuaHei).ChangeItem();  // three re-skins and settles over 0.9 s
    h().step(5);
    for (EGameItemType t : {kGameItemJiemaoshua1, kGameItemJiemaoshua2, kGameItemJiemaoshua3, kGameItemXiangbo})
        EXPECT_EQ(item(t).refCount(), 1u) << t;
    ResetPlayContent();  // scene emptied, then layouts (the items with them), machines, tables
    h().step(120);
    EXPECT_FALSE(Logged("Assert failed"));
    EXPECT_FALSE(Logged("function:"));
}

}  // namespace
