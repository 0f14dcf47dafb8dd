/*
 * Plays the gift box sequence of the menu frame on a simulated clock and checks what is visible,
 * touchable and audible at chosen moments. EnterAndPick() opens a gift, waits for the boxes and
 * touches one; each test then advances time to just before and just after a change. A game
 * resource id with a picture leads to a reveal that waits for a touch and then runs the exit
 * callback, while id 0 leads to an empty box that closes by itself. The callback only counts in
 * exits_, so both a missing and a doubled call show up.
 */
#include "MenusTestSupport.h"
#include "engine/anim/Armature.h"

namespace {

constexpr int kWonLook = 3;  // a game-resource row with a sprite-frame picture

class GiftBoxTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        Go(&KVSceneManager::GoToGameScreen);
        // The pass screen's root is hidden so that it doesn't take the touches meant for the
        // boxes.
        layouts()->GetLayout(kLayoutGamePass)->ui()->setVisible(false);
        audio_->clearRecords();
    }
    // Opens a gift and touches box k once the boxes hop.
    void EnterAndPick(int gameResId, int k = 1) {
        // The callback holds this fixture and adds to exits_, which isn't reset between gifts in
        // the same test.
        Frame()->EnterGift(gameResId, [this] { ++exits_; });
        h().advance(2.6f);
        ASSERT_TRUE(Box(k)->isVisible());
        ASSERT_TRUE(Box(k)->isEnabled());
        TouchBegin(Box(k));
    }
    // The frame between down and up lets the press be handled on its own, since boxes and look
    // react to the touch and not to the release. Times counted after this call are thus one frame
    // behind the touch.
    void TouchBegin(engine::Node* n) {
        h().touchDown(1, Centre(n));
        h().step();
        h().touchUp(1, Centre(n));
    }
    engine::ui::Widget* Box(int k) { return Frame()->gift_box(k).widget(); }
    engine::ui::Widget* Skin() { return Frame()->gift_skin().widget(); }
    engine::ui::Widget* Board() { return Frame()->gift_bg().widget(); }
    bool PanelShown() { return Frame()->gift_panel()->isVisible(); }
    int exits_ = 0;
};

// Times from the touch on a box; the box opens 0.5 s after it.
TEST_F(GiftBoxTest, AWonGiftRevealsItsLookAndStaysOpenUntilTouched) {
    EnterAndPick(kWonLook);
    EXPECT_FALSE(Box(0)->isEnabled());
    EXPECT_FALSE(Box(2)->isEnabled());
    // Moments are absolute times since the touch; the loop advances by the difference to the
    // previous row, so rows must be in rising order.
    struct Row {
        float at;
        bool choose, getGrown, skinShown, skinEnabled;
    };
    const Row rows[] = {
        {0.4f, true, false, false, false},  // sliding to the halo
        {1.2f, true, false, false, false},  // 0.7 s after opening
        {1.3f, false, true, false, false},  // words swap 0.75 s after opening
        {2.45f, false, true, false, false},
        {2.55f, false, true, true, false},  // the reveal, 2.0 s after opening
        {3.45f, false, true, true, false},  // still growing
        {3.6f, false, true, true, true},    // touchable 3.0 s after opening
        {10.0f, false, true, true, true},
    };
    float now = 0;
    for (const Row& r : rows) {
        h().advance(r.at - now);
        now = r.at;
        EXPECT_EQ(Frame()->gift_words_choose()->isVisible(), r.choose) << r.at;
        // The words may already be visible while their scale is still zero, so visibility alone
        // wouldn't prove that they have begun to grow.
        EXPECT_EQ(Frame()->gift_words_get()->isVisible() && Frame()->gift_words_get()->getScaleX() > 0, r.getGrown) << r.at;
        EXPECT_EQ(Skin()->isVisible(), r.skinShown) << r.at;
        EXPECT_EQ(Skin()->isEnabled(), r.skinEnabled) << r.at;
        EXPECT_TRUE(PanelShown()) << r.at;
    }
    EXPECT_FALSE(Frame()->gift_words_empty()->isVisible());
    EXPECT_EQ(exits_, 0);
    const std::vector<int> effects = Played();
    for (int id : {kAudioGiftOpen, kAudioGiftGet, kAudioRoleHaHa}) {
        EXPECT_NE(std::find(effects.begin(), effects.end(), id), effects.end()) << id;
    }
    // The shrink ends between 0.3 and 0.5 s after this touch; the callback and the hiding of the
    // panel come with its end.
    TouchBegin(Skin());
    h().advance(0.3f);
    EXPECT_EQ(exits_, 0);  // still shrinking
    h().advance(0.2f);
    EXPECT_EQ(exits_, 1);
    EXPECT_FALSE(PanelShown());
}

