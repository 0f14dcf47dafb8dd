/*
 * Checks how the menu follows a room's steps: when a step counts as finished, what the Next and
 * Done buttons then do, and how hints, page turns and stepping back behave. GoToStep advances the
 * progress index and the dots together, Fulfil marks items done, and CheckCurProgressIndex then
 * arms the frame; the tests read the result from button visibility, panel positions, log lines and
 * played sounds. GoToStep clears the done marks, so it has to come before Fulfil.
 */
#include "PlayMenuTestSupport.h"

namespace {

class ProgressTest : public PlayMenuTest {
protected:
    // Step k of the room, its page on screen, nothing done.
    void GoToStep(int k) {
        ClearFulfil();
        KVGameMenu* menu = Menu();
        menu->ResetCurProgressIndex();
        menu->RefreshDots();
        // The index and the dots are separate, so both are advanced for each step. Each
        // RefreshCurDots call also prepares the page it lands on, so going to step 3 prepares
        // pages 1, 2 and 3.
        for (int i = 0; i < k; ++i) {
            menu->StepCurProgressIndex();
            menu->RefreshCurDots(false);
        }
        ASSERT_EQ(menu->cur_progress_index(), k);
        if (menu->dot_panel()->childrenCount()) ASSERT_EQ(SelectedDot(), k);
    }
    engine::ui::Layout* Pages() {
        return GameFsm()->current_state_id() == kGameStateSpa ? Menu()->spa_items_panel() : Menu()->makeover_items_panel();
    }
};

// kHint: Next shows but only hints, without a turn. kNext: Next turns the page. kDone: Done
// replaces Next and is enabled. kDoneGrey: Done shows but is disabled.
enum class Arms { kHint, kNext, kDone, kDoneGrey };

struct CompletionCase {
    int state;
    int step;
    std::vector<int> done;
    Arms arms;
};

TEST_F(ProgressTest, CompletionArmsTheFrameByTheStepsRule) {
    const std::vector<CompletionCase> cases = {
        {kGameStateSpa, 0, {0, 1}, Arms::kNext},
        {kGameStateSpa, 0, {0}, Arms::kHint},
        {kGameStateSpa, 1, {0, 1, 2}, Arms::kHint},
        {kGameStateSpa, 5, {10, 11, 12}, Arms::kNext},
        {kGameStateSpa, 5, {10, 11}, Arms::kHint},
        {kGameStateSpa, 6, {13, 14, 15, 16}, Arms::kNext},
        {kGameStateSpa, 6, {13, 14, 16}, Arms::kHint},
        {kGameStateSpa, 8, {19, 20}, Arms::kDone},
        {kGameStateSpa, 8, {20}, Arms::kHint},
        {kGameStateMakeover, 0, {21, 22}, Arms::kNext},
        {kGameStateMakeover, 1, {24, 26}, Arms::kNext},
        {kGameStateMakeover, 1, {23, 24, 25}, Arms::kHint},  // a colour never counts
        {kGameStateMakeover, 1, {53, 24}, Arms::kHint},      // nor a clear item
        {kGameStateMakeover, 2, {32}, Arms::kNext},
        {kGameStateMakeover, 2, {27, 28, 29}, Arms::kHint},
        {kGameStateMakeover, 3, {33}, Arms::kNext},
        {kGameStateMakeover, 3, {40}, Arms::kNext},  // a blusher of page 4 also does
        {kGameStateMakeover, 4, {34}, Arms::kNext},
        {kGameStateMakeover, 4, {55}, Arms::kHint},
        {kGameStateMakeover, 5, {48}, Arms::kNext},
        {kGameStateMakeover, 5, {56}, Arms::kHint},
        {kGameStateMakeover, 6, {49}, Arms::kHint},
        {kGameStateMakeover, 7, {51, 52}, Arms::kDone},
        {kGameStateMakeover, 7, {52}, Arms::kHint},
        {kGameStateDressup, 0, {57, 58, 59, 60, 62}, Arms::kDone},  // the earrings are not needed
        {kGameStateDressup, 0, {57, 58, 59, 60, 61}, Arms::kDoneGrey},
    };
    // The room entered last, -1 before the first. Cases of one state stand together, so a room is
    // entered once and left through reset only when the state changes.
    int room = -1;
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " step " << c.step << " case " << (&c - &cases[0]));
        if (c.state != room) {
            if (room != -1) {
                GameFsm()->GoState(kStateIdRoot, kGameStateReset);
                h().advance(0.5f);
            }
            EnterRoom(c.state);
            room = c.state;
        }
        GoToStep(c.step);
        Fulfil(c.done);
        Menu()->CheckCurProgressIndex();
        h().advance(1.0f);
        engine::ui::Widget* next = FrameWidget(KVMenuFrame::kHolderNext);
        engine::ui::Widget* done = FrameWidget(KVMenuFrame::kHolderDone);
        switch (c.arms) {
            case Arms::kHint:
            case Arms::kNext: {
                EXPECT_TRUE(next->isVisible());
                EXPECT_FALSE(done->isVisible());
                // The turn is measured from where the panel stood before the press: one page width
                // to the left for a turn, no change for a hint.
                const float x = Pages()->getPositionX();
                PressArrow(KVMenuFrame::kHolderNext);
                h().advance(0.7f);
                const bool turned = c.arms == Arms::kNext;
                EXPECT_EQ(Menu()->cur_progress_index(), c.step + (turned ? 1 : 0));
                EXPECT_NEAR(Pages()->getPositionX(), x - (turned ? kMenuPageWidth : 0), 1e-3);
                break;
            }
            case Arms::kDone:
                EXPECT_FALSE(next->isVisible());
                EXPECT_TRUE(done->isVisible());
                EXPECT_TRUE(done->isEnabled());
                break;
            case Arms::kDoneGrey:
                EXPECT_TRUE(done->isVisible());
                EXPECT_FALSE(done->isEnabled());
                break;
        }
    }
}

