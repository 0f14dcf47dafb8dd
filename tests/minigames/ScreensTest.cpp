/*
 * Drives the mini-game module through its screens with simulated frames, touches and back keys:
 * loading screen, list, preview, a game, and out again. A visit starts with EnterModule, which
 * pushes the module over a base scene; WaitForList then steps until the list replaces the loading
 * screen, and taps on list items lead further in. Checks read the layer at the top of the running
 * scene, the calls and results kept in hooks_, the sound records in audio_ and the stored has-run
 * flag. Input needs a following frame before a new scene can be expected on top. A second fixture
 * repeats a visit with damaged layout files.
 */
#include "MiniTestSupport.h"
#include "Minigames/MiniGamePreview.h"
#include "Minigames/MiniLoadingLayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

namespace {

class ScreensTest : public MiniTest {
protected:
    // The fallback is true, so a false answer means that false was really stored under the key,
    // not that the key is absent.
    bool HasRun() { return engine::Preferences::getInstance()->getBool(MiniGame::kHasRunMiniGameKey, true); }
    // Passes a null root through as null, so a failed top<T>() can be handed in directly and shows
    // up as a missing node.
    engine::Node* Find(engine::Node* root, const std::string& name) {
        return root ? root->findDescendantByName(name) : nullptr;
    }
    // From the loading screen to the list.
    MiniGame* WaitForList() {
        // The frame count from StepUntil is dropped: after 240 frames without a list, the
        // top<MiniGame>() below gives null, which callers must check.
        StepUntil([&] { return top<MiniGame>() != nullptr; }, 240);
        return top<MiniGame>();
    }
    // Looks only in the first row, where the tag is the game's index in miniGameDatas. Null when
    // the list view is missing, has no rows, or the row has no image view with that tag.
    engine::ui::ImageView* ListItem(MiniGame* list, int tag) {
        auto* view = dynamic_cast<engine::ui::ListView*>(Find(list, "ListView_Items"));
        if (!view || view->items().empty()) return nullptr;
        return dynamic_cast<engine::ui::ImageView*>(view->items()[0]->getChildByTag(tag));
    }
    // The extra frame lets a scene change asked for by the key take effect before the caller looks
    // at the top layer.
    void Back() {
        h().back();
        h().step();
    }
};

TEST_F(ScreensTest, LoadingDotsRunEveryFifthOfASecondThenTheListReplacesIt) {
    hooks_.install();
    EnterModule();
    // The reference keeps the layer alive after the list has replaced it; its counter and schedule
    // are still read at the end of the test.
    engine::RefPtr<MiniLoadingLayer> loading(top<MiniLoadingLayer>());
    ASSERT_NE(loading, nullptr);
    std::vector<engine::Node*> dots;
    for (const char* name : {"Image_Loading_Dot1", "Image_Loading_Dot2", "Image_Loading_Dot3"}) {
        dots.push_back(Find(loading.get(), name));
        ASSERT_NE(dots.back(), nullptr);
        EXPECT_FALSE(dots.back()->isVisible());
    }
    // The shown dots after each tick and the time of the tick.
    std::vector<int> shown;
    std::vector<double> at;
    const double start = director()->time();
    int ticks = loading->dotCount();
    // Ends when the loading layer leaves the running scene; the 4 second limit keeps a screen that
    // never leaves from looping forever.
    while (top<MiniLoadingLayer>() && director()->time() - start < 4.0) {
        h().step();
        // Several frames pass between ticks, so a frame counts only when dotCount has changed.
        if (loading->dotCount() == ticks) continue;
        ticks = loading->dotCount();
        int n = 0;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            n += dots[i]->isVisible() ? 1 : 0;
            if (dots[i]->isVisible()) {
                // n already includes this dot, so i equals n - 1 only if every earlier dot is lit
                // too. With the first and third lit, i is 2 but n - 1 is 1, and the check fails.
                EXPECT_EQ(static_cast<int>(i), n - 1) << "dots light in order";
            }
        }
        shown.push_back(n);
        at.push_back(director()->time() - start);
    }
    // Ticks 0.2 s apart put the 14th at 2.8 s and the 15th at 3.0 s, the moment the list arrives,
    // so the 15th is not demanded.
    ASSERT_GE(shown.size(), 14u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The cycle starts with no dot: the ticks show 0, 1, 2, 3 and then 0 again at i = 4.
        EXPECT_EQ(shown[i], static_cast<int>(i % 4)) << i;
        if (i > 0) {
            EXPECT_NEAR(at[i] - at[i - 1], 0.2, 0.02) << i;
        }
    }
    EXPECT_NEAR(at[0], 0.2, 0.03);
    EXPECT_NEAR(director()->time() - start, 3.0, 0.05);  // the list came at 3 s
    ASSERT_NE(top<MiniGame>(), nullptr);
    const int stopped = loading->dotCount();
    // Half a second would hold at least two more ticks if the replaced layer were still scheduled.
    h().advance(0.5f);
    EXPECT_EQ(loading->dotCount(), stopped);
    EXPECT_FALSE(loading->isScheduled("tick"));
    EXPECT_EQ(hooks_.count("hideNative"), 1);
}

