/*
 * Draws widgets in a headless GL context and compares single pixels read back from the screen
 * target. Each test fills the scene, calls h.step() to render a frame, then samples points with
 * at() and judges them with near(). The director gets a bare pointer to the fixture's renderer, so
 * TearDown must clear it before the fixture goes away. Without a context the tests are skipped.
 */
#include "UiFixture.h"

#include <memory>

#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

using namespace uitest;

namespace {

struct Pixel {
    int r, g, b;
};

// Widgets drawn through the director's render step into the screen target.
class Draw : public UiTest {
protected:
    static RenderContext* context() {
        // Created on the first call and kept for the whole run. A null result is kept too, so
        // later tests skip without trying again.
        static std::unique_ptr<RenderContext> ctx = RenderContext::createHeadless();
        return ctx.get();
    }
    std::unique_ptr<Renderer> renderer;
    void SetUp() override {
        if (!context()) GTEST_SKIP() << "no GL context on this machine";
        UiTest::SetUp();
        renderer = std::make_unique<Renderer>();
        Director::getInstance()->setRenderer(renderer.get());
    }
    void TearDown() override {
        // googletest runs TearDown even after a skip in SetUp. A null renderer then means
        // UiTest::SetUp never ran, so there is nothing to undo.
        if (!renderer) return;
        UiTest::TearDown();
        Director::getInstance()->setRenderer(nullptr);
    }
    // Design point (x, y) from the bottom-left (the frame is the design size).
    Pixel at(int x, int y) {
        const std::vector<uint8_t> px = renderer->screen()->readPixels(false);
        // Four bytes a pixel, 640 pixels a row: (215, 20) starts at (20 * 640 + 215) * 4 = 52060.
        // There is no range check, so the point must lie on the screen.
        const std::size_t i = (std::size_t(y) * 640 + std::size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

::testing::AssertionResult near(const Pixel& p, int r, int g, int b) {
    // Allows 2 steps either way for rounding: 126 to 130 pass for 128.
    auto off = [](int x, int y) { return x - y > 2 || y - x > 2; };
    if (off(p.r, r) || off(p.g, g) || off(p.b, b))
        return ::testing::AssertionFailure() << "pixel (" << p.r << "," << p.g << "," << p.b << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(Draw, EveryKindDrawsItsRenderersWithCascadedOpacityAndClipping) {
    Widget* root = LayoutReader::getInstance()->load("all_kinds.json");
    ASSERT_NE(root, nullptr);
    // The layout hides this panel, so it would otherwise not be drawn.
    findByName(root, "Panel_img")->setVisible(true);
    scene->addChild(root);
    h.step();
    EXPECT_EQ(glErrorFlag(), 0u);

    // Own scene: a red panel, a half-transparent one over it holding a green picture, and a
    // clipping panel that cuts a blue picture in half.
    root->removeFromParent();
    Panel* red = Panel::create();
    red->setContentSize(Size(100, 100));
    red->setBackgroundColor(Color3B(255, 0, 0));
    scene->addChild(red);
    Panel* half = Panel::create();
    half->setOpacity(128);
    half->setPosition(Vec2(200, 0));
    scene->addChild(half);
    ImageView* green = ImageView::create("pics/green.png");  // 30 x 40
    green->setPosition(Vec2(15, 20));
    half->addChild(green);
    Panel* clip = Panel::create();
    clip->setPosition(Vec2(300, 0));
    clip->setContentSize(Size(8, 16));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    ImageView* blue = ImageView::create("pics/blue.png");  // 16 x 16
    blue->setAnchorPoint(Vec2(0, 0));
    clip->addChild(blue);
    h.step();
    EXPECT_EQ(glErrorFlag(), 0u);
    EXPECT_TRUE(near(at(50, 50), 255, 0, 0));
    // Full green times the parent's opacity of 128 / 255, over black, gives 128.
    EXPECT_TRUE(near(at(215, 20), 0, 128, 0));
    // The clip spans x 300 to 308 and the picture 300 to 316, so 303 shows blue and 312 is cut
    // off.
    EXPECT_TRUE(near(at(303, 8), 0, 0, 255));
    EXPECT_TRUE(near(at(312, 8), 0, 0, 0));
    EXPECT_TRUE(near(at(150, 50), 0, 0, 0));
}

TEST_F(Draw, ButtonShowsThePressedPictureWhileHeld) {
    Button* b = Button::create("pics/red.png", "pics/green.png");
    b->setPosition(Vec2(50, 50));
    scene->addChild(b);
    h.step();
    EXPECT_TRUE(near(at(50, 50), 255, 0, 0));
    h.touchDown(0, Vec2(50, 50));
    h.step();
    EXPECT_TRUE(near(at(50, 50), 0, 255, 0));  // stretched over the button's size
    h.touchUp(0, Vec2(50, 50));
    h.step();
    EXPECT_TRUE(near(at(50, 50), 255, 0, 0));
}
