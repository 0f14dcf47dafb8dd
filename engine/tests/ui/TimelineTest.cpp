/*
 * Loads a layout whose file also carries timelines, plays them by file path and name, and checks
 * the values they write into the widgets after a set number of frames. Loading the layout is what
 * makes its timelines available, so each test loads before it plays. The harness steps 1/60 s per
 * frame, which makes 60 steps one second.
 */
#include "UiFixture.h"

#include <cmath>

using namespace uitest;

namespace {
::testing::AssertionResult at(const Node* n, float x, float y) {
    const Vec2 p = n->getPosition();
    // Positions between two keys are interpolated floats, so they are compared within a
    // thousandth; values at the very end are compared exactly in the test.
    if (std::fabs(p.x - x) < 1e-3f && std::fabs(p.y - y) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ")";
}
}  // namespace

// The opacity falls by 200 in one second: 255 - 200 * 0.75 = 105 after 45 frames, and 55 at the
// end. The image runs from x 0 at 0.5 s through 50 at 0.75 s to 100 at 1 s.
TEST_F(UiTest, TimelinePlaysItsTracksAndRunsItsEndCallOnce) {
    Widget* root = LayoutReader::getInstance()->load("all_kinds.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    Node* image = findByName(root, "Image_a");
    Timelines* t = Timelines::getInstance();
    int ends = 0;
    Timeline* idle = t->play("all_kinds.json", "idle", [&] { ++ends; });
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(t->get("all_kinds.json", "idle"), idle);
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_EQ(image->getPosition(), Vec2(50, 25));  // before its first key it keeps its value
    h.step(45);                                     // 0.75 s
    EXPECT_TRUE(at(image, 50, 0));
    EXPECT_EQ(root->getOpacity(), 105);
    EXPECT_EQ(ends, 0);
    h.step(15);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_EQ(image->getPosition(), Vec2(100, 0));
    EXPECT_EQ(root->getOpacity(), 55);
    h.step(30);
    // The end call belongs to one play, so the frames after the end add nothing.
    EXPECT_EQ(ends, 1);

    // A replay restarts; a loop reports its end once and keeps going.
    t->play("all_kinds.json", "idle", [&] { ++ends; });
    h.step(30);
    EXPECT_TRUE(at(image, 0, 0));
    t->stop(idle);
    h.step(60);
    // The replay was stopped halfway, and a stopped timeline does not run its end call.
    EXPECT_EQ(ends, 1);
    int loops = 0;
    Timeline* blink = t->play("all_kinds.json", "blink", [&] { ++loops; });
    h.step(45);
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(blink->isPlaying());
    EXPECT_EQ(root->getOpacity(), 125);
    h.step(60);
    EXPECT_EQ(loops, 1);
}

// Neither tree is added to the scene, so the test's own references keep them alive over the
// stepped frames. The layout loaded last is the one driven: 55 is the end value of "idle", while
// 255 shows that the first tree was left alone.
TEST_F(UiTest, TimelinesAreFoundOnlyByTheExactPathAndDriveTheLatestTree) {
    Widget* first = LayoutReader::getInstance()->load("all_kinds.json");
    ASSERT_NE(first, nullptr);
    first->retain();
    Timelines* t = Timelines::getInstance();
    EXPECT_EQ(t->get("./all_kinds.json", "idle"), nullptr);
    EXPECT_EQ(t->get("all_kinds.json", "none"), nullptr);
    // Emptied first, so that the line looked for below can only come from the failed play.
    h.logs().clear();
    EXPECT_EQ(t->play("ui/all_kinds.json", "idle"), nullptr);
    EXPECT_TRUE(h.logs().contains("timelines: no timeline \"idle\" in ui/all_kinds.json"));

    Widget* second = LayoutReader::getInstance()->load("all_kinds.json");
    ASSERT_NE(second, nullptr);
    second->retain();
    t->play("all_kinds.json", "idle");
    h.step(60);
    EXPECT_EQ(second->getOpacity(), 55);
    EXPECT_EQ(first->getOpacity(), 255);
    // Its widgets gone, a timeline plays on without touching them.
    second->release();
    h.step();
    t->play("all_kinds.json", "idle");
    h.step(60);
    // With the second tree gone, the timeline does not fall back to the older one.
    EXPECT_EQ(first->getOpacity(), 255);
    first->release();
}