TEST_F(ScreensTest, LoadingPictureSitsByTheNativeAd) {
    for (bool loaded : {false, true}) {
        hooks_.install();
        hooks_.nativeLoaded = loaded;
        // hooks_ lives through both rounds, so without clearing, the second round's counts would
        // include calls from the first.
        hooks_.calls.clear();
        EnterModule();
        engine::Node* picture = Find(top<MiniLoadingLayer>(), "Image_Loading");
        ASSERT_NE(picture, nullptr);
        // With an ad loaded the picture sits at a quarter of the 960 high screen, otherwise at
        // half of it.
        EXPECT_EQ(picture->getPosition(), loaded ? engine::Vec2(320, 240) : engine::Vec2(320, 480)) << loaded;
        EXPECT_EQ(hooks_.count("loadingNative"), loaded ? 1 : 0);
        engine::Node* bg = Find(top<MiniLoadingLayer>(), "Image_Bg");
        EXPECT_EQ(bg->getPosition(), engine::Vec2::ZERO);
        // Size times scale is compared, so the check holds whatever the picture's own size: it
        // must fill 640 by 960.
        EXPECT_FLOAT_EQ(bg->getContentSize().width * bg->getScaleX(), 640.0f);
        EXPECT_FLOAT_EQ(bg->getContentSize().height * bg->getScaleY(), 960.0f);
        director()->popScene();
        h().step();
    }
}

TEST_F(ScreensTest, TheLoadingScreenIgnoresTheBackKey) {
    hooks_.install();
    EnterModule();
    Back();
    Back();
    EXPECT_NE(top<MiniLoadingLayer>(), nullptr);
    EXPECT_TRUE(hooks_.results.empty());
    // Two scenes deep means the base scene with the module still over it; a handled back key would
    // have popped one.
    EXPECT_EQ(director()->sceneDepth(), 2u);
}

