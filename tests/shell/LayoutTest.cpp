/*
 * Tests when a layout's logic makes its enter and exit calls, how the manager builds, keeps and
 * clears layouts, and how a widget holder remembers a position. RecordingLogic writes its calls
 * into the shared journal_ as identifier, name and frame, such as 3:Open@12, and the tests step
 * the engine and then read the entries back. The logic tests need a world scene, because delayed
 * calls run on it; the manager tests need the loaded tables, because a layout's file name comes
 * from them.
 */
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVPlay/KVSnapshot.h"
#include "KVScene/KVWidget.h"
#include "ShellTestSupport.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {

class LayoutLogicTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // An empty world scene for the delayed calls.
        scenes()->Begin();
        // Ending with no layout opened still puts a scene in place; without one the delayed calls
        // would be dropped.
        scenes()->End();
        h().step();
    }
    RecordingLogic* Logic(float in, float out) {
        auto* logic = new RecordingLogic(kLayoutHomePage, journal_);
        // Nothing in the test owns the logic: once the pool has drained, the pending calls alone
        // keep it alive.
        logic->autorelease();
        logic->set_durations(in, out);
        return logic;
    }
    long Frame() const { return static_cast<long>(engine::Director::getInstance()->frameCount()); }
};

TEST_F(LayoutLogicTest, EnterRefreshesAtOnceAndOpensAtLeastTwoStepsLater) {
    RecordingLogic* logic = Logic(0, 0);
    const long n = Frame();
    logic->Enter(nullptr, KVLayoutLogic::Selector(nullptr));
    EXPECT_EQ(Entries(*journal_, "RefreshData").size(), 1u);  // before Enter returns
    h().step(4);
    EXPECT_EQ(FrameOf(*journal_, "3:RefreshData"), n);
    // Even a duration of 0 takes two steps, so Open is not seen on the frame of Enter.
    EXPECT_EQ(FrameOf(*journal_, "3:Open"), n + 2);
    EXPECT_TRUE(Entries(*journal_, "Close").empty());
}

TEST_F(LayoutLogicTest, DurationsAndCallbacks) {
    struct Case {
        const char* what;
        float in, out;
        bool enter;          // Enter (else Exit)
        bool target, selector;
        std::vector<std::string> journal;  // without frames
    };
    // A negative duration drops Open or Close but not the callback, and a callback needs both a
    // target and a selector. The frame numbers are left out because the order is what counts here.
    const Case cases[] = {
        {"enter, callback after Open", 0, 0, true, true, true, {"RefreshData", "Open", "Callback"}},
        {"negative in: no Open, the callback without waiting", -1, 0, true, true, true, {"RefreshData", "Callback"}},
        {"enter without selector", 0, 0, true, true, false, {"RefreshData", "Open"}},
        {"exit, callback after Close", 0, 0, false, true, true, {"Close", "Callback"}},
        {"negative out: no Close", 0, -1, false, true, true, {"Callback"}},
        {"exit without target", 0, 0, false, false, true, {"Close"}},
    };
    for (const Case& c : cases) {
        journal_->clear();
        RecordingLogic* logic = Logic(c.in, c.out);
        engine::Ref* target = c.target ? logic : nullptr;
        KVLayoutLogic::Selector sel =
            c.selector ? static_cast<KVLayoutLogic::Selector>(&RecordingLogic::Callback) : nullptr;
        if (c.enter) {
            logic->Enter(target, sel);
        } else {
            logic->Exit(target, sel);
        }
        h().step(5);
        std::vector<std::string> names;
        // Cuts the name out of an entry: in 3:Open@12 the @ is at 6, so four characters are taken
        // from position 2. This relies on an identifier of one digit.
        for (const std::string& e : *journal_) names.push_back(e.substr(2, e.find('@') - 2));
        // The calls held the logic alive; it goes once they have run.
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "~") << c.what;
        names.pop_back();
        EXPECT_EQ(names, c.journal) << c.what;
    }
}

TEST_F(LayoutLogicTest, EnterWithoutCallbackClearsAnEarlierOne) {
    RecordingLogic* logic = Logic(0, 0);
    logic->Enter(logic, &RecordingLogic::Callback);
    EXPECT_EQ(logic->enter_target(), logic);
    // The second Enter stores an empty target and selector over the first ones. The first delayed
    // open is not cancelled, though, so Open is recorded twice below while Callback is not
    // recorded.
    logic->Enter(nullptr, KVLayoutLogic::Selector(nullptr));
    EXPECT_EQ(logic->enter_target(), nullptr);
    h().step(5);
    EXPECT_TRUE(Entries(*journal_, "Callback").empty());
    EXPECT_EQ(Entries(*journal_, "Open").size(), 2u);
}

TEST_F(LayoutLogicTest, DelayedCallsWithoutAWorldSceneDoNothing) {
    scenes()->Clear();
    RecordingLogic* logic = Logic(0, 0);
    logic->DelayTimeFunc(0, logic, &RecordingLogic::Callback);
    // No expectation follows this call: it is enough that it returns.
    logic->OpenWidgetTouchEventDispatcher(nullptr);
    h().step(3);
    EXPECT_TRUE(Entries(*journal_, "Callback").empty());
}

class LayoutManagerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LoadShellTables();
    }
};

