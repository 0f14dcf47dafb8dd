/*
 * Changes an ActionTarget over time: leaf actions turn a progress t into a position, scale, angle,
 * opacity, visibility or call, and containers share time out among child actions. Action::step
 * starts an action on its first call, adds dt and passes elapsed / duration to update(), returning
 * true when finished. Time beyond the end comes back as leftover, which Sequence and the repeats
 * feed to whatever runs next, so one frame can span a join. Ease instead drives its inner action
 * through update() with a reshaped t. The target must be set before the first step, and a finished
 * action needs reset() to run again.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Summed frame times rarely hit a duration exactly, so a shortfall of up to a millionth still
// counts as finished instead of costing another frame.
constexpr double kEpsilon = 1e-6;

// Hands the new object's reference to the autorelease pool; whoever keeps the action longer must
// retain it, as the containers do with RefPtr.
template <typename T>
T* autoreleased(T* p) {
    p->autorelease();
    return p;
}

// Brings an angle difference into (-180, 180], the shorter way round: 350 becomes -10, and -180
// becomes 180.
float normalizeDelta(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
}  // namespace

// --- Action -------------------------------------------------------------------

void Action::startNow() {
    // The flags and the clock are set before start(), so an override sees an action that is
    // already running from zero.
    started_ = true;
    stopped_ = false;
    elapsed_ = 0;
    start();
}

bool Action::step(float dt, float* leftover) {
    if (!started_) startNow();
    elapsed_ += dt;
    double d = duration();
    bool done = elapsed_ >= d - kEpsilon;
    float t = done ? 1.0f : static_cast<float>(std::min(1.0, elapsed_ / d));
    update(t);
    if (leftover) *leftover = done ? static_cast<float>(std::max(0.0, elapsed_ - d)) : 0.0f;
    return done;
}

// Only marks the action as not started; the next step calls startNow(), which reads fresh start
// values and clears stopped_.
void Action::reset() {
    started_ = false;
    elapsed_ = 0;
}

// --- instant --------------------------------------------------------------------

Show* Show::create() { return autoreleased(new Show); }
void Show::update(float) {
    if (actor_) actor_->setActionVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide); }
void Hide::update(float) {
    if (actor_) actor_->setActionVisible(false);
}

Place* Place::create(const Vec2& p) {
    auto* a = new Place;
    a->pos_ = p;
    return autoreleased(a);
}
void Place::update(float) {
    if (actor_) actor_->setActionPosition(pos_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf;
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
void RemoveSelf::update(float) {
    if (actor_) actor_->actionRemoveFromParent(cleanup_);
}

Call* Call::create(std::function<void()> fn) {
    auto* a = new Call;
    if (fn) a->fn_ = std::make_shared<std::function<void()>>(std::move(fn));
    return autoreleased(a);
}
// The clone gets its own copy of the callable, so stopping one action leaves the other's in place.
Action* Call::clone() const { return create(fn_ ? *fn_ : std::function<void()>()); }
void Call::update(float) {
    // Held locally: the callable may stop this very action.
    auto fn = fn_;
    if (fn && *fn) (*fn)();
}
void Call::stop() {
    Action::stop();
    // Releases whatever the callable captured. From then on the action does nothing when it runs,
    // and a clone taken later is empty too.
    fn_.reset();
}

CallN* CallN::create(std::function<void(Node*)> fn) {
    auto* a = new CallN;
    if (fn) a->fn_ = std::make_shared<std::function<void(Node*)>>(std::move(fn));
    return autoreleased(a);
}
Action* CallN::clone() const { return create(fn_ ? *fn_ : std::function<void(Node*)>()); }
void CallN::update(float) {
    // The local shared pointer keeps the callable alive even if it stops this action and so resets
    // fn_ while running.
    auto fn = fn_;
    if (fn && *fn) (*fn)(target());
}
void CallN::stop() {
    Action::stop();
    fn_.reset();
}

// --- interval -------------------------------------------------------------------

Delay* Delay::create(float d) { return autoreleased(new Delay(d)); }

MoveTo* MoveTo::create(float d, const Vec2& p) { return autoreleased(new MoveTo(d, p)); }
void MoveTo::start() { start_ = actor_ ? actor_->actionPosition() : Vec2(); }
void MoveTo::update(float t) {
    if (!actor_) return;
    // Exactly the end at t = 1; an easing that overshoots (back, elastic) goes past it before.
    actor_->setActionPosition(t == 1.0f ? end_ : start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float d, const Vec2& v) { return autoreleased(new MoveBy(d, v)); }
void MoveBy::start() {
    base_ = actor_ ? actor_->actionPosition() : Vec2();
    last_ = base_;
}
// Works relative to a moving base so that outside moves add up. With base 0 and delta 10, half way
// puts the actor at 5; if something pushes it to 8, base becomes 3 and the move ends at 13.
void MoveBy::update(float t) {
    if (!actor_) return;
    // Take up any move made by someone else since the last step.
    base_ += actor_->actionPosition() - last_;
    Vec2 p = t == 1.0f ? base_ + delta_ : base_ + delta_ * t;
    actor_->setActionPosition(p);
    // Read back rather than copied from p, so an adjustment made by the setter is not mistaken for
    // an outside move on the next step.
    last_ = actor_->actionPosition();
}

JumpBy* JumpBy::create(float d, const Vec2& v, float h, int n) { return autoreleased(new JumpBy(d, v, h, n)); }
// Each jump is a parabola over the fraction f of its own slice, peaking at height_ when f = 0.5.
// With two jumps, t = 0.25 gives f = 0.5 and the full height, while t = 0.5 gives f = 0, back on
// the ground line. From t = 1 on it returns exactly delta_.
Vec2 JumpBy::offset(float t) const {
    float f = 0;
    if (t < 1.0f) {
        float nt = static_cast<float>(jumps_) * t;
        f = nt - std::floor(nt);
    }
    float y = height_ * 4.0f * f * (1.0f - f);
    if (t >= 1.0f) return delta_;
    return Vec2(delta_.x * t, delta_.y * t + y);
}
void JumpBy::start() {
    base_ = actor_ ? actor_->actionPosition() : Vec2();
    last_ = base_;
}
void JumpBy::update(float t) {
    if (!actor_) return;
    base_ += actor_->actionPosition() - last_;
    actor_->setActionPosition(base_ + offset(t));
    last_ = actor_->actionPosition();
}

JumpTo* JumpTo::create(float d, const Vec2& p, float h, int n) { return autoreleased(new JumpTo(d, p, h, n)); }
void JumpTo::start() {
    start_ = actor_ ? actor_->actionPosition() : Vec2();
    // offset() works from delta_, so the absolute end is turned into a distance here, once the
    // starting position is known.
    delta_ = end_ - start_;
}
void JumpTo::update(float t) {
    if (!actor_) return;
    // Unlike MoveTo, a t above 1 from an overshooting easing is held at the end point.
    actor_->setActionPosition(t >= 1.0f ? end_ : start_ + offset(t));
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) { return autoreleased(new ScaleTo(d, sx, sy)); }
void ScaleTo::start() {
    if (!actor_) return;
    startX_ = actor_->actionScaleX();
    startY_ = actor_->actionScaleY();
}
void ScaleTo::update(float t) {
    if (!actor_) return;
    if (t == 1.0f) {
        actor_->setActionScale(endX_, endY_);
        return;
    }
    actor_->setActionScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

RotateTo* RotateTo::create(float d, float a) { return autoreleased(new RotateTo(d, a)); }
void RotateTo::start() {
    start_ = actor_ ? actor_->actionRotation() : 0;
    // Turns the shorter way: from 0 to 350 delta_ is -10, so the half-way angle is -5. The last
    // step then sets 350 itself, the same direction without the wrap.
    delta_ = normalizeDelta(end_ - start_);
}
void RotateTo::update(float t) {
    if (!actor_) return;
    actor_->setActionRotation(t == 1.0f ? end_ : start_ + delta_ * t);
}

RotateBy* RotateBy::create(float d, float a) { return autoreleased(new RotateBy(d, a)); }
void RotateBy::start() { start_ = actor_ ? actor_->actionRotation() : 0; }
// Computed from the angle read at the start, so a rotation set by other code meanwhile is
// overwritten, unlike the moves MoveBy takes up.
void RotateBy::update(float t) {
    if (actor_) actor_->setActionRotation(start_ + delta_ * t);
}

RotateBy3D* RotateBy3D::create(float d, const Vec3& a) { return autoreleased(new RotateBy3D(d, a)); }
void RotateBy3D::start() { start_ = actor_ ? actor_->actionRotation3D() : Vec3(); }
void RotateBy3D::update(float t) {
    if (actor_) actor_->setActionRotation3D(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float d, uint8_t o) { return autoreleased(new FadeTo(d, o)); }
void FadeTo::start() { start_ = actor_ ? actor_->actionOpacity() : 255; }
void FadeTo::update(float t) {
    if (!actor_) return;
    float v = start_ + (static_cast<float>(end_) - start_) * t;
    // An overshooting easing can leave the byte range: fading 255 to 0 at t = 1.1 gives -25.5,
    // which would wrap round in the cast without the clamp.
    actor_->setActionOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}
FadeIn* FadeIn::create(float d) { return autoreleased(new FadeIn(d)); }
FadeOut* FadeOut::create(float d) { return autoreleased(new FadeOut(d)); }

Blink* Blink::create(float d, int n) { return autoreleased(new Blink(d, n)); }
void Blink::start() { startVisible_ = actor_ ? actor_->actionVisible() : true; }
void Blink::update(float t) {
    if (!actor_) return;
    if (t >= 1.0f) {
        actor_->setActionVisible(startVisible_);
        return;
    }
    // Each blink is hidden for the first half of its slice and shown for the second. With two
    // blinks the slice is 0.5, so t = 0.1 hides and t = 0.3 shows.
    float slice = 1.0f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    actor_->setActionVisible(m >= slice * 0.5f);
}
void Blink::stop() {
    // Stopping in a hidden half would leave the actor invisible, so the starting state is put
    // back. The started_ test matters because startVisible_ holds nothing read from the actor
    // before start().
    if (actor_ && started_) actor_->setActionVisible(startVisible_);
    Action::stop();
}

// --- Sequence -------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}
// Null entries are skipped. Each entry needs to be a separate object: one listed twice would share
// its clock, and its second turn would finish at once.
Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = new Sequence;
    for (Action* a : actions)
        if (a) s->actions_.emplace_back(a);
    return autoreleased(s);
}
Action* Sequence::clone() const {
    std::vector<Action*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}
float Sequence::duration() const {
    float d = 0;
    for (const auto& a : actions_) d += a->duration();
    return d;
}
void Sequence::setTarget(ActionTarget* target) {
    Action::setTarget(target);
    for (auto& a : actions_) a->setTarget(target);
}
// Runs as many children as dt covers. With a 0.5 delay before a move, a dt of 0.7 finishes the
// delay and gives the move the remaining 0.2. A zero-time child passes on its whole share, and an
// empty sequence finishes at once with all of dt left over.
bool Sequence::step(float dt, float* leftover) {
    if (!started_) {
        startNow();
        index_ = 0;
    }
    float remaining = dt;
    while (index_ < actions_.size()) {
        // Keeps the child alive through its own step, which may run arbitrary callbacks.
        RefPtr<Action> child = actions_[index_];
        float lo = 0;
        bool done = child->step(remaining, &lo);
        // A callback in the child may have stopped this sequence; returning here keeps the later
        // children from running.
        if (stopped_) {
            if (leftover) *leftover = 0;
            return true;
        }
        if (!done) {
            elapsed_ += dt;
            if (leftover) *leftover = 0;
            return false;
        }
        remaining = lo;
        ++index_;
    }
    elapsed_ += dt;
    if (leftover) *leftover = remaining;
    return true;
}
void Sequence::update(float t) {
    // Driven by an easing: advance to the eased time.
    double target = t * duration();
    // Time only moves forward: when an easing dips or swings back, the target falls behind
    // elapsed_ and nothing is undone until it catches up.
    if (target > elapsed_) step(static_cast<float>(target - elapsed_), nullptr);
}
void Sequence::reset() {
    Action::reset();
    index_ = 0;
    // The children carry their own clocks and started flags; without this they would count as
    // finished on the next run.
    for (auto& a : actions_) a->reset();
}
void Sequence::stop() {
    Action::stop();
    for (auto& a : actions_) a->stop();
}

// --- Spawn ------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<Action*> actions) { return create(std::vector<Action*>(actions)); }
Spawn* Spawn::create(const std::vector<Action*>& actions) {
    auto* s = new Spawn;
    for (Action* a : actions)
        if (a) s->actions_.emplace_back(a);
    s->done_.assign(s->actions_.size(), false);
    return autoreleased(s);
}
Action* Spawn::clone() const {
    std::vector<Action*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}
float Spawn::duration() const {
    float d = 0;
    for (const auto& a : actions_) d = std::max(d, a->duration());
    return d;
}
void Spawn::setTarget(ActionTarget* target) {
    Action::setTarget(target);
    for (auto& a : actions_) a->setTarget(target);
}
// Every unfinished child receives the same dt, and the spawn is done when the longest one is. An
// empty spawn finishes on its first step.
bool Spawn::step(float dt, float* leftover) {
    if (!started_) {
        startNow();
        done_.assign(actions_.size(), false);
    }
    elapsed_ += dt;
    bool all = true;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // A finished child is not stepped again, since that would repeat its last update, or its
        // callback.
        if (done_[i]) continue;
        RefPtr<Action> child = actions_[i];
        float lo = 0;
        done_[i] = child->step(dt, &lo);
        if (stopped_) {
            if (leftover) *leftover = 0;
            return true;
        }
        all = all && done_[i];
    }
    if (leftover) *leftover = all ? static_cast<float>(std::max(0.0, elapsed_ - duration())) : 0.0f;
    return all;
}
void Spawn::update(float t) {
    double target = t * duration();
    if (target > elapsed_) step(static_cast<float>(target - elapsed_), nullptr);
}
void Spawn::reset() {
    Action::reset();
    done_.assign(actions_.size(), false);
    for (auto& a : actions_) a->reset();
}
void Spawn::stop() {
    Action::stop();
    for (auto& a : actions_) a->stop();
}

// --- Repeat -----------------------------------------------------------------------

Repeat* Repeat::create(Action* action, int times) {
    if (!action) return nullptr;
    auto* r = new Repeat;
    r->inner_ = action;
    r->times_ = times < 1 ? 1 : times;
    return autoreleased(r);
}
Action* Repeat::clone() const { return create(inner_->clone(), times_); }
float Repeat::duration() const { return inner_->duration() * static_cast<float>(times_); }
void Repeat::setTarget(ActionTarget* target) {
    Action::setTarget(target);
    inner_->setTarget(target);
}
// Carries leftover time into the next round. With an inner duration of 0.2, three rounds and a dt
// of 0.5, two rounds finish and the third starts with about 0.1.
bool Repeat::step(float dt, float* leftover) {
    if (!started_) {
        startNow();
        count_ = 0;
    }
    elapsed_ += dt;
    float remaining = dt;
    const bool zeroTime = inner_->duration() <= 0;
    for (;;) {
        float lo = 0;
        bool done = inner_->step(remaining, &lo);
        if (stopped_) {
            if (leftover) *leftover = 0;
            return true;
        }
        if (!done) {
            if (leftover) *leftover = 0;
            return false;
        }
        if (++count_ >= times_) {
            if (leftover) *leftover = lo;
            return true;
        }
        // Done only when another round follows, so after the last one the inner action stays in
        // its finished state.
        inner_->reset();
        remaining = lo;
        if (zeroTime) {  // a zero-time action completes at most once per frame
            if (leftover) *leftover = 0;
            return false;
        }
    }
}
void Repeat::update(float t) {
    double target = t * duration();
    if (target > elapsed_) step(static_cast<float>(target - elapsed_), nullptr);
}
void Repeat::reset() {
    Action::reset();
    count_ = 0;
    inner_->reset();
}
void Repeat::stop() {
    Action::stop();
    inner_->stop();
}

// --- RepeatForever -----------------------------------------------------------------

RepeatForever* RepeatForever::create(Action* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever;
    r->inner_ = action;
    return autoreleased(r);
}
Action* RepeatForever::clone() const { return create(inner_->clone()); }
void RepeatForever::setTarget(ActionTarget* target) {
    Action::setTarget(target);
    inner_->setTarget(target);
}
// Returns true only when stopped, and reports no leftover, so anything placed after it in a
// sequence waits for good.
bool RepeatForever::step(float dt, float* leftover) {
    if (!started_) startNow();
    if (leftover) *leftover = 0;
    float remaining = dt;
    const bool zeroTime = inner_->duration() <= 0;
    for (;;) {
        float lo = 0;
        bool done = inner_->step(remaining, &lo);
        if (stopped_) return true;
        if (!done) return false;
        inner_->reset();
        // A zero-time action hands back all the time it was given, so without this exit the loop
        // would never end.
        if (zeroTime) return false;
        remaining = lo;
        if (remaining <= 0) return false;
    }
}
void RepeatForever::reset() {
    Action::reset();
    inner_->reset();
}
void RepeatForever::stop() {
    Action::stop();
    inner_->stop();
}

// --- easing ---------------------------------------------------------------------

namespace {
float bounceOut(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float ease(EaseKind kind, float t, float p) {
    // The ends are fixed before any formula runs, because some curves miss them: ExpoIn would give
    // about 0.001 at 0, and ExpoOut about 0.999 at 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (kind) {
        case EaseKind::In:
            return std::pow(t, p);
        case EaseKind::Out:
            return 1.0f - std::pow(1.0f - t, p);
        case EaseKind::InOut:
            // Two mirrored halves meeting at 0.5. With p = 2, t = 0.25 gives 0.125 and t = 0.75
            // gives 0.875.
            return t < 0.5f ? 0.5f * std::pow(2.0f * t, p) : 1.0f - 0.5f * std::pow(2.0f - 2.0f * t, p);
        case EaseKind::QuadInOut:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case EaseKind::SineIn:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case EaseKind::SineOut:
            return std::sin(t * kPi * 0.5f);
        case EaseKind::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case EaseKind::ExpoIn:
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case EaseKind::ExpoOut:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case EaseKind::BackIn: {
            const float s = 1.70158f;
            // Goes below zero first: t = 0.5 gives about -0.088, so a move backs away before it
            // sets off. BackOut mirrors this, reaching about 1.088 at the same t.
            return t * t * ((s + 1.0f) * t - s);
        }
        case EaseKind::BackOut: {
            const float s = 1.70158f;
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case EaseKind::BackInOut: {
            const float s = 1.70158f * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case EaseKind::BounceOut:
            return bounceOut(t);
        case EaseKind::ElasticOut: {
            float period = p > 0 ? p : 0.3f;
            // A quarter-period shift makes the sine -1 at t = 0, so the curve begins at 0 before
            // swinging around 1 with shrinking amplitude.
            float s = period / 4.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
        }
        case EaseKind::CubicOut: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
    }
    return t;
}

Ease::Ease(EaseKind k, Action* inner, float p)
    : ActionInterval(inner ? inner->duration() : 0), kind_(k), inner_(inner), param_(p) {
    // A negative parameter asks for the default: a period of 0.3 for ElasticOut, an exponent of 2
    // for the others. Kinds that take no parameter ignore it.
    if (param_ < 0) {
        param_ = (kind_ == EaseKind::ElasticOut) ? 0.3f : 2.0f;
    }
}
Ease* Ease::create(EaseKind kind, Action* inner, float param) {
    if (!inner) return nullptr;
    return autoreleased(new Ease(kind, inner, param));
}
Action* Ease::clone() const { return create(kind_, inner_->clone(), param_); }
void Ease::setTarget(ActionTarget* target) {
    Action::setTarget(target);
    inner_->setTarget(target);
}
void Ease::start() {
    inner_->reset();
    // Read the inner action's start values now; it is then driven through update().
    float lo = 0;
    if (inner_->duration() > 0) {
        // A zero step runs the inner action's start() without advancing it. In a sequence this
        // also fires any zero-time actions at its head.
        inner_->step(0, &lo);
    }
}
void Ease::update(float t) {
    if (inner_->duration() <= 0) {
        float lo = 0;
        // A zero-time inner action has no progress to reshape, so it runs once at the end through
        // step(), which also starts it.
        if (t >= 1.0f) inner_->step(0, &lo);
        return;
    }
    inner_->update(ease(kind_, t, param_));
}
void Ease::reset() {
    Action::reset();
    inner_->reset();
}
void Ease::stop() {
    Action::stop();
    // Passed on so that the inner action can do its own cleanup, such as Blink restoring
    // visibility or Call dropping its callable.
    inner_->stop();
}

}  // namespace engine
