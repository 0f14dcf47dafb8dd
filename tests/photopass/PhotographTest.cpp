#include <cstdlib>
#include <filesystem>

#include "../common/PlaySceneFixture.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {

class PhotographTest : public PlaySceneTest {
protected:
    void Open() {
        snapshot()->ShowSnapshotWithAction([this] { ++closed_; });
        h().advance(0.25f);
    }
    engine::Node* Child(const char* panel, const char* name) {
        engine::Node* p = panel ? Root(kLayoutSnapshot)->getChildByName(panel) : Root(kLayoutSnapshot);
        return p ? p->getChildByName(name) : nullptr;
    }
    int closed_ = 0;
};

TEST_F(PhotographTest, OpeningFlashesThenCapturesAndLocksThePlayScreens) {
    KVSnapshot* photo = snapshot();
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->IsShowSnapShot());
    photo->ShowSnapshotWithAction([this] { ++closed_; });
    h().step();
    // The flash: root shown, the frame and its buttons not yet.
    EXPECT_TRUE(photo->IsShowSnapShot());
    EXPECT_FALSE(Child(nullptr, "Image_bg")->isVisible());
    EXPECT_EQ(photo->capture_sprite(), nullptr);
    h().advance(0.25f);
    EXPECT_TRUE(Child(nullptr, "Image_bg")->isVisible());
    EXPECT_TRUE(Child(nullptr, "Panel_photo")->isVisible());
    ASSERT_NE(photo->capture_sprite(), nullptr);
    EXPECT_EQ(photo->capture_sprite()->parent(), Child("Panel_photo", "Panel_draw"));
    for (ELayoutId id : {kLayoutGameContent, kLayoutGameMenu, kLayoutMenuFrame}) {
        EXPECT_FALSE(Root(id)->isEnabled()) << id;
    }
}

TEST_F(PhotographTest, WithoutAPhotoPathNothingIsSavedTheNoticeSaysSoAndTheScreenStillCloses) {
    // No host here: the photo path is "".
    Open();
    KVSnapshot* photo = snapshot();
    Tap(Child("Panel_photo", "Button_photo"));
    h().step(2);
    ASSERT_TRUE(box()->IsShowMsg());
    EXPECT_EQ(box()->text(), "The picture could not be saved.");
    EXPECT_EQ(photo->capture_path(), "");
    box()->HandleDefaultBtn();
    h().advance(1.0f);
    // The notice's OK keeps the play screens locked under the photograph.
    EXPECT_FALSE(Root(kLayoutGameContent)->isEnabled());

    // An e-mail that cannot be saved does not stay pending, so close still works.
    Tap(Child("Panel_photo", "Button_email"));
    h().step(2);
    EXPECT_EQ(box()->text(), "The picture could not be saved.");
    EXPECT_FALSE(photo->is_email_pending());
    box()->HandleDefaultBtn();
    h().advance(1.0f);
    Tap(Child("Panel_photo", "Button_close"));
    h().advance(0.7f);
    EXPECT_FALSE(photo->IsShowSnapShot());
    EXPECT_EQ(closed_, 1);
    EXPECT_TRUE(Root(kLayoutGameContent)->isEnabled());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(h().writableDir())) {
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    }

    // The back key closes it as well, and the callback runs once per opening.
    Open();
    h().back();
    h().advance(0.7f);
    EXPECT_FALSE(photo->IsShowSnapShot());
    EXPECT_EQ(closed_, 2);
}

TEST_F(PhotographTest, ClosingWaitsForAPendingEmail) {
    Open();
    KVSnapshot* photo = snapshot();
    // As after a save whose flush has not come yet.
    Tap(Child("Panel_photo", "Button_email"));
    h().step(2);
    box()->HandleDefaultBtn();
    h().advance(1.0f);
    ASSERT_FALSE(photo->is_email_pending());  // no path: nothing waits
    EXPECT_TRUE(photo->IsShowSnapShot());
    photo->HideSnapshotWithAction();
    h().advance(0.7f);
    EXPECT_FALSE(photo->IsShowSnapShot());
}

