// Armature creation, bone poses and the bones' displays.
#include <cmath>
#include <functional>

#include "AnimFixture.h"
#include "engine/render/Sprite.h"

using namespace engine;
using animtest::AnimTest;

namespace {

::testing::AssertionResult near(const Vec2& p, float x, float y) {
    // Both axes must lie strictly within 0.001 of the expected value. On failure the message
    // prints both points, so a wrong pose can be read from the test log.
    if (std::fabs(p.x - x) < 1e-3f && std::fabs(p.y - y) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") expected (" << x << ", " << y << ")";
}

// The frame-cache name of what a bone shows, "" for nothing.
std::string shown(const Bone* b) {
    // The cast yields null both when the bone shows nothing and when it shows a node that is not a
    // sprite, so both cases read as "".
    auto* s = dynamic_cast<Sprite*>(b->displayNode());
    if (!s) return "";
    for (const char* n : {"limb_red.png", "limb_green.png", "limb_blue.png"}) {
        // Frames are compared by pointer, so this recognises a sprite only while it holds the very
        // frame object the cache returns for that name.
        if (s->spriteFrame() == FrameCache::getInstance()->frame(n)) return n;
    }
    return "other";
}

}  // namespace

// Covers the lookup by name, the mapping from bounds to size and anchor, nested bone transforms,
// and the two orders in which bones are listed.
TEST_F(AnimTest, CreatedByNameWithTheBoundsAsSizeAndTheOriginAtThePosition) {
    EXPECT_EQ(Armature::create("missing"), nullptr);
    EXPECT_TRUE(logs().contains("armature: no armature named missing"));

    Armature* a = add("walker");  // bounds (-50, -40, 100, 80)
    ASSERT_NE(a, nullptr);
    // The anchor is where the origin falls inside the bounds: 50/100 across and 40/80 up, so 0.5
    // each. That puts the skeleton origin, not the corner of the bounds, at the node's position.
    EXPECT_EQ(a->getContentSize(), Size(100, 80));
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
    a->setPosition(200, 300);
    // body sits at (10, 0), turned 90 degrees clockwise; arm at (5, 0) along it.
    EXPECT_TRUE(near(a->bone("body")->convertToWorldSpace(Vec2::ZERO), 210, 300));
    // The body's clockwise quarter turn points its x axis down the screen, so 5 along it takes the
    // arm from (210, 300) to (210, 295).
    EXPECT_TRUE(near(a->bone("arm")->convertToWorldSpace(Vec2::ZERO), 210, 295));
    EXPECT_NEAR(a->bone("arm")->getRotation(), 90, 1e-3);
    EXPECT_EQ(a->bone("nope"), nullptr);
    // Drawn by z, then file order.
    std::vector<std::string> order;
    for (Node* n : a->children()) order.push_back(n->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"arm", "body", "Layer6"}));
    // bones() keeps the file order, with body first, while children() above is sorted for drawing
    // and starts with arm. An index into one is not valid for the other.
    EXPECT_EQ(a->bones().size(), 3u);
    EXPECT_EQ(a->bones()[0]->getName(), "body");

    Armature* s = add("slow");  // bounds (0, 0, 0, 20): a zero side anchors at 0
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 0));
    s->setPosition(7, 9);
    EXPECT_TRUE(near(s->bone("b")->convertToWorldSpace(Vec2::ZERO), 7, 9));
}

