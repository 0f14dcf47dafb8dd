/*
 * Drives the buttons of the play scene's menu frame through simulated touches and checks when each
 * acts, when it can be pressed again and what it changes. The panel buttons act with a delay after
 * the release, so most tests press, advance the clock to one side of the expected moment, check,
 * and advance past it. Effects are read from outside the frame: log lines of the host, recorded
 * sounds, the current background, the scene and the game's state machine. EnterPlay() brings the
 * scene to a known start with empty records, and Unfold() opens the folded panel for the tests
 * that need its buttons.
 */
#include "KVScene/KVBackground/KVGameBackground.h"
#include "KVScene/KVPlay/KVSnapshot.h"
#include "MenusTestSupport.h"
#include <cmath>

#include "engine/anim/Armature.h"

namespace {

using Hd = KVMenuFrame::Holder;
constexpr const char* kMoreLine = "OrvJni::share()";  // the host's More screen
constexpr const char* kStartOver = "Are you sure to start over? All changes will be lost.";

class MenuFrameTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        EnterPlay();
    }
    // The play scene, with the pass screen's modal root out of the way until that screen
    // hides itself on entry.
    void EnterPlay() {
        // May be called again within a test to enter the scene anew. Records and log are cleared
        // last, so later counts leave out what the entry itself played or logged.
        Go(&KVSceneManager::GoToGameScreen);
        layouts()->GetLayout(kLayoutGamePass)->ui()->setVisible(false);
        audio_->clearRecords();
        h().logs().clear();
    }
    engine::ui::Widget* W(Hd hd) { return Frame()->widget(hd); }
    // The menu button acts 0.6 s after its release and the panel becomes usable 0.5 s later, so
    // 1.2 s is just past the 1.1 s needed.
    void Unfold() {
        Release(W(KVMenuFrame::kHolderMenu));
        h().advance(1.2f);
        ASSERT_TRUE(Frame()->IsMenuOpen());
    }
    KVGameBackground* Background() { return Logic<KVGameBackground>(kLayoutGameBackground); }
};

// Each release starts its own 0.6 s wait, but the action reads a tag shared by all buttons. Sound
// is released at 0 and More at about 0.2 s: at 0.6 s the sound button's action finds the More tag
// and opens More, and at 0.8 s More's own action opens it again. That gives two log lines and an
// unchanged sound setting.
TEST_F(MenuFrameTest, AReleasedButtonActsLaterOnTheTagReleasedLast) {
    Unfold();
    const bool sound = KV::shareSound()->isSoundOn();
    h().touchDown(1, Centre(W(KVMenuFrame::kHolderSoundOn)));
    h().step();
    h().touchUp(1, Centre(W(KVMenuFrame::kHolderSoundOn)));
    h().step();
    EXPECT_FALSE(W(KVMenuFrame::kHolderSoundOn)->isEnabled());  // until its own action
    h().advance(0.2f);
    Release(W(KVMenuFrame::kHolderMore));
    EXPECT_EQ(Frame()->clicked_tag(), kMenuBtnMore);
    h().advance(0.3f);
    EXPECT_EQ(Count(kMoreLine), 0);  // not at the release
    h().advance(0.2f);
    EXPECT_EQ(Count(kMoreLine), 1);  // the sound button's action, on the later tag
    h().advance(0.3f);
    EXPECT_EQ(Count(kMoreLine), 2);
    EXPECT_EQ(KV::shareSound()->isSoundOn(), sound);
    EXPECT_TRUE(W(KVMenuFrame::kHolderSoundOn)->isEnabled());
}

