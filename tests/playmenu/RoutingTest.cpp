/*
 * Drives the play menu's touch callbacks and checks which events reach the item machine and how
 * the touched type, the current item and the submenu list change with them. Each test enters a
 * room first; most then record events with TraceItemEvents and either call a callback directly or
 * send touches through the harness. The touched type is the state that links the steps: it names
 * the item in use, and kGameItemNone means that none is. Where the item machine's handlers would
 * normally move that state on, some tests set it by hand.
 */
#include "PlayMenuTestSupport.h"

using engine::ui::TouchPhase;

namespace {

class RoutingTest : public PlayMenuTest {
protected:
    void Touch(int t, TouchPhase phase) { Menu()->menuItemTouchCallback(Picture(t), phase); }
    // The first item of a room's range with (or without) a data flag.
    int FindItem(int first, int last, EGameItemFsmEventId flag, bool with = true,
                 EGameItemFsmEventId also = static_cast<EGameItemFsmEventId>(-1)) {
        for (int t = first; t <= last; ++t) {
            if (Item(t).HasEvent(flag) != with) continue;
            // A negative `also` skips this filter; otherwise the item must carry both events.
            if (also >= 0 && !Item(t).HasEvent(also)) continue;
            return t;
        }
        // -1 is no valid item type, so a caller must check the result before passing it to Item or
        // Picture.
        return -1;
    }
    // The trace keeps events as text, because a probe may append words to the id. Expected ids are
    // therefore turned into strings too.
    std::vector<std::string> Ids(std::initializer_list<int> ids) {
        std::vector<std::string> out;
        for (int id : ids) out.push_back(std::to_string(id));
        return out;
    }
};

TEST_F(RoutingTest, ASecondFingerPicksNothingAndItsReleaseEndsTheHeldItem) {
    EnterRoom(kGameStateSpa);
    auto trace = TraceItemEvents();
    Touch(0, TouchPhase::Began);
    EXPECT_EQ(Menu()->touched_item_type(), 0);
    Touch(1, TouchPhase::Began);
    EXPECT_EQ(Menu()->touched_item_type(), 0);
    // These come from picture 1 while item 0 is in use, and still give one move and one end.
    // Comparing the whole list also shows that the second press sent no begin event.
    Touch(1, TouchPhase::Moved);
    Touch(1, TouchPhase::Ended);
    EXPECT_EQ(trace->events, Ids({kItemEventTouchBegin, kItemEventTouchMove, kItemEventTouchEnd}));
    // Nothing in progress: moves and releases send nothing.
    trace->events.clear();
    Menu()->set_touched_item_type(kGameItemNone);
    Touch(1, TouchPhase::Moved);
    Touch(1, TouchPhase::Ended);
    Touch(1, TouchPhase::Cancelled);
    EXPECT_TRUE(trace->events.empty());
}

TEST_F(RoutingTest, AnItemHeldWhenTheRoomIsLeftLocksNothingInTheNextRoom) {
    EnterRoom(kGameStateSpa);
    Touch(0, TouchPhase::Began);
    ASSERT_EQ(Menu()->touched_item_type(), 0);
    ASSERT_EQ(Menu()->current_item(), &Item(0));
    // The start-over question takes the release; the game goes back to its reset.
    GameFsm()->GoState(kStateIdRoot, kGameStateReset);
    // The machine gets two frames to carry out the state change before the type is read. A type
    // left at 0 would make the menu refuse the next press, as in the test above.
    h().step(2);
    EXPECT_EQ(Menu()->touched_item_type(), kGameItemNone);
    EnterRoom(kGameStateSpa);
    auto trace = TraceItemEvents();
    Touch(0, TouchPhase::Began);
    EXPECT_EQ(Menu()->touched_item_type(), 0);
    EXPECT_EQ(trace->events, Ids({kItemEventTouchBegin}));
}

TEST_F(RoutingTest, ATapItemSendsNoMovesAndASubMenuItemOpensItsListBeforeTheEnd) {
    EnterRoom(kGameStateMakeover);
    const int tap = FindItem(0, kGameItemCount - 1, kItemEventClickDirectTrigger);
    // An item with submenu graphics is preferred; one with the change-item event is the fallback.
    // If neither exists the result is -1, which the assertion below catches.
    const int menuItem = FindItem(kGameItemShuzi, kGameItemClear4, kItemEventSubMenu, true, kItemEventSubMenuGraphics) >= 0
                             ? FindItem(kGameItemShuzi, kGameItemClear4, kItemEventSubMenu, true, kItemEventSubMenuGraphics)
                             : FindItem(kGameItemShuzi, kGameItemClear4, kItemEventSubMenu, true, kItemEventChangeItem);
    ASSERT_GE(tap, 0);
    ASSERT_GE(menuItem, 0);
    auto trace = TraceItemEvents();

    // Setting both values by hand stands in for the press, so the trace holds no begin event. Two
    // moves and a release must then leave the end event alone.
    Menu()->set_touched_item_type(static_cast<EGameItemType>(tap));
    Menu()->set_current_item(&Item(tap));
    Touch(tap, TouchPhase::Moved);
    Touch(tap, TouchPhase::Moved);
    Touch(tap, TouchPhase::Ended);
    EXPECT_EQ(trace->events, Ids({kItemEventTouchEnd}));

    trace->events.clear();
    // The probe's text is added to an event as it is recorded, so it is a snapshot of the menu at
    // that moment. A list opened after the end event would leave " list" out of the entry.
    trace->probe = [this] {
        return std::string(Menu()->submenu_panel()->isVisible() ? " list" : "") + (PlayedClick() ? " click" : "");
    };
    Menu()->set_touched_item_type(static_cast<EGameItemType>(menuItem));
    Menu()->set_current_item(&Item(menuItem));
    // Cleared so that PlayedClick can only report a click made by this release.
    audio_->clearRecords();
    Touch(menuItem, TouchPhase::Ended);
    EXPECT_EQ(trace->events, std::vector<std::string>{std::to_string(kItemEventTouchEnd) + " list click"});
}

TEST_F(RoutingTest, ARootTouchShutsOnlyAFullyShownUnlockedList) {
    EnterRoom(kGameStateSpa);
    KVGameMenu* menu = Menu();
    engine::ui::Widget* list = menu->submenu_panel();
    struct Case {
        const char* what;
        int opacity;
        bool locked;
        bool shut;
    };
    for (const Case& c : {Case{"fully shown", 255, false, true}, Case{"fading", 200, false, false},
                          Case{"locked", 255, true, false}}) {
        SCOPED_TRACE(c.what);
        menu->ShowItemSubMenu();
        list->setOpacity(static_cast<uint8_t>(c.opacity));
        if (c.locked) menu->LockMenu();
        menu->layerTouchCallback(menu->root(), TouchPhase::Began);
        // Hiding takes time, so visibility is read after 0.3 s and not straight after the touch.
        h().advance(0.3f);
        EXPECT_EQ(!list->isVisible(), c.shut);
        // Both calls run in every round, so neither a lock nor an open list is carried into the
        // next case.
        menu->UnlockMenu();
        menu->HideItemSubMenu();
    }
    // A real tap beside the menus reaches the root through the touch panel.
    menu->ShowItemSubMenu();
    h().tap(engine::Vec2(320, 620));
    h().advance(0.3f);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(RoutingTest, SwipingAcrossAPageNeverTurnsIt) {
    EnterRoom(kGameStateSpa);
    engine::ui::Layout* pages = Menu()->spa_items_panel();
    const engine::Vec2 from = Centre(Menu()->menu_items_panel());
    h().touchDown(3, from + engine::Vec2(200, 0));
    for (int i = 1; i <= 10; ++i) {
        // The finger starts 200 right of the centre and goes 40 left per frame: i = 1 gives 160, i
        // = 10 gives -200, a swipe of 400 in all.
        h().touchMove(3, from + engine::Vec2(200 - 40.0f * i, 0));
        h().step();
    }
    h().touchUp(3, from + engine::Vec2(-200, 0));
    // A page turn started by the release would have had time to move the panel by now.
    h().advance(0.6f);
    EXPECT_FLOAT_EQ(pages->getPositionX(), 0);
    EXPECT_EQ(Menu()->cur_progress_index(), 0);
    EXPECT_EQ(SelectedDot(), 0);
}

TEST_F(RoutingTest, ARealTouchOnAPictureReachesTheMachineWithItsType) {
    EnterRoom(kGameStateSpa);
    auto trace = TraceItemEvents();
    trace->probe = [this] { return " " + std::to_string(Menu()->touched_item_type()); };
    Fulfil({kGameItemXiangbo});  // the shower head follows the shampoo
    const engine::Vec2 at = Centre(Picture(kGameItemHuasa));
    h().touchDown(2, at);
    h().step();
    h().touchUp(2, at);
    h().step();
    // Moves may be recorded between press and release, so just the first and last events are
    // compared.
    ASSERT_GE(trace->events.size(), 2u);
    EXPECT_EQ(trace->events.front(), std::to_string(kItemEventTouchBegin) + " 1");
    EXPECT_EQ(trace->events.back(), std::to_string(kItemEventTouchEnd) + " 1");
}

TEST_F(RoutingTest, DressupTapsOpenCloseAndSwitchTheList) {
    EnterRoom(kGameStateDressup);
    KVGameMenu* menu = Menu();
    auto trace = TraceItemEvents();
    // The item machine makes a tapped item current and ends its use.
    auto machineDone = [menu, this](int t) {
        menu->set_current_item(&Item(t));
        menu->set_touched_item_type(kGameItemNone);
    };
    // In the dressup room a press and a move send nothing; the release sends both begin and end.
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved}) Touch(kGameItemYifu, p);
    EXPECT_TRUE(trace->events.empty());