TEST_F(AnimTest, PoseFollowsKeysTweensAndHolds) {
    Armature* a = add("walker");
    ArmaturePlayer* p = a->player();
    Bone* arm = a->bone("arm");
    Bone* body = a->bone("body");
    Bone* layer = a->bone("Layer6");
    // One frame of "slide" with the values expected there. A layerDisplay of -1 means that nothing
    // is shown.
    struct Row {
        int frame;
        float armX, bodyY;
        int bodyOpacity, layerDisplay;
    };
    // The arm tweens evenly at 10 a frame, so frame 3 gives 30. The body holds its key instead: y
    // and opacity stay at 0 and 255 through frame 5, then jump to 30 and 0 at frame 6. The layer's
    // display likewise changes only on a key, to none at 4 and to index 2 by 8.
    const Row rows[] = {
        {0, 0, 0, 255, 0}, {3, 30, 0, 255, 0}, {4, 40, 0, 255, -1}, {5, 50, 0, 255, -1},
        {6, 60, 30, 0, -1}, {8, 80, 30, 0, 2},  {10, 100, 30, 0, 2},
    };
    p->play("slide");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        // The pose is read with no step in between, so gotoAndPlay has to apply the frame at once.
        p->gotoAndPlay(r.frame);
        EXPECT_NEAR(arm->pose().x, r.armX, 1e-3);
        EXPECT_NEAR(body->pose().y, r.bodyY, 1e-3);
        EXPECT_NEAR(body->pose().x, 10, 1e-3) << "fields a key leaves out keep the setup value";
        EXPECT_EQ(body->getOpacity(), r.bodyOpacity);
        EXPECT_EQ(layer->displayIndex(), r.layerDisplay);
    }
    // The child bone moves with its parent: at frame 5 it is 50 along the turned body.
    p->gotoAndPlay(5);
    a->setPosition(0, 0);
    EXPECT_TRUE(near(arm->convertToWorldSpace(Vec2::ZERO), 10, -50));
    // Between steps the pose runs on with the playhead.
    p->gotoAndPlay(0);
    // Five steps from frame 0 reach frame 5, and at 10 a frame the arm stands at 50, the same
    // value the jump to frame 5 gave.
    step(5);
    EXPECT_NEAR(arm->pose().x, 50, 1e-3);
}

TEST_F(AnimTest, BlendFramesMoveFromThePoseThatWasShown) {
    Armature* a = add("walker");
    ArmaturePlayer* p = a->player();
    Bone* arm = a->bone("arm");
    p->play("slide");
    p->gotoAndPlay(10);  // arm x 100
    p->play("blend");    // arm x 40 over the movement's 4 blend frames
    // The blend covers 100 - 40 = 60 in four frames, 15 a step: 100, 85, 70, 55, 40. The first
    // value is read before any step, so play() itself must not move the arm, and the second 40
    // shows the pose holding once the blend is over.
    const float expected[] = {100, 85, 70, 55, 40, 40};
    for (float x : expected) {
        EXPECT_NEAR(arm->pose().x, x, 1e-3);
        step();
    }
    // An explicit 0 switches blending off, so the arm is on frame 0 of "slide" before any step.
    p->play("slide", 0);  // no blend asked: at once
    EXPECT_NEAR(arm->pose().x, 0, 1e-3);
}

