#include "KVApplication.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVMenu/KVHomePageScreen.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVSound/KVSoundManage.h"
#include "ShellTestSupport.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/View.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {

// The engine's search paths without their trailing separators.
std::vector<std::string> SearchPaths() {
    std::vector<std::string> out;
    for (std::string p : engine::FileUtils::getInstance()->searchPaths()) {
        while (!p.empty() && p.back() == '/') p.pop_back();
        out.push_back(p);
    }
    return out;
}

class LaunchTest : public ShellTest {
protected:
    void Launch() {
        app_ = std::make_unique<KVApplication>();
        ASSERT_TRUE(app_->didFinishLaunching());
    }
    void ReachHomePage() {
        Launch();
        ASSERT_GE(StepUntil([&] { return AtHomePage(); }, 400), 0);
    }
    bool AtHomePage() {
        engine::Director* d = engine::Director::get();
        return scenes()->current_scene_id() == kSceneHomePage && !d->isInTransition() &&
               d->runningScene() == scenes()->current_scene() && !scenes()->IsSwitching();
    }
    void TearDown() override {
        app_.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<KVApplication> app_;
};

TEST_F(LaunchTest, SplashForOneSecondThenTheAdRequestTablesAndTheLoadingSceneWithoutFade) {
    const std::vector<std::string> before = SearchPaths();
    Launch();
    h().step();
    engine::RefPtr<engine::Scene> splash(engine::Director::get()->runningScene());
    ASSERT_TRUE(splash);
    EXPECT_EQ(dynamic_cast<KVSceneWorld*>(splash.get()), nullptr);
    ASSERT_EQ(splash->childrenCount(), 1u);
    auto* panel = dynamic_cast<engine::ui::Panel*>(splash->children()[0]);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->backgroundColor(), engine::Color3B(130, 216, 208));
    EXPECT_EQ(panel->getContentSize(), engine::Size(640, 960));
    EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(panel->getPosition(), engine::Vec2(320, 480));

    std::vector<std::string> paths = before;
    paths.push_back("ui/bg640x1136");
    EXPECT_EQ(SearchPaths(), paths);

    // The splash stays for the second: no request, no table, no scene of the game.
    h().step(59);
    EXPECT_FALSE(h().logs().contains("ShowHomePageFullAD"));
    EXPECT_TRUE(KVStaticUITbl::SharedStaticUITbl()->static_ui_tbl().empty());
    EXPECT_EQ(scenes()->current_scene(), nullptr);
    EXPECT_EQ(engine::Director::get()->runningScene(), splash.get());

    h().step();  // 1.0 s
    EXPECT_EQ(h().logs().count("----------ShowHomePageFullAD isHaved = false"), 1u);
    EXPECT_EQ(KVStaticUITbl::SharedStaticUITbl()->static_ui_tbl().size(), 11u);
    EXPECT_NE(GlobalSchedule::instance(), nullptr);
    EXPECT_EQ(engine::Director::get()->animationInterval(), 1.0 / 60.0);
    paths.push_back("ui");
    paths.push_back("data");
    EXPECT_EQ(SearchPaths(), paths);
    EXPECT_EQ(scenes()->current_scene_id(), kSceneLoading);

    // The loading scene takes the splash's place at once, with no fade.
    h().step();
    EXPECT_FALSE(engine::Director::get()->isInTransition());
    EXPECT_EQ(engine::Director::get()->runningScene(), scenes()->current_scene());
    EXPECT_EQ(engine::Director::get()->sceneDepth(), 1u);
    EXPECT_EQ(splash->refCount(), 1);  // only this test holds it now
    EXPECT_FALSE(splash->isRunning());
}

TEST_F(LaunchTest, LoadingBuildsTheLayoutsAndReachesTheHomePage) {
    ReachHomePage();
    for (int id = 2; id <= 11; ++id) {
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
    for (const std::string& line : h().logs().lines()) EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;
}

}  // namespace
