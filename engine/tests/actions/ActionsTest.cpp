/*
 * Checks actions and node behaviour by running a real scene under the harness's manual clock, so
 * that each step is exactly one chosen time slice. The fixture gives every test a fresh harness
 * and a node at (100, 100), the base for most expected positions. Tests start actions on that
 * node, step frames and read its properties back. Later tests cover transforms, child order and
 * reference counts without running actions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {
class Actions : public ::testing::Test {
protected:
    Harness h;
    Scene* scene = nullptr;
    Node* node = nullptr;
    // runScene() performs a step, so the scene is already running when the node joins it and no
    // action has lost time to that step.
    void SetUp() override {
        scene = h.runScene(Scene::create());
        node = Node::create();
        node->setPosition(100, 100);
        scene->addChild(node);
    }
    // Runs the action to its end (plus a frame) and returns the node.
    void runToEnd(Action* a, float seconds) {
        // The given seconds must cover the whole action, since the final check demands that the
        // node has no action left. The longest table case lasts 0.5 s and gets 1 s.
        node->runAction(a);
        h.advance(seconds);
        h.step();
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
};
}  // namespace

// Compares with EXPECT_EQ almost throughout, so an action must land on its target rather than on a
// sum of rounded frame steps. RotateTo starts at 170 and goes to -170: the short way is 20 degrees
// through 180, yet the stored end value must be -170 and not 190. Repeat adds (1, 2) three times
// to (100, 100), giving (103, 106).
TEST_F(Actions, EndValuesAreExact) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<void(Node*)> prepare;
        std::function<void(Node*)> check;
    } cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.37f, Vec2(3.3f, -7.1f)); }, nullptr,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(3.3f, -7.1f)); }},
        {"MoveBy", [] { return MoveBy::create(0.37f, Vec2(0.1f, 0.7f)); }, nullptr,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.1f, 100.7f)); }},
        {"JumpBy back on its line", [] { return JumpBy::create(0.5f, Vec2(40, 0), 30, 3); }, nullptr,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(140, 100)); }},
        {"JumpTo", [] { return JumpTo::create(0.5f, Vec2(7, 9), 30, 2); }, nullptr,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7, 9)); }},
        {"ScaleTo", [] { return ScaleTo::create(0.3f, 1.7f, -0.4f); }, nullptr,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 1.7f);
             EXPECT_EQ(n->getScaleY(), -0.4f);
         }},
        {"RotateTo the short way", [] { return RotateTo::create(0.3f, -170); },
         [](Node* n) { n->setRotation(170); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), -170); }},
        {"RotateBy", [] { return RotateBy::create(0.3f, 725); }, nullptr,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 725); }},
        {"RotateBy3D", [] { return RotateBy3D::create(0.3f, Vec3(0, 90, 10)); }, nullptr,
         [](Node* n) { EXPECT_EQ(n->getRotation3D(), Vec3(0, 90, 10)); }},
        {"FadeOut still visible", [] { return FadeOut::create(0.2f); }, nullptr,
         [](Node* n) {
             EXPECT_EQ(n->getOpacity(), 0);
             EXPECT_TRUE(n->isVisible());
         }},
        {"FadeIn", [] { return FadeIn::create(0.2f); }, [](Node* n) { n->setOpacity(10); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeTo", [] { return FadeTo::create(0.2f, 77); }, nullptr,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"Blink restores visibility", [] { return Blink::create(0.5f, 3); }, nullptr,
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"Spawn", [] { return Spawn::create({MoveBy::create(0.2f, Vec2(5, 0)), FadeTo::create(0.4f, 9)}); }, nullptr,
         [](Node* n) {
             EXPECT_EQ(n->getPosition(), Vec2(105, 100));
             EXPECT_EQ(n->getOpacity(), 9);
         }},
        {"Repeat from current values", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(1, 2)), 3); }, nullptr,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(103, 106)); }},
        {"Ease BackOut", [] { return Ease::create(EaseKind::BackOut, MoveTo::create(0.3f, Vec2(1, 1))); }, nullptr,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1, 1)); }},
        {"Place, Hide", [] { return Sequence::create({Place::create(Vec2(4, 4)), Hide::create()}); }, nullptr,
         [](Node* n) {
             EXPECT_EQ(n->getPosition(), Vec2(4, 4));
             EXPECT_FALSE(n->isVisible());
         }},
    };
    // All cases share one node, so the properties they touch are reset first; otherwise the hidden
    // or faded result of one case would leak into the next. The prepare step comes after the reset
    // so that its start value survives.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(100, 100);
        node->setScale(1);
        node->setRotation3D(Vec3());
        node->setOpacity(255);
        node->setVisible(true);
        if (c.prepare) c.prepare(node);
        runToEnd(c.make(), 1.0f);
        c.check(node);
    }
}

// MoveBy must add its per-frame share to the current position instead of recomputing from the
// start. Half of the 100 units brings x to 150; after the jump to x = 0 the other half gives 50,
// and y stays at 500 because the move has no y part.
TEST_F(Actions, RelativeMovesKeepAPositionSetMeanwhile) {
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    h.step(30);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
    node->setPosition(0, 500);  // a drag
    h.step(30);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 500, 1e-3);
}

TEST_F(Actions, MidwayValuesAndEasingEndpoints) {
    // The jump has no net travel, so after 30 of 60 frames only its height of 40 shows above the
    // starting y of 100.
    node->runAction(JumpBy::create(1.0f, Vec2(0, 0), 40, 1));
    h.step(30);
    EXPECT_NEAR(node->getPositionY(), 140, 1e-3);  // apex half-way
    const EaseKind kinds[] = {EaseKind::In,       EaseKind::Out,      EaseKind::InOut,     EaseKind::QuadInOut,
                              EaseKind::SineIn,   EaseKind::SineOut,  EaseKind::SineInOut, EaseKind::ExpoIn,
                              EaseKind::ExpoOut,  EaseKind::BackIn,   EaseKind::BackOut,   EaseKind::BackInOut,
                              EaseKind::BounceOut, EaseKind::ElasticOut, EaseKind::CubicOut};
    // The ends are compared exactly because some usual formulas miss them: 2^(10(t - 1)) for
    // ExpoIn gives about 0.001 at t = 0. An action's exact end value relies on an ease of exactly
    // 1.
    for (EaseKind k : kinds) {
        EXPECT_EQ(ease(k, 0, 2), 0.0f);
        EXPECT_EQ(ease(k, 1, 2), 1.0f);
    }
    // With the usual bounce curve, 0.5 falls in the second arc: 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75
    // = 0.765625. InOut with rate 2 at 0.25 gives half of 0.5 squared, 0.125.
    EXPECT_NEAR(ease(EaseKind::BounceOut, 0.5f), 0.765625f, 1e-5);
    EXPECT_NEAR(ease(EaseKind::InOut, 0.25f, 2), 0.125f, 1e-6);
    EXPECT_LT(ease(EaseKind::BackIn, 0.2f), 0.0f);  // overshoots backwards
}

TEST_F(Actions, StoppedCallReleasesWhatItCapturedOnce) {
    struct Probe : Ref {};
    auto* probe = new Probe;
    {
        // The inner scope ends the local reference, leaving the test's own reference and the one
        // captured by the waiting call, hence a count of 2.
        RefPtr<Probe> held(probe);
        node->runAction(Sequence::create({Delay::create(1), Call::create([held] { FAIL() << "stopped call ran"; })}));
    }
    EXPECT_EQ(probe->refCount(), 2u);
    // One frame is far short of the 1 s delay, so the call is still pending when the actions are
    // stopped.
    h.step();
    node->stopAllActions();
    EXPECT_EQ(probe->refCount(), 1u);
    // 70 frames are about 1.17 s, past the delay, so a call that survived the stop would run and
    // fail the test.
    h.step(70);
    probe->release();
}

TEST_F(Actions, TagLookupAndCountIncludePausedAndWaitingActions) {
    Action* a = Delay::create(5);
    a->setTag(7);
    // Pausing comes before runAction(), so the first action is added to a node that is already
    // paused. Neither action gets a step, yet both must be found and counted.
    node->pause();
    node->runAction(a);
    node->runAction(Delay::create(5));
    EXPECT_EQ(node->getActionByTag(7), a);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(Actions, RepeatForeverOfZeroTimeRunsOncePerFrame) {
    int calls = 0;
    // A call takes no time, so repeating it until the frame's time is used up would never finish;
    // the rule is one run per frame, 5 for 5 frames.
    node->runAction(RepeatForever::create(Call::create([&] { ++calls; })));
    h.step(5);
    EXPECT_EQ(calls, 5);
    node->stopAllActions();
    int inner = 0;
    node->runAction(RepeatForever::create(Sequence::create({Delay::create(0.05f), Call::create([&] { ++inner; })})));
    h.step(1, 0.5f);  // a long frame completes the inner action many times, carrying the rest over
    // 0.5 s divided by the 0.05 s delay is 10 rounds. Dropping the leftover time after each round
    // would give just one.
    EXPECT_EQ(inner, 10);
}

TEST_F(Actions, CentredFullWindowLayerScalesAboutTheCentre) {
    auto* layer = Layer::create();
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->setPosition(320, 480);
    Node* child = Node::create();
    child->setPosition(100, 200);
    layer->addChild(child);
    scene->addChild(layer);
    layer->setScale(0.8f);
    // The child's origin lies at (100, 200) in the layer, 220 left of and 280 below the centre.
    // Scaled by 0.8 about (320, 480) it lands at (144, 256).
    Vec2 world = child->convertToWorldSpace(Vec2());
    EXPECT_NEAR(world.x, 320 + 0.8f * (100 - 320), 1e-3);
    EXPECT_NEAR(world.y, 480 + 0.8f * (200 - 480), 1e-3);
    Vec2 back = layer->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
}

TEST_F(Actions, TransformsRoundTripWithAnchorMirrorAndTurn) {
    Node* n = Node::create();
    n->setContentSize(Size(50, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(30, 40);
    // A negative x scale, unequal factors and a turn together exercise the full inverse; the
    // parent at (100, 100) adds an offset that must cancel too.
    n->setScale(-1.5f, 0.5f);
    n->setRotation(33);
    node->addChild(n);
    Vec2 p(7, -3);
    Vec2 back = n->convertToNodeSpace(n->convertToWorldSpace(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
    // A y turn of 60 degrees squashes local x by half.
    Node* turned = Node::create();
    turned->setRotation3D(Vec3(0, 60, 0));
    node->addChild(turned);
    // cos 60 is 0.5, so local x 10 becomes 5, added to the parent's x of 100.
    EXPECT_NEAR(turned->convertToWorldSpace(Vec2(10, 0)).x, 105, 1e-3);
    // Scale 0 is degenerate: conversion reports it.
    Node* flat = Node::create();
    flat->setScale(0);
    node->addChild(flat);
    bool degenerate = false;
    // With scale 0 all points collapse into one and no inverse exists, so the flag is the result
    // to check, not the returned point.
    flat->convertToNodeSpace(Vec2(1, 1), &degenerate);
    EXPECT_TRUE(degenerate);
}

TEST_F(Actions, ChildrenKeepZThenArrivalOrder) {
    Node* p = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    p->addChild(a, 1);
    p->addChild(b, 0);
    p->addChild(c, 1);
    EXPECT_EQ(p->children(), (std::vector<Node*>{b, a, c}));
    // The value equals the current z, yet the call must still move the node behind c, its equal.
    a->setLocalZOrder(1);  // goes last in its z group
    EXPECT_EQ(p->children(), (std::vector<Node*>{b, c, a}));
    b->setLocalZOrder(2);
    EXPECT_EQ(p->children(), (std::vector<Node*>{c, a, b}));
    // A retained child outlives its parent.
    a->retain();
    // The extra reference keeps p alive through the step, so the release below is what destroys it
    // and its hold on a. The test's own reference to a then remains as the only one.
    p->retain();
    h.step();      // the pool lets go of p
    p->release();  // p dies
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->refCount(), 1u);
    a->release();
}
