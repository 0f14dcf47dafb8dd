// The shared node actions on a manual clock: node properties sampled at chosen times, the end
// calls, and which operations stop the node's running actions first.
#include <functional>
#include <vector>

#include "EffectsTestSupport.h"
#include "engine/actions/Action.h"
#include "engine/testing/ScriptedRandom.h"

using engine::EaseKind;
using engine::Node;
using engine::Vec2;

namespace {

// What a sample can read from a node. Visible, Calls and Actions are turned into numbers so that
// one float in Sample can hold the expected value of any property.
enum class Prop { X, Y, ScaleX, ScaleY, Rotation, TurnY, Opacity, Visible, Calls, Actions };

// One expected reading, with t in seconds since Start. Several samples may share a time when more
// than one property matters at that moment.
struct Sample {
    float t;
    Prop prop;
    float value;
};

using Op = std::function<void(KVLayoutLogic*, Node*, KVLayoutLogic::Callback)>;

// One row of a table handed to Run. prepare puts the node in an unusual state before the
// operation, which shows whether the operation resets that state or builds on it. The name appears
// in the failure message.
struct Case {
    const char* name;
    std::function<void(Node*)> prepare;  // may be empty
    Op op;
    std::vector<Sample> samples;  // in time order
};

// Takes expected values from the engine's own easing function, so the tables check which curve,
// span and timing an operation uses and not the shape of the curve itself.
float E(EaseKind kind, float t, float param = 0) { return engine::ease(kind, t, param); }

// The end call in its member function form. It runs on the logic object and is counted in done_,
// while callbacks are counted in calls_.
const KVLayoutLogic::EndCall kDone = &CountingLogic::Done;

// Runs tables of cases against the shared logic object, with a new node per case so that leftovers
// of one operation cannot affect the next.
class ActionsTest : public EffectsTest {
protected:
    float Read(Node* n, Prop p) const {
        switch (p) {
            case Prop::X: return n->getPositionX();
            case Prop::Y: return n->getPositionY();
            case Prop::ScaleX: return n->getScaleX();
            case Prop::ScaleY: return n->getScaleY();
            case Prop::Rotation: return n->getRotation();
            case Prop::TurnY: return n->getRotation3D().y;
            case Prop::Opacity: return n->getOpacity();
            case Prop::Visible: return n->isVisible() ? 1.0f : 0.0f;
            // Adds both counters, so a table can expect one call without saying which form of end
            // call the operation took. A call made twice would read as 2 and fail.
            case Prop::Calls: return static_cast<float>(calls_ + logic_->done_);
            case Prop::Actions: return static_cast<float>(n->numberOfRunningActions());
        }
        return 0;
    }
    // Positions and angles get a looser limit than scales, whose whole range is often less than 1.
    // Opacity may be off by one step, because halfway from 255 to 0 is 127.5. Visibility and
    // counts must match exactly.
    static float Tolerance(Prop p) {
        switch (p) {
            case Prop::X:
            case Prop::Y:
            case Prop::Rotation:
            case Prop::TurnY: return 0.05f;
            case Prop::Opacity: return 1.0f;
            case Prop::Visible:
            case Prop::Calls:
            case Prop::Actions: return 0.0f;
            default: return 0.002f;
        }
    }

    // For each case, adds a node, prepares it, applies the operation, starts the clock and then
    // walks through the samples in order. Time does not go back within a case, so a sample that is
    // out of order would read a later state than the one it names. A failed sample does not end
    // the run; the remaining samples and cases are still checked.
    void Run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            Node* n = AddNode();
            calls_ = 0;
            // The logic object is shared by the cases, so its counter has to be cleared along with
            // calls_.
            logic_->done_ = 0;
            if (c.prepare) c.prepare(n);
            // The callback is always passed, but operations that take a member function or no end
            // call ignore it, which is why many lambdas leave that parameter unnamed.
            c.op(logic(), n, [this] { ++calls_; });
            // The clock starts after the operation, so a sample at 0 sees what the operation has
            // set at once, such as a starting scale.
            Start();
            for (const Sample& s : c.samples) {
                At(s.t);
                EXPECT_NEAR(Read(n, s.prop), s.value, Tolerance(s.prop))
                    << c.name << " at " << s.t << " s, property " << static_cast<int>(s.prop);
            }
            // Endless actions would otherwise still be running. They are stopped before the
            // removal because the node may be gone after it.
            n->stopAllActions();
            n->removeFromParent();
        }
    }

    // Calls of the callback that Run hands to an operation, counted from 0 in each case.
    int calls_ = 0;
};