TEST_F(MenuFrameTest, TheMenuButtonDisablesThePanelButMoreUntilTheOpenStep) {
    // The buttons that the press must disable. More and the take-photo button are left out because
    // they must stay as they were.
    const Hd panel[] = {KVMenuFrame::kHolderMenu,    KVMenuFrame::kHolderClose,    KVMenuFrame::kHolderHomePage,
                        KVMenuFrame::kHolderSoundOn, KVMenuFrame::kHolderSoundOff, KVMenuFrame::kHolderCamera,
                        KVMenuFrame::kHolderScene};
    // Both are enabled by hand, so the checks below show that the press leaves them alone,
    // whatever state the entry gave them.
    for (Hd hd : {KVMenuFrame::kHolderMore, KVMenuFrame::kHolderTakeCamera}) W(hd)->setEnabled(true);
    Release(W(KVMenuFrame::kHolderMenu));
    // The value serves as a label and selects the wait: the first round checks right after the
    // release, the second after 0.95 s, shortly before the open step at 1.1 s.
    for (float t : {0.1f, 1.0f}) {  // from the release until 0.5 s after the 0.6 s action
        h().advance(t == 0.1f ? 0.0f : 0.95f);
        for (Hd hd : panel) {
            // At 0.6 s the menu button is enabled again, but hidden by the unfolding.
            if (t > 0.6f && hd == KVMenuFrame::kHolderMenu) EXPECT_FALSE(W(hd)->isVisible());
            else EXPECT_FALSE(W(hd)->isEnabled()) << hd << " at " << t;
        }
        EXPECT_TRUE(W(KVMenuFrame::kHolderMore)->isEnabled());
        EXPECT_TRUE(W(KVMenuFrame::kHolderTakeCamera)->isEnabled());
    }
    // Crosses the open step, at about 1.15 s after the release.
    h().advance(0.2f);
    EXPECT_FALSE(W(KVMenuFrame::kHolderMenu)->isEnabled());
    EXPECT_FALSE(W(KVMenuFrame::kHolderMenu)->isVisible());
    for (Hd hd : {KVMenuFrame::kHolderClose, KVMenuFrame::kHolderHomePage, KVMenuFrame::kHolderSoundOn,
                  KVMenuFrame::kHolderSoundOff, KVMenuFrame::kHolderCamera, KVMenuFrame::kHolderScene,
                  KVMenuFrame::kHolderMore}) {
        EXPECT_TRUE(W(hd)->isEnabled()) << hd;
    }
    // Unfolded: each button back on its place from the file.
    h().advance(0.5f);
    for (Hd hd : {KVMenuFrame::kHolderHomePage, KVMenuFrame::kHolderCamera, KVMenuFrame::kHolderMore}) {
        EXPECT_EQ(W(hd)->getPosition(), Frame()->holder(hd).initial_pos()) << hd;
        EXPECT_EQ(W(hd)->getOpacity(), 255) << hd;
    }
}

TEST_F(MenuFrameTest, AGreyNextArrowStillRunsItsCallbackAGreyDoneCannotBePressed) {
    std::vector<engine::Ref*> next;
    // The callback records its sender, so the test can prove both that it ran once and that it was
    // given the arrow itself.
    Frame()->ActiveNextBtn([&next](engine::Ref* s) { next.push_back(s); }, false);
    Frame()->NextBtnOff();
    engine::ui::Widget* arrow = W(KVMenuFrame::kHolderNext);
    h().touchDown(1, Centre(arrow));
    h().step();
    h().touchUp(1, Centre(arrow));
    h().advance(0.2f);
    EXPECT_TRUE(next.empty());  // 0.25 s after the touch
    EXPECT_FALSE(arrow->isEnabled());
    // The callback runs between this check and the previous one, and the arrow stays disabled
    // until its own movement has ended. Place and scale must then be exactly the initial ones, or
    // repeated taps would add up to a drift.
    h().advance(0.1f);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0], arrow);
    h().advance(0.4f);
    EXPECT_TRUE(arrow->isEnabled());
    EXPECT_EQ(arrow->getPosition(), Frame()->holder(KVMenuFrame::kHolderNext).initial_pos());
    EXPECT_FLOAT_EQ(arrow->getScale(), 1.0f);
    EXPECT_FALSE(h().logs().contains("Assert failed"));

    int done = 0;
    // The flag true switches from the next arrow to Done: the arrow disappears and the callable is
    // kept for Done. Unlike the arrow, Done acts at the release, and not at all while it is grey.
    Frame()->ActiveNextBtn([&done](engine::Ref*) { ++done; }, true);
    EXPECT_FALSE(arrow->isVisible());
    Frame()->DoneBtnOff();
    Release(W(KVMenuFrame::kHolderDone));
    EXPECT_EQ(done, 0);
    Frame()->DoneBtnOn();
    Release(W(KVMenuFrame::kHolderDone));
    EXPECT_EQ(done, 1);
}

