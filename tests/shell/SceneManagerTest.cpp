/*
 * Tests how the scene manager changes scenes: the timeline of a fade, the handing over of shared
 * layouts, refused and failed switches, and the way into a mini game and back. GoHome brings a
 * test to a settled home page, past the fade and the background's late entry. Where the journal is
 * read, UseRecordingLogics comes before the first scene, because a layout keeps the logic it was
 * built with. Timing is then checked by comparing the frames of the journal's entries.
 */
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVSound/KVSoundManage.h"
#include "ShellTestSupport.h"
#include "engine/platform/Preferences.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Events.h"
#include "engine/ui/Panel.h"

namespace {

class SceneManagerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LoadShellTables();
        KVRuntimeInfo::SharedRuntimeInfo()->set_is_real_loading(false);  // no loading curtain
    }
    // Steps until the last switch has come in and its fade has ended.
    void Settle() { ASSERT_GE(StepUntil([&] { return !scenes()->IsSwitching(); }, 200), 0); }
    void GoHome() {
        scenes()->GoToHomePageScreen();
        Settle();
        h().advance(0.6f);  // the background's late entry
    }
    long Frame() const { return static_cast<long>(engine::Director::getInstance()->frameCount()); }
};

TEST_F(SceneManagerTest, FirstSwitchReplacesTheRunningSceneWithoutFade) {
    // Held here so that the count can be read after the engine has dropped the scene.
    engine::RefPtr<engine::Scene> splash(engine::Scene::create());
    h().runScene(splash.get());
    UseRecordingLogics();
    scenes()->GoToLoadingScreen();
    EXPECT_EQ(scenes()->current_scene_id(), kSceneLoading);
    h().step();
    EXPECT_FALSE(engine::Director::getInstance()->isInTransition());
    EXPECT_EQ(engine::Director::getInstance()->runningScene(), scenes()->current_scene());
    EXPECT_EQ(splash->refCount(), 1);  // the engine let go of it; the manager never held it
    EXPECT_EQ(Entries(*journal_, "2:RefreshData").size(), 1u);
    EXPECT_FALSE(scenes()->IsSwitching());
}

TEST_F(SceneManagerTest, HomeToRoomSelectionTimeline) {
    UseRecordingLogics();
    GoHome();
    // Keeps the old scene alive after the manager drops it, so that its children and count can be
    // checked at the end.
    engine::RefPtr<KVSceneWorld> old(scenes()->current_scene());
    engine::Node* old_layer = old->getChildByTag(1);
    journal_->clear();

    const long s = Frame();
    scenes()->GoToLevelSelectScreen();
    EXPECT_EQ(scenes()->current_scene_id(), kSceneLevelSelect);
    KVSceneWorld* fresh = scenes()->current_scene();
    ASSERT_NE(fresh, old.get());
    engine::Node* new_layer = fresh->getChildByTag(1);
    // The fade starts one step after the call and lasts 60, and the closes come up to two later,
    // so 75 steps cover the lot.
    h().step(75);

    // The new scene enters 4, 10 and 2 when the fade starts, reading the new id already;
    // the background half a fade later.
    const long start = FrameOf(*journal_, "4:RefreshData");
    EXPECT_EQ(start, s + 1);
    EXPECT_EQ(FrameOf(*journal_, "10:RefreshData"), start);
    EXPECT_EQ(FrameOf(*journal_, "2:RefreshData"), start);
    EXPECT_EQ(logics_[kLayoutRoomSelect]->scene_id_at_refresh_, kSceneLevelSelect);
    EXPECT_EQ(FrameOf(*journal_, "5:RefreshData"), start + 30);
    EXPECT_GE(FrameOf(*journal_, "4:Open"), start + 2);
    // FrameOf gives -1 when there is no such entry: the home page is not entered again.
    EXPECT_EQ(FrameOf(*journal_, "3:RefreshData"), -1);

    // At the end of the fade the old scene exits all four of its layouts, after the new
    // scene opened the shared ones.
    for (const char* id : {"5", "3", "10", "2"}) {
        const long close = FrameOf(*journal_, std::string(id) + ":Close");
        EXPECT_GE(close, start + 60) << id;
        EXPECT_LE(close, start + 62) << id;
    }
    // A shared layout gets its Close from the old scene while the new one already shows it, so
    // Close must not be read as gone from the screen.
    EXPECT_LT(FrameOf(*journal_, "2:Open"), FrameOf(*journal_, "2:Close"));

    // Shared roots moved into the new scene; the home page's root was detached with the
    // old scene's emptying, and the manager let go of the old scene.
    EXPECT_EQ(layouts()->GetLayout(kLayoutMessageBox)->ui()->getParent(), new_layer);
    EXPECT_EQ(layouts()->GetLayout(kLayoutGameBackground)->ui()->getParent(), new_layer);
    EXPECT_EQ(layouts()->GetLayout(kLayoutHomePage)->ui()->getParent(), nullptr);
    EXPECT_EQ(old->childrenCount(), 0u);
    (void)old_layer;
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(old->refCount(), 1);  // only this test holds it now
}