TEST_F(GiftBoxTest, AnEmptyGiftClosesByItselfWithoutTheExitCallback) {
    EnterAndPick(0);
    h().advance(2.95f);
    // 0.05 s before the closing starts, the board is still at full size. The next step crosses 3.0
    // s and ends at 3.05 s, where the shrink has begun but the panel is still up.
    EXPECT_FLOAT_EQ(Board()->getScaleX(), 1.0f);  // not yet closing
    EXPECT_TRUE(Frame()->gift_words_empty()->isVisible());
    h().advance(0.1f);                           // 3.0 s after the touch
    EXPECT_LT(Board()->getScaleY(), 1.0f);
    EXPECT_TRUE(PanelShown());
    h().advance(0.35f);
    EXPECT_FALSE(PanelShown());  // 0.38 s later
    EXPECT_EQ(exits_, 0);
    const std::vector<int> effects = Played();
    EXPECT_NE(std::find(effects.begin(), effects.end(), kAudioGiftEmpty), effects.end());
    EXPECT_NE(std::find(effects.begin(), effects.end(), kAudioRoleNotFulfil), effects.end());
}

TEST_F(GiftBoxTest, OnceABoxIsTouchedNoBoxReactsAgain) {
    EnterAndPick(0, 0);
    // Taken before the second touch, so a slide towards the halo would show as a changed position.
    const engine::Vec2 other = Box(2)->getPosition();
    h().advance(0.1f);
    TouchBegin(Box(2));
    h().advance(0.5f);
    EXPECT_EQ(Box(2)->getPosition(), other);  // it never slid to the halo
    EXPECT_FALSE(Box(2)->isVisible());
}

TEST_F(GiftBoxTest, TheWonLookIsScaledToFitThreeHundredPoints) {
    // The longer side is brought to 300 points: 600 x 300 gives 300 / 600 = 0.5, and 150 x 100
    // gives 300 / 150 = 2, so small pictures are enlarged too.
    const struct {
        float w, h, scale;
    } rows[] = {{600, 300, 0.5f}, {150, 100, 2.0f}, {300, 300, 1.0f}};
    for (const auto& r : rows) {
        EnterAndPick(kWonLook);
        h().advance(2.45f);  // just before the reveal
        // The size has to be forced before the reveal at 2.5 s, when the look starts to grow. The
        // 1.2 s below then end at 3.65 s, past the 3.5 s at which it becomes touchable.
        Skin()->setCustomSizeEnabled(true);
        Skin()->setContentSize(engine::Size(r.w, r.h));
        h().advance(1.2f);
        EXPECT_NEAR(Skin()->getScaleX(), r.scale, 1e-4) << r.w << "x" << r.h;
        EXPECT_EQ(Skin()->getPosition(), Frame()->gift_skin().initial_pos());
        TouchBegin(Skin());
        // Lets the gift close fully before the next row opens one in the same frame.
        h().advance(0.5f);
    }
    EXPECT_EQ(exits_, 3);
}

TEST_F(GiftBoxTest, ATouchWhileShrinkingRestartsItAndTheCallbackRunsOnce) {
    EnterAndPick(kWonLook);
    h().advance(3.7f);
    TouchBegin(Skin());
    // The second touch comes 0.2 s into the shrink. At 0.45 s after the first touch the gift is
    // still open, and at about 0.45 s after the second it has closed.
    h().advance(0.2f);
    TouchBegin(Skin());
    h().advance(0.25f);  // past the first shrink's end
    EXPECT_EQ(exits_, 0);
    EXPECT_TRUE(PanelShown());
    h().advance(0.2f);
    EXPECT_EQ(exits_, 1);
    h().advance(1.0f);
    EXPECT_EQ(exits_, 1);
}

TEST_F(GiftBoxTest, TheBoardStandsOneHundredBelowItsPlaceAndTheGiftSpotFollowsTheIconAd) {
    // No exit callback is needed here, and the board's place is checked at once, without a frame
    // in between.
    Frame()->EnterGift(0, nullptr);
    EXPECT_EQ(Board()->getPosition(), Frame()->gift_bg().initial_pos() - engine::Vec2(0, 100));
    // The host has no icon ad: Open hides the spot.
    Frame()->ShowGiftBtn();
    // The spot is shown first, so that its being hidden afterwards is the work of Open.
    Frame()->Open();
    EXPECT_FALSE(Frame()->gift()->isVisible());
    // Entering the frame hides the panel.
    Frame()->RefreshData();
    EXPECT_FALSE(PanelShown());
}

TEST_F(GiftBoxTest, AMissingLookKeepsThePictureAndNamesTheFrameSource) {
    engine::ui::ImageView* skin = Frame()->gift_skin().img_widget();
    // An id without a row must leave this file name untouched, so it is read before the call.
    const std::string before = skin->textureFile();
    Frame()->EnterGift(99999, nullptr);
    EXPECT_EQ(skin->textureFile(), before);
    EXPECT_TRUE(h().logs().contains("Classes/KVScene/KVMenu/KVMenuFrameScreen function:EnterGift"));
}

}  // namespace