TEST_F(ProgressTest, TheLastSpaStepAsksForTheRewardWithoutFadingDoneTheMakeoverFadesIt) {
    for (int state : {kGameStateSpa, kGameStateMakeover}) {
        SCOPED_TRACE(state);
        EnterRoom(state);
        const bool spa = state == kGameStateSpa;
        GoToStep(spa ? 8 : 7);
        Fulfil(spa ? std::vector<int>{19, 20} : std::vector<int>{51, 52});
        Menu()->CheckCurProgressIndex();
        h().advance(1.0f);  // Done's pulse is over
        engine::ui::Widget* done = FrameWidget(KVMenuFrame::kHolderDone);
        // No action may be running on Done beforehand, so that one found after the call was
        // started by it.
        ASSERT_EQ(done->numberOfRunningActions(), 0u);
        if (spa)
            Menu()->NextStepSpa(true);
        else
            Menu()->NextStepMakeover(true);
        EXPECT_EQ(GameFsm()->current_state_id(), kGameStateReward);
        // The spa passes only with no action on Done, the makeover only with at least one.
        EXPECT_EQ(done->numberOfRunningActions() > 0, !spa);
        EXPECT_TRUE(PlayedClick());
        h().advance(1.0f);
        GameFsm()->GoState(kStateIdRoot, kGameStateReset);
        h().advance(0.5f);
    }
}

TEST_F(ProgressTest, ThePhotographRoomKeepsDoneGreyAndDisabled) {
    EnterRoom(kGameStatePhotograph);
    engine::ui::Widget* done = FrameWidget(KVMenuFrame::kHolderDone);
    EXPECT_TRUE(done->isVisible());
    EXPECT_FALSE(done->isEnabled());
    // These items complete the dress-up room, yet they do not enable Done in the photograph room.
    Fulfil({57, 58, 59, 60, 62});
    Menu()->CheckCurProgressIndex();
    EXPECT_TRUE(done->isVisible());
    EXPECT_FALSE(done->isEnabled());
}