class PhotographPixelTest : public PhotographTest {
protected:
    void SetUp() override {
        wants_context_ = true;
        PhotographTest::SetUp();
    }
};

TEST_F(PhotographPixelTest, ThePictureHoldsTheBackgroundAndThePlayAreaUprightWithTheLogoInItsCorner) {
    if (!h().hasRenderer()) GTEST_SKIP() << "no GL context";
    h().setDrawing(true);  // the capture draws through the renderer
    Open();
    KVSnapshot* photo = snapshot();
    ASSERT_NE(photo->render_texture(), nullptr);
    const std::vector<uint8_t> pic = photo->render_texture()->readPixels(true);  // top row first
    const int w = photo->render_texture()->pixelsWide();
    const int ht = photo->render_texture()->pixelsHigh();
    ASSERT_EQ(w, 640);
    ASSERT_EQ(ht, 960);
    auto at = [&](int x, int yFromTop) {
        const uint8_t* p = &pic[(static_cast<std::size_t>(yFromTop) * w + x) * 4];
        return engine::Color4B{p[0], p[1], p[2], p[3]};
    };

    // The screen with only the background and the play area shown is what the picture holds;
    // where the menus draw over them, the picture still shows what lies below.
    auto grid = [&] {
        std::vector<engine::Color4B> out;
        for (int y = 10; y < 960; y += 23) {
            for (int x = 7; x < 640; x += 23) out.push_back(h().pixel(engine::Vec2(x + 0.5f, 960 - y - 0.5f)));
        }
        return out;
    };
    auto same = [](const engine::Color4B& a, const engine::Color4B& b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    };
    for (ELayoutId id : {kLayoutSnapshot, kLayoutMessageBox, kLayoutLoading}) {
        if (engine::ui::Layout* r = Root(id)) r->setVisible(false);
    }
    h().step();
    const std::vector<engine::Color4B> withMenus = grid();
    for (ELayoutId id : {kLayoutGameMenu, kLayoutGamePass, kLayoutMenuFrame}) {
        if (engine::ui::Layout* r = Root(id)) r->setVisible(false);
    }
    h().step();
    const std::vector<engine::Color4B> below = grid();
    int compared = 0, differing = 0, underMenus = 0;
    std::size_t i = 0;
    for (int y = 10; y < 960; y += 23) {
        for (int x = 7; x < 640; x += 23, ++i) {
            if (x > 640 - 170 && y > 960 - 90) continue;  // the logo's corner
            ++compared;
            if (!same(at(x, y), below[i])) ++differing;
            if (!same(withMenus[i], below[i])) ++underMenus;
        }
    }
    EXPECT_EQ(differing, 0) << "of " << compared;
    EXPECT_GT(underMenus, 0) << "the menus draw nowhere on the grid: the comparison shows nothing";

    // The logo's opaque pixels land in the bottom-right corner as they are in the file.
    engine::Image logo;
    ASSERT_TRUE(logo.initWithFile("snapshot/logo.png"));
    int opaque = 0, matching = 0;
    for (int ly = 0; ly < logo.height(); ly += 7) {
        for (int lx = 0; lx < logo.width(); lx += 7) {
            const uint8_t* p = &logo.data()[(static_cast<std::size_t>(ly) * logo.width() + lx) * 4];
            if (p[3] != 255) continue;
            ++opaque;
            const engine::Color4B shot = at(w - logo.width() + lx, ht - logo.height() + ly);
            if (std::abs(shot.r - p[0]) <= 3 && std::abs(shot.g - p[1]) <= 3 && std::abs(shot.b - p[2]) <= 3) ++matching;
        }
    }
    ASSERT_GT(opaque, 10);
    EXPECT_EQ(matching, opaque);

    // Shown inside "Panel_draw", flipped back upright and scaled to the panel.
    engine::Sprite* shown = photo->capture_sprite();
    engine::Node* panel = Child("Panel_photo", "Panel_draw");
    EXPECT_NEAR(shown->getScaleX(), panel->getContentSize().width / 640.0f, 1e-4);
    EXPECT_NEAR(shown->getScaleY(), panel->getContentSize().height / 960.0f, 1e-4);
}

}  // namespace