TEST_F(SceneManagerTest, TheOldSceneKeepsTheHomePageRootUntilItIsEmptied) {
    UseRecordingLogics();
    GoHome();
    engine::Node* old_layer = scenes()->current_scene()->getChildByTag(1);
    engine::Node* home_root = layouts()->GetLayout(kLayoutHomePage)->ui();
    scenes()->GoToLevelSelectScreen();
    // The fade begins at step 1 and ends about step 61, so step 58 still finds the root in the old
    // layer and step 62 finds it taken out.
    h().step(58);
    EXPECT_EQ(home_root->getParent(), old_layer);
    h().step(4);
    EXPECT_EQ(home_root->getParent(), nullptr);
}

TEST_F(SceneManagerTest, ASwitchAskedForDuringTheFadeIsRefused) {
    UseRecordingLogics();
    GoHome();
    scenes()->GoToLevelSelectScreen();
    KVSceneWorld* coming = scenes()->current_scene();
    h().step(10);
    scenes()->GoToHomePageScreen();
    EXPECT_TRUE(h().logs().contains("switch to scene 2 refused"));
    EXPECT_EQ(scenes()->current_scene_id(), kSceneLevelSelect);
    // A refused switch leaves both the incoming scene and its id as they were, and it is not kept
    // for later: after Settle the same scene is running.
    EXPECT_EQ(scenes()->current_scene(), coming);
    Settle();
    EXPECT_EQ(engine::Director::getInstance()->runningScene(), coming);
    // Once the fade is over the next switch goes through.
    scenes()->GoToHomePageScreen();
    EXPECT_EQ(scenes()->current_scene_id(), kSceneHomePage);
}

TEST_F(SceneManagerTest, ASceneThatCannotBeMadeLeavesEverythingAsItWas) {
    GoHome();
    KVSceneWorld* shown = scenes()->current_scene();
    KVSceneManager::set_scene_factory([]() -> KVSceneWorld* { return nullptr; });
    h().logs().clear();
    scenes()->GoToLevelSelectScreen();
    EXPECT_EQ(scenes()->current_scene(), shown);
    EXPECT_EQ(scenes()->current_scene_id(), kSceneHomePage);
    EXPECT_EQ(h().logs().count("Assert failed: next_scene_ is NULL !"), 5u);  // four opens and the end
    // The home page's own four entry records are still there; closes for the old scene would have
    // made the list longer.
    EXPECT_TRUE(shown->translates().size() == 4u);  // no close records were queued
    // Longer than a whole fade, so a switch that was merely late would show up here.
    h().step(80);
    EXPECT_EQ(engine::Director::getInstance()->runningScene(), shown);
}

