/*
 * Runs the application from launch to teardown on the test harness and checks the order of what
 * happens: splash, tables, loading screen, home page, background and foreground, and the release
 * of every manager. Launch creates the application, frames are then stepped by hand, and freeing
 * the application starts the teardown. The managers, the scheduler and the tables are shared
 * objects, so a test has to leave them fit for the next one. Many checks search the log, because a
 * failed assertion in the game writes a line and lets the program go on.
 */
#include <algorithm>

#include "KVApplication.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLoading/KVLoadingScreen.h"
#include "KVScene/KVMenu/KVHomePageScreen.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVSound/KVSoundManage.h"
#include "ShellTestSupport.h"
#include "engine/anim/ArmatureData.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/View.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {

// The engine's search paths without their trailing separators.
std::vector<std::string> SearchPaths() {
    std::vector<std::string> out;
    // p is a copy, so trimming it leaves the engine's own list as it was.
    for (std::string p : engine::FileUtils::getInstance()->searchPaths()) {
        while (!p.empty() && p.back() == '/') p.pop_back();
        out.push_back(p);
    }
    return out;
}

class LaunchTest : public ShellTest {
protected:
    void Launch() {
        // The new application is built before the assignment frees an old one. A test that
        // launches twice must therefore reset app_ first, or two would exist at once.
        app_ = std::make_unique<KVApplication>();
        ASSERT_TRUE(app_->didFinishLaunching());
    }
    void ReachHomePage() {
        Launch();
        // 400 is the limit in frames, and a negative result means the page never came. A failed
        // ASSERT leaves only this helper, so the calling test would still run on.
        ASSERT_GE(StepUntil([&] { return AtHomePage(); }, 400), 0);
    }
    bool AtHomePage() {
        engine::Director* d = engine::Director::getInstance();
        // The scene id alone is not enough: the manager names a new scene before the director runs
        // it, and a fade may still be going on. All the conditions together mean that the page has
        // come to rest.
        return scenes()->current_scene() && scenes()->current_scene_id() == kSceneHomePage && !d->isInTransition() &&
               d->runningScene() == scenes()->current_scene() && !scenes()->IsSwitching();
    }
    void TearDown() override {
        // The application's destructor still uses the managers and the log, so it has to run
        // before the base class takes the shell down.
        app_.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<KVApplication> app_;
};

TEST_F(LaunchTest, SplashForOneSecondThenTheAdRequestTablesAndTheLoadingSceneWithoutFade) {
    const std::vector<std::string> before = SearchPaths();
    Launch();
    h().step();
    // This reference keeps the splash alive after the director drops it, so its count and running
    // state can still be read at the end.
    engine::RefPtr<engine::Scene> splash(engine::Director::getInstance()->runningScene());
    ASSERT_TRUE(splash);
    // The splash is a plain engine scene and not one of the scene manager's, which is why
    // current_scene() stays null while it is shown.
    EXPECT_EQ(dynamic_cast<KVSceneWorld*>(splash.get()), nullptr);
    ASSERT_EQ(splash->childrenCount(), 1u);
    auto* panel = dynamic_cast<engine::ui::Panel*>(splash->children()[0]);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->backgroundColor(), engine::Color3B(130, 216, 208));
    EXPECT_EQ(panel->getContentSize(), engine::Size(640, 960));
    EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // With the anchor at its middle, a 640 by 960 panel at (320, 480) reaches from (0, 0) to (640,
    // 960).
    EXPECT_EQ(panel->getPosition(), engine::Vec2(320, 480));

    // Order matters in a search path, so the whole list is compared. Launch adds one entry; the
    // other two come only when the splash is over.
    std::vector<std::string> paths = before;
    paths.push_back("ui/bg640x1136");
    EXPECT_EQ(SearchPaths(), paths);

