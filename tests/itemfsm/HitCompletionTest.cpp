// What an item does when a target reports the end of its hit, by the item's rows.
#include "ItemFsmTestSupport.h"

using engine::Vec2;

namespace {

struct HitEndCase {
    const char* name;
    StaticItem::Rows rows;
    int state;       // the item machine's state when the hit ends
    bool needsHits;  // the target still needs hits
    int next;        // the state afterwards
    bool home;       // the item is back at its start 0.6 s later
    bool onTarget;   // ...or was moved onto the target
    bool unlocked;   // the touch lock is released
    bool star;       // the item's use is recorded
    bool stepCheck;  // the step's completion was evaluated again
};

const HitEndCase kCases[] = {
    {"57", {{57}}, 2, true, 0, true, false, true, true, true},
    {"57 in 3", {{57}}, 3, true, 0, true, false, true, true, true},
    {"57+71", {{57}, {71}}, 2, true, 2, true, false, false, false, false},
    {"10 hits left", {{10}}, 2, true, 1, false, true, false, false, false},
    {"10 done", {{10}}, 2, false, 0, true, false, true, false, true},
    {"8", {{8}}, 2, true, 0, true, false, true, false, true},
    {"9", {{9}}, 2, true, 0, false, false, false, false, false},
    {"none", {}, 2, true, 2, false, false, false, false, false},
    {"none in 3", {}, 3, true, 3, false, false, false, false, false},
    // The first that applies decides: the later events reach no state handler.
    {"10 hits left + 8", {{10}, {8}}, 2, true, 1, false, true, false, false, false},
    {"10 done + 9", {{10}, {9}}, 2, false, 0, true, false, true, false, true},
    {"8 + 9", {{8}, {9}}, 3, true, 0, true, false, true, false, true},
    {"9 + 8", {{9}, {8}}, 2, true, 0, true, false, true, false, true},
    // Event 4 is not taken in the drag-target state.
    {"10 hits left in 3", {{10}}, 3, true, 3, false, false, false, false, false},
};

}  // namespace

TEST_F(ItemFsmTest, HitCompletionByRowsAndState) {
    const int kDryer = kGameItemFengtong;
    const int kWetHair = 5;
    for (const HitEndCase& c : kCases) {
        SCOPED_TRACE(c.name);
        SetRows(kDryer, c.rows);
        GameItemWidget& it = Item(kDryer);
        it.GoInitialPos();
        it.item_info()->set_is_used(false);
        // Entered with no target, so that entering the trigger state starts no hit.
        PutInState(kDryer, c.state, kMonsterNone);
        ASSERT_EQ(State(), c.state);
        it.set_current_trigger_monster_type(static_cast<EGameMonsterType>(kWetHair));
        Target(kWetHair)->monster_info()->set_current_trigger_num(c.needsHits ? 2 : 0);
        const Vec2 away = it.initial_pos() + Vec2(120, 80);
        it.item_ui()->setPosition(away);
        Frame()->root()->setVisible(false);

        Send(kItemEventHitTargetComplete);
        h().advance(0.6f);

        EXPECT_EQ(State(), c.next);
        const Vec2 at = it.item_ui()->getPosition();
        EXPECT_EQ(at.distance(it.initial_pos()) < 0.5f, c.home) << at.x << "," << at.y;
        if (!c.home) {
            EXPECT_EQ(at.distance(away) > 0.5f, c.onTarget);
        }
        EXPECT_EQ(Touched() == kGameItemNone, c.unlocked);
        EXPECT_EQ(it.item_info()->is_used(), c.star);
        EXPECT_EQ(Frame()->root()->isVisible(), c.stepCheck);

        // Back to control for the next row.
        ItemFsm()->GoState(kStateIdRoot, kItemStateControl);
        h().step();
    }
}

// Without an item in use a hit's end changes nothing.
TEST_F(ItemFsmTest, HitCompletionWithoutItemDoesNothing) {
    PutInState(kGameItemFengtong, kItemStateTrigger, kMonsterNone);
    Menu()->set_current_item(nullptr);
    Send(kItemEventHitTargetComplete);
    h().advance(0.6f);
    EXPECT_EQ(State(), kItemStateTrigger);
}
