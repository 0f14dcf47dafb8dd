/*
 * Plays through the room selection screen, where a room is chosen first and a heroine second, and
 * checks the floating places, the time for which touches are off, the step back and the way to the
 * play scene. The fixture enters the screen and clears the audio records. Presses go through
 * TouchBegin, and EnabledTargets tells whether the screen takes touches. Many waits come in pairs
 * that bracket a moment, so a changed duration in the screen needs both numbers changed.
 */
#include "MenusTestSupport.h"

namespace {

class RoomSelectTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        Go(&KVSceneManager::GoToLevelSelectScreen);  // the first switch: no fade
        audio_->clearRecords();
    }
    // Ends right after the touch is lifted, without another frame, so the times measured after it
    // start one frame after the touch went down.
    void TouchBegin(engine::Node* n) {
        h().touchDown(1, Centre(n));
        h().step();
        h().touchUp(1, Centre(n));
    }
    // The seven touch targets in SetTouchOn's order.
    std::vector<engine::ui::Widget*> Targets() {
        std::vector<engine::ui::Widget*> out{Rooms()->home_btn()};
        for (int i = 0; i < 3; ++i) out.push_back(Rooms()->role(i).widget());
        for (int i = 0; i < 3; ++i) out.push_back(Rooms()->room(i).widget());
        return out;
    }
    int EnabledTargets() {
        int n = 0;
        for (engine::ui::Widget* w : Targets()) n += w->isEnabled() ? 1 : 0;
        return n;
    }
};

TEST_F(RoomSelectTest, RoomsAndHeroinesShareThreeFloatingPlaces) {
    h().advance(7.0f);  // a few drifts
    for (int i = 0; i < 3; ++i) {
        // The room and the heroine of one index are both held against the same place, and each may
        // drift up to 25 points from it on either axis.
        for (const KVWidget* w : {&Rooms()->room(i), &Rooms()->role(i)}) {
            EXPECT_EQ(w->initial_pos(), KVRoomSelectScreen::Place(i));
            const engine::Vec2 d = w->widget()->getPosition() - KVRoomSelectScreen::Place(i);
            EXPECT_LE(std::abs(d.x), 25.0f) << i;
            EXPECT_LE(std::abs(d.y), 25.0f) << i;
            EXPECT_GT(w->widget()->numberOfRunningActions(), 0u) << i;
        }
    }
    EXPECT_EQ(Rooms()->room(kRoomModeSpa).widget()->getName(), "Image_spa");
    EXPECT_EQ(Rooms()->room(kRoomModeMakeover).widget()->getName(), "Image_makeover");
    EXPECT_EQ(Rooms()->room(kRoomModeDressup).widget()->getName(), "Image_dressup");
}

TEST_F(RoomSelectTest, EveryTargetIsOffFor1Point2SecondsOrUntilTheNextEntryAfterAHeroine) {
    // A room choice, then a step back: 1.2 s each.
    for (engine::ui::Widget* pressed : {Rooms()->room(kRoomModeSpa).widget(), static_cast<engine::ui::Widget*>(Rooms()->home_btn())}) {
        TouchBegin(pressed);
        // 1.1 s and then 1.3 s bracket the 1.2 s lock. The second round starts with the heroines
        // showing, so the home button leads back to the rooms and not off the screen.
        h().advance(1.1f);
        EXPECT_EQ(EnabledTargets(), 0) << pressed->getName();
        h().advance(0.2f);
        EXPECT_EQ(EnabledTargets(), 7) << pressed->getName();
    }
    EXPECT_FALSE(Rooms()->IsShowingRoles());
    EXPECT_EQ(scenes()->current_scene_id(), kSceneLevelSelect);
    // A heroine: off until the screen is entered again.
    TouchBegin(Rooms()->room(kRoomModeDressup).widget());
    h().advance(1.3f);
    ASSERT_TRUE(Rooms()->IsShowingRoles());
    TouchBegin(Rooms()->role(kGameRoleTwo).widget());
    h().advance(5.0f);
    EXPECT_EQ(EnabledTargets(), 0);
    // The lock ends with the next entry and not with time, so the play scene has to be reached,
    // fade included, before the screen is entered again.
    ASSERT_GE(StepUntil([&] { return scenes()->current_scene_id() == kSceneGame && !scenes()->IsSwitching(); }), 0);
    Go(&KVSceneManager::GoToLevelSelectScreen);
    EXPECT_EQ(EnabledTargets(), 7);
    EXPECT_FALSE(Rooms()->IsShowingRoles());
}