    // The splash stays for the second: no request, no table, no scene of the game.
    h().step(59);
    EXPECT_FALSE(h().logs().contains("ShowHomePageFullAD"));
    EXPECT_TRUE(KVStaticUITbl::SharedStaticUITbl()->static_ui_tbl().empty());
    EXPECT_EQ(scenes()->current_scene(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->runningScene(), splash.get());

    h().step();  // 1.0 s
    EXPECT_EQ(h().logs().count("----------ShowHomePageFullAD isHaved = false"), 1u);
    // All the work after the splash falls into this single frame: the ad request, the tables, the
    // scheduler, the two paths and the choice of the loading scene.
    EXPECT_EQ(KVStaticUITbl::SharedStaticUITbl()->static_ui_tbl().size(), 11u);
    EXPECT_NE(GlobalSchedule::instance(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->animationInterval(), 1.0 / 60.0);
    paths.push_back("ui");
    paths.push_back("data");
    EXPECT_EQ(SearchPaths(), paths);
    EXPECT_EQ(scenes()->current_scene_id(), kSceneLoading);

    // The loading scene takes the splash's place at once, with no fade.
    h().step();
    EXPECT_FALSE(engine::Director::getInstance()->isInTransition());
    EXPECT_EQ(engine::Director::getInstance()->runningScene(), scenes()->current_scene());
    // A depth of 1 shows that the splash was replaced and not left underneath the new scene.
    EXPECT_EQ(engine::Director::getInstance()->sceneDepth(), 1u);
    EXPECT_EQ(splash->refCount(), 1);  // only this test holds it now
    EXPECT_FALSE(splash->isRunning());
}

TEST_F(LaunchTest, LoadingBuildsTheLayoutsAndReachesTheHomePage) {
    ReachHomePage();
    for (int id = 2; id <= 11; ++id) {
        // Loading leaves out two layouts: kLayoutGamePass, which lies inside this range, and
        // kLayoutLogo, checked below.
        EXPECT_EQ(layouts()->ExsitLayout(static_cast<ELayoutId>(id)), id != kLayoutGamePass) << id;
    }
    EXPECT_FALSE(layouts()->ExsitLayout(kLayoutLogo));
    EXPECT_FALSE(KVRuntimeInfo::SharedRuntimeInfo()->is_real_loading());
    const std::vector<ELayoutId> home = {kLayoutGameBackground, kLayoutHomePage, kLayoutMessageBox, kLayoutLoading};
    EXPECT_EQ(scenes()->current_scene()->layout_ids(), home);
    // Every layout of the scene hangs under its game layer at its draw order.
    engine::Node* layer = scenes()->current_scene()->getChildByTag(1);
    ASSERT_NE(layer, nullptr);
    for (ELayoutId id : home) {
        KVLayout* layout = layouts()->GetLayout(id);
        EXPECT_EQ(layout->ui()->getParent(), layer) << id;
        EXPECT_EQ(layout->ui()->getLocalZOrder(), layout->zorder()) << id;
    }
    // The game logs a failed assertion and carries on, so a clean run can only be told from the
    // log.
    for (const std::string& line : h().logs().lines()) EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;
}

}  // namespace

namespace {

// The audio calls from record `from` on.
std::vector<std::string> AudioOps(const engine::RecordingAudio& audio, std::size_t from = 0) {
    // A caller notes records().size() before an action and passes it as `from`, to see just the
    // calls made since then.
    std::vector<std::string> ops;
    for (std::size_t i = from; i < audio.records().size(); ++i) ops.push_back(audio.records()[i].op);
    return ops;
}
bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST_F(LaunchTest, BackgroundAndForeground) {
    // Before the loading screen has built anything: nothing to hide, nothing fails.
    Launch();
    app_->didEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    app_->willEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(h().logs().contains("Assert failed"));

    ASSERT_GE(StepUntil([&] { return AtHomePage(); }, 400), 0);
    struct Case {
        bool sound;
        bool resumed;
    };
    // Music is paused in both cases, but it resumes only when sound is on.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        KV::shareSound()->setSoundOn(c.sound);
        for (ELayoutId id : {kLayoutMenuFrame, kLayoutHomePage}) {
            // Shown by hand, so that finding them hidden later proves that the return to the
            // foreground did it. The menu frame is not part of the home scene, yet loading has
            // built it, so it must be handled too.
            layouts()->GetLayout(id)->ui()->getChildByName("Image_gift")->setVisible(true);
        }
        const std::size_t mark = audio_->records().size();
        app_->didEnterBackground();
        EXPECT_TRUE(Has(AudioOps(*audio_, mark), "pauseMusic"));
        h().step(5);  // the loop is stopped: no frame runs
        app_->willEnterForeground();
        EXPECT_EQ(Has(AudioOps(*audio_, mark), "resumeMusic"), c.resumed) << c.sound;
        // The host has no icon ad: both gift spots are hidden.
        EXPECT_FALSE(layouts()->GetLayout(kLayoutMenuFrame)->ui()->getChildByName("Image_gift")->isVisible());
        EXPECT_FALSE(layouts()->GetLayout(kLayoutHomePage)->ui()->getChildByName("Image_gift")->isVisible());
    }
}

// Reads the bridge's elapsed time on each tick of its machine. The number of entries therefore
// counts machine ticks, and their values show whether the bridge ran before or after the machine
// in a frame.
class Probe : public engine::Ref {
public:
    void on_update(float, BaseState*) { bridge_elapsed.push_back(KVDataLevel::sharedInstance()->pop_ad_elapsed()); }
    std::vector<float> bridge_elapsed;
};

TEST_F(ShellTest, GlobalScheduleTicksTheMachinesThenTheBridgeUntilDisposed) {
    engine::RefPtr<Probe> probe(new Probe);
    // A new object starts with one reference and the RefPtr adds another. Giving up the first
    // leaves the RefPtr as sole owner.
    probe->release();
    Fsm* fsm = FsmScheduler::SharedFsmScheduler()->AddFsm();
    fsm->state_info().AddUpdateInfo(probe.get(), &Probe::on_update);
    KVDataLevel::createInstance();
    // The elapsed time must start from zero, since the values below are compared with whole
    // frames.
    KVDataLevel::sharedInstance()->ResetPopAdLimit();
    GlobalSchedule* s = GlobalSchedule::Start(0, 0);
    EXPECT_EQ(GlobalSchedule::instance(), s);
    h().step(3);
    ASSERT_EQ(probe->bridge_elapsed.size(), 3u);
    // Each machine tick sees the bridge before its own tick of that frame.
    EXPECT_NEAR(probe->bridge_elapsed[0], 0.0f, 1e-5f);
    // The third machine tick has two bridge ticks behind it. Had the bridge gone first, the values
    // would be one and three frames instead of none and two.
    EXPECT_NEAR(probe->bridge_elapsed[2], 2 * engine::testing::Harness::kDt, 1e-5f);

    GlobalSchedule::Dispose();
    EXPECT_EQ(GlobalSchedule::instance(), nullptr);
    h().step(3);  // nothing left registered for the freed object
    EXPECT_EQ(probe->bridge_elapsed.size(), 3u);
    GlobalSchedule::Dispose();  // again: nothing

    // With no instance, each of the three logs one assertion and returns. The exact count of 3
    // also shows that the second Dispose logged none.
    for (void (*op)() : {&GlobalSchedule::Stop, &GlobalSchedule::Pause, &GlobalSchedule::Resume}) op();
    EXPECT_EQ(h().logs().count("Assert failed: p_schedule_instance_ is null !"), 3u);
    EXPECT_TRUE(h().logs().contains("Classes/GlobalSchedule function:Stop"));

    GlobalSchedule::Start(0, 0);
    // A pause stops the ticks but keeps the instance: two frames leave the count at 3, and one
    // frame after Resume makes it 4. Stop, further down, also removes the instance.
    GlobalSchedule::Pause();
    h().step(2);
    EXPECT_EQ(probe->bridge_elapsed.size(), 3u);
    GlobalSchedule::Resume();
    h().step();
    EXPECT_EQ(probe->bridge_elapsed.size(), 4u);
    GlobalSchedule::Stop();
    EXPECT_EQ(GlobalSchedule::instance(), nullptr);
    h().step();
    EXPECT_EQ(probe->bridge_elapsed.size(), 4u);
    // The machine sits in the shared scheduler and was given probe's address, so it is removed
    // before probe goes.
    FsmScheduler::SharedFsmScheduler()->Clear();
}

TEST_F(LaunchTest, TeardownInOrderWithNothingReachedAfterItIsGone) {
    ReachHomePage();
    engine::RefPtr<Probe> probe(new Probe);
    probe->release();
    // A machine of the test's own; whether the scheduler still knows it tells the listener if the
    // machines have been cleared.
    Fsm* fsm = FsmScheduler::SharedFsmScheduler()->AddFsm();
    fsm->state_info().AddUpdateInfo(probe.get(), &Probe::on_update);
    h().step();

    std::vector<std::string> steps;
    std::vector<std::string> problems;
    std::size_t mark = 0;
    auto expect = [&](bool ok, const char* what) {
        // Problems are collected with the name of the step and reported together after the
        // teardown. steps.back() needs an entry, so the listener adds the step before it checks
        // anything.
        if (!ok) problems.push_back(steps.back() + ": " + what);
    };
    // The listener hears of a step once it is done. Each check asks that what the step removes is
    // gone and, where order matters, that what a later step removes is still there.
    KVApplication::set_teardown_listener([&](const char* step) {
        steps.push_back(step);
        const std::string s = step;
        const bool layouts_left = !layouts()->layouts().empty();
        // mark is captured by reference and set just before the teardown, so this sees only the
        // audio calls made from then on.
        if (s == "stopMusic") expect(AudioOps(*audio_, mark) == std::vector<std::string>{"stopMusic"}, "music");
        if (s == "AudioEngine::end") expect(AudioOps(*audio_).back() == "end", "audio end");
        if (s == "KV::appEnd") {
            expect(FsmScheduler::SharedFsmScheduler()->ExistFsm(fsm), "machines cleared too early");
            expect(GlobalSchedule::instance() != nullptr, "schedule gone too early");
        }
        if (s == "FsmScheduler::Clear") {
            expect(!FsmScheduler::SharedFsmScheduler()->ExistFsm(fsm), "machines left");
            expect(GlobalSchedule::instance() != nullptr, "schedule gone too early");
        }
        if (s == "GlobalSchedule::Dispose") expect(GlobalSchedule::instance() == nullptr, "schedule left");
        if (s == "tables") {
            expect(KVStaticUITbl::SharedStaticUITbl()->static_ui_tbl().empty(), "layout table left");
            expect(KVStaticItemTbl::SharedStaticItemTbl()->static_items().empty(), "item table left");
            // The layouts outlive the tables, the scene outlives the layouts, and the resolution
            // fitter outlives the scene. The next two blocks check the rest of this chain.
            expect(layouts_left, "layouts gone too early");
        }
        if (s == "KVLayoutManager::Clear") {
            expect(!layouts_left, "layouts left");
            expect(scenes()->current_scene() != nullptr, "scene gone too early");
        }
        if (s == "KVSceneManager::Clear") {
            expect(scenes()->current_scene() == nullptr, "scene left");
            expect(FitResolution::instance() != nullptr, "fitter gone too early");
        }
        if (s == "FitResolution::PurgeFitResolution") expect(FitResolution::instance() == nullptr, "fitter left");
    });
    // An earlier test's teardown destroyed the engine's stores; a process has them up to here.
    engine::ArmatureStore::getInstance();
    // Cleared so that the search below covers the teardown alone.
    h().logs().clear();
    mark = audio_->records().size();
    // Freeing the application runs the whole teardown inside this call. The listener refers to
    // local variables, so it is taken away straight afterwards, before they go out of scope.
    app_.reset();
    KVApplication::set_teardown_listener(nullptr);

    const std::vector<std::string> order = {"stopMusic",
                                            "AudioEngine::end",
                                            "KV::appEnd",
                                            "FsmScheduler::Clear",
                                            "GlobalSchedule::Dispose",
                                            "tables",
                                            "KVUserInfo::Clear",
                                            "engine readers",
                                            "KVLayoutManager::Clear",
                                            "KVSceneManager::Clear",
                                            "FitResolution::PurgeFitResolution",
                                            "engine caches"};
    // KVUserInfo::Clear, "engine readers" and "engine caches" have no check in the listener; this
    // comparison alone covers them.
    EXPECT_EQ(steps, order);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    for (const std::string& line : h().logs().lines()) {
        // Such a line would mean that a step asked for something already torn down and so brought
        // it back.
        EXPECT_EQ(line.find("recreated"), std::string::npos) << line;
        EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;
    }
    // The scene the engine still runs is empty: every layout tree went with the teardown.
    engine::Scene* running = engine::Director::getInstance()->runningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->childrenCount(), 0u);
}

}  // namespace