TEST_F(ScreensTest, ListHasThreeRowsAndTheGamesInTheFirst) {
    hooks_.install();
    EnterModule();
    MiniGame* list = WaitForList();
    ASSERT_NE(list, nullptr);
    auto* view = dynamic_cast<engine::ui::ListView*>(Find(list, "ListView_Items"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContentSize(), engine::Size(640, 860));
    ASSERT_EQ(view->items().size(), 3u);
    const float xs[] = {128, 320, 512};
    for (int tag = 0; tag < 3; ++tag) {
        engine::ui::ImageView* item = ListItem(list, tag);
        ASSERT_NE(item, nullptr) << tag;
        EXPECT_EQ(item->textureFile(), miniGameDatas[tag].gameImage);
        EXPECT_FLOAT_EQ(item->getPositionX(), xs[tag]);
        EXPECT_EQ(item->getName(), "Item_" + std::to_string(tag + 1));
    }
    // Rows 1 and 2 exist but stay empty, which is why ListItem needs no row argument.
    for (int r = 1; r < 3; ++r) EXPECT_EQ(view->items()[r]->childrenCount(), 0u) << r;
    EXPECT_FALSE(Find(list, "Image_CoinBg")->isVisible());
    EXPECT_FLOAT_EQ(Find(list, "Panel_Top")->getPositionY(), 860.0f);
    EXPECT_FLOAT_EQ(Find(list, "Button_Close")->getPositionX(), 640.0f - 40.0f - 10.0f);
    engine::Node* bar = Find(list, "Image_Bar");
    EXPECT_EQ(bar->getPosition(), engine::Vec2(0, 860));
    EXPECT_FLOAT_EQ(bar->getContentSize().width * bar->getScaleX(), 640.0f);
}

TEST_F(ScreensTest, AMovingTouchRestoresTheSizeAndOnlyTheEndOpensThePreview) {
    hooks_.install();
    EnterModule();
    MiniGame* list = WaitForList();
    ASSERT_NE(list, nullptr);
    engine::ui::ImageView* item = ListItem(list, 2);
    ASSERT_NE(item, nullptr);
    const engine::Vec2 at = WorldCentre(item);

    // A real drag: the list view takes it over, nothing opens.
    h().touchDown(0, at);
    h().step();
    EXPECT_FLOAT_EQ(item->getScale(), 1.1f);
    // The 40 unit move is long enough for the list view to take the touch as a scroll, so the
    // later release does not count as a click on the item.
    h().touchMove(0, at + engine::Vec2(0, 40));
    h().step();
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    h().touchUp(0, at + engine::Vec2(0, 40));
    h().step(2);
    EXPECT_EQ(top<MiniGame>(), list);

    // A trembling finger: the size comes back at the move, the release still opens.
    h().step(30);
    h().touchDown(0, at);
    h().step();
    EXPECT_FLOAT_EQ(item->getScale(), 1.1f);
    // A move of (2, 1) resets the scale as the drag did but stays too small to scroll, so the
    // touch still belongs to the item.
    h().touchMove(0, at + engine::Vec2(2, 1));
    h().step();
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(top<MiniGame>(), list);
    h().touchUp(0, at + engine::Vec2(2, 1));
    h().step(2);
    MiniGamePreview* preview = top<MiniGamePreview>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getGameIndex(), 2);
    auto* picture = dynamic_cast<engine::ui::ImageView*>(Find(preview, "Image_Game"));
    auto* title = dynamic_cast<engine::ui::ImageView*>(Find(preview, "Image_Name_Title"));
    ASSERT_TRUE(picture && title);
    EXPECT_EQ(picture->textureFile(), miniGameDatas[2].previewImage);
    EXPECT_EQ(title->textureFile(), miniGameDatas[2].nameImage);
    EXPECT_EQ(Find(preview, "Image_Preview")->getPosition(), engine::Vec2(320, 430));
    EXPECT_FLOAT_EQ(Find(preview, "Button_Start")->getPositionX(), 640.0f - 80.0f - 10.0f);
}

TEST_F(ScreensTest, APopAdAndTheBannerAtEveryList) {
    hooks_.install();
    EnterModule();
    // On the loading screen neither has been shown yet; both belong to the list's appearance.
    EXPECT_EQ(hooks_.count("pop") + hooks_.count("banner"), 0);
    MiniGame* list = WaitForList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(hooks_.count("pop"), 1);
    EXPECT_EQ(hooks_.count("banner"), 1);
    h().tap(WorldCentre(ListItem(list, 0)));
    h().step();
    ASSERT_NE(top<MiniGamePreview>(), nullptr);
    Back();  // the preview's back key: the list at once, no loading screen
    EXPECT_NE(top<MiniGame>(), nullptr);
    EXPECT_EQ(hooks_.count("pop"), 2);
    EXPECT_EQ(hooks_.count("banner"), 2);
}