TEST_F(ProgressTest, AnUnfinishedDressupRoomShowsDoneGreyAfterTheFrameWasRefreshed) {
    EnterRoom(kGameStateDressup);
    engine::ui::Widget* done = FrameWidget(KVMenuFrame::kHolderDone);
    // The return from a mini-game enters the frame again, which hides Done, before the play
    // menu re-checks the step.
    Frame()->RefreshData();
    ASSERT_FALSE(done->isVisible());
    Menu()->CheckCurProgressIndex();
    h().advance(1.0f);
    EXPECT_TRUE(done->isVisible());
    EXPECT_EQ(done->getOpacity(), 255);
    EXPECT_FALSE(done->isEnabled());
}

// Where an item's picture starts hopping: the first frame it stands above its start.
struct HopWatch {
    int item;
    float started = -1;
};

TEST_F(ProgressTest, HintsHopTheUnfinishedItemsOfThePageInTheirOrder) {
    struct Case {
        int state, step;
        std::vector<int> done;
        std::vector<std::pair<int, float>> hops;  // item, delay
        std::vector<int> still;
    };
    // The makeover row shows the stagger: item t starts (48 - t) * 0.1 s after the press, so 41
    // waits 0.7 s and 48 starts at once. The spa rows have delays of their own, with 14 and 15
    // starting together.
    const std::vector<Case> cases = {
        {kGameStateSpa, 5, {10}, {{11, 0.2f}, {12, 0.0f}}, {10}},
        {kGameStateSpa, 6, {13}, {{14, 0.2f}, {15, 0.2f}, {16, 0.0f}}, {13}},
        {kGameStateMakeover,
         5,
         {},
         {{41, 0.7f}, {42, 0.6f}, {43, 0.5f}, {44, 0.4f}, {45, 0.3f}, {46, 0.2f}, {47, 0.1f}, {48, 0.0f}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " page " << c.step);
        EnterRoom(c.state);
        GoToStep(c.step);
        Fulfil(c.done);
        Menu()->CheckCurProgressIndex();
        h().advance(1.0f);
        // Items dragged away come home at once; the done ones stay where they are.
        const engine::Vec2 away(5, 5);
        // The offset shows who is moved: x returns to the initial value for a hopping item and
        // stays 5 off for a done one.
        for (auto [t, d] : c.hops) Picture(t)->setPosition(Item(t).initial_pos() + away);
        for (int t : c.still) Picture(t)->setPosition(Item(t).initial_pos() + away);
        // Opened so that the hint has a list to close.
        Menu()->FadeInSubMenu();
        h().advance(0.3f);
        audio_->clearRecords();

        // The acne remover's and the swab's targets flash (255 to 50 and back).
        std::vector<engine::ui::Widget*> flashing;
        // Gathered before the hint starts and only for spa page 5. An entry without a widget or
        // with an inactive target is passed over, and the list must not be empty there, or the
        // dimness check below would be skipped unnoticed.
        for (int t : {kGameItemQudou, kGameItemMianqian})
            for (const auto& [type, w] : Item(t).trigger_targets())
                if (w && Item(t).IsMonsterActive(w) && c.state == kGameStateSpa && c.step == 5) flashing.push_back(w);
        if (c.state == kGameStateSpa && c.step == 5) EXPECT_FALSE(flashing.empty());
        Menu()->HintUnfinishedItems(nullptr);
        EXPECT_TRUE(PlayedClick());
        int dimmest = 255;
        for (int t : c.still) EXPECT_EQ(Picture(t)->getPosition(), Item(t).initial_pos() + away) << t;
        // -1 stands for not yet hopped and, if it stays, fails the delay check below.
        std::vector<float> started(c.hops.size(), -1);
        // Frame 0 is read before any step. Sampling runs to 1 s, beyond the longest delay of 0.7
        // s, and the 0.04 s tolerance allows two frames either way, so 0.2 s may be seen at frames
        // 10 to 14.
        for (int frame = 0; frame <= 60; ++frame) {
            for (std::size_t k = 0; k < c.hops.size(); ++k) {
                const int t = c.hops[k].first;
                EXPECT_NEAR(Picture(t)->getPositionX(), Item(t).initial_pos().x, 1e-3) << t;
                if (started[k] < 0 && Picture(t)->getPositionY() > Item(t).initial_pos().y + 0.01f)
                    started[k] = frame / 60.0f;
            }
            for (engine::ui::Widget* w : flashing) dimmest = std::min<int>(dimmest, w->getOpacity());
            h().step();
        }
        for (std::size_t k = 0; k < c.hops.size(); ++k)
            EXPECT_NEAR(started[k], c.hops[k].second, 0.04f) << "item " << c.hops[k].first;
        // The flash bottoms at 50; 60 leaves room for a lowest point that falls between two
        // frames.
        if (!flashing.empty()) EXPECT_LE(dimmest, 60);
        // The list that was open closes half a second after the press.
        h().advance(0.3f);
        EXPECT_FALSE(Menu()->submenu_panel()->isVisible());
        GameFsm()->GoState(kStateIdRoot, kGameStateReset);
        h().advance(0.5f);
    }
}

TEST_F(ProgressTest, ATurnAskedWhileOneRunsChangesNothing) {
    EnterRoom(kGameStateSpa);
    GoToStep(0);
    Fulfil({0, 1});
    Menu()->CheckCurProgressIndex();
    Menu()->NextStepSpa(false);
    EXPECT_EQ(Menu()->cur_progress_index(), 1);
    EXPECT_EQ(SelectedDot(), 1);
    // Only 0.1 s has gone, so the slide is still under way for the calls below.
    h().advance(0.1f);
    // Stepping back from 1 would clear items 0 to 3 and log a pop ad, so item 0 and this count
    // show that no step was taken.
    const int ads = PopAds();
    // Back while the forward turn runs: no move, no dot, no step, no clearing.
    Menu()->BackStepSpa(nullptr);
    EXPECT_EQ(Menu()->cur_progress_index(), 1);
    EXPECT_EQ(SelectedDot(), 1);
    EXPECT_TRUE(Item(0).is_fulfil());
    EXPECT_EQ(PopAds(), ads);
    Menu()->NextStepSpa(false);
    EXPECT_EQ(Menu()->cur_progress_index(), 1);
    h().advance(0.6f);
    // One page width, not two: the second Next was dropped rather than queued.
    EXPECT_NEAR(Menu()->spa_items_panel()->getPositionX(), -kMenuPageWidth, 1e-3);
    // Once it has ended, back turns and steps.
    Menu()->BackStepSpa(nullptr);
    EXPECT_EQ(Menu()->cur_progress_index(), 0);
    EXPECT_EQ(SelectedDot(), 0);
    h().advance(0.6f);
    EXPECT_NEAR(Menu()->spa_items_panel()->getPositionX(), 0, 1e-3);
}

TEST_F(ProgressTest, DotsStopAtTheEndsAndThePageIsStillPrepared) {
    EnterRoom(kGameStateMakeover);
    KVGameMenu* menu = Menu();
    menu->RefreshCurDots(true);  // already on the first dot
    EXPECT_EQ(SelectedDot(), 0);
    // Ten moves on eight dots: seven reach the last one and three have nowhere to go.
    for (int i = 0; i < 10; ++i) menu->RefreshCurDots(false);
    EXPECT_EQ(SelectedDot(), kMakeoverPageCount - 1);
    // Page 5's preparation again at the last-but-two... the last page shows no clear item.
    for (int t = kGameItemClear1; t <= kGameItemClear4; ++t) EXPECT_FALSE(Picture(t)->isVisible()) << t;
    // From dot 7 three moves back give 6, 5 and 4, and page 4 shows the third clear item.
    for (int i = 0; i < 3; ++i) menu->RefreshCurDots(true);
    EXPECT_EQ(SelectedDot(), 4);
    EXPECT_TRUE(Picture(kGameItemClear3)->isVisible());
}

TEST_F(ProgressTest, SteppingBackClearsWhatTheTableSaysAndAsksForAPopAdAtEachChange) {
    struct Case {
        int from;
        // What one step back does to items that were done and used: cleared ones lose the done
        // mark, used ones lose their use, kept ones lose neither. Leaving step 6, item 10 is in
        // both of the first lists, while 11 and 12 keep everything. For an item in cleared alone
        // the use is not checked.
        std::vector<int> cleared, used, kept;
    };
    const std::vector<Case> cases = {
        {6, {10, 13, 14, 15, 16}, {10}, {11, 12}},
        {8, {19, 20}, {19, 20}, {17, 18}},
        {1, {0, 1, 2, 3}, {}, {}},
    };
    EnterRoom(kGameStateSpa);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        GoToStep(c.from);
        for (int t = 0; t <= 20; ++t) {
            Item(t).set_is_fulfil(true);
            if (Item(t).item_info()) Item(t).item_info()->use();
        }
        // The forward steps of GoToStep log ads too, so the log is emptied to count this one
        // change.
        h().logs().clear();
        Menu()->StepBackCurProgressIndex();
        EXPECT_EQ(Menu()->cur_progress_index(), c.from - 1);
        EXPECT_EQ(PopAds(), 1);
        for (int t : c.cleared) EXPECT_FALSE(Item(t).is_fulfil()) << t;
        for (int t : c.kept) EXPECT_TRUE(Item(t).is_fulfil()) << t;
        for (int t : c.used) EXPECT_FALSE(Item(t).IsItemUsed()) << t;
        for (int t : c.kept) EXPECT_TRUE(Item(t).IsItemUsed()) << t;
        EXPECT_EQ(Menu()->current_item(), nullptr);
        h().logs().clear();
        Menu()->StepCurProgressIndex();
        EXPECT_EQ(PopAds(), 1);
    }
    // The makeover room clears nothing.
    GameFsm()->GoState(kStateIdRoot, kGameStateReset);
    h().advance(0.5f);
    EnterRoom(kGameStateMakeover);
    GoToStep(3);
    Fulfil({30, 33});
    Menu()->StepBackCurProgressIndex();
    EXPECT_TRUE(Item(30).is_fulfil());
    EXPECT_TRUE(Item(33).is_fulfil());
}

TEST_F(ProgressTest, TheArrowsWaitForTheItemInUse) {
    EnterRoom(kGameStateSpa);
    GoToStep(2);
    Fulfil({4, 5});
    Menu()->CheckCurProgressIndex();
    // The step is finished, so the item in use is the one thing that holds the arrows; once it is
    // released, the same Next turns the page.
    Menu()->set_touched_item_type(kGameItemFengtong);
    audio_->clearRecords();
    Menu()->NextStepSpa(false);
    Menu()->BackStepSpa(nullptr);
    EXPECT_EQ(Menu()->cur_progress_index(), 2);
    EXPECT_FALSE(PlayedClick());
    // Page 3's preparation would make this item current, so it must not have run.
    EXPECT_NE(Menu()->current_item(), &Item(kGameItemToujin));
    // Released: the next arrow turns to page 3, whose preparation makes the towel current.
    Menu()->set_touched_item_type(kGameItemNone);
    Menu()->NextStepSpa(false);
    EXPECT_EQ(Menu()->cur_progress_index(), 3);
    EXPECT_EQ(Menu()->current_item(), &Item(kGameItemToujin));
}

}  // namespace