namespace {

// The launch on the sample pack itself: every screen finds what it looks up.
class PackLaunchTest : public LaunchTest {
protected:
    void SetUp() override {
        // Set ahead of the base set-up, so that the harness starts on these resources.
        resource_root_ = GAME_RESOURCES;
        LaunchTest::SetUp();
    }
};

TEST_F(PackLaunchTest, TheSamplePackReachesTheHomePageAndBuildsEveryLayout) {
    ReachHomePage();
    // These are the two layouts that loading leaves out; adding them here makes the test cover the
    // full set.
    EXPECT_NE(layouts()->AddLayout(kLayoutLogo), nullptr);
    EXPECT_NE(layouts()->AddLayout(kLayoutGamePass), nullptr);
    for (const std::string& line : h().logs().lines()) {
        EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;
        // Stricter than the other launch tests: a lookup that finds nothing logs its class and "
        // function:", and with the real resources none may fail.
        EXPECT_EQ(line.find(" function:"), std::string::npos) << line;
    }
    KVLayout* background = layouts()->GetLayout(kLayoutGameBackground);
    auto* image = dynamic_cast<engine::ui::ImageView*>(background->ui()->getChildByName("Image_bg"));
    // The cast gives null both for a missing child and for one of another type, so this one check
    // covers both.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->textureFile(), "bg_home.png");
    EXPECT_EQ(image->getOpacity(), 255);
}

}  // namespace