TEST_F(AnimTest, DisplaysAddChangeAndRemoveByIndexAndName) {
    Armature* a = add("walker");
    Bone* b = a->bone("Layer6");  // red, green, blue
    // This sprite shows the same picture as display 0, so rows that show red are told apart by
    // their index and not by the picture.
    Sprite* extra = Sprite::createWithFrameName("limb_red.png");
    extra->setName("extra");
    struct Row {
        const char* what;
        std::function<void()> op;
        int index;
        std::string shows;
        int count;
    };
    // The rows build on each other, so their order matters. Adding at an index equal to the count
    // appends, while 9 is refused. Removing display 0 shifts the shown blue one from index 2 to 1;
    // removing the shown one leaves -1 and does not move on to a neighbour. Green and the added
    // sprite then remain as 0 and 1.
    const Row rows[] = {
        {"setup", [] {}, 0, "limb_red.png", 3},
        {"by index", [&] { b->changeDisplay(1, false); }, 1, "limb_green.png", 3},
        {"by name", [&] { EXPECT_TRUE(b->changeDisplayByName("limb_blue.png", false)); }, 2, "limb_blue.png", 3},
        {"unknown name", [&] { EXPECT_FALSE(b->changeDisplayByName("nope.png", false)); }, 2, "limb_blue.png", 3},
        {"index out of range", [&] { b->changeDisplay(3, false); }, 2, "limb_blue.png", 3},
        {"append", [&] { b->addDisplay(extra, 3); }, 2, "limb_blue.png", 4},
        {"append past the end", [&] { b->addDisplay(Sprite::create(), 9); }, 2, "limb_blue.png", 4},
        {"added one by its name", [&] { b->changeDisplayByName("extra", false); }, 3, "limb_red.png", 4},
        {"back", [&] { b->changeDisplay(2, false); }, 2, "limb_blue.png", 4},
        {"remove below the shown one", [&] { b->removeDisplay(0); }, 1, "limb_blue.png", 3},
        {"remove the shown one", [&] { b->removeDisplay(1); }, -1, "", 2},
        {"remove out of range", [&] { b->removeDisplay(2); }, -1, "", 2},
        {"show the appended", [&] { b->changeDisplay(1, false); }, 1, "limb_red.png", 2},
        {"hide", [&] { b->changeDisplay(-1, false); }, -1, "", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.op();
        EXPECT_EQ(b->displayIndex(), r.index);
        EXPECT_EQ(shown(b), r.shows);
        EXPECT_EQ(b->displayCount(), r.count);
        // Only the shown display is in the tree.
        EXPECT_EQ(b->childrenCount(), r.index >= 0 ? 1u : 0u);
    }
    EXPECT_EQ(b->displayName(1), "extra");
    EXPECT_TRUE(logs().contains("bone Layer6: no display named nope.png"));
    EXPECT_TRUE(logs().contains("bone Layer6: display index 9 outside 0..4; not added"));
}

TEST_F(AnimTest, SkinChangeKeepsTheNewPicture) {
    // Add display 1, show it forced, remove display 0: the new picture stays shown.
    Armature* a = add("walker");
    Bone* arm = a->bone("arm");  // green, blue
    Sprite* skin = Sprite::createWithFrameName("limb_red.png");
    arm->addDisplay(skin, 1);
    // Index 1 was already taken by blue, so adding there replaces it and the count stays 2.
    EXPECT_EQ(arm->displayCount(), 2);
    arm->changeDisplay(1, true);
    // The skin slides from index 1 to 0 when the display below it goes, and it must stay the shown
    // node and a child of the bone throughout.
    arm->removeDisplay(0);
    EXPECT_EQ(arm->displayIndex(), 0);
    EXPECT_EQ(arm->displayNode(), skin);
    EXPECT_EQ(skin->parent(), arm);
    // Replacing the shown display swaps the node in the tree.
    Sprite* other = Sprite::createWithFrameName("limb_blue.png");
    arm->addDisplay(other, 0);
    EXPECT_EQ(arm->displayNode(), other);
    EXPECT_EQ(skin->parent(), nullptr);
}

TEST_F(AnimTest, ForcedDisplayHoldsAgainstTheMovementUntilAnUnforcedChange) {
    Armature* a = add("swatch");
    Bone* patch = a->bone("patch");
    a->player()->play("blink");  // display 0 at frame 0, 1 at frame 2, three frames a pass
    step(2);
    EXPECT_EQ(patch->displayIndex(), 1);
    patch->changeDisplay(0, true);
    // Six steps are two full passes, so the key that would show display 1 is passed twice and has
    // to be ignored both times.
    for (int i = 0; i < 6; ++i) {
        step();
        EXPECT_EQ(patch->displayIndex(), 0);
    }
    // The index does not change here; the call matters because an unforced change hands the
    // display back to the movement's keys.
    patch->changeDisplay(0, false);
    step(3);  // the keys rule again within a pass
    // Eleven steps have run since play(), and 11 modulo 3 is frame 2, where the key shows display
    // 1.
    EXPECT_EQ(a->player()->currentFrame(), 2);
    EXPECT_EQ(patch->displayIndex(), 1);
}
