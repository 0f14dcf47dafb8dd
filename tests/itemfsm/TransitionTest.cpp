// The item machine's paths as recorded traces of its state, gesture by gesture.
#include "ItemFsmTestSupport.h"

using engine::Vec2;

namespace {
constexpr int kDryer = kGameItemFengtong;  // page 2, targets 5 and 6 (the wet hair)
constexpr int kWetHair = 5;
constexpr int kTweezers = kGameItemXiumei;  // page 7, the brows 69 to 76
constexpr int kBrow = 69;
constexpr int kSteamer = kGameItemZhenglianji;  // page 5, a tap item
}  // namespace

class TransitionTest : public ItemFsmTest {
protected:
    std::vector<int> trace_;
    void Mark() { trace_.push_back(State()); }
    bool AtStart(int t) { return Picture(t)->getPosition().distance(Item(t).initial_pos()) < 0.5f; }
    // Holds until the tweezers' play movement has ended and it carries the brow.
    // (A release in the very frame the state is requested, before it is entered, is not
    // taken by that state: the next tick enters it.)
    void HoldUntilCarried() {
        ASSERT_GE(StepUntil([&] { return State() == kItemStateDragTarget; }, 600), 0);
        h().step();
    }
};

TEST_F(TransitionTest, DragAndTriggerThenRelease) {
    SetRows(kDryer, {{5}});
    ShowSpaPage(2);
    Grab(kDryer);
    Mark();
    DragOnto(kDryer, kWetHair);
    h().step();
    Mark();
    EXPECT_EQ(Item(kDryer).current_trigger_monster_type(), kWetHair);
    Release();
    h().step();
    Mark();
    EXPECT_EQ(trace_, (std::vector<int>{0, 2, 0}));
    EXPECT_NE(Touched(), kGameItemNone);  // released when it arrives home
    h().advance(0.6f);
    EXPECT_TRUE(AtStart(kDryer));
    EXPECT_EQ(Touched(), kGameItemNone);
    EXPECT_TRUE(Item(kDryer).item_info()->is_used());
}