// The unprepared nodes start at (100, 100), so an expected value reads as 100 plus the distance
// times the eased fraction. For MoveTo the wait ends at 0.2 s, the middle of the 0.5 s move is at
// 0.45 s and its end at 0.7 s.
TEST_F(ActionsTest, Moves) {
    // The curves differ clearly at half time, so that is where a wrong easing shows. The end
    // points alone would fit any of them.
    const float bi = E(EaseKind::BackIn, 0.5f), eo = E(EaseKind::ExpoOut, 0.5f), bo = E(EaseKind::BackOut, 0.5f);
    // In the VibrateNode case, 0.03 s is 0.3 of the 0.1 s, so x has moved 4 * 0.3 = 1.2. That is
    // also 0.6 of the first hop, whose height there is 4 * 6 * 0.6 * 0.4 = 5.76. NodeIn must hold
    // the old position until its wait ends: x is still 100 at 0.29 s and jumps to 0 at 0.3 s.
    Run({
        {"MoveTo waits, then 0.5 s back-in", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->MoveTo(n, Vec2(200, 300), 0.2f); },
         {{0.2f, Prop::X, 100}, {0.45f, Prop::X, 100 + 100 * bi}, {0.45f, Prop::Y, 100 + 200 * bi},
          {0.7f, Prop::X, 200}, {0.7f, Prop::Y, 300}}},
        {"MoveTo2 exponential-out", {}, [](KVLayoutLogic* l, Node* n, auto) { l->MoveTo2(n, Vec2(200, 100), 0.1f); },
         {{0.1f, Prop::X, 100}, {0.35f, Prop::X, 100 + 100 * eo}, {0.6f, Prop::X, 200}}},
        {"MoveTo3 back-out", {}, [](KVLayoutLogic* l, Node* n, auto) { l->MoveTo3(n, Vec2(200, 100), 0, false); },
         {{0.25f, Prop::X, 100 + 100 * bo}, {0.5f, Prop::X, 200}}},
        {"NodeIn waits, jumps to from, exponential-out", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->NodeIn(n, Vec2(0, 0), Vec2(50, 0), 0.3f, 0.4f); },
         {{0.29f, Prop::X, 100}, {0.3f, Prop::X, 0}, {0.5f, Prop::X, 50 * eo}, {0.7f, Prop::X, 50}}},
        {"NodeOut exponential-in", {}, [](KVLayoutLogic* l, Node* n, auto) { l->NodeOut(n, Vec2(100, 0), 0.4f); },
         {{0.2f, Prop::Y, 100 - 100 * E(EaseKind::ExpoIn, 0.5f)}, {0.4f, Prop::Y, 0}}},
        {"PingpongNode bounce-out", {}, [](KVLayoutLogic* l, Node* n, auto) { l->PingpongNode(n, Vec2(100, 200), 0); },
         {{0.25f, Prop::Y, 100 + 100 * E(EaseKind::BounceOut, 0.5f)}, {0.5f, Prop::Y, 200}}},
        {"VibrateNode: two hops of 6 along 4 points in 0.1 s, then at pos", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->VibrateNode(n, Vec2(10, 20)); },
         {{0.03f, Prop::X, 101.2f}, {0.03f, Prop::Y, 100 + 24 * 0.6f * 0.4f}, {0.1f, Prop::X, 10}, {0.1f, Prop::Y, 20}}},
    });
}

// Samples 0.01 s after an end check that no action is left on the node, which a wrong final value
// would not reveal.
TEST_F(ActionsTest, HopsAndRocks) {
    const float ei = E(EaseKind::ExpoIn, 0.5f), bo = E(EaseKind::BounceOut, 0.5f);
    // The tilt makes a reset to 0 visible; on an upright node a missing reset would pass
    // unnoticed.
    auto tilted = [](Node* n) { n->setRotation(30); };
    // With a delay of 1 s the endless JeteNode has a period of 1.48 s, so the second hop leaves
    // the ground at 2.48 s and peaks at 2.72 s. In the endless JeteNode2Angle the wiggle takes
    // nine steps of 0.1 s from 0.7 s on. It outlasts the fall, so the round ends at 1.6 s and the
    // next rise begins at 1.8 s, after the delay. RockNode gives each swing the same time whatever
    // its angle: for 3 the targets are 3, -3, 2, -2, 1, -1 and 0, seven swings in 0.7 s.
    Run({
        {"JeteNode: 25 up in 0.24 expo-in, down in 0.24 bounce-out", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->JeteNode(n, false, 0); },
         {{0.12f, Prop::Y, 100 + 25 * ei}, {0.24f, Prop::Y, 125}, {0.36f, Prop::Y, 125 - 25 * bo},
          {0.48f, Prop::Y, 100}, {0.49f, Prop::Actions, 0}}},
        {"JeteNode for ever waits the delay before every hop", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->JeteNode(n, true, 1.0f); },
         {{1.0f, Prop::Y, 100}, {1.24f, Prop::Y, 125}, {1.48f, Prop::Y, 100}, {2.36f, Prop::Y, 100},
          {2.72f, Prop::Y, 125}, {2.96f, Prop::Y, 100}}},
        {"JeteNode3 with its height and duration", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->JeteNode3(n, 40, 0.3f, false, 0.1f); },
         {{0.1f, Prop::Y, 100}, {0.4f, Prop::Y, 140}, {0.55f, Prop::Y, 140 - 40 * bo}, {0.7f, Prop::Y, 100}}},
        {"JeteNode3Scale from its base to its peak", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->JeteNode3Scale(n, 0.8f, 1.2f, 0.2f, false, 0); },
         {{0, Prop::ScaleX, 0.8f}, {0.1f, Prop::ScaleX, 0.8f + 0.4f * ei}, {0.2f, Prop::ScaleY, 1.2f},
          {0.4f, Prop::ScaleX, 0.8f}}},
        {"JeteNode2Angle once: rotation 0, 0.5 s each way, no wiggle", tilted,
         [](KVLayoutLogic* l, Node* n, auto) { l->JeteNode2Angle(n, false, 0, false); },
         {{0, Prop::Rotation, 0}, {0.5f, Prop::Y, 125}, {0.75f, Prop::Y, 125 - 25 * bo}, {0.75f, Prop::Rotation, 0},
          {1.0f, Prop::Y, 100}}},
        {"JeteNode2Angle for ever wiggles while it falls", tilted,
         [](KVLayoutLogic* l, Node* n, auto) { l->JeteNode2Angle(n, true, 0.2f, true); },
         {{0.7f, Prop::Y, 125}, {0.7f, Prop::Rotation, 0}, {0.75f, Prop::Rotation, 2}, {0.8f, Prop::Rotation, 4},
          {0.9f, Prop::Rotation, -4}, {1.2f, Prop::Y, 100}, {1.2f, Prop::Rotation, 2}, {1.6f, Prop::Rotation, 0},
          {1.8f, Prop::Y, 100}, {2.3f, Prop::Y, 125}}},
        {"RockNode 3 damps by one degree a swing", tilted,
         [](KVLayoutLogic* l, Node* n, auto) { l->RockNode(n, 3, false, 0.1f); },
         {{0, Prop::Rotation, 0}, {0.05f, Prop::Rotation, 1.5f}, {0.1f, Prop::Rotation, 3}, {0.2f, Prop::Rotation, -3},
          {0.3f, Prop::Rotation, 2}, {0.4f, Prop::Rotation, -2}, {0.5f, Prop::Rotation, 1},
          {0.6f, Prop::Rotation, -1}, {0.7f, Prop::Rotation, 0}, {0.71f, Prop::Actions, 0}}},
        {"RockNode 2.5 ends on halves", {}, [](KVLayoutLogic* l, Node* n, auto) { l->RockNode(n, 2.5f, false, 0.1f); },
         {{0.1f, Prop::Rotation, 2.5f}, {0.2f, Prop::Rotation, -2.5f}, {0.3f, Prop::Rotation, 1.5f},
          {0.4f, Prop::Rotation, -1.5f}, {0.5f, Prop::Rotation, 0.5f}, {0.6f, Prop::Rotation, -0.5f},
          {0.7f, Prop::Rotation, 0}, {0.71f, Prop::Actions, 0}}},
        {"RockNode 0 only goes back to 0", tilted, [](KVLayoutLogic* l, Node* n, auto) { l->RockNode(n, 0, false, 0.1f); },
         {{0, Prop::Rotation, 0}, {0.1f, Prop::Rotation, 0}, {0.11f, Prop::Actions, 0}}},
        {"RockNode for ever swings between +angle and -angle", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->RockNode(n, 5, true, 0.2f); },
         {{0.2f, Prop::Rotation, 5}, {0.4f, Prop::Rotation, -5}, {0.6f, Prop::Rotation, 5}, {2.2f, Prop::Rotation, 5},
          {2.4f, Prop::Rotation, -5}}},
    });
}