    audio_->clearRecords();
    Touch(kGameItemYifu, TouchPhase::Ended);
    EXPECT_EQ(trace->events, Ids({kItemEventTouchBegin, kItemEventTouchEnd}));
    EXPECT_TRUE(PlayedClick());
    machineDone(kGameItemYifu);
    // With the item current and its list open, the next tap on it counts as a tap to close.
    menu->ShowItemSubMenu();

    // The same item again: the list shuts and the item is forgotten.
    trace->events.clear();
    Touch(kGameItemYifu, TouchPhase::Ended);
    EXPECT_TRUE(trace->events.empty());
    EXPECT_EQ(menu->current_item(), nullptr);
    h().advance(0.3f);
    EXPECT_FALSE(menu->submenu_panel()->isVisible());

    // Another item: its use begins and ends.
    machineDone(kGameItemYifu);
    Touch(kGameItemXiezi, TouchPhase::Ended);
    EXPECT_EQ(trace->events, Ids({kItemEventTouchBegin, kItemEventTouchEnd}));
    EXPECT_EQ(menu->touched_item_type(), kGameItemXiezi);
}

TEST_F(RoutingTest, ACancelledTouchWithNoItemInUseReleasesTheLock) {
    EnterRoom(kGameStateSpa);
    auto trace = TraceItemEvents();
    // A touched type without a current item is the odd state under test: if it stayed, every later
    // press would find the menu taken.
    Menu()->set_current_item(nullptr);
    Menu()->set_touched_item_type(kGameItemXiangbo);
    Touch(kGameItemXiangbo, TouchPhase::Cancelled);
    EXPECT_EQ(trace->events, Ids({kItemEventTouchEnd}));
    EXPECT_EQ(Menu()->touched_item_type(), kGameItemNone);
    // The next item can be picked up.
    Fulfil({kGameItemXiangbo});
    Touch(kGameItemHuasa, TouchPhase::Began);
    EXPECT_EQ(Menu()->touched_item_type(), kGameItemHuasa);
}

}  // namespace
