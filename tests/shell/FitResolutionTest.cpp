/*
 * Checks how a device's frame size becomes a design size, and how nodes placed for the 640 x 960
 * editor screen are moved and scaled to suit it. Fit puts a view with the wanted frame into the
 * director and then initialises the shared FitResolution, in that order, since the view carries
 * the frame. The shared object outlives Fit, so the tests that loop over devices purge it before
 * the next one.
 */
#include "KVScene/FitResolution.h"
#include "ShellTestSupport.h"
#include "engine/platform/View.h"

namespace {

class FitResolutionTest : public ShellTest {
protected:
    // The view of a device with that frame, fitted as the launch does.
    FitResolution* Fit(float fw, float fh) {
        engine::Director::getInstance()->setView(engine::View::create("t", engine::Rect(0, 0, fw, fh)));
        FitResolution* fit = FitResolution::SharedFitResolution();
        fit->InitResolutionInfo();
        return fit;
    }
};

TEST_F(FitResolutionTest, FrameSizesGiveDesignSizesOfTheirOwnAspect) {
    struct Case {
        float fw, fh, dw, dh;
    };
    // A frame narrower than 2:3 keeps the width of 640: 1080 / 1920 is 0.5625, so the height is
    // 640 * 1920 / 1080 = 1137.78. Other frames keep the height of 960: 1536 / 2048 is 0.75, so
    // the width is 960 * 0.75 = 720.
    const Case cases[] = {
        {1080, 1920, 640, 1137.78f},  // taller phone: width kept
        {1536, 2048, 720, 960},       // wider tablet: height kept
        {640, 960, 640, 960},         // exactly 2:3: the second branch
        {320, 480, 640, 960},
        {960, 640, 1440, 960},        // landscape frame
    };
    for (const Case& c : cases) {
        FitResolution* fit = Fit(c.fw, c.fh);
        const engine::Size d = engine::Director::getInstance()->view()->designResolutionSize();
        EXPECT_NEAR(d.width, c.dw, 0.01f) << c.fw << "x" << c.fh;
        EXPECT_NEAR(d.height, c.dh, 0.01f) << c.fw << "x" << c.fh;
        const engine::Vec2 s = fit->GetResolutionScale();
        EXPECT_NEAR(s.x, c.dw / 640, 1e-4f);
        EXPECT_NEAR(s.y, c.dh / 960, 1e-4f);
        EXPECT_EQ(engine::Director::getInstance()->view()->contentScaleFactor(), 1.0f);
        FitResolution::PurgeFitResolution();
    }
    EXPECT_EQ(FitResolution::instance(), nullptr);
    // The host is told the design size each time.
    EXPECT_EQ(h().logs().count("---InitGameScreenSize isHaved = false"), 5u);
}

TEST_F(FitResolutionTest, EveryRuleOnBothAxes) {
    // Editor point (600, 40) on a 1080x1920 phone (640 x 1137.78) and a 1536x2048 tablet
    // (720 x 960); 0 and 7 are no rule and keep the coordinate.
    struct Case {
        int h, v;
        float phoneX, phoneY, tabletX, tabletY;
    };
    // The phone has 177.78 spare units of height and no spare width, the tablet 80 of width and no
    // spare height. Rules 1 and 2 add half the spare, so y is 40 + 88.89 on the phone and x is 600
    // + 40 on the tablet. Rule 3 adds the whole spare height, rule 6 the whole spare width, and 4
    // and 5 add nothing.
    const float dy = 1137.7778f - 960;
    const Case cases[] = {
        {1, 1, 600, 40 + dy / 2, 640, 40},   {2, 2, 600, 40 + dy / 2, 640, 40},
        {3, 3, 600, 40 + dy, 600, 40},       {4, 4, 600, 40, 600, 40},
        {5, 5, 600, 40, 600, 40},            {6, 6, 600, 40, 680, 40},
        {6, 3, 600, 217.78f, 680, 40},       {0, 0, 600, 40, 600, 40},
        {7, 7, 600, 40, 600, 40},
    };
    for (int device = 0; device < 2; ++device) {
        FitResolution* fit = device == 0 ? Fit(1080, 1920) : Fit(1536, 2048);
        for (const Case& c : cases) {
            engine::Node* node = engine::Node::create();
            node->setPosition(1, 2);  // overwritten: both coordinates are written back
            fit->FitNodeRelativeEditor(node, static_cast<FitResolution::FitType>(c.h),
                                       static_cast<FitResolution::FitType>(c.v), engine::Vec2(600, 40));
            EXPECT_NEAR(node->getPositionX(), device == 0 ? c.phoneX : c.tabletX, 0.01f) << c.h << "," << c.v;
            EXPECT_NEAR(node->getPositionY(), device == 0 ? c.phoneY : c.tabletY, 0.01f) << c.h << "," << c.v;
        }
        FitResolution::PurgeFitResolution();
    }
}

TEST_F(FitResolutionTest, NodeFormsUseTheNodeItselfAndMoveOnEveryCall) {
    FitResolution* fit = Fit(1080, 1920);
    engine::Node* node = engine::Node::create();
    node->setPosition(600, 40);
    fit->FitNodeRelativeEditor(node, FitResolution::kFitRight, FitResolution::kFitTop);
    EXPECT_NEAR(node->getPositionY(), 217.78f, 0.01f);
    fit->FitNodeRelativeEditor(node, FitResolution::kFitRight, FitResolution::kFitTop);
    // This form starts from the node's current position, so it must run once per node: a second
    // call gives 395.56.
    EXPECT_NEAR(node->getPositionY(), 217.78f + 177.78f, 0.02f);  // twice moves twice

    node->setPosition(10, 20);
    // The given 100 replaces the node's own y of 20: 100 + 177.78 / 2 = 188.89.
    fit->FitNodeVerticalRelativeEditor(node, FitResolution::kFitCenter, 100);
    EXPECT_EQ(node->getPositionX(), 10);  // only the one coordinate is written
    EXPECT_NEAR(node->getPositionY(), 188.89f, 0.01f);

    fit->FitNodeResolutionScale(node);
    EXPECT_EQ(node->getScaleX(), 1.0f);
    // 1137.78 / 960; the width is the editor's own 640, so x stays at 1.
    EXPECT_NEAR(node->getScaleY(), 1.1852f, 1e-3f);
}

}  // namespace