TEST_F(ActionsTest, Scales) {
    // A scale other than 1 separates the operations that work around the node's own scale from
    // those that use fixed scales.
    auto half = [](Node* n) { n->setScale(0.5f); };
    // NodeCute around the node's own scale adds and subtracts 0.2, so 0.5 becomes (0.7, 0.3). With
    // a reset it uses (1.2, 0.8) and ends at 1 whatever the start was. NodeCuteLightly takes the x
    // scale for both axes: (0.8, 0.6) ends as (0.8, 0.8). NodeCuteForever repeats after 0.4 + 0.6
    // + 1.8 = 2.8 s, so the next squash is complete at 3.2 s. NodeArrow is back at 100 at 0.5 s,
    // because the jump to the start follows the end of the trip at once.
    Run({
        {"PulseNode for ever: to a expo-in, to b expo-out", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->PulseNode(n, 1.1f, 0.9f, 1.5f, true, false); },
         {{0.75f, Prop::ScaleX, 1 + 0.1f * E(EaseKind::ExpoIn, 0.5f)}, {1.5f, Prop::ScaleX, 1.1f},
          {2.25f, Prop::ScaleX, 1.1f - 0.2f * E(EaseKind::ExpoOut, 0.5f)}, {3.0f, Prop::ScaleY, 0.9f},
          {4.5f, Prop::ScaleX, 1.1f}, {6.0f, Prop::ScaleX, 0.9f}}},
        {"BulgeNode to a scale, back-out", {}, [](KVLayoutLogic* l, Node* n, auto) { l->BulgeNode(n, 2.0f); },
         {{0.25f, Prop::ScaleX, 1 + E(EaseKind::BackOut, 0.5f)}, {0.5f, Prop::ScaleY, 2}}},
        {"BulgeNode from a number", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->BulgeNode(n, 0.5f, 1.5f, kDone); },
         {{0, Prop::ScaleX, 0.5f}, {0.49f, Prop::Calls, 0}, {0.5f, Prop::ScaleY, 1.5f}, {0.5f, Prop::Calls, 1}}},
        {"BulgeNode from a point, with a callback", {},
         [](KVLayoutLogic* l, Node* n, KVLayoutLogic::Callback cb) { l->BulgeNode(n, Vec2(0.2f, 0.4f), Vec2(1, 2), cb); },
         {{0, Prop::ScaleX, 0.2f}, {0, Prop::ScaleY, 0.4f}, {0.5f, Prop::ScaleX, 1}, {0.5f, Prop::ScaleY, 2},
          {0.5f, Prop::Calls, 1}}},
        {"BulgeNodeReverse from the second number to the first, back-in", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->BulgeNodeReverse(n, 1.0f, 0.3f, kDone); },
         {{0, Prop::ScaleX, 0.3f}, {0.2f, Prop::ScaleX, 0.3f + 0.7f * E(EaseKind::BackIn, 0.5f)},
          {0.4f, Prop::ScaleX, 1}, {0.4f, Prop::Calls, 1}}},
        {"NodeCute with a member function squashes to (1.2, 0.8)", half,
         [](KVLayoutLogic* l, Node* n, auto) { l->NodeCute(n, kDone); },
         {{0.3f, Prop::ScaleX, 1.2f}, {0.3f, Prop::ScaleY, 0.8f}, {0.59f, Prop::Calls, 0}, {0.6f, Prop::ScaleX, 1},
          {0.6f, Prop::ScaleY, 1}, {0.6f, Prop::Calls, 1}}},
        {"NodeCute around the node's own scale", half,
         [](KVLayoutLogic* l, Node* n, KVLayoutLogic::Callback cb) { l->NodeCute(n, cb, false, false); },
         {{0.3f, Prop::ScaleX, 0.7f}, {0.3f, Prop::ScaleY, 0.3f}, {0.6f, Prop::ScaleX, 0.5f},
          {0.6f, Prop::ScaleY, 0.5f}, {0.6f, Prop::Calls, 1}}},
        {"NodeCute with reset scale ends at 1", half,
         [](KVLayoutLogic* l, Node* n, KVLayoutLogic::Callback cb) { l->NodeCute(n, cb, false, true); },
         {{0.3f, Prop::ScaleX, 1.2f}, {0.3f, Prop::ScaleY, 0.8f}, {0.6f, Prop::ScaleX, 1}, {0.6f, Prop::Calls, 1}}},
        {"NodeCute after a delay", half,
         [](KVLayoutLogic* l, Node* n, KVLayoutLogic::Callback cb) { l->NodeCute(n, 0.4f, cb); },
         {{0.4f, Prop::ScaleX, 0.5f}, {0.7f, Prop::ScaleX, 1.2f}, {0.99f, Prop::Calls, 0}, {1.0f, Prop::ScaleY, 1},
          {1.0f, Prop::Calls, 1}}},
        {"NodeCuteLightly around the uniform scale", [](Node* n) { n->setScale(0.8f, 0.6f); },
         [](KVLayoutLogic* l, Node* n, auto) { l->NodeCuteLightly(n, kDone); },
         {{0.3f, Prop::ScaleX, 0.85f}, {0.3f, Prop::ScaleY, 0.75f}, {0.6f, Prop::ScaleX, 0.8f},
          {0.6f, Prop::ScaleY, 0.8f}, {0.6f, Prop::Calls, 1}}},
        {"NodeCuteForever: squash, bounce back, rest 1.8 s", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->NodeCuteForever(n); },
         {{0.4f, Prop::ScaleX, 1.2f}, {0.7f, Prop::ScaleY, 0.8f + 0.2f * E(EaseKind::BounceOut, 0.5f)},
          {1.0f, Prop::ScaleY, 1}, {2.8f, Prop::ScaleX, 1}, {3.2f, Prop::ScaleX, 1.2f}}},
        {"NodeArrow moves and grows, then snaps back, for ever", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->NodeArrow(n, Vec2(30, 0), 1.0f, 1.5f, true); },
         {{0.25f, Prop::X, 115}, {0.25f, Prop::ScaleX, 1.25f}, {0.5f, Prop::X, 100}, {0.5f, Prop::ScaleX, 1},
          {0.75f, Prop::X, 115}, {0.75f, Prop::ScaleY, 1.25f}}},
    });
}