TEST_F(SceneManagerTest, BuildingBlocksWithoutScenesOnlyLog) {
    scenes()->OpenLayout(kLayoutHomePage);
    scenes()->End();
    scenes()->CloseLayout(kLayoutHomePage);
    scenes()->CloseTouchble();
    // OpenLayout and End report the missing next scene, CloseLayout the missing current one, and
    // CloseTouchble reports neither.
    EXPECT_EQ(h().logs().count("Assert failed: next_scene_ is NULL !"), 2u);
    EXPECT_EQ(h().logs().count("Assert failed: current_scene_ is NULL !"), 1u);
    EXPECT_TRUE(h().logs().contains("Classes/KVScene/KVSceneManager function:OpenLayout"));
}

TEST_F(SceneManagerTest, TouchesOffAndOnForThePlayScreens) {
    GoHome();
    scenes()->CloseTouchble();  // the play layouts are not built: nothing changes
    // The home page is already built, so AddLayout just returns it. It is in the list for
    // comparison: it must stay enabled while the three play layouts are turned off.
    for (ELayoutId id : {kLayoutGameContent, kLayoutGameMenu, kLayoutMenuFrame, kLayoutHomePage}) {
        ASSERT_NE(layouts()->AddLayout(id), nullptr);
    }
    scenes()->CloseTouchble();
    for (ELayoutId id : {kLayoutGameContent, kLayoutGameMenu, kLayoutMenuFrame}) {
        EXPECT_FALSE(layouts()->GetLayout(id)->ui()->isEnabled()) << id;
    }
    EXPECT_TRUE(layouts()->GetLayout(kLayoutHomePage)->ui()->isEnabled());
    scenes()->OpenTouchble();
    for (ELayoutId id : {kLayoutGameContent, kLayoutGameMenu, kLayoutMenuFrame}) {
        EXPECT_TRUE(layouts()->GetLayout(id)->ui()->isEnabled()) << id;
    }
}

TEST_F(SceneManagerTest, DelayedCallsFollowTheSceneTheyRunOn) {
    UseRecordingLogics();
    GoHome();
    RecordingLogic* home = logics_[kLayoutHomePage];
    home->DelayTimeFunc(2.0f, home, &RecordingLogic::Callback);  // dropped with the old scene
    scenes()->GoToLevelSelectScreen();
    // A delayed call goes onto the scene that is current when it is made, and that is the new one
    // as soon as the switch is asked for. Of the two calls this one alone is left to run.
    home->DelayTimeFunc(0.1f, home, &RecordingLogic::Callback);  // on the new scene already
    h().step(200);
    EXPECT_EQ(Entries(*journal_, "3:Callback").size(), 1u);
    EXPECT_LE(FrameOf(*journal_, "3:Callback"), 200);
}

// Adds the trip into a mini game, with wins_ and quits_ counting which of the two callbacks ran.
class MiniGameEntryTest : public SceneManagerTest {
protected:
    void Enter() {
        // The callbacks point at this fixture, so a test that enters must also leave through
        // returnGameMainScene, which empties the stored callback.
        scenes()->EnterMiniGame([this] { ++wins_; }, [this] { ++quits_; });
        h().step();
    }
    int wins_ = 0, quits_ = 0;
};