TEST_F(ScreensTest, ClosedAtOnceTheResultIsNotPlayed) {
    struct Case {
        bool byButton;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        // Assigning a fresh log empties the results and counts of the previous case. The object
        // stays at the same address, so hooks that captured it remain valid.
        hooks_ = HookLog();
        hooks_.install();
        EnterModule();
        EXPECT_FALSE(HasRun());
        MiniGame* list = WaitForList();
        ASSERT_NE(list, nullptr);
        audio_->clearRecords();
        if (c.byButton) {
            h().tap(WorldCentre(Find(list, "Button_Close")));
        } else {
            Back();
        }
        // The result is checked before the next frame is stepped, while the return to the base
        // scene is checked after it.
        EXPECT_EQ(hooks_.results, std::vector<int>{MINI_RESULT_NOT_PLAYED}) << c.byButton;
        EXPECT_EQ(hooks_.count("hideBanner"), 1);
        h().step();
        EXPECT_EQ(running(), base_.get());
        bool clicked = false;
        for (const engine::AudioRecord& r : audio_->records()) clicked |= r.path == "Minigames/Sound/button.ogg";
        // Only the close button makes the click sound; leaving by the back key is silent, so the
        // expected value is c.byButton itself.
        EXPECT_EQ(clicked, c.byButton);
    }
}

TEST_F(ScreensTest, AGameQuitBelowItsTargetMakesTheCloseAQuit) {
    hooks_.install();
    engine::RefPtr<TestGame> game;
    // The maker captures the local game by reference, so it may not be called once the test body
    // has ended; TearDown puts the built-in makers back. The reference also keeps the game
    // readable after its scene is gone.
    MiniGameFactory::setMaker([&](int index) -> MiniBaseLayer* {
        game = TestGame::create(index);
        return game.get();
    });
    EnterModule();
    MiniGame* list = WaitForList();
    ASSERT_NE(list, nullptr);
    h().tap(WorldCentre(ListItem(list, 1)));
    h().step();
    MiniGamePreview* preview = top<MiniGamePreview>();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(HasRun());
    audio_->clearRecords();
    h().tap(WorldCentre(Find(preview, "Button_Start")));
    h().step();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->gameIndex(), 1);
    EXPECT_EQ(top<TestGame>(), game.get());
    EXPECT_TRUE(HasRun());
    int preloaded = 0;
    // rfind with position 0 matches only at the start, so this adds 1 for each record whose op
    // begins with "preload".
    for (const engine::AudioRecord& r : audio_->records()) preloaded += r.op.rfind("preload", 0) == 0;
    EXPECT_EQ(preloaded, 22);

    game->setScore(19);
    game->showGameOverPanel();
    h().advance(1.5f);
    h().tap(WorldCentre(Find(game->gameOverPanel(), "Button_Quit")));
    h().step();
    // Quitting a game goes back through the loading screen, unlike the preview's back key, which
    // shows the list at once.
    EXPECT_NE(top<MiniLoadingLayer>(), nullptr);
    EXPECT_TRUE(HasRun());
    list = WaitForList();
    ASSERT_NE(list, nullptr);
    // The flag must survive the loading screen and the new list, since closing now has to report a
    // quit instead of not played.
    EXPECT_TRUE(HasRun());
    h().tap(WorldCentre(Find(list, "Button_Close")));
    EXPECT_EQ(hooks_.results, std::vector<int>{MINI_RESULT_QUIT});
    h().step();
    EXPECT_EQ(running(), base_.get());

    // The next visit starts afresh.
    director()->pushScene(MiniGame::loadMiniGame(true));
    // Read before any frame is stepped: the flag is already cleared when the new visit has been
    // pushed.
    EXPECT_FALSE(HasRun());
    h().step();
    hooks_.install();
    list = WaitForList();
    ASSERT_NE(list, nullptr);
    Back();
    // install() keeps what was recorded, so the first visit's result still stands before the
    // second's.
    EXPECT_EQ(hooks_.results, (std::vector<int>{MINI_RESULT_QUIT, MINI_RESULT_NOT_PLAYED}));
    game = nullptr;
}