TEST_F(ActionsTest, FadesAndBlinks) {
    // Starting hidden shows that the fade-in makes the node visible itself, since opacity alone
    // would not.
    auto hidden = [](Node* n) { n->setVisible(false); };
    // The time passed to FadeFromTo is that of one direction, so two rounds at 0.5 s end at 2.0 s,
    // and a count of -1 repeats for ever. It starts from its own first value: a node at 50 is at
    // 255 at once. FadeInNode without from zero keeps the current opacity, and halfway from 100 to
    // 255 is 177.5. BlinkNode splits 0.5 s into two blinks of 0.25 s, hidden in the first half of
    // each and visible in the second, so it ends visible.
    Run({
        {"FadeFromTo 255 to 100 and back, twice", [](Node* n) { n->setOpacity(50); },
         [](KVLayoutLogic* l, Node* n, auto) { l->FadeFromTo(n, 255, 100, true, 2, 0.5f, true); },
         {{0, Prop::Opacity, 255}, {0.25f, Prop::Opacity, 178}, {0.5f, Prop::Opacity, 100}, {1.0f, Prop::Opacity, 255},
          {1.5f, Prop::Opacity, 100}, {2.0f, Prop::Opacity, 255}, {2.01f, Prop::Actions, 0}}},
        {"FadeFromTo for ever", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->FadeFromTo(n, 200, 0, false, -1, 0.2f, true); },
         {{0.2f, Prop::Opacity, 0}, {0.4f, Prop::Opacity, 200}, {4.2f, Prop::Opacity, 0}, {4.4f, Prop::Opacity, 200}}},
        {"FadeOutNode leaves the node visible at 0", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->FadeOutNode(n, 0.4f, kDone, true); },
         {{0.2f, Prop::Opacity, 128}, {0.4f, Prop::Opacity, 0}, {0.4f, Prop::Visible, 1}, {0.4f, Prop::Calls, 1}}},
        {"FadeInNode from zero shows a hidden node", hidden,
         [](KVLayoutLogic* l, Node* n, auto) { l->FadeInNode(n, true, 0.4f, kDone, true); },
         {{0, Prop::Visible, 1}, {0, Prop::Opacity, 0}, {0.2f, Prop::Opacity, 128}, {0.39f, Prop::Calls, 0},
          {0.4f, Prop::Opacity, 255}, {0.4f, Prop::Calls, 1}}},
        {"FadeInNode without from zero starts where the node is", [](Node* n) { n->setOpacity(100); },
         [](KVLayoutLogic* l, Node* n, auto) { l->FadeInNode(n, false, 0.4f, nullptr, true); },
         {{0, Prop::Opacity, 100}, {0.2f, Prop::Opacity, 178}, {0.4f, Prop::Opacity, 255}}},
        {"FadeInOut from zero, for ever", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->FadeInOut(n, -1, true, 0.3f, false); },
         {{0, Prop::Opacity, 0}, {0.3f, Prop::Opacity, 255}, {0.6f, Prop::Opacity, 0}, {0.9f, Prop::Opacity, 255}}},
        {"FadeInOut twice", {}, [](KVLayoutLogic* l, Node* n, auto) { l->FadeInOut(n, 2, false, 0.2f, false); },
         {{0.2f, Prop::Opacity, 255}, {0.4f, Prop::Opacity, 0}, {0.6f, Prop::Opacity, 255}, {0.8f, Prop::Opacity, 0},
          {0.81f, Prop::Actions, 0}}},
        {"BlinkNode twice in 0.5 s", {}, [](KVLayoutLogic* l, Node* n, auto) { l->BlinkNode(n, 2, false); },
         {{0.1f, Prop::Visible, 0}, {0.15f, Prop::Visible, 1}, {0.3f, Prop::Visible, 0}, {0.5f, Prop::Visible, 1},
          {0.51f, Prop::Actions, 0}}},
    });
}