namespace {

class SplashPixelTest : public LaunchTest {
protected:
    void SetUp() override {
        // The wish for a drawing context must be set before the base set-up creates the harness.
        wants_context_ = true;
        LaunchTest::SetUp();
    }
};

TEST_F(SplashPixelTest, TheSplashCoversTheScreenInItsColour) {
    if (!h().hasRenderer()) GTEST_SKIP() << "no GL context";
    Launch();
    h().step(2);
    // The middle and two opposite corners, each one unit inside the 640 by 960 area, so a splash
    // that is too small or off centre shows up.
    for (const engine::Vec2& p : {engine::Vec2(1, 1), engine::Vec2(320, 480), engine::Vec2(639, 959)}) {
        const engine::Color4B c = h().pixel(p);
        EXPECT_EQ(c.r, 130);
        EXPECT_EQ(c.g, 216);
        EXPECT_EQ(c.b, 208);
        EXPECT_EQ(c.a, 255);
    }
}

}  // namespace

namespace {

TEST_F(LaunchTest, LoadingStepsOnePerFrameInTheirOrder) {
    UseRecordingLogics();
    // Setting a null factory hands back the one in place, here the recording one. The new factory
    // wraps it, so the loading screen runs its real logic while every other layout only writes to
    // the journal.
    auto record = KVLayout::set_logic_factory(nullptr);
    KVLayout::set_logic_factory([record](ELayoutId id) -> KVLayoutLogic* {
        return id == kLayoutLoading ? KVLayout::CreateScreenLogic(id) : record(id);
    });
    Launch();
    std::vector<int> dots;
    KVLoadingScreen* loading = nullptr;
    // current_scene() is null during the splash, so it is tested before the id. The limit of 200
    // frames ends the loop if the home page never comes.
    for (int i = 0; i < 200 && !(scenes()->current_scene() && scenes()->current_scene_id() == kSceneHomePage); ++i) {
        h().step();
        if (!loading && layouts()->GetLayout(kLayoutLoading)) {
            loading = layouts()->GetLayout(kLayoutLoading)->logic_cast<KVLoadingScreen>();
        }
        // Takes one sample for each loading step: with two samples stored, the next is taken when
        // step() reaches 3. Frames without a new step add nothing.
        if (loading && loading->curtain()->isVisible() && loading->step() > static_cast<int>(dots.size())) {
            int shown = 0;
            for (int d = 0; d < 3; ++d) shown += loading->dot(d)->isVisible() ? 1 : 0;
            dots.push_back(shown);
        }
    }
    ASSERT_EQ(scenes()->current_scene_id(), kSceneHomePage);
    // Sample i, counted from 0, shows i % 4 dots. The fifteenth has i = 14 and so shows 2.
    EXPECT_EQ(dots, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}));
    EXPECT_FALSE(KVRuntimeInfo::SharedRuntimeInfo()->is_real_loading());
    // Layouts 4, 5, 6, 7, 11, 10 with 8, and 3 on consecutive frames.
    const std::vector<std::pair<std::string, long>> order = {{"4", 0}, {"5", 1}, {"6", 2}, {"7", 3}, {"11", 4},
                                                             {"10", 5}, {"8", 5}, {"3", 6}};
    const long first = FrameOf(*journal_, "4:InitUI");
    ASSERT_GT(first, 0);
    for (const auto& [id, offset] : order) EXPECT_EQ(FrameOf(*journal_, id + ":InitUI"), first + offset) << id;
    // The count rules out a layout built twice and any layout not in the list.
    EXPECT_EQ(Entries(*journal_, "InitUI").size(), order.size());
    // The curtain in the home scene loads nothing again.
    h().advance(1.5f);
    EXPECT_EQ(Entries(*journal_, "InitUI").size(), order.size());
    EXPECT_FALSE(loading->curtain()->isVisible());
}

