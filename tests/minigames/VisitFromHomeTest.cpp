// The whole visit from the home page, drawn: until the home page's mini-game button is wired,
// the test enters the module the way that button does. With VELMORA_SHOT_DIR set it writes a
// screenshot of each screen there.
#include <cstdlib>

#include "../shell/ShellTestSupport.h"
#include "KVApplication.h"
#include "Minigames/MiniBaseLayer.h"
#include "Minigames/MiniGamePreview.h"
#include "Minigames/MiniLoadingLayer.h"
#include "Minigames/MiniGame.h"
#include "engine/ui/ScrollView.h"

namespace {

// Runs the real application instead of a single layer, so scene switching, loading, drawing and
// touches are tested together. The tests find the screen on show by its type rather than keeping
// pointers to it.
class VisitFromHomeTest : public ShellTest {
protected:
    void SetUp() override {
        // The resource folder and the wish for a drawing context are set before the base SetUp
        // runs, so that it can act on them.
        resource_root_ = GAME_RESOURCES;
        wants_context_ = true;
        ShellTest::SetUp();
    }
    void TearDown() override {
        // The application goes first, while the engine set up by the base class still exists for
        // its destructor to use.
        app_.reset();
        ShellTest::TearDown();
    }
    // Returns the first direct child of the running scene that is a T or derives from it, and null
    // when there is no scene or no such child. That makes it usable as a wait condition too.
    template <class T>
    T* top() {
        engine::Scene* s = engine::Director::getInstance()->runningScene();
        if (!s) return nullptr;
        for (engine::Node* c : s->children())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    void Shot(const std::string& name) {
        shots_.push_back(name);
        const char* dir = std::getenv("VELMORA_SHOT_DIR");
        // An unset or empty variable means no pictures; the test then runs the same steps and
        // still notes the name.
        if (!dir || !*dir) return;
        EXPECT_TRUE(engine::Director::getInstance()->captureScreen(std::string(dir) + "/" + name + ".png")) << name;
    }
    // Gives the world place of the node's anchor point, which is its middle when the anchor is
    // centred. The node must have a parent.
    engine::Vec2 Centre(engine::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    engine::Node* Find(engine::Node* root, const std::string& name) {
        return root ? root->findDescendantByName(name) : nullptr;
    }
    // True once the scene manager and the director agree on the home page and neither is in the
    // middle of a switch. Acting earlier could reach a scene that is still being replaced.
    bool AtHomePage() {
        engine::Director* d = engine::Director::getInstance();
        return scenes()->current_scene() && scenes()->current_scene_id() == kSceneHomePage && !d->isInTransition() &&
               d->runningScene() == scenes()->current_scene() && !scenes()->IsSwitching();
    }
    std::unique_ptr<KVApplication> app_;
    std::vector<std::string> shots_;
};

TEST_F(VisitFromHomeTest, LoadingListEachPreviewAndTheClose) {
    if (!h().hasRenderer()) GTEST_SKIP() << "no GL context";
    app_ = std::make_unique<KVApplication>();
    ASSERT_TRUE(app_->didFinishLaunching());
    ASSERT_GE(StepUntil([&] { return AtHomePage(); }, 400), 0);
    h().advance(0.6f);
    Shot("mini_0_home");
    KVSceneWorld* home = scenes()->current_scene();

    int wins = 0, others = 0;
    // The first callback counts wins and the second the other ways of leaving. Nothing is played
    // here, so closing the list must end with 0 and 1.
    scenes()->EnterMiniGame([&] { ++wins; }, [&] { ++others; });
    h().step(2);
    ASSERT_NE(top<MiniLoadingLayer>(), nullptr);
    // The home scene is covered, not destroyed: the same pointer is expected to be running again
    // at the end.
    EXPECT_FALSE(home->isRunning());
    Shot("mini_1_loading");
    const engine::Color4B loadingPixel = h().pixel(engine::Vec2(20, 20));

    ASSERT_GE(StepUntil([&] { return top<MiniGame>() != nullptr; }, 240), 0);
    h().step(2);
    MiniGame* list = top<MiniGame>();
    Shot("mini_2_list");
    auto* view = dynamic_cast<engine::ui::ListView*>(Find(list, "ListView_Items"));
    ASSERT_NE(view, nullptr);
    std::vector<engine::Vec2> items;
    // The pictures are tagged from 0 by game index. Their places are worked out once and reused
    // for the taps after each return to the list.
    for (int tag = 0; tag < _miniGameCounts; ++tag) items.push_back(Centre(view->items()[0]->getChildByTag(tag)));
    // The list's pictures are drawn where their touches land.
    const engine::Color4B bg = h().pixel(engine::Vec2(320, 200));
    for (const engine::Vec2& p : items) {
        const engine::Color4B c = h().pixel(p);
        // One differing colour channel is enough to show that something other than the background
        // is drawn at the point.
        EXPECT_TRUE(c.r != bg.r || c.g != bg.g || c.b != bg.b) << p.x << "," << p.y;
    }
    (void)loadingPixel;

    for (int index = 0; index < _miniGameCounts; ++index) {
        h().tap(items[index]);
        h().step(2);
        MiniGamePreview* preview = top<MiniGamePreview>();
        ASSERT_NE(preview, nullptr) << index;
        EXPECT_EQ(preview->getGameIndex(), index);
        Shot("mini_3_preview_" + std::to_string(index));
        h().back();
        h().step(2);
        ASSERT_NE(top<MiniGame>(), nullptr) << index;
        // The list and its view are looked up again after going back, so the loop does not rely on
        // the earlier objects having survived the preview.
        list = top<MiniGame>();
        view = dynamic_cast<engine::ui::ListView*>(Find(list, "ListView_Items"));
    }
    h().tap(Centre(Find(list, "Button_Close")));
    h().step(3);
    EXPECT_EQ(engine::Director::getInstance()->runningScene(), home);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(others, 1);
    h().advance(1.0f);
    Shot("mini_4_home_again");
    // Engine assertions are written to the log and do not stop the run, so the log of the whole
    // visit is searched for them.
    for (const std::string& line : h().logs().lines()) EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;
}

}  // namespace