TEST_F(ActionsTest, SpinsAndElasticAppearance) {
    // An angle of 45 and a scale of 2 are values that none of these operations should start from,
    // so a sample at 0 proves that both are reset.
    auto spun = [](Node* n) {
        n->setRotation(45);
        n->setScale(2);
    };
    // NodeElasticAppear has to show the node by itself, even while its delay is still running.
    auto hidden = [](Node* n) { n->setVisible(false); };
    // RotateScaleIn turns to -360 as it grows, and RotateScaleOut turns to 360 as it shrinks. The
    // endless NodeRotate3D keeps adding to the angle, -360 and then -720, instead of going back to
    // 0. With no turns the delay still runs as an action, which is why one is counted at 0.29 s.
    // The keyframes of NodeElasticAppear end at 0.08, 0.16, 0.3 and 0.7 s; a delay of 0.5 s moves
    // the end and the callback to 1.2 s. NodeElasticDisAppear leaves the node visible at scale 0.
    Run({
        {"RotateScaleIn", spun,
         [](KVLayoutLogic* l, Node* n, KVLayoutLogic::Callback cb) { l->RotateScaleIn(n, cb); },
         {{0, Prop::Rotation, 0}, {0, Prop::ScaleX, 0}, {0.25f, Prop::Rotation, -180}, {0.25f, Prop::ScaleX, 0.5f},
          {0.5f, Prop::Rotation, -360}, {0.5f, Prop::ScaleY, 1}, {0.5f, Prop::Calls, 1}}},
        {"RotateScaleOut", spun,
         [](KVLayoutLogic* l, Node* n, KVLayoutLogic::Callback cb) { l->RotateScaleOut(n, cb); },
         {{0, Prop::ScaleX, 1}, {0.25f, Prop::Rotation, 180}, {0.25f, Prop::ScaleX, 0.5f}, {0.5f, Prop::Rotation, 360},
          {0.5f, Prop::ScaleX, 0}, {0.5f, Prop::Calls, 1}}},
        {"RotateScale with an empty callback", spun,
         [](KVLayoutLogic* l, Node* n, auto) { l->RotateScale(n, {}); },
         {{0.5f, Prop::Rotation, 360}, {0.5f, Prop::ScaleX, 0}, {0.51f, Prop::Actions, 0}}},
        {"NodeRotate3D: one turn in 0.5 s", [](Node* n) { n->setRotation3D(engine::Vec3(10, 90, 20)); },
         [](KVLayoutLogic* l, Node* n, auto) { l->NodeRotate3D(n, 0.5f, 1, 0); },
         {{0, Prop::TurnY, 0}, {0, Prop::Rotation, 0}, {0.25f, Prop::TurnY, -180}, {0.5f, Prop::TurnY, -360},
          {1.0f, Prop::TurnY, -360}, {1.0f, Prop::Actions, 0}}},
        {"NodeRotate3D with no turns keeps only the delay", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->NodeRotate3D(n, 0.5f, 0, 0.3f); },
         {{0.29f, Prop::Actions, 1}, {0.3f, Prop::Actions, 0}, {0.5f, Prop::TurnY, 0}}},
        {"NodeRotate3D for ever after the delay", {},
         [](KVLayoutLogic* l, Node* n, auto) { l->NodeRotate3D(n, 0.4f, -1, 0.2f); },
         {{0.2f, Prop::TurnY, 0}, {0.6f, Prop::TurnY, -360}, {1.0f, Prop::TurnY, -720}}},
        {"NodeElasticAppear: visible at 0 at once, 1 after 0.70 s", hidden,
         [](KVLayoutLogic* l, Node* n, auto) { l->NodeElasticAppear(n, {}, 0); },
         {{0, Prop::Visible, 1}, {0, Prop::ScaleX, 0}, {0.08f, Prop::ScaleX, 0.3f}, {0.08f, Prop::ScaleY, 1.1f},
          {0.16f, Prop::ScaleX, 0.8f}, {0.16f, Prop::ScaleY, 1.1f}, {0.3f, Prop::ScaleX, 1.1f},
          {0.3f, Prop::ScaleY, 0.6f}, {0.7f, Prop::ScaleX, 1}, {0.7f, Prop::ScaleY, 1}, {0.71f, Prop::Actions, 0}}},
        {"NodeElasticAppear after a delay, then its callback", hidden,
         [](KVLayoutLogic* l, Node* n, KVLayoutLogic::Callback cb) { l->NodeElasticAppear(n, cb, 0.5f); },
         {{0, Prop::Visible, 1}, {0.5f, Prop::ScaleX, 0}, {1.19f, Prop::Calls, 0}, {1.2f, Prop::ScaleX, 1},
          {1.2f, Prop::Calls, 1}}},
        {"NodeElasticDisAppear ends visible at scale 0", [](Node* n) { n->setScale(0.3f); },
         [](KVLayoutLogic* l, Node* n, KVLayoutLogic::Callback cb) { l->NodeElasticDisAppear(n, cb, 0); },
         {{0, Prop::ScaleX, 1}, {0.1f, Prop::ScaleX, 1.1f}, {0.1f, Prop::ScaleY, 0.65f}, {0.2f, Prop::ScaleX, 0.75f},
          {0.2f, Prop::ScaleY, 1.1f}, {0.3f, Prop::ScaleX, 0.3f}, {0.3f, Prop::ScaleY, 1.1f}, {0.38f, Prop::ScaleX, 0},
          {0.38f, Prop::ScaleY, 0}, {0.38f, Prop::Visible, 1}, {0.38f, Prop::Calls, 1}}},
    });
}

