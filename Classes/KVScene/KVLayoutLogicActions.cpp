// The screens' shared node actions: moves, hops, rocks, pulses, squashes, fades and spins,
// each with its own fixed timings and eases.
#include <cmath>
#include <vector>

#include "KVScene/KVLayoutLogic.h"
#include "engine/actions/Action.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

using engine::Action;
using engine::EaseKind;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Only genBounceShowAction passes a param of its own; the other eases here go out with -1.
Action* Eased(EaseKind kind, Action* inner, float param = -1) { return engine::Ease::create(kind, inner, param); }

// A call after the effect, or nothing when there is no callback.
Action* CallOrNull(const KVLayoutLogic::Callback& callback) {
    return callback ? engine::Call::create(callback) : nullptr;
}

// Sequence::create skips null entries, so optional steps can be passed as null.
Action* Seq(std::initializer_list<Action*> actions) { return engine::Sequence::create(actions); }

// Whatever is inside the action is repeated with it, a leading delay included.
Action* ForeverOr(Action* action, bool forever) {
    return forever ? engine::RepeatForever::create(action) : action;
}

// Opacities come in as ints from 0 to 255.
uint8_t Opacity(int value) { return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

// Rounds of a fade pair: -1 for ever, else that many (the engine runs at least one).
Action* Rounds(Action* pair, int times) {
    if (times == -1) return engine::RepeatForever::create(pair);
    return engine::Repeat::create(pair, times);
}

// Nine rotations of 0.1 s each: 4, -4, 3, -3, 2, -2, 1, -1 and 0 degrees (0.9 s).
Action* Wiggle() {
    // The angles are absolute, so the node ends upright whatever its rotation was at the start.
    static const float kAngles[] = {4, -4, 3, -3, 2, -2, 1, -1, 0};
    std::vector<Action*> steps;
    for (float a : kAngles) steps.push_back(engine::RotateTo::create(0.1f, a));
    return engine::Sequence::create(steps);
}

// A random integer in [0, range), 0 when the range is empty.
int RandomBelow(int range) {
    // The guard also prevents a modulo by zero, for instance with an area less than one point
    // wide.
    if (range <= 0) return 0;
    return static_cast<int>(engine::random31() % static_cast<unsigned>(range));
}

}  // namespace

// ---- end calls ----

namespace {
// Bind holds a heap-owned screen until the call has run or the action is dropped, so the effect
// may outlast the caller's own reference. The null for an empty fn is left out by Seq.
Action* EndCallOf(KVLayoutLogic* logic, KVLayoutLogic::EndCall fn) {
    if (!fn) return nullptr;
    return engine::Call::create(KVLayoutLogic::Bind(logic, fn.selector()));
}
}  // namespace

// ---- moves ----

void KVLayoutLogic::SetNodePostion(Node* node, const Vec2& pos) {
    if (!node) return;
    // Stopping comes first: a move still running would overwrite the new position on its next
    // step.
    node->stopAllActions();
    node->setPosition(pos);
}

// The back-in ease draws the node slightly away from pos before it sets off. The 0.5 s count from
// the end of the delay.
void KVLayoutLogic::MoveTo(Node* node, const Vec2& pos, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(Seq({engine::Delay::create(delay), Eased(EaseKind::BackIn, engine::MoveTo::create(0.5f, pos))}));
}

// Same timing as MoveTo, but the node starts fast and slows down into pos, without passing it.
void KVLayoutLogic::MoveTo2(Node* node, const Vec2& pos, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(Seq({engine::Delay::create(delay), Eased(EaseKind::ExpoOut, engine::MoveTo::create(0.5f, pos))}));
}

// Here the node runs a little past pos and settles back. With stop false the move joins the node's
// running actions instead of replacing them.
void KVLayoutLogic::MoveTo3(Node* node, const Vec2& pos, float delay, bool stop) {
    if (!node) return;
    if (stop) node->stopAllActions();
    node->runAction(Seq({engine::Delay::create(delay), Eased(EaseKind::BackOut, engine::MoveTo::create(0.5f, pos))}));
}

