/*
 * Checks what the play menu does to items and targets when a page is reached, and whether it
 * accepts a touched item. Reach moves the dots by one page, which runs that page's preparation,
 * and the tests then read visibility, opacity and target states. The order tests call
 * CheckItemLimit with chosen items done and watch which pictures hop or blink. EnterRoom has to
 * come first, since the helpers work on the menu and state machines of an entered room.
 */
#include "PlayMenuTestSupport.h"

namespace {

class PreparationTest : public PlayMenuTest {
protected:
    // Gives -1 for a target that has no state machine, which an equality check reports as a
    // mismatch.
    int StateOf(int t) {
        Fsm* fsm = Target(t)->monster_fsm();
        return fsm ? fsm->current_state_id() : -1;
    }
    void PutInState(std::initializer_list<int> targets, int state) {
        for (int t : targets) Target(t)->monster_fsm()->GoState(kStateIdRoot, state);
        h().step();
    }
    // The dots moved so that `page` is reached from the page beside it.
    void Reach(int page, bool fromAbove) {
        // The dot beside the page selected without preparing the pages on the way.
        Menu()->RefreshDots();
        // RefreshCurDots(true) goes one dot back and false one forward, so page 3 is approached
        // from dot 4 or from dot 2.
        const int from = fromAbove ? page + 1 : page - 1;
        engine::Node* dots = Menu()->dot_panel();
        // RefreshDots leaves the first dot selected. It is cleared before the start dot is set,
        // because for page 1 reached forward the two are the same dot and the other order would
        // leave none selected.
        dynamic_cast<engine::ui::CheckBox*>(dots->getChildByTag(0))->setSelected(false);
        dynamic_cast<engine::ui::CheckBox*>(dots->getChildByTag(from))->setSelected(true);
        Menu()->RefreshCurDots(fromAbove);
        ASSERT_EQ(SelectedDot(), page);
    }
    bool Rising(int t) { return Picture(t)->getPositionY() > Item(t).initial_pos().y + 0.01f; }
};

TEST_F(PreparationTest, SpaPagesPrepareTheirTargetsReachedForwardAndBack) {
    EnterRoom(kGameStateSpa);
    // The second direction starts from what the first left behind, so each condition is set up
    // again inside the loop.
    for (bool fromAbove : {false, true}) {
        SCOPED_TRACE(fromAbove ? "back" : "forward");
        // Page 1: foam taken away, the towel ready, wet hair shown, the head towel shown.
        PutInState({kMonsterFoam1, kMonsterFoam1 + 20, kMonsterFoam38, kMonsterDirtyHair, kMonsterDryHair}, kMonsterStateIdle);
        Target(kMonsterWetHair)->ui_monster()->setVisible(false);
        Picture(kGameItemToujin)->setVisible(false);
        Picture(kGameItemToujin)->setOpacity(40);
        Reach(1, fromAbove);
        for (int t : {int(kMonsterFoam1), kMonsterFoam1 + 20, int(kMonsterFoam38), int(kMonsterDirtyHair), int(kMonsterDryHair)})
            EXPECT_EQ(StateOf(t), kMonsterStateGone) << t;
        EXPECT_NE(StateOf(kMonsterTowel), kMonsterStateGone);
        EXPECT_TRUE(Target(kMonsterWetHair)->ui_monster()->isVisible());
        EXPECT_TRUE(Picture(kGameItemToujin)->isVisible());
        EXPECT_EQ(Picture(kGameItemToujin)->getOpacity(), 255);

        // Page 3: the head towel becomes the item in use.
        Menu()->set_current_item(nullptr);
        Reach(3, fromAbove);
        EXPECT_EQ(Menu()->current_item(), &Item(kGameItemToujin));

        // Pages 5 and 7 send the patches to their hit; 4 and 6 put them back ready.
        for (int page : {5, 7}) {
            PutInState({kMonsterEyePatchLeft, kMonsterEyePatchRight}, kMonsterStateIdle);
            Reach(page, fromAbove);
            EXPECT_EQ(StateOf(kMonsterEyePatchLeft), kMonsterStateHit) << page;
            EXPECT_EQ(StateOf(kMonsterEyePatchRight), kMonsterStateHit) << page;
        }
        for (int page : {4, 6}) {
            PutInState({kMonsterEyePatchLeft, kMonsterEyePatchRight}, kMonsterStateHit);
            for (int t : {kGameItemTiepian1, kGameItemTiepian2}) Picture(t)->setVisible(false);
            Reach(page, fromAbove);
            h().step();
            EXPECT_NE(StateOf(kMonsterEyePatchLeft), kMonsterStateHit) << page;
            EXPECT_NE(StateOf(kMonsterEyePatchRight), kMonsterStateHit) << page;
            for (int t : {kGameItemTiepian1, kGameItemTiepian2}) EXPECT_TRUE(Picture(t)->isVisible()) << page;
        }
    }
    EXPECT_FALSE(h().logs().contains("KVGameMenu function"));
}

TEST_F(PreparationTest, MakeoverPagesShowTheirOneClearItem) {
    EnterRoom(kGameStateMakeover);
    // Indexed by page. -1 matches no item type, so on those pages the whole clear range must be
    // hidden; pages 3 and 4 share one item.
    const int shown[kMakeoverPageCount] = {-1, kGameItemClear1, kGameItemClear2, kGameItemClear3,
                                           kGameItemClear3, kGameItemClear4, -1, -1};
    for (bool fromAbove : {false, true}) {
        for (int page = 0; page < kMakeoverPageCount; ++page) {
            // The last page has no neighbour above and the first none below, so those two
            // approaches are left out.
            if (fromAbove && page == kMakeoverPageCount - 1) continue;
            if (!fromAbove && page == 0) continue;
            SCOPED_TRACE(::testing::Message() << "page " << page << (fromAbove ? " back" : " forward"));
            Reach(page, fromAbove);
            h().advance(0.8f);  // the pop-in's bounce
            for (int t = kGameItemClear1; t <= kGameItemClear4; ++t) {
                EXPECT_EQ(Picture(t)->isVisible(), t == shown[page]) << t;
                if (t == shown[page]) EXPECT_NEAR(Picture(t)->getScale(), 1.0f, 1e-3);
            }
        }
    }
}

// The items done before a touch, whether the touch is accepted and which items hop. Acceptance and
// hopping are separate: item 16 with 15 done is taken, yet 14 still hops.
struct OrderCase {
    int touched;
    std::vector<int> done;
    bool taken;
    std::vector<int> hops;
};

TEST_F(PreparationTest, SpaItemsAreTakenOnlyInTheirOrder) {
    const std::vector<OrderCase> cases = {
        {0, {}, true, {}},
        {1, {}, false, {0}},
        {2, {0}, false, {1}},  // across pages
        {2, {1}, true, {}},
        {12, {10}, false, {11}},
        {14, {}, false, {13}},
        {15, {}, false, {13}},
        {15, {13}, true, {}},
        {16, {}, false, {14, 15}},
        {16, {15}, true, {14}},  // 14 is checked first and hops
        {16, {14}, true, {}},
        {20, {19}, true, {}},
    };
    EnterRoom(kGameStateSpa);
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "item " << c.touched);
        ClearFulfil();
        Fulfil(c.done);
        for (int t = 0; t <= 20; ++t) {
            Picture(t)->stopAllActions();
            Picture(t)->setOpacity(255);
            Item(t).GoInitialPos();
            // Each picture starts 3 units off its home. A hop begins by going home, so an x equal
            // to the initial one marks a hopping item, while the others keep their offset.
            Picture(t)->setPosition(Item(t).initial_pos() + engine::Vec2(3, 3));
        }
        const bool taken = Menu()->CheckItemLimit(static_cast<EGameItemType>(c.touched));
        EXPECT_EQ(taken, c.taken);
        // Three frames give a hop time to lift the picture; the blink loop below therefore counts
        // on from frame 4.
        h().step(3);
        for (int t = 0; t <= 20; ++t) {
            const bool hops = std::find(c.hops.begin(), c.hops.end(), t) != c.hops.end();
            EXPECT_EQ(Picture(t)->getPositionX() == Item(t).initial_pos().x, hops) << "hop " << t;
            if (hops) EXPECT_TRUE(Rising(t)) << t;
        }
        engine::ui::Widget* blinker = Picture(c.touched);
        if (c.taken) {
            EXPECT_EQ(blinker->getOpacity(), 255);
            continue;
        }
        // 240 to 120 and back, twice, 0.24 s a fade; set to 255 once 0.5 s have gone.
        int lowest = 255;
        float opaque_at = -1;
        // Runs to frame 40, about 0.67 s. The fades peak at 240, so the first value above that is
        // the reset to 255; 0.5 s is frame 30, and the tolerance admits frames 28 to 32.
        for (int f = 4; f <= 40; ++f) {
            h().step();
            lowest = std::min<int>(lowest, blinker->getOpacity());
            if (blinker->getOpacity() > 240 && opaque_at < 0) opaque_at = f / 60.0f;
        }
        EXPECT_LE(lowest, 125);
        EXPECT_NEAR(opaque_at, 0.5f, 0.04f);
    }
}

// With nothing done, each item is still accepted, so the order rules do not apply in either of
// these rooms.
TEST_F(PreparationTest, NothingIsRefusedOutsideTheSpa) {
    for (int state : {kGameStateMakeover, kGameStateDressup}) {
        EnterRoom(state);
        ClearFulfil();
        for (int t = 0; t < kGameItemCount; ++t)
            EXPECT_TRUE(Menu()->CheckItemLimit(static_cast<EGameItemType>(t))) << state << " " << t;
        GameFsm()->GoState(kStateIdRoot, kGameStateReset);
        h().advance(0.5f);
    }
}

}  // namespace