// Passing an empty callable still activates the button but doesn't clear the one stored before,
// for next, back and done alike.
TEST_F(MenuFrameTest, AnEmptyCallableKeepsTheKeptOne) {
    int next = 0, back = 0, done = 0;
    Frame()->ActiveNextBtn([&next](engine::Ref*) { ++next; }, false);
    Frame()->ActiveNextBtn(nullptr, false);
    Frame()->ActiveBackBtn([&back](engine::Ref*) { ++back; });
    Frame()->ActiveBackBtn(nullptr);
    h().advance(0.3f);  // the back arrow's fade-in
    for (engine::ui::Widget* arrow : {W(KVMenuFrame::kHolderNext), W(KVMenuFrame::kHolderBack)}) {
        h().touchDown(1, Centre(arrow));
        h().step();
        h().touchUp(1, Centre(arrow));
        // Covers both the delay of the arrow's callback and the time until it can be pressed
        // again, so the two taps don't overlap.
        h().advance(0.7f);
    }
    EXPECT_EQ(next, 1);
    EXPECT_EQ(back, 1);
    Frame()->ActiveNextBtn([&done](engine::Ref*) { ++done; }, true);
    Frame()->ActiveNextBtn(nullptr, true);
    Frame()->DoneBtnOn();
    Release(W(KVMenuFrame::kHolderDone));
    EXPECT_EQ(done, 1);
}

TEST_F(MenuFrameTest, TheSceneButtonIsDeadFor3Point6Seconds) {
    GameState(kGameStatePhotograph);
    // Sets up the photograph room as its entry does, since the scene button is otherwise not faded
    // in for the press.
    Frame()->SceneNext();  // the photograph room's entry
    Frame()->FadeInMapBtn();
    h().advance(0.3f);
    engine::ui::Widget* scene = W(KVMenuFrame::kHolderScene);
    Release(scene);
    // Times since the release, in rising order. The last two rows enclose the 3.6 s from either
    // side.
    const struct {
        float at;
        bool enabled;
    } rows[] = {{0.3f, false}, {1.0f, false}, {3.5f, false}, {3.7f, true}};
    float now = 0;
    for (const auto& r : rows) {
        h().advance(r.at - now);
        now = r.at;
        EXPECT_EQ(scene->isEnabled(), r.enabled) << r.at;
    }
}

TEST_F(MenuFrameTest, SixScenePressesWalkTheBackgroundsAndMusicsAndALaterRoomMovesOnByOne) {
    GameState(kGameStatePhotograph);
    Frame()->SceneNext();  // first entry: index 0, scene 1 shown by the play area
    ASSERT_EQ(Frame()->photo_scene_index(), 0);
    Frame()->FadeInMapBtn();
    h().advance(0.3f);
    std::vector<int> backgrounds;
    // Each round waits 3.7 s because a press within the 3.6 s dead time would be lost. Index 0
    // stands for background 6 and music 8, so the first press gives 7 and 9, the fifth 11 and 13,
    // and the sixth wraps round to 6 and 8.
    for (int i = 0; i < 6; ++i) {
        Release(W(KVMenuFrame::kHolderScene));
        h().advance(3.7f);
        backgrounds.push_back(Background()->current_bg());
    }
    EXPECT_EQ(backgrounds, (std::vector<int>{7, 8, 9, 10, 11, 6}));
    EXPECT_EQ(Played("playMusic"), (std::vector<int>{9, 10, 11, 12, 13, 8}));
    EXPECT_EQ(GameFsm()->current_state_id(), kGameStatePhotograph);
    // The room is left at index 0 and entered again: i + 1 on entry, i + 2 on the first press.
    audio_->clearRecords();
    Frame()->SceneNext();
    Release(W(KVMenuFrame::kHolderScene));
    // The action comes 0.6 s after the release, so this is enough to see the new background
    // without waiting for the button to revive.
    h().advance(0.7f);
    EXPECT_EQ(Background()->current_bg(), kUIBackgroundPhotoScene1 + 2);
    EXPECT_EQ(Played("playMusic"), (std::vector<int>{kAudioMusicPhotoScene1 + 2}));
}

