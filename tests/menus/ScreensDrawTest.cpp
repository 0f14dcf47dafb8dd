/*
 * Draws message boxes, the unfolded menu frame and the gift screen with a real renderer and checks
 * single pixels of the result. Drawing stays off while time advances, and Shot turns it on for one
 * frame, so a pixel check has to follow a Shot taken in the state it is about. Points are given as
 * fractions of a widget and turned into world points. Where there is no renderer the tests are
 * skipped.
 */
#include <cstdlib>

#include "MenusTestSupport.h"

namespace {

// Drawn screens the play flow reaches only through screens still to come (the unlock
// prompts, the pass screen): each is set up through the screens' own operations and drawn.
// With VELMORA_SCREENSHOTS naming a folder, the frames are also written there as PNGs.
class ScreensDrawTest : public MenusTest {
protected:
    void SetUp() override {
        // Raised ahead of the base set-up, as MenusTest does with resource_root_, because the
        // pixel checks need a renderer.
        wants_context_ = true;
        MenusTest::SetUp();
        h().setDrawing(false);  // frames are drawn only where a shot is taken
    }
    void Shot(const std::string& name) {
        // The step both advances the screen by a frame and draws it. An unset or empty folder
        // variable only leaves out the PNG; the frame is still drawn for the pixel checks.
        h().setDrawing(true);
        h().step();
        const char* dir = std::getenv("VELMORA_SCREENSHOTS");
        if (dir && *dir) EXPECT_TRUE(engine::Director::getInstance()->captureScreen(std::string(dir) + "/" + name + ".png"));
        h().setDrawing(false);
    }
    // A point inside the widget, in world (design) points.
    static engine::Vec2 Inside(const engine::Node* n, float fx, float fy) {
        // Fractions count from the widget's own origin: 0.06 and 0.5 on a 400 by 200 widget give
        // the point (24, 100).
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width * fx, s.height * fy));
    }
    static bool Same(const engine::Color4B& a, const engine::Color4B& b) {
        // Adds up the three colour differences and leaves alpha out: 4, 4 and 3 make 11 and count
        // as the same colour, 4, 4 and 4 make 12 and do not.
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12;
    }
};

TEST_F(ScreensDrawTest, EachMessageVariantDrawsItsButtonOnTheBox) {
    if (!h().hasRenderer()) GTEST_SKIP() << "no GL context";
    Go(&KVSceneManager::GoToHomePageScreen);
    const struct {
        const char* name;
        std::function<void()> show;
        engine::Node* button;
    } rows[] = {
        {"msg-ok", [this] { Box()->ShowMsgWithOk("Your photo is in the album.", nullptr, false, false); }, Box()->btn_ok()},
        {"msg-yes-no", [this] { Box()->ShowMsgWithYN("Are you sure to start over? All changes will be lost.", nullptr, nullptr); },
         Box()->btn_yes()},
        {"msg-video", [this] { Box()->ShowVideoMsg("Watch a video to unlock it?", nullptr, nullptr); }, Box()->btn_free()},
        {"msg-minigame", [this] { Box()->ShowMiniGameMsg("Win a mini-game to unlock it?", nullptr, nullptr); }, Box()->btn_win()},
        {"msg-rate", [this] { Box()->ShowRateMsg("Rate the game to use it once?", nullptr, nullptr); }, Box()->btn_rate()},
    };
    for (const auto& r : rows) {
        r.show();
        h().advance(1.5f);
        Shot(r.name);
        engine::Node* box = Box()->img_bg().widget();
        // Close to the box's side edge, away from the button, to get the plain board colour. A
        // button that was not drawn would leave this colour at its centre too.
        const engine::Color4B board = h().pixel(Inside(box, 0.06f, 0.5f));
        EXPECT_FALSE(Same(h().pixel(Inside(r.button, 0.5f, 0.5f)), board)) << r.name;
        // The dimmed screen around the box.
        const engine::Color4B dim = h().pixel(engine::Vec2(20, 20));
        // The three channels must average below 200; undimmed white would add up to 765.
        EXPECT_LT(dim.r + dim.g + dim.b, 3 * 200) << r.name;
        Box()->HideMsg();
    }
}

TEST_F(ScreensDrawTest, TheFrameUnfoldedInThePhotographRoomAndARevealedGift) {
    if (!h().hasRenderer()) GTEST_SKIP() << "no GL context";
    // Set before the switch, so that the scene is entered with the photograph state already
    // current.
    GameState(kGameStatePhotograph);
    Go(&KVSceneManager::GoToGameScreen);
    layouts()->GetLayout(kLayoutGamePass)->ui()->setVisible(false);
    KVMenuFrame* f = Frame();
    f->SceneNext();
    f->FadeInMapBtn();
    f->FadeInTakeCameraBtn();
    f->DoneBtnOff();
    f->ActiveNextBtn(nullptr, true);
    h().advance(0.3f);
    Release(f->widget(KVMenuFrame::kHolderMenu));
    h().advance(1.5f);
    Shot("frame-photograph-unfolded");
    for (KVMenuFrame::Holder hd : {KVMenuFrame::kHolderHomePage, KVMenuFrame::kHolderSoundOn, KVMenuFrame::kHolderCamera,
                                   KVMenuFrame::kHolderMore, KVMenuFrame::kHolderScene, KVMenuFrame::kHolderTakeCamera}) {
        engine::ui::Widget* w = f->widget(hd);
        if (!w->isVisible()) continue;  // the sound button that is off
        const engine::Color4B c = h().pixel(Inside(w, 0.5f, 0.8f));
        EXPECT_EQ(c.a, 255) << hd;
        // After unfolding, each visible button must rest at its initial position; the take-camera
        // button is left out because it keeps moving.
        if (hd != KVMenuFrame::kHolderTakeCamera) EXPECT_EQ(w->getPosition(), f->holder(hd).initial_pos()) << hd;  // it hops
    }

    f->EnterGift(3, nullptr);
    h().advance(1.0f);
    Shot("gift-opening");
    h().advance(1.7f);
    Shot("gift-boxes");
    engine::ui::Widget* box = f->gift_box(1).widget();
    h().touchDown(1, Centre(box));
    h().step();
    h().touchUp(1, Centre(box));
    h().advance(4.0f);
    Shot("gift-revealed");
    engine::ui::Widget* skin = f->gift_skin().widget();
    // The board's edge gives the colour that would show at the skin's centre if no skin were
    // drawn.
    const engine::Color4B board = h().pixel(Inside(f->gift_bg().widget(), 0.05f, 0.5f));
    EXPECT_FALSE(Same(h().pixel(Inside(skin, 0.5f, 0.5f)), board));
}

}  // namespace
