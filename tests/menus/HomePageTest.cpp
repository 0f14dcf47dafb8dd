#include "MenusTestSupport.h"
#include "engine/anim/Armature.h"

namespace {

class HomePageTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        Go(&KVSceneManager::GoToHomePageScreen);  // Open ran within the last two frames
        audio_->clearRecords();
        h().logs().clear();
    }
    int Clicks() const {
        const std::vector<int> e = Played();
        return static_cast<int>(std::count(e.begin(), e.end(), static_cast<int>(kAudioClick)));
    }
};

TEST_F(HomePageTest, StartIsRefusedForOneAndAHalfSecondsThenAsksForTheRoomsAfter37Frames) {
    h().advance(1.0f);
    Release(Home()->start_btn());
    h().advance(2.0f);
    EXPECT_EQ(scenes()->current_scene_id(), kSceneHomePage);
    EXPECT_TRUE(Played().empty());
    // Long after the opening: the press is taken.
    Release(Home()->start_btn());
    EXPECT_EQ(Played(), (std::vector<int>{kAudioStartBtn}));
    EXPECT_FALSE(Home()->start_btn()->isVisible());
    EXPECT_TRUE(Home()->start_armature()->isVisible());
    EXPECT_FALSE(Home()->minigame_btn()->isEnabled());
    const int frames = StepUntil([&] { return scenes()->current_scene_id() == kSceneLevelSelect; }, 200);
    // 37/30 s at 60 frames a second; the release was stepped one frame ago.
    EXPECT_NEAR(frames + 1, 74, 1);
    EXPECT_EQ(Count("HideIconAD isHaved"), 1);  // hidden at that moment
}

TEST_F(HomePageTest, TheMusicClickIsHeardOnceBeforeOrAfterTheSwitch) {
    const struct {
        bool soundBefore;
        int atPress, afterSwitch;
    } rows[] = {{true, 1, 0}, {false, 0, 1}};
    for (const auto& r : rows) {
        KV::shareSound()->setSoundOn(r.soundBefore);
        Go(&KVSceneManager::GoToLevelSelectScreen);
        Go(&KVSceneManager::GoToHomePageScreen);  // the buttons show the switch again
        engine::ui::Button* pressed = r.soundBefore ? Home()->music_on_btn() : Home()->music_off_btn();
        ASSERT_TRUE(pressed->isVisible());
        audio_->clearRecords();
        Release(pressed);
        EXPECT_EQ(Clicks(), r.atPress) << r.soundBefore;
        h().advance(0.7f);
        EXPECT_EQ(Clicks(), r.atPress + r.afterSwitch) << r.soundBefore;
        EXPECT_EQ(KV::shareSound()->isSoundOn(), !r.soundBefore);
        EXPECT_EQ(Home()->music_on_btn()->isVisible(), !r.soundBefore);
        EXPECT_EQ(Home()->music_off_btn()->isVisible(), r.soundBefore);
    }
}

TEST_F(HomePageTest, TheMusicButtonsShowTheSwitchAsTheOtherScreensLeftIt) {
    // The play scene's menu frame switches the same sound; the home page is entered again after it.
    for (bool on : {false, true, false}) {
        Go(&KVSceneManager::GoToLevelSelectScreen);
        KV::shareSound()->setSoundOn(on);
        Go(&KVSceneManager::GoToHomePageScreen);
        EXPECT_EQ(Home()->music_on_btn()->isVisible(), on) << on;
        EXPECT_EQ(Home()->music_off_btn()->isVisible(), !on) << on;
    }
}

TEST_F(HomePageTest, QuickTapsOnAMusicButtonLeaveItAtItsBuiltScale) {
    engine::ui::Button* b = KV::shareSound()->isSoundOn() ? Home()->music_on_btn() : Home()->music_off_btn();
    const float sx = b->getScaleX(), sy = b->getScaleY();
    for (int i = 0; i < 3; ++i) {
        h().touchDown(1, Centre(b));
        h().step();
        h().touchUp(1, Centre(b));
        h().advance(0.2f);
        if (!b->isVisible()) break;  // a tap's switch swapped the buttons
    }
    h().advance(1.5f);
    for (engine::ui::Button* m : {Home()->music_on_btn(), Home()->music_off_btn()}) {
        EXPECT_FLOAT_EQ(m->getScaleX(), sx);
        EXPECT_FLOAT_EQ(m->getScaleY(), sy);
    }
}

TEST_F(HomePageTest, TheMiniGamesOpenOnTheTouchAndTheHomePageComesBack) {
    h().advance(2.0f);
    h().touchDown(1, Centre(Home()->minigame_btn()));
    h().step();
    EXPECT_FALSE(Home()->minigame_btn()->isEnabled());
    EXPECT_TRUE(Home()->start_btn()->isEnabled());  // the start button is left alone
    h().touchUp(1, Centre(Home()->minigame_btn()));
    h().advance(0.7f);
    EXPECT_FALSE(scenes()->current_scene()->isRunning());  // covered by the mini-games
    EXPECT_EQ(Count("HideIconAD isHaved"), 1);
    KV::shareSound()->setSoundOn(true);
    h().advance(4.0f);  // the mini-games' loading screen leads to their list
    audio_->clearRecords();
    h().back();  // the list closes on the back key
    h().advance(0.3f);
    // Sound on: switched off and on again, so the home music starts afresh.
    EXPECT_EQ(Played("playMusic"), (std::vector<int>{kAudioMusicHome}));
    EXPECT_TRUE(scenes()->current_scene()->isRunning());
    EXPECT_TRUE(Home()->minigame_btn()->isEnabled());
    EXPECT_FALSE(Home()->gift()->isVisible());  // the re-entry's Open hides it again
}

TEST_F(HomePageTest, TheLogoPlaysOneSecondAfterOpening) {
    EXPECT_FALSE(Home()->logo_armature()->isVisible());
    EXPECT_FALSE(Home()->start_armature()->isVisible());
    h().advance(0.9f);
    EXPECT_FALSE(Home()->logo_armature()->isVisible());
    h().advance(0.2f);
    EXPECT_TRUE(Home()->logo_armature()->isVisible());
    EXPECT_FALSE(Home()->gift()->isVisible());  // no icon ad at the host
}

}  // namespace

namespace {

// The host's icon ad covers the gift image: scaled 0.8 on opening, the full size after the
// mini-games, from the image's world origin either way.
TEST_F(HomePageTest, TheIconAdRectangleFollowsTheGiftImagesOriginAndScale) {
    engine::ui::ImageView* g = Home()->gift();
    const engine::Size size = g->getContentSize();
    g->setScale(0.8f);
    const engine::Vec2 origin = g->convertToWorldSpace(engine::Vec2::ZERO);
    const struct {
        bool scaled;
        float w, h;
    } rows[] = {{true, size.width * 0.8f, size.height * 0.8f}, {false, size.width, size.height}};
    for (const auto& r : rows) {
        const engine::Rect rect = Home()->GiftRect(r.scaled);
        EXPECT_FLOAT_EQ(rect.origin.x, origin.x) << r.scaled;
        EXPECT_FLOAT_EQ(rect.origin.y, origin.y) << r.scaled;
        EXPECT_FLOAT_EQ(rect.size.width, r.w) << r.scaled;
        EXPECT_FLOAT_EQ(rect.size.height, r.h) << r.scaled;
    }
    // Scaled about its centre: the origin moves inward by a tenth of the size.
    const engine::Vec2 centre = g->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    EXPECT_NEAR(centre.x - origin.x, size.width * 0.4f, 1e-3);
}

}  // namespace
