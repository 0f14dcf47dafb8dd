/*
 * Opens the reward screen as if a room had just ended and checks which next-room button it offers,
 * where its board sits and what a press leads to. Left() puts the machine in the reward state with
 * a chosen room behind it, EnterGamePass() starts the screen, and the harness clock carries it
 * through its animations. Buttons appear after a delay and a press acts only once the squash is
 * over, so checks stand on both sides of those moments.
 */
#include <vector>

#include "../common/PlaySceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {

// Records the events the game machine's reward state receives.
class EventRecorder : public engine::Ref {
public:
    void OnEvent(int id) { events.push_back(id); }
    std::vector<int> events;
};

class PassScreenTest : public PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the lines below would run on a half-built scene.
        if (HasFatalFailure()) return;
        fsm_ = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
        ASSERT_NE(fsm_, nullptr);
    }
    // The game machine as if the room `left` had just ended in the reward state.
    void Left(int left) {
        // The first write counts only as the state before the second: with spa first, the screen
        // offers makeover. Writing the reward state alone would lose the room that was left.
        fsm_->set_current_state_id(left);
        fsm_->set_current_state_id(kGameStateReward);
    }
    engine::ui::Button* Btn(const char* name) {
        return dynamic_cast<engine::ui::Button*>(pass()->img_bg()->getChildByName(name));
    }
    // Names come out in the order of this list, so expected rows must put Button_reset first.
    std::vector<std::string> ShownButtons() {
        std::vector<std::string> out;
        for (const char* n :
             {"Button_reset", "Button_spa", "Button_makeover", "Button_dressup", "Button_photograph", "Button_select"}) {
            if (Btn(n)->isVisible()) out.push_back(n);
        }
        return out;
    }
    engine::Vec2 RootCentre() {
        const engine::Size s = Root(kLayoutGamePass)->getContentSize();
        return engine::Vec2(s.width * 0.5f, s.height * 0.5f);
    }
    Fsm* fsm_ = nullptr;
};

