/*
 * Plays the real game scene against the Java host and checks what reaches the host when a photo is
 * taken, the pass board is shown or a mini-game is won. EnterPlayScene loads the host before the
 * application launches, steps through the home page to the game and drops the calls recorded on
 * the way. From there a test acts through taps or layout logic, advances game time past a known
 * delay and counts the recorded calls. Reading the record also empties it, so where a test reads
 * it decides which calls a count covers.
 */
#include <memory>

#include "FSM/Fsm.h"
#include "HostFixture.h"
#include "KV.h"
#include "KVApplication.h"
#include "KVData/KVItemInfo.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVPlay/KVGamePass.h"
#include "KVScene/KVPlay/KVSnapshot.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVSceneWorld.h"
#include "KVSound/KVSoundManage.h"
#include "Minigames/MiniGTools.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {

// Asks for a graphics context along with the game's resources. Asking does not guarantee one,
// which is why the photo test checks hasRenderer first.
engine::testing::Harness::Options PackWithContext() {
    engine::testing::Harness::Options o;
    o.resourceRoot = GAME_RESOURCES;
    o.context = true;
    return o;
}

// The sample pack in the play scene, talking to the stand-in host.
class HostPlaySceneTest : public HostTest {
protected:
    HostPlaySceneTest() : HostTest(PackWithContext()) {}

    void EnterPlayScene(const std::string& config) {
        LoadHost(config);
        // The wait for two scenes needs frames to be stepped, not drawn; the photo test turns
        // drawing back on before it captures.
        harness_.setDrawing(false);
        app_ = std::make_unique<KVApplication>();
        ASSERT_TRUE(app_->didFinishLaunching());
        ASSERT_TRUE(Step([&] { return Settled(kSceneHomePage); }));
        KVSceneManager::SharedSceneManager()->GoToGameScreen();
        ASSERT_TRUE(Step([&] { return Settled(kSceneGame); }));
        TakeCalls();
    }
    void TearDown() override {
        // The application goes first, while the singletons that the base class resets are still
        // there.
        app_.reset();
        HostTest::TearDown();
    }
    // The scene id alone does not count as arrival: the transition must be over, the manager must
    // have finished switching, and the director must be running the very scene the manager holds.
    bool Settled(int id) {
        KVSceneManager* scenes = KVSceneManager::SharedSceneManager();
        engine::Director* d = engine::Director::getInstance();
        return scenes->current_scene_id() == id && !d->isInTransition() && !scenes->IsSwitching() &&
               d->runningScene() == scenes->current_scene();
    }
    // Unlike StepUntil this never sleeps, so it suits waits that depend on frames alone, not on
    // another thread. done runs before each frame and once more at the end, so it must be free of
    // side effects.
    bool Step(const std::function<bool()>& done) {
        for (int i = 0; i < 900 && !done(); ++i) harness_.step();
        return done();
    }
    template <class T>
    T* Logic(ELayoutId id) {
        // A layout that does not exist gives null rather than a crash here, but callers use the
        // result unchecked.
        KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(id);
        return layout ? layout->logic_cast<T>() : nullptr;
    }
    void Tap(engine::Node* n) {
        // The centre is taken in the node's own coordinates, such as (40, 20) for an 80 by 40
        // node, and then converted, so the node's place and its parents' transforms are accounted
        // for.
        const engine::Size s = n->getContentSize();
        harness_.tap(n->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f)));
        harness_.step();
    }
    engine::Node* PhotoButton(const char* name) {
        engine::Node* panel = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutSnapshot)->ui()->getChildByName(
            "Panel_photo");
        return panel->getChildByName(name);
    }
    static int Count(const std::string& calls, const std::string& what) {
        int n = 0;
        for (std::size_t at = calls.find(what); at != std::string::npos; at = calls.find(what, at + 1)) ++n;
        return n;
    }

    std::unique_ptr<KVApplication> app_;
};