// The two generators are static and build an action without a node. Building one must change
// nothing until a node runs it.
TEST_F(ActionsTest, TheKeyframesAreNotRunUntilAsked) {
    for (bool show : {true, false}) {
        Node* n = AddNode();
        n->setScale(0.5f);
        // No node owns the action during the two steps below, so the RefPtr is what keeps it alive
        // until runAction.
        engine::RefPtr<engine::Action> keys(show ? KVLayoutLogic::genBounceShowAction()
                                                 : KVLayoutLogic::genBounceDisappearAction());
        h().step(2);
        EXPECT_FLOAT_EQ(n->getScaleX(), 0.5f);
        n->runAction(keys.get());
        h().step();
        EXPECT_NE(n->getScaleX(), 0.5f);  // the first keyframe sets the scale to 0 or 1
    }
    // The durations are the sums of the keyframes, 0.08 + 0.08 + 0.14 + 0.4 for the appearance and
    // 0.1 + 0.1 + 0.1 + 0.08 for the disappearance.
    EXPECT_NEAR(KVLayoutLogic::genBounceShowAction()->duration(), 0.70f, 1e-5);
    EXPECT_NEAR(KVLayoutLogic::genBounceDisappearAction()->duration(), 0.38f, 1e-5);
}

// A node running a marker action, then the operation: the marker survives unless the operation
// stops the node first.
TEST_F(ActionsTest, WhichOperationsStopTheRunningActionsFirst) {
    using L = KVLayoutLogic;
    const Vec2 p(10, 10);
    // Operations with a stop flag are listed with both values, except where the other tables cover
    // only one. The expected column says whether the marker is gone after the call.
    const struct {
        const char* name;
        std::function<void(L*, Node*)> op;
        bool stops;
    } cases[] = {
        {"SetNodePostion", [&](L* l, Node* n) { l->SetNodePostion(n, p); }, true},
        {"MoveTo", [&](L* l, Node* n) { l->MoveTo(n, p, 0); }, true},
        {"MoveTo2", [&](L* l, Node* n) { l->MoveTo2(n, p, 0); }, true},
        {"MoveTo3 with stop", [&](L* l, Node* n) { l->MoveTo3(n, p, 0, true); }, true},
        {"MoveTo3 without", [&](L* l, Node* n) { l->MoveTo3(n, p, 0, false); }, false},
        {"NodeIn", [&](L* l, Node* n) { l->NodeIn(n, p, p, 0, 0.5f); }, false},
        {"NodeOut", [&](L* l, Node* n) { l->NodeOut(n, p, 0.5f); }, true},
        {"PingpongNode", [&](L* l, Node* n) { l->PingpongNode(n, p, 0); }, true},
        {"VibrateNode", [&](L* l, Node* n) { l->VibrateNode(n, p); }, true},
        {"NodeFlutter with stop", [&](L* l, Node* n) { l->NodeFlutter(n, p, engine::Size(50, 50), true); }, true},
        {"NodeFlutter without", [&](L* l, Node* n) { l->NodeFlutter(n, p, engine::Size(50, 50), false); }, false},
        {"JeteNode", [](L* l, Node* n) { l->JeteNode(n, false, 0); }, true},
        {"JeteNode3", [](L* l, Node* n) { l->JeteNode3(n, 10, 0.2f, false, 0); }, true},
        {"JeteNode3Scale", [](L* l, Node* n) { l->JeteNode3Scale(n, 1, 1.2f, 0.2f, false, 0); }, true},
        {"JeteNode2Angle with stop", [](L* l, Node* n) { l->JeteNode2Angle(n, false, 0, true); }, true},
        {"JeteNode2Angle without", [](L* l, Node* n) { l->JeteNode2Angle(n, false, 0, false); }, false},
        {"RockNode", [](L* l, Node* n) { l->RockNode(n, 3, false, 0.1f); }, true},
        {"PulseNode with stop", [](L* l, Node* n) { l->PulseNode(n, 1.1f, 1, 0.5f, false, true); }, true},
        {"PulseNode without", [](L* l, Node* n) { l->PulseNode(n, 1.1f, 1, 0.5f, false, false); }, false},
        {"BulgeNode", [](L* l, Node* n) { l->BulgeNode(n, 2.0f); }, true},
        {"BulgeNode from a number", [](L* l, Node* n) { l->BulgeNode(n, 0.5f, 1.0f, nullptr); }, true},
        {"BulgeNode from a point", [](L* l, Node* n) { l->BulgeNode(n, Vec2(1, 1), Vec2(2, 2), L::EndCall()); }, true},
        {"BulgeNode with a callback", [](L* l, Node* n) { l->BulgeNode(n, Vec2(1, 1), Vec2(2, 2), L::Callback()); }, true},
        {"BulgeNodeReverse", [](L* l, Node* n) { l->BulgeNodeReverse(n, 1, 0.5f, nullptr); }, true},
        {"NodeCute", [](L* l, Node* n) { l->NodeCute(n, L::EndCall()); }, true},
        {"NodeCute with stop", [](L* l, Node* n) { l->NodeCute(n, L::Callback(), true, false); }, true},
        {"NodeCute without", [](L* l, Node* n) { l->NodeCute(n, L::Callback(), false, true); }, false},
        {"NodeCute after a delay", [](L* l, Node* n) { l->NodeCute(n, 0.1f, L::Callback()); }, true},
        {"NodeCuteLightly", [](L* l, Node* n) { l->NodeCuteLightly(n, nullptr); }, true},
        {"NodeCuteForever", [](L* l, Node* n) { l->NodeCuteForever(n); }, true},
        {"NodeArrow", [](L* l, Node* n) { l->NodeArrow(n, Vec2(5, 0), 1, 1.2f, false); }, true},
        {"FadeInNode with stop", [](L* l, Node* n) { l->FadeInNode(n, true, 0.2f, nullptr, true); }, true},
        {"FadeInNode without", [](L* l, Node* n) { l->FadeInNode(n, true, 0.2f, nullptr, false); }, false},
        {"FadeOutNode with stop", [](L* l, Node* n) { l->FadeOutNode(n, 0.2f, nullptr, true); }, true},
        {"FadeOutNode without", [](L* l, Node* n) { l->FadeOutNode(n, 0.2f, nullptr, false); }, false},
        {"FadeInOut with stop", [](L* l, Node* n) { l->FadeInOut(n, 1, true, 0.2f, true); }, true},
        {"FadeInOut without", [](L* l, Node* n) { l->FadeInOut(n, 1, true, 0.2f, false); }, false},
        {"FadeFromTo with stop", [](L* l, Node* n) { l->FadeFromTo(n, 255, 0, true, 1, 0.2f, true); }, true},
        {"FadeFromTo without", [](L* l, Node* n) { l->FadeFromTo(n, 255, 0, true, 1, 0.2f, false); }, false},
        {"BlinkNode", [](L* l, Node* n) { l->BlinkNode(n, 2, false); }, true},
        {"RotateScaleIn", [](L* l, Node* n) { l->RotateScaleIn(n, {}); }, true},
        {"RotateScaleOut", [](L* l, Node* n) { l->RotateScaleOut(n, {}); }, true},
        {"RotateScale", [](L* l, Node* n) { l->RotateScale(n, {}); }, true},
        {"NodeRotate3D", [](L* l, Node* n) { l->NodeRotate3D(n, 0.5f, 1, 0); }, true},
        {"NodeElasticAppear", [](L* l, Node* n) { l->NodeElasticAppear(n, {}, 0); }, true},
        {"NodeElasticDisAppear", [](L* l, Node* n) { l->NodeElasticDisAppear(n, {}, 0); }, true},
    };
    // The tag picks the marker out from the actions that the operation adds, so a plain count of
    // running actions is not needed.
    const int kMarker = 77;
    for (const auto& c : cases) {
        Node* n = AddNode();
        // An endless delay changes no property and cannot finish by itself, so its disappearance
        // can only mean that the operation stopped it.
        n->runAction(engine::RepeatForever::create(engine::Delay::create(1)))->setTag(kMarker);
        h().step();
        c.op(logic(), n);
        // Checked without a further step, because the stop has to happen inside the call. If it
        // came later, old and new actions would run together for a frame.
        EXPECT_EQ(n->getActionByTag(kMarker) == nullptr, c.stops) << c.name;
        n->stopAllActions();
        n->removeFromParent();
    }
    // SwapSlot stops both nodes.
    Node* a = AddNode();
    Node* b = AddNode();
    a->runAction(engine::RepeatForever::create(engine::Delay::create(1)))->setTag(kMarker);
    b->runAction(engine::RepeatForever::create(engine::Delay::create(1)))->setTag(kMarker);
    // The end call is null here, which must not prevent the swap from stopping both nodes.
    logic()->SwapSlot(a, b, nullptr);
    EXPECT_EQ(a->getActionByTag(kMarker), nullptr);
    EXPECT_EQ(b->getActionByTag(kMarker), nullptr);
}