TEST_F(MenuFrameTest, TheSceneActionSendsTheTakePhotoButtonAwayAndBack) {
    GameState(kGameStatePhotograph);
    Frame()->SceneNext();
    Frame()->FadeInMapBtn();
    Frame()->FadeInTakeCameraBtn();
    h().advance(0.3f);
    engine::ui::Widget* take = W(KVMenuFrame::kHolderTakeCamera);
    Release(W(KVMenuFrame::kHolderScene));
    // Reaches the action, which disables the take-photo button at once; the fade-out takes a
    // little longer, so visibility is checked separately.
    h().advance(0.6f);
    EXPECT_FALSE(take->isEnabled());
    h().advance(0.3f);
    EXPECT_FALSE(take->isVisible());  // faded out
    h().advance(1.3f);                // 1.5 s after the action
    EXPECT_TRUE(take->isVisible());
    EXPECT_TRUE(take->isEnabled());
}

TEST_F(MenuFrameTest, DoneStandsByTheRoomOfTheLastOpen) {
    const engine::Vec2 at = Frame()->holder(KVMenuFrame::kHolderDone).initial_pos();
    // Only the dress-up room moves Done, by 50 points down. The rows after it expect the plain
    // place again, which shows that the offset is taken from the stored position and doesn't pile
    // up.
    const struct {
        int state;
        float dy;
    } rows[] = {{kGameStateSpa, 0}, {kGameStateDressup, -50}, {kGameStateMakeover, 0}, {kGameStatePhotograph, 0}};
    for (const auto& r : rows) {
        // Set before the scene is entered, because Open places the button by the state it finds.
        GameState(r.state);
        EnterPlay();
        EXPECT_EQ(W(KVMenuFrame::kHolderDone)->getPosition(), at + engine::Vec2(0, r.dy)) << r.state;
    }
    // From a dress-up entry into the photograph room through the pass screen: no Open, no move.
    GameState(kGameStateDressup);
    EnterPlay();
    GameState(kGameStatePhotograph);
    // A state change alone doesn't place the button again, so it keeps the dress-up offset.
    h().advance(1.0f);
    EXPECT_EQ(W(KVMenuFrame::kHolderDone)->getPosition(), at + engine::Vec2(0, -50));
}

TEST_F(MenuFrameTest, AfterReenteringAnUnfoldedMenuATapOnMenuUnfoldsItAndAsksNothing) {
    // The menu is deliberately left unfolded, so that the next entry has something to put back.
    Unfold();
    Go(&KVSceneManager::GoToHomePageScreen);
    EnterPlay();
    for (Hd hd : {KVMenuFrame::kHolderClose, KVMenuFrame::kHolderHomePage, KVMenuFrame::kHolderSoundOn,
                  KVMenuFrame::kHolderSoundOff, KVMenuFrame::kHolderCamera, KVMenuFrame::kHolderScene}) {
        EXPECT_FALSE(W(hd)->isEnabled()) << hd;
    }
    EXPECT_TRUE(W(KVMenuFrame::kHolderMenu)->isVisible());
    EXPECT_FALSE(W(KVMenuFrame::kHolderClose)->isVisible());
    const bool sound = KV::shareSound()->isSoundOn();
    // The folded buttons are disabled. If the tap reached one of them, the start-over question or
    // a changed sound setting would give it away below.
    Release(W(KVMenuFrame::kHolderMenu));
    h().advance(1.2f);
    EXPECT_TRUE(Frame()->IsMenuOpen());
    EXPECT_FALSE(Box()->IsShowMsg());
    EXPECT_EQ(KV::shareSound()->isSoundOn(), sound);
    // In the photograph room the scene button stays usable while folded.
    GameState(kGameStatePhotograph);
    EnterPlay();
    EXPECT_TRUE(W(KVMenuFrame::kHolderScene)->isEnabled());
}