TEST_F(TransitionTest, ReleaseInControlGoesHomeAndRecordsTheUse) {
    SetRows(kDryer, {{5}});
    ShowSpaPage(2);
    Grab(kDryer);
    MoveFinger(finger_ + Vec2(0, 60));  // off every target
    Mark();
    Release();
    Mark();
    h().advance(0.6f);
    Mark();
    EXPECT_EQ(trace_, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(AtStart(kDryer));
    EXPECT_EQ(Touched(), kGameItemNone);
    EXPECT_TRUE(Item(kDryer).item_info()->is_used());
}

// Place and tap: waits on the target; a release there only frees the touch lock; the second
// touch fires it; in the trigger state its moves and release are ignored.
TEST_F(TransitionTest, PlaceThenTapFiresIt) {
    SetRows(kDryer, {{4}, {10}});
    ShowSpaPage(2);
    Grab(kDryer);
    Mark();
    DragOnto(kDryer, kWetHair);
    h().step();
    Mark();
    const Vec2 placed = Picture(kDryer)->getPosition();
    Release();
    Mark();
    EXPECT_EQ(Touched(), kGameItemNone);
    h().advance(0.6f);
    const Vec2 waiting = Picture(kDryer)->getPosition();
    EXPECT_LT(waiting.distance(placed), 200.0f);
    EXPECT_FALSE(AtStart(kDryer));

    Grab(kDryer);
    h().step();
    Mark();
    MoveFinger(finger_ + Vec2(90, 0));
    EXPECT_LT(Picture(kDryer)->getPosition().distance(waiting), 0.5f);  // moves ignored
    Release();
    Mark();
    EXPECT_EQ(Touched(), kDryer);  // the release is ignored too: the lock stays
    EXPECT_EQ(trace_, (std::vector<int>{0, 1, 1, 2, 2}));
}

TEST_F(TransitionTest, ShakeFiresTheWaitingItemAndTheListenerGoes) {
    SetRows(kDryer, {{4}, {55}});
    ShowSpaPage(2);
    Grab(kDryer);
    DragOnto(kDryer, kWetHair);
    Release();
    h().step();
    ASSERT_EQ(State(), kItemStateOperation);
    EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
    ASSERT_NE(Menu()->acceleration_listener(), nullptr);
    Sample(0.1);  // the baseline
    Sample(0.8);  // 0.7 g: no shake
    EXPECT_EQ(State(), kItemStateOperation);
    Sample(1.2);
    h().step();
    EXPECT_EQ(State(), kItemStateTrigger);
    EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
    EXPECT_EQ(Menu()->acceleration_listener(), nullptr);
}

TEST_F(TransitionTest, LeavingTheWaitWithoutShakeStillSwitchesTheAccelerometerOff) {
    SetRows(kDryer, {{4}, {55}});
    ShowSpaPage(2);
    Grab(kDryer);
    DragOnto(kDryer, kWetHair);
    Release();
    h().step();
    ASSERT_TRUE(engine::Device::isAccelerometerEnabled());
    Send(kItemEventTurnControl);  // not taken in state 1: the play area's reset goes there
    ItemFsm()->GoState(kStateIdRoot, kItemStateControl);
    h().step();
    EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
    EXPECT_EQ(Menu()->acceleration_listener(), nullptr);
    // A later sample fires nothing.
    Sample(0);
    Sample(2);
    h().step();
    EXPECT_EQ(State(), kItemStateControl);
}

// Carry: the play movement ends and the item drags the brow; with row 54 the release carries
// it to 300 below its start at its own x, where it hits, and row 8 sends it home.
TEST_F(TransitionTest, CarryAndTakeAway) {
    ShowSpaPage(7);
    Grab(kTweezers);
    DragOnto(kTweezers, kBrow);
    h().step();
    Mark();
    HoldUntilCarried();
    Mark();
    EXPECT_FALSE(Target(kBrow)->armature()->isVisible());
    MoveFinger(finger_ + Vec2(40, -40));
    Release();
    Mark();
    // Arrived: it hit there; its hit's end sends it home.
    ASSERT_GE(StepUntil([&] { return State() == kItemStateControl; }, 600), 0);
    Mark();
    EXPECT_EQ(trace_, (std::vector<int>{2, 3, 3, 0}));
    h().advance(0.6f);
    EXPECT_TRUE(AtStart(kTweezers));
    EXPECT_EQ(Touched(), kGameItemNone);
}

TEST_F(TransitionTest, TakeAwayEndsAtItsXThreeHundredBelowItsStart) {
    ShowSpaPage(7);
    Grab(kTweezers);
    DragOnto(kTweezers, kBrow);
    HoldUntilCarried();
    MoveFinger(finger_ + Vec2(40, -40));
    const float x = Picture(kTweezers)->getPositionX();
    // Where the item is when its hit there ends the carry (event 7), and whether it hit.
    engine::RefPtr<EventTrace> hits(new EventTrace);
    hits->release();
    hits->probe = [&] {
        const Vec2 p = Picture(kTweezers)->getPosition();
        return " " + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
    };
    ItemFsm()->state_info().AddEventInfo(kItemEventHitTargetComplete, hits.get(), &EventTrace::on_event);
    Release();
    EXPECT_EQ(State(), kItemStateDragTarget);
    h().advance(0.4f);
    EXPECT_TRUE(hits->events.empty());  // no hit before it arrives
    h().advance(0.2f);
    const std::string expected = "7 " + std::to_string(std::lround(x)) + "," +
                                 std::to_string(std::lround(Item(kTweezers).initial_pos().y - 300));
    ASSERT_FALSE(hits->events.empty());
    EXPECT_EQ(hits->events.front(), expected);
}

TEST_F(TransitionTest, ReleaseWhileCarryingWithoutTakeAwayGoesHomeAndShowsTheTarget) {
    SetRows(kTweezers, {{5}, {6}, {8}, {50}, {52}});
    ShowSpaPage(7);
    Grab(kTweezers);
    DragOnto(kTweezers, kBrow);
    HoldUntilCarried();
    Mark();
    Release();
    h().step();
    Mark();
    h().advance(0.6f);
    EXPECT_EQ(trace_, (std::vector<int>{3, 0}));
    EXPECT_TRUE(AtStart(kTweezers));
    EXPECT_TRUE(Target(kBrow)->armature()->isVisible());
    EXPECT_EQ(Touched(), kGameItemNone);
}

TEST_F(TransitionTest, TapItemActsOnReleaseInControl) {
    ShowSpaPage(5);
    Tap(kSteamer);
    Mark();
    EXPECT_EQ(Touched(), kGameItemNone);
    h().advance(0.6f);
    Mark();
    EXPECT_EQ(trace_, (std::vector<int>{0, 0}));
    EXPECT_TRUE(Item(kSteamer).item_info()->is_used());
}

// Events sent after a state change in the same chain reach only the machine's own handlers.
TEST_F(TransitionTest, EventsAfterAChangeInTheSameFrameReachOnlyTheMachine) {
    SetRows(kDryer, {{5}});
    PutInState(kDryer, kItemStateControl, kMonsterNone);
    engine::RefPtr<EventTrace> trace = TraceItemEvents();
    Send(kItemEventTurnTrigger);  // state 2 requested, entered next tick
    const Vec2 before = Picture(kDryer)->getPosition();
    Send(kItemEventTouchMove);
    Send(kItemEventTurnControl);  // a state handler: not reached
    Send(kItemEventTouchEnd);     // the machine's own: taken
    EXPECT_EQ(trace->events, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Picture(kDryer)->getPosition(), before);
    h().step();
    EXPECT_EQ(State(), kItemStateTrigger);
}

// A new touch puts the old item back at its start at once, unrotated.
TEST_F(TransitionTest, ANewTouchPutsTheOldItemHome) {
    SetRows(kDryer, {{5}});
    ShowSpaPage(2);
    Menu()->set_current_item(&Item(kDryer));
    Picture(kDryer)->setPosition(Item(kDryer).initial_pos() + Vec2(50, 50));
    Picture(kDryer)->setRotation(12);
    Grab(kDryer + 1);
    EXPECT_TRUE(AtStart(kDryer));
    EXPECT_EQ(Picture(kDryer)->getRotation(), 0);
    EXPECT_EQ(Menu()->current_item(), &Item(kDryer + 1));
    Release();
}

// The waiting item holds the machine: another item's touch does nothing, and its release only
// frees the touch lock.
TEST_F(TransitionTest, AnotherItemIsRefusedWhileOneWaits) {
    SetRows(kDryer, {{4}, {10}});
    ShowSpaPage(2);
    Grab(kDryer);
    DragOnto(kDryer, kWetHair);
    Release();
    h().step();
    ASSERT_EQ(State(), kItemStateOperation);
    Grab(kDryer + 1);
    EXPECT_EQ(Menu()->current_item(), &Item(kDryer));
    EXPECT_EQ(State(), kItemStateOperation);
    Release();
    EXPECT_EQ(Touched(), kGameItemNone);
}

// Flag 59: not checked by the ordering rule, no touch animation, yet a fully shown list closes.
TEST_F(TransitionTest, SubMenuItemSkipsTheOrderingRuleAndClosesAShownList) {
    ShowSpaPage(2);
    Item(kDryer - 1).set_is_fulfil(false);  // the dryer's predecessor: the rule would refuse it
    SetRows(kDryer, {{59}});
    Menu()->ShowItemSubMenu();
    Menu()->submenu_panel()->setOpacity(255);
    Grab(kDryer);
    EXPECT_EQ(Touched(), kDryer);
    EXPECT_EQ(Menu()->current_item(), &Item(kDryer));
    EXPECT_TRUE(Item(kDryer).is_lock());  // not picked up
    h().advance(0.5f);
    EXPECT_FALSE(Menu()->submenu_panel()->isVisible());
    h().touchUp(1, finger_);
}

TEST_F(TransitionTest, TheOrderingRuleRefusesAPickUp) {
    ShowSpaPage(2);
    Item(kDryer - 1).set_is_fulfil(false);
    Grab(kDryer);
    EXPECT_EQ(Touched(), kGameItemNone);
    EXPECT_EQ(State(), kItemStateControl);
    Release();
}

// With no item in use, an end releases the touch lock and re-checks the step; moves, turns
// and the item events change nothing.
TEST_F(TransitionTest, NoItemInUseIsNoItem) {
    Menu()->set_current_item(nullptr);
    Menu()->set_touched_item_type(static_cast<EGameItemType>(kDryer));
    Frame()->root()->setVisible(false);
    for (int e : {kItemEventTouchMove, kItemEventPaletteOut, kItemEventRefreshAniBone, kItemEventPlateIn,
                  kItemEventHitTargetComplete, kItemEventClickDirectTrigger, kItemEventUseComplete})
        Send(e);
    h().step();
    EXPECT_EQ(State(), kItemStateControl);
    EXPECT_EQ(Touched(), kDryer);
    Send(kItemEventTouchEnd);
    EXPECT_EQ(Touched(), kGameItemNone);
    EXPECT_TRUE(Frame()->root()->isVisible());
}