// Running actions are left alone. The node stays where it is during the delay and jumps to from
// only afterwards, so a caller that wants it out of sight earlier must place it there itself.
void KVLayoutLogic::NodeIn(Node* node, const Vec2& from, const Vec2& to, float delay, float duration) {
    if (!node) return;
    node->runAction(Seq({engine::Delay::create(delay), engine::Place::create(from),
                         Eased(EaseKind::ExpoOut, engine::MoveTo::create(duration, to))}));
}

// Starts slowly and leaves at full speed, the counterpart of the slowing arrival in NodeIn.
void KVLayoutLogic::NodeOut(Node* node, const Vec2& to, float duration) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(Eased(EaseKind::ExpoIn, engine::MoveTo::create(duration, to)));
}

// A single move that bounces on arrival at pos; the node does not travel back.
void KVLayoutLogic::PingpongNode(Node* node, const Vec2& pos, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(
        Seq({engine::Delay::create(delay), Eased(EaseKind::BounceOut, engine::MoveTo::create(0.5f, pos))}));
}

// Two small hops in 0.1 s carry the node 4 points to the right; the final Place removes that
// shift, so repeated shakes cannot add up as long as pos is the node's resting place.
void KVLayoutLogic::VibrateNode(Node* node, const Vec2& pos) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(Seq({engine::JumpBy::create(0.1f, Vec2(4, 0), 6, 2), engine::Place::create(pos)}));
}

void KVLayoutLogic::SwapSlot(Node* a, Node* b, EndCall fn) {
    if (!a || !b) return;
    a->stopAllActions();
    b->stopAllActions();
    // Both positions are read before either move starts, so each node heads for the place the
    // other one had.
    const Vec2 pa = a->getPosition();
    const Vec2 pb = b->getPosition();
    a->runAction(engine::Spawn::create({Eased(EaseKind::BackInOut, engine::MoveTo::create(0.5f, pb)), Wiggle()}));
    // The end call hangs on b alone, so it runs once. The spawn lasts as long as its longest part,
    // the 0.9 s wiggle, so fn comes 0.4 s after the nodes have arrived.
    b->runAction(Seq({engine::Spawn::create({Eased(EaseKind::BackInOut, engine::MoveTo::create(0.5f, pa)), Wiggle()}),
                      EndCallOf(this, fn)}));
}

// Drifts to a random point, then calls itself for the next one, until the node's actions are
// stopped. With centre (100, 200) and area 80 x 60, x falls in 60 to 139; a node at y 200 or below
// goes to 200 to 229, a higher one to 170 to 199.
void KVLayoutLogic::NodeFlutter(Node* node, const Vec2& centre, const Size& area, bool stop) {
    if (!node) return;
    if (stop) node->stopAllActions();
    // Whole seconds from 3 to 6, drawn anew for each drift.
    const float duration = 3.0f + static_cast<float>(RandomBelow(4));
    const int width = static_cast<int>(area.width);
    const int halfHeight = static_cast<int>(area.height / 2);
    const float x = centre.x - area.width / 2 + static_cast<float>(RandomBelow(width));
    // From one half of the area to the other on every drift; a node ending exactly at the
    // centre line drifts upward again.
    const float lowerEdge = centre.y - area.height / 2;
    const float y = (node->getPositionY() <= centre.y ? centre.y : lowerEdge) + static_cast<float>(RandomBelow(halfHeight));
    // The callback uses this on every round, so a heap-owned screen is held as long as the drift
    // goes on. A screen held by value gets no such hold and must outlive the action.
    engine::RefPtr<engine::Ref> keep(isHeapOwned() ? this : nullptr);
    node->runAction(Seq({Eased(EaseKind::QuadInOut, engine::MoveTo::create(duration, Vec2(x, y))),
                         engine::CallN::create([this, keep, centre, area](Node* n) {
                             // Passing false keeps the node's other actions running from one drift
                             // to the next.
                             NodeFlutter(n, centre, area, false);
                         })}));
}

// ---- hops and rocks ----