// A null node must be ignored both when the call is made and on the following frame.
TEST_F(ActionsTest, NullNodesDoNothing) {
    KVLayoutLogic* l = logic();
    Node* n = AddNode();
    l->SwapSlot(n, nullptr, nullptr);
    l->SwapSlot(nullptr, n, nullptr);
    // With one partner missing, the other must be left alone as well; half a swap would put it in
    // the wrong slot.
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    l->MoveTo(nullptr, Vec2(), 0);
    l->NodeFlutter(nullptr, Vec2(), engine::Size(10, 10), true);
    l->RockNode(nullptr, 3, false, 0.1f);
    l->NodeCute(nullptr, KVLayoutLogic::Callback(), true, true);
    l->FadeInNode(nullptr, true, 0.1f, nullptr, true);
    l->NodeElasticAppear(nullptr, {}, 0);
    // An action created in spite of the null node would show itself when the clock advances, not
    // during the calls above.
    h().step();
}

// The crossing takes 0.5 s and the wiggle nine rotations of 0.1 s, so the wiggle goes on after
// both nodes have arrived and decides when the swap is over.
TEST_F(ActionsTest, SwapSlotCrossesTheNodesWhileTheyWiggle) {
    Node* a = AddNode();
    Node* b = AddNode();
    a->setPosition(0, 0);
    b->setPosition(100, 0);
    logic()->SwapSlot(a, b, &CountingLogic::Done);
    Start();
    At(0.5f);
    EXPECT_NEAR(a->getPositionX(), 100, 0.01f);
    EXPECT_NEAR(b->getPositionX(), 0, 0.01f);
    EXPECT_NEAR(a->getRotation(), 2, 0.01f);  // fifth of the nine rotations: 4, -4, 3, -3, 2
    EXPECT_NEAR(b->getRotation(), 2, 0.01f);
    At(0.89f);
    // The end call waits for the wiggle and not for the arrival at 0.5 s. Though two nodes take
    // part, it runs once.
    EXPECT_EQ(logic()->done_, 0);
    At(0.9f);
    EXPECT_EQ(logic()->done_, 1);
    EXPECT_NEAR(a->getRotation(), 0, 0.01f);
    // Nothing may stay on the node after the end call, or later operations would have to compete
    // with it.
    EXPECT_EQ(a->numberOfRunningActions(), 0u);
}

