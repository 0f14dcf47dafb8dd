/*
 * Drives the message box on the home page and checks which callback runs, when the box leaves and
 * where it stands. The fixture enters the home page and clears the audio records; callbacks made
 * by Note append their names to ran_, so the order and number of runs compare as a list. A table
 * pairs each way of showing the box with the callback its back key runs. A press only starts a
 * bounce, so the tests advance time before they expect a callback.
 */
#include <functional>

#include "MenusTestSupport.h"

namespace {

class MessageBoxTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        Go(&KVSceneManager::GoToHomePageScreen);
        audio_->clearRecords();
    }
    // Records which callback ran, in order.
    KVMessageBoxScreen::Callback Note(const std::string& what) {
        // The closure keeps a pointer to the fixture, so it may run only while the test lives.
        return [this, what] { ran_.push_back(what); };
    }
    engine::Vec2 BoxPos() { return Box()->img_bg().widget()->getPosition(); }
    std::vector<std::string> ran_;
};

using Show = std::function<void(KVMessageBoxScreen*, KVMessageBoxScreen::Callback, KVMessageBoxScreen::Callback)>;
struct Variant {
    const char* name;
    Show show;
    const char* byDefault;  // the callback the back key runs
};
// The order matters: the offers sit at 2 to 4, and the button test matches its rows to this table
// by index. The ok entry drops the second callback.
const Variant kVariants[] = {
    {"ok", [](KVMessageBoxScreen* b, auto ok, auto) { b->ShowMsgWithOk("ok", ok, false, false); }, "ok"},
    {"yes/no", [](KVMessageBoxScreen* b, auto ok, auto no) { b->ShowMsgWithYN("yn", ok, no); }, "cancel"},
    {"video", [](KVMessageBoxScreen* b, auto ok, auto no) { b->ShowVideoMsg("v", ok, no); }, "cancel"},
    {"mini-game", [](KVMessageBoxScreen* b, auto ok, auto no) { b->ShowMiniGameMsg("m", ok, no); }, "cancel"},
    {"rate", [](KVMessageBoxScreen* b, auto ok, auto no) { b->ShowRateMsg("r", ok, no); }, "cancel"},
};

TEST_F(MessageBoxTest, TheBackKeyPressesEachVariantsDefaultButtonBeforeTheButtonsBounceIn) {
    for (const Variant& v : kVariants) {
        ran_.clear();
        v.show(Box(), Note("ok"), Note("cancel"));
        h().step(3);  // well inside the 0.2 s before the buttons bounce in
        ASSERT_TRUE(Box()->IsShowMsg()) << v.name;
        h().back();
        h().step();
        EXPECT_TRUE(ran_.empty()) << v.name;  // it bounces away first
        EXPECT_TRUE(Box()->IsShowMsg()) << v.name;
        // One frame and 0.4 s after the key the bounce must be over; the callback runs and the box
        // goes only then.
        h().advance(0.4f);
        EXPECT_EQ(ran_, (std::vector<std::string>{v.byDefault})) << v.name;
        EXPECT_FALSE(Box()->IsShowMsg()) << v.name;
    }
}

TEST_F(MessageBoxTest, EachVariantShowsItsOwnButtonsAndTheOffersPulse) {
    const struct {
        const char* name;
        std::vector<engine::Node*> shown;
    } rows[] = {
        {"ok", {Box()->btn_ok()}},
        {"yes/no", {Box()->btn_yes(), Box()->btn_no()}},
        {"video", {Box()->btn_free(), Box()->img_free_close()}},
        {"mini-game", {Box()->btn_win(), Box()->img_free_close()}},
        {"rate", {Box()->btn_rate(), Box()->img_free_close(), Box()->img_rate_star()}},
    };
    const std::vector<engine::Node*> all{Box()->btn_ok(),  Box()->btn_yes(),        Box()->btn_no(),
                                         Box()->btn_free(), Box()->img_free_close(), Box()->btn_rate(),
                                         Box()->img_rate_star(), Box()->btn_win()};
    // The index i picks the same variant from both tables, so a new one goes into both at the same
    // place.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        kVariants[i].show(Box(), nullptr, nullptr);
        h().advance(1.5f);  // appeared: 0.2 s + 0.7 s
        for (engine::Node* n : all) {
            const bool want = std::find(rows[i].shown.begin(), rows[i].shown.end(), n) != rows[i].shown.end();
            EXPECT_EQ(n->isVisible(), want) << rows[i].name << " " << n->getName();
        }
        // front() is the button itself, so it has to stay first in its list. At 1.5 s the
        // appearing is over, and an action still running is the pulse.
        const bool offer = i >= 2;
        EXPECT_EQ(rows[i].shown.front()->numberOfRunningActions() > 0, offer) << rows[i].name;
        Box()->HideMsg();
    }
    EXPECT_EQ(Box()->text(), "r");
}