void KVLayoutLogic::JeteNode(Node* node, bool forever, float delay) { JeteNode3(node, 25, 0.24f, forever, delay); }

// Both moves are relative and cancel out, so the node lands where it started and endless hops do
// not drift. The delay is part of the repeated sequence: JeteNode's 0.24 s with a delay of 1 gives
// a round of 1.48 s, with a pause before each hop.
void KVLayoutLogic::JeteNode3(Node* node, float height, float duration, bool forever, float delay) {
    if (!node) return;
    node->stopAllActions();
    Action* hop = Seq({engine::Delay::create(delay),
                       Eased(EaseKind::ExpoIn, engine::MoveBy::create(duration, Vec2(0, height))),
                       Eased(EaseKind::BounceOut, engine::MoveBy::create(duration, Vec2(0, -height)))});
    node->runAction(ForeverOr(hop, forever));
}

// The same rhythm as JeteNode3, played on the scale. The base scale is set at once, so it already
// shows during the first delay, and each round ends on it again.
void KVLayoutLogic::JeteNode3Scale(Node* node, float base, float peak, float duration, bool forever, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->setScale(base);
    Action* hop = Seq({engine::Delay::create(delay), Eased(EaseKind::ExpoIn, engine::ScaleTo::create(duration, peak)),
                       Eased(EaseKind::BounceOut, engine::ScaleTo::create(duration, base))});
    node->runAction(ForeverOr(hop, forever));
}

// The endless form adds a wiggle to the fall. That wiggle takes 0.9 s against 0.5 s for the fall,
// so a round lasts the delay plus 1.4 s; the single hop has no wiggle and lasts the delay plus 1
// s.
void KVLayoutLogic::JeteNode2Angle(Node* node, bool forever, float delay, bool stop) {
    if (!node) return;
    if (stop) node->stopAllActions();
    node->setRotation(0);
    Action* up = Eased(EaseKind::ExpoIn, engine::MoveBy::create(0.5f, Vec2(0, 25)));
    Action* fall = Eased(EaseKind::BounceOut, engine::MoveBy::create(0.5f, Vec2(0, -25)));
    if (forever) {
        node->runAction(engine::RepeatForever::create(
            Seq({engine::Delay::create(delay), up, engine::Spawn::create({fall, Wiggle()})})));
    } else {
        node->runAction(Seq({engine::Delay::create(delay), up, fall}));
    }
}

// The endless form swings between angle and -angle at full width; the single form dies down to
// upright.
void KVLayoutLogic::RockNode(Node* node, float angle, bool forever, float step) {
    if (!node) return;
    node->stopAllActions();
    node->setRotation(0);
    if (forever) {
        node->runAction(engine::RepeatForever::create(
            Seq({engine::RotateTo::create(step, angle), engine::RotateTo::create(step, -angle)})));
        return;
    }
    std::vector<Action*> swings;
    // Each pair of swings is one degree narrower. Angle 3 gives 3, -3, 2, -2, 1, -1 and the
    // closing 0: seven rotations, or 0.7 s with a step of 0.1. An angle of 0 or less leaves only
    // the closing rotation.
    for (float a = angle; a > 0; a -= 1) {
        swings.push_back(engine::RotateTo::create(step, a));
        swings.push_back(engine::RotateTo::create(step, -a));
    }
    swings.push_back(engine::RotateTo::create(step, 0));
    node->runAction(engine::Sequence::create(swings));
}

// ---- scales ----

void KVLayoutLogic::PulseNode(Node* node, float scaleA, float scaleB, float duration, bool forever, bool stop) {
    if (!node) return;
    if (stop) node->stopAllActions();
    // The first round starts from the node's present scale, later ones from scaleB, where every
    // round ends. One round takes twice the duration.
    Action* pulse = Seq({Eased(EaseKind::ExpoIn, engine::ScaleTo::create(duration, scaleA)),
                         Eased(EaseKind::ExpoOut, engine::ScaleTo::create(duration, scaleB))});
    node->runAction(ForeverOr(pulse, forever));
}

