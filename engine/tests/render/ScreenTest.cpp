// The screen: drawn by the director each frame through the show-all viewport, captured to PNG.
#include <gtest/gtest.h>

#include "engine/platform/View.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

engine::testing::Harness::Options withContext(Size frame = Size(64, 128)) {
    engine::testing::Harness::Options o;
    o.context = true;
    o.frame = frame;
    o.resourceRoot = ENGINE_FIXTURES "/render";
    return o;
}

// A 640 x 960 scene: red lower half, green upper half, a white 4 x 4 picture scaled to 200 x 200
// at the centre.
Scene* sampleScene() {
    Scene* s = Scene::create();
    s->addChild(ColorLayer::create(Color4B(255, 0, 0, 255), 640, 480));
    ColorLayer* top = ColorLayer::create(Color4B(0, 255, 0, 255), 640, 480);
    top->setPosition(0, 480);
    s->addChild(top);
    Sprite* pic = Sprite::create("quadrants.png");
    pic->setScale(50);
    pic->setPosition(320, 480);
    s->addChild(pic);
    return s;
}

Scene* plain(const Color4B& c) {
    Scene* s = Scene::create();
    s->addChild(ColorLayer::create(c, 640, 960));
    return s;
}

}  // namespace

TEST(Screen, ASampleScenesScreenshotHasItsColoursAtChosenPoints) {
    // Frame 64 x 128 for a 640 x 960 design: scale 0.1, bands of 16 pixels above and below.
    engine::testing::Harness h(withContext());
    if (!h.hasRenderer()) GTEST_SKIP() << "no GL context";
    h.runScene(sampleScene());
    ASSERT_TRUE(Director::getInstance()->captureScreen("shots/sample.png"));

    Image shot;
    ASSERT_TRUE(shot.initWithFile(h.writableDir() + "shots/sample.png"));
    ASSERT_EQ(shot.width(), 64);
    ASSERT_EQ(shot.height(), 128);
    auto px = [&](int x, int y) {  // from the top-left, as the file stores it
        const auto& d = shot.data();
        const std::size_t i = (std::size_t(y) * 64 + std::size_t(x)) * 4;
        return Color4B(d[i], d[i + 1], d[i + 2], d[i + 3]);
    };
    EXPECT_EQ(px(2, 2), Color4B(0, 0, 0, 255));       // band above the design area
    EXPECT_EQ(px(2, 125), Color4B(0, 0, 0, 255));     // band below
    EXPECT_EQ(px(2, 20), Color4B(0, 255, 0, 255));    // design top: green
    EXPECT_EQ(px(2, 108), Color4B(255, 0, 0, 255));   // design bottom: red
    EXPECT_EQ(px(28, 60), Color4B(255, 0, 0, 255));   // the picture's top-left quadrant
    EXPECT_EQ(px(36, 60), Color4B(0, 255, 0, 255));   // top-right
    EXPECT_EQ(px(28, 68), Color4B(0, 0, 255, 255));   // bottom-left
    EXPECT_EQ(px(36, 68), Color4B(255, 255, 255, 255));

    // The harness reads the same screen at design points.
    EXPECT_EQ(h.pixel(Vec2(10, 10)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(h.pixel(Vec2(630, 950)), Color4B(0, 255, 0, 255));
}

TEST(Screen, AFadeDrawsTheOldSceneThenTheNewUnderItsColour) {
    engine::testing::Harness h(withContext());
    if (!h.hasRenderer()) GTEST_SKIP() << "no GL context";
    h.runScene(plain(Color4B(255, 0, 0, 255)));
    Director::getInstance()->replaceScene(FadeTransition::create(1.0f, plain(Color4B(0, 0, 255, 255))));
    h.step(16);  // t = 0.25: red under black at 0.5
    Color4B p = h.pixel(Vec2(320, 480));
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_EQ(p.b, 0);
    h.step(15);  // t = 0.5: the new scene under full black
    EXPECT_EQ(h.pixel(Vec2(320, 480)), Color4B(0, 0, 0, 255));
    h.step(15);  // t = 0.75
    p = h.pixel(Vec2(320, 480));
    EXPECT_NEAR(p.b, 128, 3);
    EXPECT_EQ(p.r, 0);
    h.step(20);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(h.pixel(Vec2(320, 480)), Color4B(0, 0, 255, 255));
}

TEST(Screen, FramesRunWithoutDrawingAndCaptureNeedsARenderedFrame) {
    engine::testing::Harness h(withContext());
    if (!h.hasRenderer()) GTEST_SKIP() << "no GL context";
    h.setDrawing(false);
    h.runScene(plain(Color4B(255, 0, 0, 255)));
    h.step(3);
    EXPECT_EQ(h.renderer()->framesRendered(), 0u);
    EXPECT_FALSE(Director::getInstance()->captureScreen("none.png"));
    EXPECT_TRUE(h.logs().contains("screenshot: no rendered frame to save"));
    h.setDrawing(true);
    h.step();
    EXPECT_EQ(h.renderer()->framesRendered(), 1u);
    EXPECT_TRUE(Director::getInstance()->captureScreen("now.png"));
    EXPECT_FALSE(Director::getInstance()->captureScreen("../escape.png"));
    EXPECT_TRUE(h.logs().contains("screenshot: save refused"));
}

TEST(Screen, WithoutAContextNodesKeepTheirState) {
    engine::testing::Harness::Options o;
    o.resourceRoot = ENGINE_FIXTURES "/render";
    engine::testing::Harness h(o);
    EXPECT_EQ(Director::getInstance()->renderer(), nullptr);
    Sprite* s = Sprite::create("quadrants.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    Scene* scene = plain(Color4B(1, 2, 3, 4));
    scene->addChild(s);
    h.runScene(scene);
    h.step(2);
    EXPECT_FALSE(Director::getInstance()->captureScreen("x.png"));
    // A render texture can still be made and used; it just holds nothing to save.
    RenderTexture* rt = RenderTexture::create(8, 4);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getContentSize(), Size(8, 4));
    rt->beginWithClear(1, 0, 0, 1);
    s->visit();
    rt->end();
    EXPECT_FALSE(rt->saveToFile("mask.png"));
}
