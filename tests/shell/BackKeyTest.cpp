/*
 * Presses the device's back key in a running shell and checks who answers it: the current scene,
 * an open message box or the photograph. A test first travels with Go, which waits out the fade
 * and empties the log, then presses the key with Back or BackAndSettle and looks for the effect in
 * the log, the box, the photograph or the current scene id. Box and Photo look their layout up
 * again at each call and use it at once, so the layout must have been built by a scene or by
 * AddLayout.
 */
#include "FSM/Fsm.h"
#include "KVScene/KVMenu/KVRoomSelectScreen.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVPlay/KVSnapshot.h"
#include "ShellTestSupport.h"
#include "engine/ui/Panel.h"

namespace {

constexpr const char* kExitAd = "------ExitAD isHaved = false";
constexpr const char* kStartOver = "Are you sure to start over? All changes will be lost.";

class BackKeyTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LoadShellTables();
        ASSERT_TRUE(KVUserInfo::SharedUserInfo()->Initialize());  // the game state machine
        KVRuntimeInfo::SharedRuntimeInfo()->set_is_real_loading(false);  // loaded already
    }
    void Go(void (KVSceneManager::*go)()) {
        (scenes()->*go)();
        // StepUntil gives a negative number when the condition is not met within 200 steps. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_GE(StepUntil([&] { return !scenes()->IsSwitching(); }, 200), 0);
        h().advance(0.6f);
        h().logs().clear();
    }
    void Back() {
        h().back();
        h().step();
    }
    // A pressed message box bounces away (0.38 s) before its callback runs.
    void BackAndSettle() {
        Back();
        h().advance(0.5f);
    }
    KVMessageBoxScreen* Box() { return layouts()->GetLayout(kLayoutMessageBox)->logic_cast<KVMessageBoxScreen>(); }
    KVSnapshot* Photo() { return layouts()->GetLayout(kLayoutSnapshot)->logic_cast<KVSnapshot>(); }
    void Ask(int* yes, int* no) {
        // The callbacks keep bare pointers to the test's counters, so the counters must outlive
        // the question.
        Box()->ShowMsgWithYN("?", [yes] { ++*yes; }, [no] { ++*no; });
    }
    void GameState(int state) { KVRuntimeInfo::SharedRuntimeInfo()->game_fsm()->set_current_state_id(state); }
};

TEST_F(BackKeyTest, HomePageAsksForTheExitAdUnlessAMessageIsShown) {
    Go(&KVSceneManager::GoToHomePageScreen);
    Back();
    EXPECT_EQ(h().logs().count(kExitAd), 1u);

    int yes = 0, no = 0;
    Ask(&yes, &no);
    BackAndSettle();  // the message takes the key: its default button is no
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(Box()->IsShowMsg());
    // Still one: the second press went to the box and did not reach the home page.
    EXPECT_EQ(h().logs().count(kExitAd), 1u);
}

TEST_F(BackKeyTest, LoadingAndLogoScenesIgnoreTheKey) {
    for (auto go : {&KVSceneManager::GoToLoadingScreen, &KVSceneManager::GoToLogoScreen}) {
        Go(go);
        // AddLayout returns a layout that is already there, so this works whether or not the scene
        // built the box.
        ASSERT_NE(layouts()->AddLayout(kLayoutMessageBox), nullptr);
        int yes = 0, no = 0;
        Ask(&yes, &no);
        Back();
        EXPECT_TRUE(Box()->IsShowMsg());
        EXPECT_EQ(yes + no, 0);
        EXPECT_FALSE(h().logs().contains("ExitAD"));
        // The layout manager keeps the box between scenes, so it must be closed before the second
        // round.
        Box()->HideMsg();
    }
}

TEST_F(BackKeyTest, RoomSelectionStepsBack) {
    Go(&KVSceneManager::GoToLevelSelectScreen);
    engine::Node* root = layouts()->GetLayout(kLayoutRoomSelect)->ui();
    // Puts the screen on the heroines' page by hand, so that the first press has a page to step
    // back from.
    root->getChildByName("Panel_room")->setVisible(false);
    root->getChildByName("Panel_role")->setVisible(true);
    Back();  // heroines back to rooms, after the home button's squash
    h().advance(1.3f);
    EXPECT_TRUE(root->getChildByName("Panel_room")->isVisible());
    EXPECT_EQ(scenes()->current_scene_id(), kSceneLevelSelect);
    Back();  // rooms back to the home page
    h().advance(0.7f);
    // The id changes as soon as the switch is asked for, so the new scene may still be fading in
    // here.
    EXPECT_EQ(scenes()->current_scene_id(), kSceneHomePage);
}

TEST_F(BackKeyTest, PlaySceneAsksToStartOverExceptOnThePassScreen) {
    Go(&KVSceneManager::GoToGameScreen);
    GameState(kGameStateReward);
    Back();
    EXPECT_FALSE(Box()->IsShowMsg());
    EXPECT_EQ(scenes()->current_scene_id(), kSceneGame);

    GameState(kGameStateSpa);
    Back();
    ASSERT_TRUE(Box()->IsShowMsg());
    EXPECT_EQ(Box()->text(), kStartOver);
    BackAndSettle();  // no: only closes the box
    EXPECT_FALSE(Box()->IsShowMsg());
    EXPECT_EQ(scenes()->current_scene_id(), kSceneGame);

    Back();
    ASSERT_TRUE(Box()->IsShowMsg());
    h().advance(1.0f);                // the buttons have bounced in
    h().tap(engine::Vec2(210, 400));  // "Button_yes"
    // Longer than the 0.38 s bounce, after which the yes callback leaves for the home page.
    h().advance(0.5f);
    EXPECT_EQ(scenes()->current_scene_id(), kSceneHomePage);
}

TEST_F(BackKeyTest, AMessageOverThePhotographGoesFirstThenThePhotographCloses) {
    Go(&KVSceneManager::GoToGameScreen);
    GameState(kGameStateReward);  // even on the pass screen
    int closed = 0;
    Photo()->ShowSnapshotWithAction([&closed] { ++closed; });
    h().advance(0.3f);  // the flash, then the capture locks the play screens
    EXPECT_FALSE(layouts()->GetLayout(kLayoutGameMenu)->ui()->isEnabled());
    int yes = 0, no = 0;
    Ask(&yes, &no);
    BackAndSettle();
    EXPECT_EQ(no, 1);
    EXPECT_TRUE(Photo()->IsShowSnapShot());
    Back();
    h().advance(0.6f);  // the frame shrinks away
    EXPECT_FALSE(Photo()->IsShowSnapShot());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(layouts()->GetLayout(kLayoutGameMenu)->ui()->isEnabled());
    EXPECT_FALSE(Box()->IsShowMsg());  // the key was used up by the photograph
    Back();
    EXPECT_FALSE(Box()->IsShowMsg());  // reward state: nothing more
}

TEST_F(BackKeyTest, TheKeyDuringAFadeReachesNeitherScene) {
    Go(&KVSceneManager::GoToHomePageScreen);
    scenes()->GoToLevelSelectScreen();
    // Ten steps are well inside the fade, which lasts about 60 frames.
    h().step(10);
    Back();
    EXPECT_FALSE(h().logs().contains("ExitAD"));
    ASSERT_GE(StepUntil([&] { return !scenes()->IsSwitching(); }, 200), 0);
    EXPECT_EQ(scenes()->current_scene_id(), kSceneLevelSelect);
}

}  // namespace