// Grows or shrinks from the present scale, going slightly past the target before settling on it.
void KVLayoutLogic::BulgeNode(Node* node, float scale) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(Eased(EaseKind::BackOut, engine::ScaleTo::create(0.5f, scale)));
}

void KVLayoutLogic::BulgeNode(Node* node, float from, float to, EndCall fn) {
    BulgeNode(node, Vec2(from, from), Vec2(to, to), fn);
}

// The starting scale applies immediately, without waiting for an action step, so the node is not
// drawn at its old size first.
void KVLayoutLogic::BulgeNode(Node* node, const Vec2& from, const Vec2& to, EndCall fn) {
    if (!node) return;
    node->stopAllActions();
    node->setScale(from.x, from.y);
    node->runAction(Seq({Eased(EaseKind::BackOut, engine::ScaleTo::create(0.5f, to.x, to.y)), EndCallOf(this, fn)}));
}

// Unlike the EndCall form, this one does not hold the screen: whatever the callback captures must
// stay valid until the 0.5 s are over.
void KVLayoutLogic::BulgeNode(Node* node, const Vec2& from, const Vec2& to, Callback callback) {
    if (!node) return;
    node->stopAllActions();
    node->setScale(from.x, from.y);
    node->runAction(Seq({Eased(EaseKind::BackOut, engine::ScaleTo::create(0.5f, to.x, to.y)), CallOrNull(callback)}));
}

// The target scale comes before the starting one, the reverse of BulgeNode: to 0 and from 1 shrink
// the node away in 0.4 s. The back-in ease swells it slightly first.
void KVLayoutLogic::BulgeNodeReverse(Node* node, float to, float from, EndCall fn) {
    if (!node) return;
    node->stopAllActions();
    node->setScale(from);
    node->runAction(Seq({Eased(EaseKind::BackIn, engine::ScaleTo::create(0.4f, to)), EndCallOf(this, fn)}));
}

namespace {
// Squash to (sx + d, sy - d) in 0.3 s (back-in), back to (sx, sy) in 0.3 s (back-out).
Action* Squash(float sx, float sy, float d) {
    // The amount d is added to the scale, not multiplied: 0.2 turns scale 1 into 1.2 by 0.8, but
    // scale 0.5 into 0.7 by 0.3.
    return Seq({Eased(EaseKind::BackIn, engine::ScaleTo::create(0.3f, sx + d, sy - d)),
                Eased(EaseKind::BackOut, engine::ScaleTo::create(0.3f, sx, sy))});
}
}  // namespace

// The squash is built around scale 1, so a node of another size ends at 1 after the 0.6 s.
void KVLayoutLogic::NodeCute(Node* node, EndCall fn) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(Seq({Squash(1, 1, 0.2f), EndCallOf(this, fn)}));
}

void KVLayoutLogic::NodeCute(Node* node, Callback callback, bool stop, bool resetScale) {
    if (!node) return;
    if (stop) node->stopAllActions();
    // resetScale does not touch the node here; it only picks the scale the squash is built around
    // and returns to. With false, a node at (2, 1.5) goes to (2.2, 1.3) and back.
    const float sx = resetScale ? 1.0f : node->getScaleX();
    const float sy = resetScale ? 1.0f : node->getScaleY();
    node->runAction(Seq({Squash(sx, sy, 0.2f), CallOrNull(callback)}));
}

// A number as second argument selects this form. The callback runs 0.6 s after the delay ends, and
// the node finishes at scale 1.
void KVLayoutLogic::NodeCute(Node* node, float delay, Callback callback) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(Seq({engine::Delay::create(delay), Squash(1, 1, 0.2f), CallOrNull(callback)}));
}

void KVLayoutLogic::NodeCuteLightly(Node* node, EndCall fn) {
    if (!node) return;
    const float s = node->getScale();
    node->stopAllActions();
    node->runAction(Seq({Squash(s, s, 0.05f), EndCallOf(this, fn)}));
}