// The random numbers are scripted, so each target can be worked out by hand. The node's height
// relative to the centre selects the other half as the target, and a new drift is drawn whenever
// one ends.
TEST_F(ActionsTest, NodeFlutterDriftsFromOneHalfToTheOther) {
    // Per drift: duration 3 + r % 4, x = left + r % width, y = half's base + r % (height / 2).
    engine::testing::ScopedRandom random({2, 54, 7, 1, 10, 28, 0, 0, 0});
    // The area runs from 75 to 125 on both axes, and its upper half starts at 100. The first three
    // numbers give 3 + 2 % 4 = 5 s, x = 75 + 54 % 50 = 79 and y = 100 + 7 % 25 = 107.
    Node* n = AddNode();
    n->setPosition(100, 50);  // below the centre: the first drift goes up
    logic()->NodeFlutter(n, Vec2(100, 100), engine::Size(50, 50), true);
    // The first drift is drawn during the call, before the clock moves.
    EXPECT_EQ(random.source().used(), 3u);
    Start();
    At(2.5f);
    // Half of the 5 s drift from x = 100 to 79; the curve is slow at both ends.
    EXPECT_NEAR(n->getPositionX(), 100 + (79 - 100) * E(EaseKind::QuadInOut, 0.5f), 0.05f);
    At(5.0f);  // 3 + 2 s to (75 + 54 % 50, 100 + 7)
    EXPECT_NEAR(n->getPositionX(), 79, 0.01f);
    EXPECT_NEAR(n->getPositionY(), 107, 0.01f);
    EXPECT_EQ(random.source().used(), 6u);  // the next drift is drawn at once
    At(9.0f);  // above the centre: 4 s down to (75 + 10, 75 + 28 % 25)
    EXPECT_NEAR(n->getPositionX(), 85, 0.01f);
    EXPECT_NEAR(n->getPositionY(), 78, 0.01f);
    // Stopped before the script is replaced, so this node takes no numbers from the next one.
    n->stopAllActions();

    // Exactly on the centre line the drift goes up again; an area without room gives offsets 0.
    engine::testing::ScopedRandom more({0, 5, 5, 0, 9, 9, 0, 0});
    // The area is now 20 by 20, with its left edge at 90 and halves 10 high, so the first drift
    // lasts 3 s.
    Node* m = AddNode();
    m->setPosition(100, 100);
    logic()->NodeFlutter(m, Vec2(100, 100), engine::Size(20, 20), true);
    Start();
    At(3.0f);
    // 100 + 5 % 10 = 105. Had the centre line counted as above, the drift would have gone into the
    // lower half, to 90 + 5 = 95.
    EXPECT_NEAR(m->getPositionY(), 105, 0.01f);
    m->stopAllActions();
    logic()->NodeFlutter(m, Vec2(40, 40), engine::Size(0.5f, 1), true);
    Start();
    At(3.0f);
    // Half of the width 0.5 puts the left edge at 40 - 0.25 = 39.75. The node comes from y = 105,
    // above the centre, so it goes to the lower half, which starts at 40 - 0.5 = 39.5. No whole
    // number fits into either span, so there is nothing to take a remainder by and the offsets
    // must stay 0.
    EXPECT_NEAR(m->getPositionX(), 39.75f, 0.01f);
    EXPECT_NEAR(m->getPositionY(), 39.5f, 0.01f);
    m->stopAllActions();
}

// An end call is a member function, so the object it runs on has to outlive the action. The
// pending action therefore holds a reference, which goes away once the call has been made.
TEST_F(ActionsTest, AnEndCallKeepsItsScreenLogicAliveUntilItRuns) {
    bool destroyed = false;
    // Reports its own destruction through a flag that belongs to the test, since the object cannot
    // be asked once it is gone.
    struct Watched : CountingLogic {
        explicit Watched(bool* flag) : flag_(flag) {}
        ~Watched() override { *flag_ = true; }
        bool* flag_;
    };
    auto* watched = new Watched(&destroyed);
    Node* n = AddNode();
    watched->FadeOutNode(n, 0.2f, &CountingLogic::Done, true);
    // The order matters: released before the fade was started, the object would have been
    // destroyed with nothing to hold it.
    watched->release();  // only the pending end call holds it now
    h().step(5);
    // The fade is still running after five frames, so the object must still exist although the
    // test has given up its reference.
    EXPECT_FALSE(destroyed);
    // Enough frames for the 0.2 s fade to end, run its call and drop the last reference. A
    // reference that was never dropped would leave the flag false.
    h().step(20);
    EXPECT_TRUE(destroyed);
}

}  // namespace
