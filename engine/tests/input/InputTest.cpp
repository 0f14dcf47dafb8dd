/*
 * Checks how input reaches listeners: in which order, who may claim a touch, and what pausing,
 * removal or stopping an event changes. The harness calls queue touches and the back key, and
 * step() delivers them. The listeners append "name.phase" to a shared trace, which a test compares
 * with the expected sequence. Custom events are the exception, as they are dispatched at once
 * without a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Events.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {
class Input : public ::testing::Test {
protected:
    // Declared before the harness, so it is destroyed after it: the listeners registered in the
    // harness's world write here through a captured this.
    std::vector<std::string> trace;
    Harness h;
    Scene* scene = nullptr;
    void SetUp() override { scene = h.runScene(Scene::create()); }

    // Attaches a touch listener that traces its phases. The claim value is the answer of onBegan
    // and decides whether the later phases arrive; swallow takes effect only together with a
    // claim. The name is captured by value because the listener lives on after this call returns.
    TouchListener* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = TouchListener::create();
        l->swallow = swallow;
        l->onBegan = [this, name, claim](Touch*, Event*) {
            trace.push_back(name + ".began");
            return claim;
        };
        l->onMoved = [this, name](Touch*, Event*) { trace.push_back(name + ".moved"); };
        l->onEnded = [this, name](Touch*, Event*) { trace.push_back(name + ".ended"); };
        l->onCancelled = [this, name](Touch*, Event*) { trace.push_back(name + ".cancelled"); };
        Director::getInstance()->events()->addWithSceneGraphPriority(l, node);
        return l;
    }
    // A higher z puts the node further in front, and so earlier in the touch order.
    Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
};
}  // namespace

TEST_F(Input, FrontMostFirstThenRegistrationOrder) {
    Node* back = child(scene, -1);
    Node* mid = child(scene, 0);
    Node* front = child(scene, 5);
    Node* midChild = child(mid, 0);
    // Registered out of drawing order on purpose, so that only the scene graph can explain the
    // result. A child counts as in front of its parent, and the two listeners on mid share a
    // place, which leaves their order to registration.
    listen(mid, "mid1", true, false);
    listen(back, "back", true, false);
    listen(front, "front", true, false);
    listen(midChild, "midChild", true, false);
    listen(mid, "mid2", true, false);
    // No node was given a size, yet each listener is asked: dispatch makes no hit test of its own.
    h.touchDown(0, Vec2(1, 1));
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"front.began", "midChild.began", "mid1.began", "mid2.began",
                                               "back.began"}));
}

TEST_F(Input, SwallowingClaimEndsTheBeganOthersStillGetTheirPhases) {
    Node* a = child(scene, 2);
    Node* b = child(scene, 1);
    Node* c = child(scene, 0);
    listen(a, "a", false, true);  // declines: swallowing does not apply
    listen(b, "b", true, false);  // claims without swallowing
    listen(c, "c", true, true);   // claims and swallows
    // Stands behind the swallowing listener, so it is the one that never hears of the touch. The
    // moved and ended phases then go just to the two that claimed, b and c.
    Node* d = child(scene, -1);
    listen(d, "d", true, false);
    h.touchDown(0, Vec2(1, 1));
    h.touchMove(0, Vec2(2, 2));
    h.touchUp(0, Vec2(2, 2));
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.began", "b.began", "c.began", "b.moved", "c.moved", "b.ended",
                                               "c.ended"}));
}

TEST_F(Input, PausedNodeGetsBackButNotTouchesOrSamples) {
    auto* layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "layer", true, false);
    auto* keys = KeyListener::create();
    keys->onPressed = [this](KeyCode k, Event*) { trace.push_back(k == KeyCode::Back ? "back" : "key"); };
    Director::getInstance()->events()->addWithSceneGraphPriority(keys, layer);
    Director::getInstance()->events()->addWithSceneGraphPriority(
        AccelListener::create([this](const Acceleration&, Event*) { trace.push_back("accel"); }), layer);
    // Samples are accepted only while the accelerometer is switched on, so the paused layer is the
    // sole reason that the first one goes missing.
    Device::setAccelerometerEnabled(true);
    layer->pause();
    h.touchDown(0, Vec2(1, 1));
    h.back();
    // The sample is lost, not kept for later: after resume() the trace gains a single "accel",
    // from the sample that follows.
    Director::getInstance()->input()->acceleration(0, 0, -1, 0);
    h.step();
    EXPECT_EQ(trace, std::vector<std::string>{"back"});
    layer->resume();
    Director::getInstance()->input()->acceleration(0, 0, -1, 0);
    // The switch counts when a sample is handed in, not when it is delivered. The sample before
    // this line still arrives in the step below.
    Device::setAccelerometerEnabled(false);
    Director::getInstance()->input()->acceleration(0, 0, -1, 0);  // dropped while disabled
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"back", "accel"}));
}

TEST_F(Input, TwoFingersBeginOnALiveIdAndUnknownIds) {
    Node* n = child(scene);
    listen(n, "n", true, false);
    h.touchDown(1, Vec2(1, 1));
    h.touchDown(2, Vec2(5, 5));
    h.touchUp(9, Vec2(0, 0));  // unknown: ignored
    h.touchDown(1, Vec2(3, 3));  // begin on a live id cancels it first
    h.touchUp(2, Vec2(5, 5));
    h.step();
    // Touches 1 and 2 begin, touch 9 leaves no trace, the second down on 1 cancels and begins it
    // again, and touch 2 ends. Only touch 1 is left active.
    EXPECT_EQ(trace, (std::vector<std::string>{"n.began", "n.began", "n.cancelled", "n.began", "n.ended"}));
    EXPECT_EQ(Director::getInstance()->events()->activeTouchCount(), 1u);
}

TEST_F(Input, ListenersFollowTheirNodeAndAdditionsWaitForTheNextEvent) {
    Node* n = child(scene);
    auto* l = listen(n, "n", true, false);
    // A negative x means that no touch has been seen yet.
    Vec2 firstLocation(-1, -1);
    // Replaces the callback set by listen(); the moved and ended callbacks stay as they were.
    l->onBegan = [this, n, &firstLocation](Touch* t, Event*) {
        trace.push_back("n.began");
        // Without this exit each further touch would add one more "late" child.
        if (firstLocation.x >= 0) return true;
        firstLocation = t->location();
        // Added during this event: not asked now.
        Node* other = Node::create();
        n->addChild(other);
        listen(other, "late", true, false);
        return true;
    };
    h.touchDown(0, Vec2(100, 200));
    h.step();
    EXPECT_EQ(trace, std::vector<std::string>{"n.began"});
    EXPECT_EQ(firstLocation, Vec2(100, 200));
    // Off stage: listeners stop; back on stage they work again.
    n->retain();
    n->removeFromParent(false);
    h.touchUp(0, Vec2(100, 200));
    h.touchDown(1, Vec2(0, 0));
    h.step();
    // Off stage, the node is not asked about touch 1, but touch 0 was claimed earlier and still
    // gets its end: n.began and n.ended.
    EXPECT_EQ(trace.size(), 2u);  // the claim still ended: n.ended
    scene->addChild(n);
    // Given back only after the scene has taken the node in again.
    n->release();
    trace.clear();
    h.touchDown(2, Vec2(0, 0));
    h.step();
    // The late listener sits on a child of n, so it is asked first. It does not swallow, and n
    // gets its turn as well.
    EXPECT_EQ(trace, (std::vector<std::string>{"late.began", "n.began"}));
}

TEST_F(Input, StopPropagationEndsDispatchAndCustomEventsReachTheirName) {
    Node* a = child(scene, 1);
    Node* b = child(scene, 0);
    auto* ka = KeyListener::create();
    ka->onPressed = [this](KeyCode, Event* e) {
        trace.push_back("a");
        // Node a is in front, so its listener runs first and can keep the key from b.
        e->stopPropagation();
    };
    auto* kb = KeyListener::create();
    kb->onPressed = [this](KeyCode, Event*) { trace.push_back("b"); };
    Director::getInstance()->events()->addWithSceneGraphPriority(ka, a);
    Director::getInstance()->events()->addWithSceneGraphPriority(kb, b);
    h.back();
    h.step();
    EXPECT_EQ(trace, std::vector<std::string>{"a"});
    int got = 0;
    Director::getInstance()->events()->addCustomListener(
        CustomListener::create("foreground", [&](void* data) { got += *static_cast<int*>(data); }));
    int value = 3;
    Director::getInstance()->events()->dispatchCustom("foreground", &value);
    Director::getInstance()->events()->dispatchCustom("background", &value);
    // Checked without a step, as dispatchCustom has already run the listener. The name is matched:
    // the "background" event adds nothing, or the sum would be 6.
    EXPECT_EQ(got, 3);
}