TEST_F(MiniGameEntryTest, ResultsReachTheirCallbackOnlyAfterThePop) {
    UseRecordingLogics();
    GoHome();
    KVSceneWorld* world = scenes()->current_scene();
    struct Case {
        int code, wins, quits;
    };
    // Code 1 is a win, 0 and 2 both count as quitting, and 7 calls neither callback.
    for (const Case& c : {Case{1, 1, 0}, Case{0, 0, 1}, Case{2, 0, 1}, Case{7, 0, 0}}) {
        wins_ = quits_ = 0;
        Enter();
        // The mini game lies on top of the world scene, which stops running but remains the
        // manager's current scene with its id.
        EXPECT_EQ(engine::Director::getInstance()->sceneDepth(), 2u);
        EXPECT_FALSE(world->isRunning());
        EXPECT_EQ(scenes()->current_scene(), world);
        EXPECT_EQ(scenes()->current_scene_id(), kSceneHomePage);
        h().step(5);
        journal_->clear();

        MiniGTools::getInstance()->returnGameMainScene(c.code);
        EXPECT_EQ(wins_ + quits_, 0) << c.code;  // the scene is still covered
        EXPECT_FALSE(static_cast<bool>(MiniGTools::getInstance()->_resultCallback));
        h().step();  // the pop: the world scene enters its layouts again
        EXPECT_TRUE(world->isRunning());
        EXPECT_EQ(Entries(*journal_, "RefreshData").size(), 3u) << c.code;  // 3, 10 and 2; 5 waits
        EXPECT_EQ(wins_ + quits_, 0) << c.code;
        // The callback comes one step after the pop, so it finds the layouts already entered
        // again.
        h().step();
        EXPECT_EQ(wins_, c.wins) << c.code;
        EXPECT_EQ(quits_, c.quits) << c.code;
        h().advance(0.6f);
        EXPECT_EQ(Entries(*journal_, "5:RefreshData").size(), 1u);
        EXPECT_EQ(Entries(*journal_, "3:Close").size(), 0u);  // no exit before the new entry
    }
}

TEST_F(MiniGameEntryTest, HooksReachTheBridgeAndTheSoundManager) {
    GoHome();
    Enter();
    MiniGTools* tools = MiniGTools::getInstance();
    // This hook is expected to stay empty, while the others used here are filled.
    EXPECT_FALSE(static_cast<bool>(tools->_popAdLoadedHook));
    ASSERT_TRUE(static_cast<bool>(tools->_soundEnabledHook));
    EXPECT_EQ(tools->_soundEnabledHook(), KV::shareSound()->isSoundOn());
    EXPECT_FALSE(tools->_nativeAdLoadedHook());  // no host: nothing loaded
    EXPECT_TRUE(tools->_rejectPopAndNativeHook());
    for (auto* hook : {&tools->_showPop1Hook, &tools->_showPop2Hook, &tools->_pop2ConfirmHook,
                       &tools->_showNormalPopAdHook, &tools->_hidePopAdHook, &tools->_showBannerAdHook,
                       &tools->_hideBannerAdHook, &tools->_hideNativeAdHook, &tools->_showLoadingNativeAdHook}) {
        ASSERT_TRUE(static_cast<bool>(*hook));
        (*hook)();
    }
    tools->_showNativeAdHook(engine::Rect(1, 2, 3, 4));
    // The loading screen's ad panel was sized for the host.
    ASSERT_NE(layouts()->GetLayout(kLayoutLoading), nullptr);
    engine::Node* ad = layouts()->GetLayout(kLayoutLoading)->ui()->getChildByName("Panel_loading")->getChildByName("Panel_ad");
    EXPECT_EQ(ad->getContentSize(), engine::Size(400, 300));
    // The default of true tells a stored false from a missing value.
    EXPECT_EQ(engine::Preferences::getInstance()->getBool("HAS_RUN_MINIGAME", true), false);
    tools->returnGameMainScene(2);
    h().step(3);
}

TEST_F(MiniGameEntryTest, ReenteringLeavesOneKeyListener) {
    GoHome();
    KVSceneWorld* world = scenes()->current_scene();
    ASSERT_NE(world->keyboard_listener(), nullptr);
    // Counted before entering: the return enters the scene again, and a listener added without
    // removing the earlier one would raise the number and handle one key twice.
    const std::size_t listeners = engine::Director::getInstance()->events()->listenerCount();
    Enter();
    MiniGTools::getInstance()->returnGameMainScene(2);
    h().step(2);
    EXPECT_NE(world->keyboard_listener(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->events()->listenerCount(), listeners);
}

}  // namespace