TEST_F(PassScreenTest, TheNextButtonFollowsTheRoomJustLeft) {
    struct Row {
        int left;
        std::vector<std::string> shown;
    } rows[] = {
        {kGameStateSpa, {"Button_reset", "Button_makeover"}},
        {kGameStateMakeover, {"Button_reset", "Button_dressup"}},
        {kGameStateDressup, {"Button_reset", "Button_photograph"}},
        {kGameStatePhotograph, {"Button_reset", "Button_select"}},
        {kGameStateReset, {"Button_reset"}},
        {kGameStateReward, {"Button_reset"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.left);
        Left(row.left);
        // One screen serves all rows, so the empty check after a single step also shows that the
        // previous row's button was hidden again.
        pass()->EnterGamePass();
        h().step();
        EXPECT_TRUE(pass()->IsShowGamePass());
        EXPECT_TRUE(ShownButtons().empty());  // everything comes in later
        h().advance(0.35f);
        EXPECT_EQ(ShownButtons(), row.shown);
        pass()->HideGamePass();
    }
}

TEST_F(PassScreenTest, WithoutANativeAdTheBoardAndGlowSitAboveTheCentre) {
    Left(kGameStateSpa);
    pass()->EnterGamePass();
    h().advance(0.9f);
    const engine::Vec2 c = RootCentre();
    EXPECT_FLOAT_EQ(pass()->img_bg()->getPositionX(), c.x);
    EXPECT_FLOAT_EQ(pass()->img_bg()->getPositionY(), c.y + 50.0f);
    EXPECT_FLOAT_EQ(pass()->shadow_bg()->getPositionY(), c.y + 70.0f);
    EXPECT_EQ(pass()->ad_panel()->getContentSize().width, 400.0f);
    EXPECT_FALSE(pass()->ad_panel()->isVisible());
    // The ad layout: the board above the panel by half of each and 40, the glow 20 higher.
    pass()->RefreshLayoutForAd();
    // With a board 400 high, its centre would be at adY + 390 and the glow at adY + 410; that gap
    // of 20 equals 70 - 50 in the layout without an ad.
    const float adY = pass()->ad_panel()->getPositionY();
    EXPECT_FLOAT_EQ(pass()->img_bg()->getPositionY(),
                    adY + 150.0f + pass()->img_bg()->getContentSize().height * 0.5f + 40.0f);
    EXPECT_FLOAT_EQ(pass()->shadow_bg()->getPositionY(), pass()->img_bg()->getPositionY() + 20.0f);
}

TEST_F(PassScreenTest, ReplayActsOnceAfterTheSquashThenSendsTheReplayEvent) {
    EventRecorder recorder;
    // The recorder is a local while the shared machine lives on, so its record is cleared before
    // the test returns.
    fsm_->GetState(kGameStateReward)->state_info().AddEventInfo(kRewardEventReplay, &recorder, &EventRecorder::OnEvent);
    fsm_->set_active(true);
    Left(kGameStateSpa);
    pass()->EnterGamePass();
    h().advance(1.0f);
    engine::ui::Button* replay = Btn("Button_reset");
    Tap(replay);
    h().step(2);
    EXPECT_FALSE(replay->isEnabled());
    Tap(replay);  // a second press while it squashes does nothing more
    h().advance(0.5f);
    EXPECT_TRUE(pass()->IsShowGamePass());
    // Half a second after the press the event is still unsent; the check 1.5 s later finds exactly
    // one entry, so a doubled press would show as a second.
    EXPECT_TRUE(recorder.events.empty());
    h().advance(1.5f);
    EXPECT_FALSE(pass()->IsShowGamePass());
    EXPECT_EQ(recorder.events, std::vector<int>{kRewardEventReplay});
    EXPECT_TRUE(replay->isEnabled());
    fsm_->GetState(kGameStateReward)->state_info().ClearEventInfos();
}

TEST_F(PassScreenTest, SelectAsksFirstNoKeepsTheScreenYesGoesToRoomSelection) {
    Left(kGameStatePhotograph);
    pass()->EnterGamePass();
    h().advance(1.0f);
    Tap(Btn("Button_select"));
    h().advance(1.5f);  // the squash, then the box's appearance
    ASSERT_TRUE(box()->IsShowMsg());
    EXPECT_EQ(box()->text(), "Are you sure to start over? All changes will be lost.");
    Tap(box()->img_bg().widget()->getChildByName("Button_no"));
    h().advance(1.0f);
    EXPECT_FALSE(box()->IsShowMsg());
    EXPECT_TRUE(pass()->IsShowGamePass());
    EXPECT_EQ(KVSceneManager::SharedSceneManager()->current_scene_id(), kSceneGame);

    // A second press that works shows that No left the button usable.
    Tap(Btn("Button_select"));
    h().advance(1.5f);  // the squash, then the box's appearance
    ASSERT_TRUE(box()->IsShowMsg());
    Tap(box()->img_bg().widget()->getChildByName("Button_yes"));
    ASSERT_GE(StepUntil([&] { return KVSceneManager::SharedSceneManager()->current_scene_id() == kSceneLevelSelect; }),
              0);
    EXPECT_FALSE(pass()->IsShowGamePass());
}

TEST_F(PassScreenTest, ANextRoomButtonMovesTheMachineOnAfterTheBoardHasGone) {
    Left(kGameStateSpa);
    pass()->EnterGamePass();
    h().advance(1.0f);
    fsm_->set_active(true);
    Tap(Btn("Button_makeover"));
    h().advance(0.5f);
    // The state is read twice, at 0.5 s and at 2 s after the press, to show that the move waits
    // for the board.
    EXPECT_EQ(fsm_->current_state_id(), kGameStateReward);
    h().advance(1.5f);
    EXPECT_FALSE(pass()->IsShowGamePass());
    EXPECT_EQ(fsm_->current_state_id(), kGameStateMakeover);
}

}  // namespace