TEST_F(MessageBoxTest, ASecondPressRestartsTheBounceAndOnlyTheLastCallbackRuns) {
    Box()->ShowMsgWithYN("?", Note("yes"), Note("no"));
    h().advance(1.2f);
    Release(Box()->btn_yes());
    h().advance(0.2f);
    h().back();  // no, while the box bounces away
    h().step();
    h().advance(0.25f);  // past the first bounce's end
    EXPECT_TRUE(ran_.empty());
    EXPECT_TRUE(Box()->IsShowMsg());
    // Seen from the second press, 0.27 s was too early and 0.47 s is enough. The first press was
    // already 0.48 s old at the empty check, so its callback had been dropped.
    h().advance(0.2f);
    EXPECT_EQ(ran_, (std::vector<std::string>{"no"}));
    EXPECT_FALSE(Box()->IsShowMsg());
    // Every show and every press clicks once.
    const std::vector<int> clicks = Played();
    // One show, the yes button and the back key make three.
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), static_cast<int>(kAudioClick)), 3);
}

TEST_F(MessageBoxTest, TheBoxStaysLiftedForTheOffersAndAnOkMessagePutsItBack) {
    const engine::Vec2 home = Box()->img_bg().initial_pos();
    Box()->ShowMsgWithYN("?", nullptr, nullptr);
    EXPECT_EQ(BoxPos(), home);  // no native ad at the host
    Box()->RefreshLayoutForAd();  // as with one
    engine::ui::Layout* ad = Box()->layout_ad();
    // Half the ad's height, a gap of 40 and half the box's height above the ad's position: with
    // the ad at 200 and a box 400 high this gives 200 + 150 + 200 + 40 = 590.
    const float lifted = ad->getPositionY() + 300 * 0.5f + Box()->img_bg().widget()->getContentSize().height * 0.5f + 40;
    EXPECT_FLOAT_EQ(BoxPos().y, lifted);
    EXPECT_EQ(ad->getContentSize(), engine::Size(500, 300));
    for (const Variant& v : {kVariants[2], kVariants[3], kVariants[4]}) {
        v.show(Box(), nullptr, nullptr);
        EXPECT_FLOAT_EQ(BoxPos().y, lifted) << v.name;
    }
    Box()->ShowMsgWithOk("ok", nullptr, false, false);
    EXPECT_EQ(BoxPos(), home);
}

TEST_F(MessageBoxTest, ANativeAdWithThePopAdFlagShowsOnlyWhenItMayShowWithAPop) {
    const struct {
        bool pop, have, withPop, shown;
    } rows[] = {
        {false, false, false, false}, {false, true, false, true}, {false, true, true, true},
        {true, false, true, false},   {true, true, false, false}, {true, true, true, true},
    };
    // The rows amount to: an ad must be there, and if the pop flag is set it must also be allowed
    // with a pop.
    for (const auto& r : rows) {
        EXPECT_EQ(KVMessageBoxScreen::WantsNativeAd(r.pop, r.have, r.withPop), r.shown)
            << r.pop << r.have << r.withPop;
    }
}

TEST_F(MessageBoxTest, ASceneEntryHidesTheBoxWithoutItsCallbacks) {
    Box()->ShowMsgWithYN("?", Note("yes"), Note("no"));
    h().advance(0.5f);
    Release(Box()->btn_yes());  // bouncing away when the scene changes
    Go(&KVSceneManager::GoToLevelSelectScreen);
    h().advance(1.0f);
    EXPECT_FALSE(Box()->IsShowMsg());
    Box()->ShowVideoMsg("v", Note("video"), Note("close"));
    Go(&KVSceneManager::GoToHomePageScreen);
    h().advance(1.0f);
    EXPECT_FALSE(Box()->IsShowMsg());
    // ran_ is not cleared between the two scene changes, so this covers the pressed box and the
    // untouched one.
    EXPECT_TRUE(ran_.empty()) << ran_.size();
}

TEST_F(MessageBoxTest, AnOkAfterAYesNoQuestionCannotRunTheKeptNo) {
    Box()->ShowMsgWithYN("?", Note("yes"), Note("no"));
    Box()->ShowMsgWithOk("done", Note("ok"), false, false);
    // Without a no of its own the ok message must answer with ok; a callback left from the
    // question would show up as "no".
    Box()->HandleDefaultBtn();
    h().advance(0.5f);
    EXPECT_EQ(ran_, (std::vector<std::string>{"ok"}));
}

}  // namespace