TEST_F(ScreensTest, AGameThatCannotBeMadeLeavesThePreview) {
    hooks_.install();
    MiniGameFactory::setMaker([](int) { return nullptr; });  // the built-in games are all made
    EnterModule();
    MiniGame* list = WaitForList();
    ASSERT_NE(list, nullptr);
    h().tap(WorldCentre(ListItem(list, 0)));
    h().step();
    MiniGamePreview* preview = top<MiniGamePreview>();
    ASSERT_NE(preview, nullptr);
    audio_->clearRecords();
    h().tap(WorldCentre(Find(preview, "Button_Start")));
    h().step(3);
    EXPECT_EQ(top<MiniGamePreview>(), preview);
    // A maker that yields null leaves no trace of a start: the preview stays, the flag remains
    // false and no sound is preloaded.
    EXPECT_FALSE(HasRun());
    ASSERT_EQ(audio_->records().size(), 1u);  // the button's sound, nothing preloaded
    EXPECT_EQ(audio_->records()[0].path, "Minigames/Sound/button.ogg");
}

// Pushes each preview straight over a base scene, with no loading screen or list before it and
// with the hooks left empty by SetUp.
TEST_F(ScreensTest, PreviewOfEachGame) {
    for (int index = 0; index < _miniGameCounts; ++index) {
        base_ = engine::Scene::create();
        h().runScene(base_.get());
        director()->pushScene(MiniGamePreview::createScene(index));
        h().step();
        MiniGamePreview* preview = top<MiniGamePreview>();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isKeyboardEnabled());
        auto* picture = dynamic_cast<engine::ui::ImageView*>(Find(preview, "Image_Game"));
        EXPECT_EQ(picture->textureFile(), miniGameDatas[index].previewImage);
        EXPECT_FALSE(h().logs().contains("Assert failed"));
        director()->popScene();
        h().step();
    }
}

}  // namespace

namespace {

// A loading file that is not a layout and a list without its close button and third slot.
class BrokenLayoutsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Set after the base SetUp, which launches the harness on GAME_RESOURCES. The fixture
        // folder supplies the damaged layouts, and the sample pack added as a search path supplies
        // the files it lacks.
        engine::FileUtils::getInstance()->setResourceRoot(std::string(GAME_FIXTURES) + "/minigames");
        engine::FileUtils::getInstance()->addSearchPath(GAME_RESOURCES);
    }
};

TEST_F(BrokenLayoutsTest, EachMissingPieceIsNamedAndTheVisitGoesOn) {
    hooks_.install();
    EnterModule();
    EXPECT_TRUE(h().logs().contains("Minigames/Mini_UI_Loading.json"));
    MiniGame* list = WaitForList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(h().logs().contains("Assert failed: Mini_UI_List: Button_Close missing"));
    // Item_3 is the slot with tag 2; the two slots before it must still be filled.
    EXPECT_TRUE(h().logs().contains("Assert failed: Mini_UI_List: Item_3 missing"));
    EXPECT_NE(ListItem(list, 0), nullptr);
    EXPECT_NE(ListItem(list, 1), nullptr);
    // Without a close button the back key is the way out, and it reports the same result as an
    // ordinary visit without a game.
    Back();
    EXPECT_EQ(hooks_.results, std::vector<int>{MINI_RESULT_NOT_PLAYED});
}

}  // namespace