// One round takes 2.8 s, of which the last 1.8 s are rest. It never finishes, so there is no end
// callback; another effect that stops the node's actions ends it.
void KVLayoutLogic::NodeCuteForever(Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(engine::RepeatForever::create(
        Seq({Eased(EaseKind::BackIn, engine::ScaleTo::create(0.4f, 1.2f, 0.8f)),
             Eased(EaseKind::BounceOut, engine::ScaleTo::create(0.6f, 1, 1)), engine::Delay::create(1.8f)})));
}

void KVLayoutLogic::NodeArrow(Node* node, const Vec2& offset, float fromScale, float toScale, bool forever) {
    if (!node) return;
    node->stopAllActions();
    node->setScale(fromScale);
    // The starting point is kept so that Place can put the node back exactly there after each
    // move; otherwise the endless form would wander off by offset every round.
    const Vec2 start = node->getPosition();
    Action* arrow = engine::Spawn::create(
        {Seq({engine::MoveBy::create(0.5f, offset), engine::Place::create(start)}),
         Seq({engine::ScaleTo::create(0.5f, toScale), engine::ScaleTo::create(0, fromScale)})});
    node->runAction(ForeverOr(arrow, forever));
}

// ---- fades and blinks ----

void KVLayoutLogic::FadeInNode(Node* node, bool fromZero, float duration, EndCall fn, bool stop) {
    if (!node) return;
    if (stop) node->stopAllActions();
    // A hidden node is shown first, since the fade changes only its opacity. Without fromZero that
    // opacity is left as it is before the fade starts.
    node->setVisible(true);
    if (fromZero) node->setOpacity(0);
    node->runAction(Seq({engine::FadeIn::create(duration), EndCallOf(this, fn)}));
}

// The node ends fully transparent but keeps its visible flag; a caller that needs it hidden or
// removed does that in fn.
void KVLayoutLogic::FadeOutNode(Node* node, float duration, EndCall fn, bool stop) {
    if (!node) return;
    if (stop) node->stopAllActions();
    node->runAction(Seq({engine::FadeOut::create(duration), EndCallOf(this, fn)}));
}

void KVLayoutLogic::FadeInOut(Node* node, int times, bool fromZero, float duration, bool stop) {
    if (!node) return;
    if (stop) node->stopAllActions();
    if (fromZero) node->setOpacity(0);
    // A round is one fade in and one fade out, so a counted run ends transparent: 3 times at 0.5 s
    // take 3 s.
    node->runAction(Rounds(Seq({engine::FadeIn::create(duration), engine::FadeOut::create(duration)}), times));
}

void KVLayoutLogic::FadeFromTo(Node* node, int from, int to, bool setFrom, int times, float duration, bool stop) {
    if (!node) return;
    if (stop) node->stopAllActions();
    if (setFrom) node->setOpacity(Opacity(from));
    // Each round goes to the second value first and returns to the first, so a counted run ends at
    // from. From 255 to 100, twice at 0.25 s, takes 1 s and ends opaque. Values outside 0 to 255
    // are clamped.
    node->runAction(Rounds(
        Seq({engine::FadeTo::create(duration, Opacity(to)), engine::FadeTo::create(duration, Opacity(from))}), times));
}

void KVLayoutLogic::BlinkNode(Node* node, int times, bool forever) {
    if (!node) return;
    node->stopAllActions();
    // All the blinks share the 0.5 s: with times 2 each takes 0.25 s. A higher count blinks
    // faster, not longer.
    node->runAction(ForeverOr(engine::Blink::create(0.5f, times), forever));
}

// ---- spins and the elastic appearance ----

namespace {
// Rotation 0 and the given scale; at the same time rotate by `turn` and scale to `to`, 0.5 s.
Action* SpinScale(Node* node, float startScale, float turn, float to) {
    // These changes happen while the caller is still building its sequence, before anything runs.
    // The caller must therefore have checked the node for null, and need not stop its actions
    // itself.
    node->stopAllActions();
    node->setRotation(0);
    node->setScale(startScale);
    return engine::Spawn::create({engine::RotateBy::create(0.5f, turn), engine::ScaleTo::create(0.5f, to)});
}
}  // namespace