TEST_F(HostPlaySceneTest, ThePhotoIsSavedOnceFlushedASecondLaterAndMailedOnlyAfterTheFlush) {
    if (!harness_.hasRenderer()) GTEST_SKIP() << "no GL context";
    EnterPlayScene("");
    KVSnapshot* photo = Logic<KVSnapshot>(kLayoutSnapshot);
    KVMessageBoxScreen* box = Logic<KVMessageBoxScreen>(kLayoutMessageBox);
    harness_.setDrawing(true);  // the capture draws through the renderer
    photo->ShowSnapshotWithAction(nullptr);
    harness_.advance(0.3f);

    // Twice in one opening: one file, the success message both times.
    for (int press = 0; press < 2; ++press) {
        Tap(PhotoButton("Button_photo"));
        ASSERT_TRUE(box->IsShowMsg()) << press;
        EXPECT_EQ(box->text(), "Success! The picture that created has been added into your Photos Album!");
        box->HandleDefaultBtn();
        // 1.1 s passes the one-second delay of the flush. The first press flushes within it; the
        // second reuses the saved file, so the counts below stay at one.
        harness_.advance(1.1f);
        ASSERT_FALSE(box->IsShowMsg());
    }
    const std::string path = photo->capture_path();
    ASSERT_EQ(path, harness_.writableDir() + "photos/photo-1.png");
    std::string calls = TakeCalls();
    EXPECT_EQ(Count(calls, "getCaptureImgPath()"), 1) << calls;
    EXPECT_EQ(Count(calls, "flushCameraEnviroment(\"" + path + "\")"), 1) << calls;
    EXPECT_EQ(HostText("album"), "photo-1.png");
    // After the flush an e-mail goes to the host at once.
    Tap(PhotoButton("Button_email"));
    EXPECT_EQ(Count(TakeCalls(), "sendEmail(\"" + path + "\")"), 1);
    EXPECT_FALSE(photo->is_email_pending());

    // A new opening saves a new file; e-mail first waits for the flush, and close does nothing
    // meanwhile.
    photo->HideSnapshotWithAction();
    harness_.advance(0.7f);
    ASSERT_FALSE(photo->IsShowSnapShot());
    photo->ShowSnapshotWithAction(nullptr);
    harness_.advance(0.3f);
    Tap(PhotoButton("Button_email"));
    const std::string second = photo->capture_path();
    EXPECT_EQ(second, harness_.writableDir() + "photos/photo-2.png");
    EXPECT_TRUE(photo->is_email_pending());
    photo->HideSnapshotWithAction();
    // Still short of the flush at one second, so neither the e-mail nor the close may have taken
    // effect.
    harness_.advance(0.8f);
    EXPECT_EQ(Count(TakeCalls(), "sendEmail"), 0);
    EXPECT_TRUE(photo->IsShowSnapShot());
    // Now 1.1 s after the tap: the flush has run and the waiting e-mail follows it.
    harness_.advance(0.3f);
    calls = TakeCalls();
    EXPECT_EQ(Count(calls, "flushCameraEnviroment(\"" + second + "\")"), 1) << calls;
    EXPECT_EQ(Count(calls, "sendEmail(\"" + second + "\")"), 1) << calls;
    EXPECT_FALSE(photo->is_email_pending());
    // The close asked for while the e-mail was pending was dropped, not postponed.
    EXPECT_TRUE(photo->IsShowSnapShot());

    // The file: a window-sized PNG with the logo's opaque pixels in its bottom-right corner.
    engine::Image saved, logo;
    ASSERT_TRUE(saved.initWithFile(path));
    EXPECT_EQ(saved.width(), 640);
    EXPECT_EQ(saved.height(), 960);
    ASSERT_TRUE(logo.initWithFile("snapshot/logo.png"));
    int opaque = 0, matching = 0;
    // Every fifth pixel in both directions is enough of a sample.
    for (int y = 0; y < logo.height(); y += 5) {
        for (int x = 0; x < logo.width(); x += 5) {
            const uint8_t* l = &logo.data()[(static_cast<std::size_t>(y) * logo.width() + x) * 4];
            // Pixels that are not fully opaque mix with the scene behind them, so their saved
            // colour cannot be predicted.
            if (l[3] != 255) continue;
            ++opaque;
            // Aligns the logo's last pixel with the photo's last: a 100 by 50 logo would start at
            // (540, 910) in the 640 by 960 photo.
            const int sx = saved.width() - logo.width() + x, sy = saved.height() - logo.height() + y;
            const uint8_t* p = &saved.data()[(static_cast<std::size_t>(sy) * saved.width() + sx) * 4];
            if (std::abs(p[0] - l[0]) <= 3 && std::abs(p[1] - l[1]) <= 3 && std::abs(p[2] - l[2]) <= 3) ++matching;
        }
    }
    // Without enough opaque samples the equality below could hold as 0 == 0 and prove nothing.
    ASSERT_GT(opaque, 10);
    EXPECT_EQ(matching, opaque);

}

TEST_F(HostPlaySceneTest, WithANativeAdThePassBoardSitsAboveTheAdPanel) {
    EnterPlayScene("adsLoaded=true\nisNativeWithPop=true\n");
    KVGamePass* pass = Logic<KVGamePass>(kLayoutGamePass);
    Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
    fsm->set_current_state_id(kGameStateSpa);
    fsm->set_current_state_id(kGameStateReward);  // the play menu's reward entry shows the pass screen
    harness_.advance(0.9f);
    const std::string calls = TakeCalls();
    // The open bracket keeps showNativeAdForMiniGame out of the count.
    EXPECT_EQ(Count(calls, "showNativeAd("), 1) << calls;
    const float adY = pass->ad_panel()->getPositionY();
    // For a board 400 high the offset from the ad panel is 150 + 200 + 40 = 390; a taller board
    // moves up by half its extra height.
    EXPECT_FLOAT_EQ(pass->img_bg()->getPositionY(),
                    adY + 150.0f + pass->img_bg()->getContentSize().height * 0.5f + 40.0f);
    EXPECT_FLOAT_EQ(pass->shadow_bg()->getPositionY(), pass->img_bg()->getPositionY() + 20.0f);
}


TEST_F(HostPlaySceneTest, AMiniGameWonForAnUnlockWithSoundOffStillAsksForTheBanner) {
    EnterPlayScene("");
    KV::shareSound()->setSoundOn(false);
    KVGameMenu* menu = Logic<KVGameMenu>(kLayoutGameMenu);
    GameItemWidget& it = menu->item(kGameItemErhuan);
    // The flags are set by hand, so the unlock path does not depend on how the pack marks this
    // item.
    it.item_info()->set_is_lock(true);
    it.item_info()->set_is_default_dress(true);
    menu->set_current_item(&it);
    menu->OnSelectItem(kGameItemErhuan);
    menu->set_current_sub_item(0);
    menu->LockMenu();
    menu->PlayUnlockMiniGame(engine::Vec2::ZERO);
    harness_.step(3);
    TakeCalls();
    // Reports the win directly; no mini-game is actually played.
    MiniGTools::getInstance()->returnGameMainScene(MINI_RESULT_WIN);
    harness_.step();
    TakeCalls();  // the play scene's own return asks for the banner too
    // The menu's handling runs 0.1 s after the return.
    harness_.advance(0.3f);
    EXPECT_EQ(Count(TakeCalls(), "showBannerAD()"), 1);
    EXPECT_FALSE(KV::shareSound()->isSoundOn());
}

}  // namespace