TEST_F(LayoutManagerTest, BuildsOnceAndKeepsTheLayout) {
    UseRecordingLogics();
    EXPECT_EQ(layouts()->GetLayout(kLayoutHomePage), nullptr);
    EXPECT_TRUE(layouts()->layouts().empty());  // a lookup builds nothing
    KVLayout* first = layouts()->AddLayout(kLayoutHomePage);
    ASSERT_NE(first, nullptr);
    h().step();  // past the pool's drain: the manager's reference is the one left
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(layouts()->AddLayout(kLayoutHomePage), first);
    EXPECT_EQ(layouts()->GetLayout(kLayoutHomePage), first);
    EXPECT_EQ(Entries(*journal_, "InitUI").size(), 1u);
    EXPECT_EQ(first->zorder(), 3);
    EXPECT_EQ(first->layout_id(), kLayoutHomePage);
    ASSERT_NE(first->ui(), nullptr);
    EXPECT_EQ(first->ui()->getName(), "root");
}

TEST_F(LayoutManagerTest, DrawOrdersAndLogicClasses) {
    // Indexed by identifier: the loading layout, 2, has 1001 and the message box, 10, has 1000, so
    // the loading screen is drawn above a message.
    const int orders[] = {0, 3, 1001, 3, 3, 2, 3, 7, 8, 8, 1000, 7, 0};
    for (int id = 0; id <= 12; ++id) EXPECT_EQ(KVLayout::DrawOrder(static_cast<ELayoutId>(id)), orders[id]) << id;
    KVLayout* box = layouts()->AddLayout(kLayoutMessageBox);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->logic_cast<KVMessageBoxScreen>(), nullptr);
    EXPECT_EQ(box->logic_cast<KVSnapshot>(), nullptr);
    EXPECT_EQ(box->logic()->id(), kLayoutMessageBox);
}

TEST_F(LayoutManagerTest, FailuresAreLoggedAndNothingIsKept) {
    KVStaticUITbl::SharedStaticUITbl()->Clear();  // no row: no file
    EXPECT_EQ(layouts()->AddLayout(kLayoutHomePage), nullptr);
    EXPECT_EQ(h().logs().count("Assert failed: uiLayout is null !"), 2u);
    EXPECT_TRUE(h().logs().contains("Classes/KVScene/KVLayoutManager function:GetLayerFilePath"));
    EXPECT_EQ(layouts()->GetLayout(kLayoutHomePage), nullptr);
    EXPECT_EQ(KVLayoutManager::GetLayerFilePath(kLayoutHomePage), "");

    // The row comes back: a later call tries again.
    ASSERT_TRUE(KVConfigManager::SharedConfigManager()->LoadConfig());
    EXPECT_EQ(KVLayoutManager::GetLayerFilePath(kLayoutHomePage), "layout_home.json");
    EXPECT_NE(layouts()->AddLayout(kLayoutHomePage), nullptr);

    // A layout without a logic class.
    KVLayout::set_logic_factory([](ELayoutId) -> KVLayoutLogic* { return nullptr; });
    h().logs().clear();
    // Uses a layout that is not built yet, since the home page would be returned without asking
    // the factory, which is static and stays replaced for later layouts too.
    EXPECT_EQ(layouts()->AddLayout(kLayoutLoading), nullptr);
    EXPECT_TRUE(h().logs().contains("Assert failed: logic is null !"));
    EXPECT_FALSE(layouts()->ExsitLayout(kLayoutLoading));
}

TEST_F(LayoutManagerTest, ClearDisposesAndReleasesInIdentifierOrder) {
    UseRecordingLogics();
    // Built as 10, 2, 3, 5, so the order of the clearing cannot come from the order of building.
    for (ELayoutId id : {kLayoutMessageBox, kLayoutLoading, kLayoutHomePage, kLayoutGameBackground}) {
        ASSERT_NE(layouts()->AddLayout(id), nullptr);
    }
    // Drains the pool, so that the manager holds the last references and each logic is destroyed
    // within Clear, before the next one is disposed of.
    h().step();
    journal_->clear();
    layouts()->Clear();
    std::vector<std::string> names;
    for (const std::string& e : *journal_) names.push_back(e.substr(0, e.find('@')));
    const std::vector<std::string> expected = {"2:Dispose", "2:~", "3:Dispose", "3:~",
                                               "5:Dispose", "5:~", "10:Dispose", "10:~"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(layouts()->layouts().empty());
}

TEST(KVWidgetTest, RemembersThePositionOnlyWhenAsked) {
    // Declared before the holder, so that the engine is still there when the holder is destroyed.
    engine::testing::Harness harness;
    KVWidget holder;
    EXPECT_EQ(holder.widget(), nullptr);
    EXPECT_EQ(holder.img_widget(), nullptr);
    holder.GoInitialPos();  // nothing held: nothing happens

    engine::ui::ImageView* image = engine::ui::ImageView::create();
    image->setPosition(10, 20);
    holder.set_widget(image, true);
    EXPECT_EQ(holder.initial_pos(), engine::Vec2(10, 20));
    EXPECT_EQ(holder.img_widget(), image);

    engine::ui::Panel* panel = engine::ui::Panel::create();
    panel->setPosition(70, 80);
    holder.set_widget(panel, false);
    // The false left the remembered position of the image in place, so GoInitialPos below moves
    // the panel to it.
    EXPECT_EQ(holder.initial_pos(), engine::Vec2(10, 20));
    EXPECT_EQ(holder.img_widget(), nullptr);  // not an image view
    holder.GoInitialPos();
    EXPECT_EQ(panel->getPosition(), engine::Vec2(10, 20));
    holder.set_initial_pos(engine::Vec2(1, 2));
    holder.GoInitialPos();
    EXPECT_EQ(panel->getPosition(), engine::Vec2(1, 2));
}

}  // namespace