TEST_F(MenuFrameTest, StartOverAsksThenOnYesOpensTheHomePage) {
    Unfold();
    Release(W(KVMenuFrame::kHolderHomePage));
    // Past the 0.6 s delay of the button's action, which opens the question.
    h().advance(0.7f);
    ASSERT_TRUE(Box()->IsShowMsg());
    EXPECT_EQ(Box()->text(), kStartOver);
    const std::vector<int> effects = Played();
    EXPECT_EQ(effects.back(), kAudioRoleStartOver);  // right after the question
    h().advance(1.0f);
    Release(Box()->btn_no());
    h().advance(0.5f);
    EXPECT_FALSE(Box()->IsShowMsg());
    EXPECT_EQ(scenes()->current_scene_id(), kSceneGame);
    h().advance(0.5f);
    Release(W(KVMenuFrame::kHolderHomePage));
    // The same waits as in the first round put together: 0.7 s until the question is up and 1.0 s
    // before it is answered.
    h().advance(1.7f);
    Release(Box()->btn_yes());
    h().advance(0.5f);
    EXPECT_EQ(scenes()->current_scene_id(), kSceneHomePage);
}

TEST_F(MenuFrameTest, APhotographTakenInThePhotographRoomArmsDoneForTheRewardState) {
    // The photograph room comes last on purpose: its visible Done button is the one released after
    // the loop.
    for (int state : {kGameStateSpa, kGameStatePhotograph}) {
        EnterPlay();  // leaving the play scene puts the machine back to state 0
        GameState(state);
        // Hidden first, so that a visible Done button at the end can only come from the
        // photograph.
        Frame()->HideDoneBtn();
        if (state == kGameStatePhotograph) Frame()->FadeInTakeCameraBtn();
        else Unfold();
        // In the photograph room the picture is taken with a button of its own, elsewhere with the
        // camera button of the unfolded panel.
        engine::ui::Widget* camera = W(state == kGameStatePhotograph ? KVMenuFrame::kHolderTakeCamera : KVMenuFrame::kHolderCamera);
        h().advance(0.3f);
        Release(camera);
        h().advance(0.7f);
        KVSnapshot* photo = Logic<KVSnapshot>(kLayoutSnapshot);
        ASSERT_TRUE(photo->IsShowSnapShot()) << state;
        // The entry cleared the records, so first and last sound belong to this round: the click
        // at the press, then the shutter at the action.
        EXPECT_EQ(Played().front(), kAudioClick);
        EXPECT_EQ(Played().back(), kAudioCameraShutter);
        photo->HideSnapshotWithAction();
        h().advance(0.6f);  // the frame shrinks away before the screen closes
        EXPECT_EQ(W(KVMenuFrame::kHolderDone)->isVisible(), state == kGameStatePhotograph) << state;
    }
    Release(W(KVMenuFrame::kHolderDone));
    EXPECT_EQ(GameFsm()->current_state_id(), kGameStateReward);
}

TEST_F(MenuFrameTest, TheSceneButtonCarriesTheOrbitingParticle) {
    engine::ui::Widget* scene = W(KVMenuFrame::kHolderScene);
    engine::Node* orbit = scene->getChildByTag(kTagBtnEffect);
    ASSERT_NE(orbit, nullptr);
    // Child positions count from the button's own corner, so half its size is its middle.
    EXPECT_EQ(orbit->getPosition(), engine::Vec2(scene->getContentSize().width / 2, scene->getContentSize().height / 2));
    ASSERT_EQ(orbit->childrenCount(), 1u);
    GameState(kGameStatePhotograph);
    Frame()->ShowMapBtn();
    h().advance(1.25f);  // half a turn each way
    // A full turn takes 2.5 s. Adding 360 before the remainder maps a turn the other way to the
    // same range: -180 becomes 180. Both nodes can thus be compared with 180, within 2 degrees for
    // the frame timing.
    EXPECT_NEAR(std::fmod(orbit->getRotation() + 360, 360), 180, 2);
    EXPECT_NEAR(std::fmod(orbit->children().front()->getRotation() + 360, 360), 180, 2);
}

}  // namespace
