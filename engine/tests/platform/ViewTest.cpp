/*
 * Checks how a View maps between frame pixels, counted from the top left, and design points,
 * counted upwards from the bottom left, and that bad sizes do not turn into NaN. The show-all rule
 * uses one scale for both axes, the smaller of frame over design, and centres the scaled design,
 * which can leave bands on two sides. ViewHolder keeps a view alive through its own reference.
 * Short tests at the end cover the single registered Application and the accelerometer flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/PoolManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/View.h"
#include "engine/testing/LogCapture.h"

using namespace engine;

namespace {

// Owns a view the way the glue does, without waiting for a pool drain.
struct ViewHolder {
    explicit ViewHolder(float w, float h, float zoom = 1.0f) {
        // create() returns a view that the pool releases at its next drain, so the holder takes a
        // reference of its own.
        view = View::create("Velmora", Rect(0, 0, w, h), zoom);
        view->retain();
    }
    ~ViewHolder() {
        // release() gives back the holder's reference and drain() the pool's, which ends the view
        // before the next one is made.
        view->release();
        PoolManager::drain();
    }
    View* operator->() { return view; }
    View* view;
};

void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

}  // namespace

TEST(View, ShowAllScaleViewportAndConversions) {
    struct Probe {
        Vec2 pixel;   // top-left pixels
        Vec2 design;  // design points, y up
    };
    struct Case {
        Size frame, design;
        float scale;
        Rect viewport;
        std::vector<Probe> probes;
    };
    // The game's fitter gives a tall phone a design of the frame's aspect.
    const float tallDesign = 1920.0f / 1080.0f * 640.0f;  // 1137.78
    // For a 640 x 960 design on 1080 x 1920 the ratios are 1.6875 and 2. The smaller wins, so the
    // height becomes 960 * 1.6875 = 1620 and each band is (1920 - 1620) / 2 = 150. Pixel (0, 0)
    // lies in the upper band and maps to y = 1770 / 1.6875 = 1048.89, above the design: points in
    // the bands are not clamped.
    const Case cases[] = {
        {{1080, 1920}, {640, tallDesign}, 1.6875f, {0, 0, 1080, 1920},
         {{{0, 1920}, {0, 0}}, {{540, 960}, {320, tallDesign / 2}}, {{1080, 0}, {640, tallDesign}}}},
        // The editor size on the same phone: bands above and below.
        {{1080, 1920}, {640, 960}, 1.6875f, {0, 150, 1080, 1620},
         {{{0, 1770}, {0, 0}}, {{1080, 150}, {640, 960}}, {{540, 960}, {320, 480}},
          {{0, 0}, {0, 1048.89f}}}},
        {{1536, 2048}, {720, 960}, 2048.0f / 960.0f, {0, 0, 1536, 2048},
         {{{768, 1024}, {360, 480}}, {{0, 2048}, {0, 0}}}},
        // The editor size on the tablet: bands left and right.
        {{1536, 2048}, {640, 960}, 2048.0f / 960.0f, {85.333f, 0, 1365.333f, 2048},
         {{{85.333f, 2048}, {0, 0}}, {{768, 1024}, {320, 480}}, {{0, 0}, {-40, 960}}}},
        {{640, 960}, {640, 960}, 1.0f, {0, 0, 640, 960},
         {{{10, 950}, {10, 10}}, {{640, 0}, {640, 960}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frame.width << "x" << c.frame.height << " design "
                                        << c.design.width << "x" << c.design.height);
        ViewHolder v(c.frame.width, c.frame.height);
        ASSERT_TRUE(v->setDesignResolutionSize(c.design.width, c.design.height));
        EXPECT_NEAR(v->scaleX(), c.scale, 1e-4f);
        // Exactly equal, since show-all must not stretch the picture.
        EXPECT_EQ(v->scaleX(), v->scaleY());
        Rect vp = v->viewport();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 0.01f);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 0.01f);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 0.01f);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 0.01f);
        // Show-all crops nothing, so the whole design is visible from its origin, with or without
        // bands.
        EXPECT_EQ(v->visibleSize(), c.design);
        EXPECT_EQ(v->visibleOrigin(), Vec2::ZERO);
        for (const auto& p : c.probes) {
            expectNear(v->pixelToDesign(p.pixel.x, p.pixel.y), p.design, "pixelToDesign");
            expectNear(v->designToPixel(p.design.x, p.design.y), p.pixel, "designToPixel");
        }
    }
}

TEST(View, ZeroOrBadFrameGivesZeroNeverNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Size frames[] = {{0, 0}, {1080, 0}, {0, 1920}, {nan, 1920}, {-5, inf}};
    for (const auto& f : frames) {
        SCOPED_TRACE(::testing::Message() << f.width << "x" << f.height);
        ViewHolder v(640, 960);
        v->setDesignResolutionSize(640, 960);
        v->setFrameSize(f.width, f.height);
        EXPECT_FALSE(std::isnan(v->frameSize().width) || std::isnan(v->frameSize().height));
        EXPECT_EQ(v->scaleX(), 0.0f);
        Rect vp = v->viewport();
        for (float x : {vp.origin.x, vp.origin.y, vp.size.width, vp.size.height}) EXPECT_FALSE(std::isnan(x));
        EXPECT_EQ(vp.size, Size::ZERO);
        // Dividing by a scale of zero would give infinity or NaN, so the conversion has to return
        // zero instead.
        EXPECT_EQ(v->pixelToDesign(100, 200), Vec2::ZERO);
        EXPECT_EQ(v->designToPixel(100, 200), Vec2::ZERO);
    }
    // Recovers once the frame is real again.
    ViewHolder v(0, 0);
    EXPECT_EQ(v->scaleX(), 0.0f);
    v->setFrameSize(640, 960);
    // No design size was set, so it follows the new frame and the ratio is 1.
    EXPECT_EQ(v->scaleX(), 1.0f);
}

TEST(View, BadDesignSizesRefusedKeepingThePrevious) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ViewHolder v(1080, 1920);
    // Until set, the design size is the frame size and follows it.
    EXPECT_EQ(v->designResolutionSize(), Size(1080, 1920));
    EXPECT_EQ(v->scaleX(), 1.0f);
    v->setFrameSize(540, 960);
    EXPECT_EQ(v->designResolutionSize(), Size(540, 960));
    ASSERT_TRUE(v->setDesignResolutionSize(640, 960));

    const Size bad[] = {{0, 960}, {640, 0}, {-640, 960}, {640, -1}, {nan, 960}, {640, nan}, {inf, 960}, {640, -inf}};
    for (const auto& b : bad) {
        // A new capture for each size, so an earlier refusal cannot satisfy the check.
        engine::testing::LogCapture logs;
        EXPECT_FALSE(v->setDesignResolutionSize(b.width, b.height)) << b.width << "x" << b.height;
        EXPECT_TRUE(logs.contains("refused"));
        EXPECT_EQ(v->designResolutionSize(), Size(640, 960));
        // min(540 / 640, 960 / 960) = 0.84375, the scale from before the refused call.
        EXPECT_NEAR(v->scaleX(), 0.84375f, 1e-6f);
    }
    // A set design size no longer follows the frame.
    v->setFrameSize(1080, 1920);
    EXPECT_EQ(v->designResolutionSize(), Size(640, 960));
}

TEST(View, CreateAppliesZoomAndAutoreleases) {
    View* v = View::create("Velmora", Rect(0, 0, 320, 480), 2.0f);
    EXPECT_EQ(v->title(), "Velmora");
    // 320 x 480 times the zoom of 2.
    EXPECT_EQ(v->frameSize(), Size(640, 960));
    EXPECT_TRUE(PoolManager::contains(v));
    // Without this reference the drain would destroy the view. With it exactly one remains, which
    // the last release() gives back.
    v->retain();
    PoolManager::drain();
    EXPECT_EQ(v->refCount(), 1u);
    v->setContentScaleFactor(1.0f);
    EXPECT_EQ(v->contentScaleFactor(), 1.0f);
    v->release();
}

namespace {
struct TestApp : Application {
    bool didFinishLaunching() override { return true; }
};
}  // namespace

TEST(Application, OneInstanceRegisteredWhileAlive) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        ContextAttributes a = app.contextAttributes();
        EXPECT_EQ(a.red + a.green + a.blue + a.alpha, 32);
        EXPECT_EQ(a.depth, 24);
        EXPECT_EQ(a.stencil, 8);
        {
            engine::testing::LogCapture logs;
            // The second app is reported but not registered, and its destructor must leave the
            // first one's registration alone.
            TestApp second;
            EXPECT_TRUE(logs.contains("Assert failed"));
            EXPECT_EQ(Application::getInstance(), &app);
        }
        EXPECT_EQ(Application::getInstance(), &app);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(Device, AccelerometerFlag) {
    // The flag is static, so the test relies on it starting as false and puts it back at the end.
    EXPECT_FALSE(Device::isAccelerometerEnabled());
    Device::setAccelerometerEnabled(true);
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    Device::setAccelerometerEnabled(false);
    EXPECT_FALSE(Device::isAccelerometerEnabled());
}