TEST_F(LaunchTest, ASuppliedViewIsKeptAndAMissingOneIsMade) {
    engine::View* supplied = engine::Director::getInstance()->view();
    Launch();
    EXPECT_EQ(engine::Director::getInstance()->view(), supplied);
    app_.reset();
    // The first application and its managers must be gone before the director ends, so that the
    // second launch starts from nothing.
    ResetShell();
    engine::Director::getInstance()->end();  // no view at all now
    ASSERT_EQ(engine::Director::getInstance()->view(), nullptr);
    Launch();
    engine::View* made = engine::Director::getInstance()->view();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->title(), "Velmora");
    // The window is half the design size each way, so the 640 by 960 layout fits it without bars.
    EXPECT_EQ(made->frameSize(), engine::Size(320, 480));
    EXPECT_EQ(made->designResolutionSize(), engine::Size(640, 960));  // fitted in both cases
}

TEST_F(LaunchTest, TeardownDuringAFadeLetsBothScenesGo) {
    ReachHomePage();
    scenes()->GoToLevelSelectScreen();
    h().step(20);
    // The case is only of use in the middle of a fade, when the old and the new scene are both
    // alive.
    ASSERT_TRUE(engine::Director::getInstance()->isInTransition());
    engine::RefPtr<KVSceneWorld> coming(scenes()->current_scene());
    app_.reset();
    // Freeing the application does not end the director, which may still hold the fade and its
    // scenes. The count is therefore read after this call.
    engine::Director::getInstance()->end();
    EXPECT_EQ(coming->refCount(), 1);  // only this test holds it; the old one is gone (no leak)
}

TEST_F(LaunchTest, TeardownWhileTheOldSceneAwaitsItsReleaseAssertsNothing) {
    ReachHomePage();
    scenes()->GoToLevelSelectScreen();
    ASSERT_GE(StepUntil([] { return !engine::Director::getInstance()->isInTransition(); }, 200), 0);
    // Twenty frames are about a third of a second, well short of that 1.0 s, so the release is
    // still pending when the application goes.
    h().step(20);  // the fade is over; the old scene is released 1.0 s after it
    h().logs().clear();
    app_.reset();
    engine::Director::getInstance()->end();
    for (const std::string& line : h().logs().lines()) EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;
}

}  // namespace