// Grows from nothing to scale 1 during one full turn, so the node ends upright.
void KVLayoutLogic::RotateScaleIn(Node* node, Callback callback) {
    if (!node) return;
    node->runAction(Seq({SpinScale(node, 0, -360, 1), CallOrNull(callback)}));
}

// The reverse of RotateScaleIn: one turn the other way while shrinking to 0. The node itself stays
// in place and visible; removing it is left to the callback.
void KVLayoutLogic::RotateScaleOut(Node* node, Callback callback) {
    if (!node) return;
    node->runAction(Seq({SpinScale(node, 1, 360, 0), CallOrNull(callback)}));
}

void KVLayoutLogic::RotateScale(Node* node, Callback callback) {
    if (!node) return;
    // The call is appended even when empty; an empty one does nothing.
    node->runAction(Seq({SpinScale(node, 1, 360, 0), engine::Call::create(std::move(callback))}));
}

void KVLayoutLogic::NodeRotate3D(Node* node, float duration, int times, float delay) {
    if (!node) return;
    node->stopAllActions();
    // The whole 3-D rotation: a node stopped halfway through a turn must not stay mirrored.
    node->setRotation3D(engine::Vec3(0, 0, 0));
    Action* turn = engine::RotateBy3D::create(duration, engine::Vec3(0, -360, 0));
    // A count of 0, or a negative one other than -1, leaves this null. Seq skips it, and the node
    // is only set straight.
    Action* turns = nullptr;
    if (times == -1) {
        turns = engine::RepeatForever::create(turn);
    } else if (times > 0) {
        turns = engine::Repeat::create(turn, times);
    }
    node->runAction(Seq({engine::Delay::create(delay), turns}));
}

// Starts at nothing, stretches tall and narrow, flattens to 1.1 by 0.6, then swings elastically
// into scale 1, in 0.7 s altogether. The first step is a call because no node is known yet: the
// scale is set when the action runs, on the node that runs it.
Action* KVLayoutLogic::genBounceShowAction() {
    return Seq({engine::CallN::create([](Node* n) { n->setScale(0); }),
                Eased(EaseKind::InOut, engine::ScaleTo::create(0.08f, 0.3f, 1.1f), 1.2f),
                Eased(EaseKind::In, engine::ScaleTo::create(0.08f, 0.8f, 1.1f), 1.3f),
                Eased(EaseKind::InOut, engine::ScaleTo::create(0.14f, 1.1f, 0.6f), 1.3f),
                Eased(EaseKind::ElasticOut, engine::ScaleTo::create(0.4f, 1.0f), 0.3f)});
}

// Begins from scale 1 by the same kind of call, flattens, then narrows and vanishes in 0.38 s. A
// node resting at another scale jumps to 1 first.
Action* KVLayoutLogic::genBounceDisappearAction() {
    return Seq({engine::CallN::create([](Node* n) { n->setScale(1); }), engine::ScaleTo::create(0.1f, 1.1f, 0.65f),
                engine::ScaleTo::create(0.1f, 0.75f, 1.1f), engine::ScaleTo::create(0.1f, 0.3f, 1.1f),
                engine::ScaleTo::create(0.08f, 0)});
}

void KVLayoutLogic::NodeElasticAppear(Node* node, Callback callback, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->setVisible(true);
    // The action sets scale 0 too, but only after the delay; setting it here keeps the node from
    // showing at its old size while it waits. The callback follows 0.7 s after the delay.
    node->setScale(0);
    node->runAction(Seq({delay > 0 ? engine::Delay::create(delay) : nullptr, genBounceShowAction(),
                         CallOrNull(callback)}));
}

void KVLayoutLogic::NodeElasticDisAppear(Node* node, Callback callback, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->setVisible(true);
    // The node waits out the delay at full size. It ends at scale 0 and still visible, and the
    // callback runs 0.38 s after the delay. A delay of 0 or less adds no step.
    node->setScale(1);
    node->runAction(Seq({delay > 0 ? engine::Delay::create(delay) : nullptr, genBounceDisappearAction(),
                         CallOrNull(callback)}));
}