TEST_F(RoomSelectTest, AStepBackWhileTheRoomsStillFadeStaysOnTheScreen) {
    // Both panels are set by hand to look like a change from rooms to heroines caught in the
    // middle.
    Rooms()->role_panel()->setVisible(true);
    Rooms()->room_panel()->setOpacity(128);  // half-way through a fade
    Rooms()->HandleBack();
    h().advance(0.65f);
    EXPECT_EQ(scenes()->current_scene_id(), kSceneLevelSelect);
    h().advance(0.3f);
    EXPECT_FALSE(Rooms()->IsShowingRoles());
    EXPECT_EQ(Rooms()->room_panel()->getOpacity(), 255);
    // Opaque rooms: the next step back opens the home page.
    h().advance(0.4f);
    // By now 1.35 s have passed since the first step back, so the 1.2 s lock is over. The same
    // 0.65 s wait that left the screen in place before must now end on the home page.
    Rooms()->HandleBack();
    h().advance(0.65f);
    EXPECT_EQ(scenes()->current_scene_id(), kSceneHomePage);
}

TEST_F(RoomSelectTest, AHeroineLeadsThroughTheCurtainToThePlaySceneIn6Point3Seconds) {
    const struct {
        EUIRoomModeType room;
        int state;
    } rows[] = {{kRoomModeSpa, kGameStateSpa}, {kRoomModeMakeover, kGameStateMakeover}, {kRoomModeDressup, kGameStateDressup}};
    for (const auto& r : rows) {
        Go(&KVSceneManager::GoToLevelSelectScreen);
        audio_->clearRecords();
        TouchBegin(Rooms()->room(r.room).widget());
        h().advance(1.3f);
        EXPECT_EQ(Played(), (std::vector<int>{kAudioSelect}));
        audio_->clearRecords();
        TouchBegin(Rooms()->role(kGameRoleThree).widget());
        // Read before any further frame: the role has to be set by the press itself, not at the
        // end of the curtain.
        KVRoleInfo* chosen = KVRuntimeInfo::SharedRuntimeInfo()->current_role();
        EXPECT_NE(chosen, nullptr);
        const int toLoading = StepUntil([&] { return scenes()->current_scene_id() == kSceneLoading; });
        EXPECT_NEAR(toLoading / 60.0f, 1.1f, 0.05f);
        // Counted from the loading scene on, so the two counts are added: about 66 frames to the
        // loading scene and 312 more make 378, which is 6.3 s at 60 frames a second.
        const int toPlay = StepUntil([&] { return scenes()->current_scene_id() == kSceneGame; });
        EXPECT_NEAR((toLoading + toPlay) / 60.0f, 6.3f, 0.05f) << r.room;
        EXPECT_EQ(GameFsm()->current_state_id(), r.state) << r.room;
        ASSERT_GE(StepUntil([&] { return !scenes()->IsSwitching(); }), 0);
        h().advance(0.5f);
    }
}

TEST_F(RoomSelectTest, TheBackKeyIsIgnoredWhileAChoiceIsUnderWay) {
    TouchBegin(Rooms()->room(kRoomModeSpa).widget());
    h().advance(0.5f);
    h().back();
    h().advance(1.0f);  // the key did nothing: the heroines came
    EXPECT_TRUE(Rooms()->IsShowingRoles());
    EXPECT_EQ(Rooms()->room_panel()->isVisible(), false);
    h().back();  // from 1.2 s on the key steps back again
    h().advance(0.9f);
    EXPECT_FALSE(Rooms()->IsShowingRoles());

    h().advance(0.5f);
    TouchBegin(Rooms()->room(kRoomModeSpa).widget());
    h().advance(1.3f);
    TouchBegin(Rooms()->role(kGameRoleOne).widget());
    // Holds each scene once per change, so a detour to the home page would appear as an extra
    // entry.
    std::vector<int> scenes_seen{scenes()->current_scene_id()};
    for (int i = 0; i < 8 * 60; ++i) {
        // Frames 20 and 50 are about 0.33 s and 0.83 s after the choice, both before the loading
        // scene comes at 1.1 s. The 8 s loop outlasts the 6.3 s way to the play scene.
        if (i == 20 || i == 50) h().back();  // twice within the first second
        h().step();
        if (scenes()->current_scene_id() != scenes_seen.back()) scenes_seen.push_back(scenes()->current_scene_id());
    }
    EXPECT_EQ(scenes_seen, (std::vector<int>{kSceneLevelSelect, kSceneLoading, kSceneGame}));
}

}  // namespace
