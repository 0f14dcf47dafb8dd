/*
 * Declares the actions that change a node over time. An action is given a target and then stepped
 * with frame time; the base class keeps the elapsed time and the run's flags, and the leaf classes
 * turn progress into a property change in update(). Composites hold other actions by reference
 * count and override the stepping and the control calls, because each child has its own target and
 * flags. Ease instead keeps the ordinary interval stepping and reshapes the progress. Copies are
 * made from an action's parameters, so they carry no running state.
 */
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/actions/ActionTarget.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"

namespace engine {
class Node;

// An action runs once, on one target. Time: it first steps in the frame after the one
// that started it; elapsed time sums the steps in which its target ran unpaused; start
// values are read at its first step.
class Action : public Ref {
public:
    // Unstarted deep copy, autoreleased.
    virtual Action* clone() const = 0;
    // Zero is also what instant actions report, since ActionInstant does not override this.
    virtual float duration() const { return 0; }

    // Advances by dt; true when done, with the time past the end in *leftover.
    virtual bool step(float dt, float* leftover);
    // Progress 0..1 (after start()).
    virtual void update(float t) { (void)t; }
    // Reads start values from the target.
    virtual void start() {}
    // Back to unstarted, for another run from current values.
    virtual void reset();
    // Final: the action will not step or call again.
    virtual void stop() { stopped_ = true; }
    // Stores a plain pointer and takes no reference, so the target must outlive the action or be
    // replaced before it dies. Actions that hold other actions override this to reach them too.
    virtual void setTarget(ActionTarget* target) { actor_ = target; }

    // Null until a target is set; after that, the node is whichever one the ActionTarget names at
    // the time of the call.
    Node* target() const { return actor_ ? actor_->actionNode() : nullptr; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isStopped() const { return stopped_; }
    bool isStarted() const { return started_; }

protected:
    // Starts now (used by wrappers that drive update() directly).
    void startNow();

    ActionTarget* actor_ = nullptr;
    int tag_ = -1;
    bool started_ = false;
    // The base stop() sets only this flag; it leaves started_, elapsed_ and the target as they
    // are.
    bool stopped_ = false;
    // Summed in double, so adding many small float steps loses less than a float total would over
    // a long action.
    double elapsed_ = 0;
};

using FiniteTimeAction = Action;

class ActionInterval : public Action {
public:
    float duration() const override { return duration_; }

protected:
    // Negative durations become 0, and so does NaN, because NaN > 0 is false. Zero itself remains
    // possible, so code that divides by duration_ has to handle it.
    explicit ActionInterval(float d) : duration_(d > 0 ? d : 0) {}
    float duration_;
};

// Adds no members: the type groups actions whose inherited duration is 0 and whose whole effect is
// in update().
class ActionInstant : public Action {};

// --- instant ------------------------------------------------------------------
class Show : public ActionInstant {
public:
    static Show* create();
    Action* clone() const override { return create(); }
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Action* clone() const override { return create(); }
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p);
    Action* clone() const override { return create(pos_); }
    void update(float t) override;

private:
    Vec2 pos_;
};

class RemoveSelf : public ActionInstant {
public:
    // The default applies to create() only; clone() passes cleanup_ on, so a copy of an action
    // made with false keeps false.
    static RemoveSelf* create(bool cleanup = true);
    Action* clone() const override { return create(cleanup_); }
    void update(float t) override;

private:
    bool cleanup_ = true;
};

// Keeps only its callable; retains nothing it captures. The callable is destroyed when the
// action completes, is stopped or cleaned up.
class Call : public ActionInstant {
public:
    static Call* create(std::function<void()> fn);
    Action* clone() const override;
    void update(float t) override;
    void stop() override;

private:
    // Shared ownership means a local copy of this pointer keeps the callable valid while it runs,
    // even if this member is cleared during the call.
    std::shared_ptr<std::function<void()>> fn_;
};

// Like Call, except that the callable receives a Node*, so it need not capture the node itself.
class CallN : public ActionInstant {
public:
    static CallN* create(std::function<void(Node*)> fn);
    Action* clone() const override;
    void update(float t) override;
    void stop() override;

private:
    std::shared_ptr<std::function<void(Node*)>> fn_;
};

// --- interval -----------------------------------------------------------------
class Delay : public ActionInterval {
public:
    // Delay has no update() of its own, so the base's empty one applies and only the duration
    // matters.
    static Delay* create(float d);
    Action* clone() const override { return create(duration_); }

private:
    using ActionInterval::ActionInterval;
};
using DelayTime = Delay;

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float d, const Vec2& p);
    // Passes the duration and destination but not start_, which belongs to one run. A copy
    // therefore begins from wherever its own target stands.
    Action* clone() const override { return create(duration_, end_); }
    void start() override;
    void update(float t) override;

private:
    MoveTo(float d, const Vec2& p) : ActionInterval(d), end_(p) {}
    Vec2 end_, start_;
};

// Relative: a position set meanwhile is kept and the rest of the offset added.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& v);
    Action* clone() const override { return create(duration_, delta_); }
    void start() override;
    void update(float t) override;

private:
    MoveBy(float d, const Vec2& v) : ActionInterval(d), delta_(v) {}
    // delta_ is the parameter; base_ and last_ are state of one run, which clone() leaves out.
    Vec2 delta_, base_, last_;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& v, float height, int jumps);
    Action* clone() const override { return create(duration_, delta_, height_, jumps_); }
    void start() override;
    void update(float t) override;

protected:
    JumpBy(float d, const Vec2& v, float h, int n) : ActionInterval(d), delta_(v), height_(h), jumps_(n) {}
    // Const, so asking for the displacement at a given progress changes no run state. It is
    // protected so that JumpTo can use it too.
    Vec2 offset(float t) const;
    Vec2 delta_, base_, last_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& p, float height, int jumps);
    // Hands on end_ rather than the inherited delta_, because create() here expects a destination
    // and not an offset.
    Action* clone() const override { return create(duration_, end_, height_, jumps_); }
    void start() override;
    void update(float t) override;

private:
    // The base gets a default Vec2 as its offset: the way to end_ depends on where the target is
    // when the action starts, which is not known here.
    JumpTo(float d, const Vec2& p, float h, int n) : JumpBy(d, Vec2(), h, n), end_(p) {}
    Vec2 end_, start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy);
    Action* clone() const override { return create(duration_, endX_, endY_); }
    void start() override;
    void update(float t) override;

private:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float endX_, endY_, startX_ = 1, startY_ = 1;
};

// The shortest way round; exactly the target angle at the end.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float angle);
    Action* clone() const override { return create(duration_, end_); }
    void start() override;
    void update(float t) override;

private:
    RotateTo(float d, float a) : ActionInterval(d), end_(a) {}
    // delta_ is a signed turn: from 350 to 10 the shortest way is +20, not -340. Adding it gives
    // 370, so end_ is needed as well to finish on exactly the angle asked for.
    float end_, start_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float angle);
    Action* clone() const override { return create(duration_, delta_); }
    void start() override;
    void update(float t) override;

private:
    // The angle is stored unreduced, unlike the shortest way of RotateTo, so 720 stays two full
    // turns.
    RotateBy(float d, float a) : ActionInterval(d), delta_(a) {}
    float delta_, start_ = 0;
};

class RotateBy3D : public ActionInterval {
public:
    static RotateBy3D* create(float d, const Vec3& angles);
    Action* clone() const override { return create(duration_, delta_); }
    void start() override;
    void update(float t) override;

private:
    RotateBy3D(float d, const Vec3& a) : ActionInterval(d), delta_(a) {}
    Vec3 delta_, start_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    Action* clone() const override { return create(duration_, end_); }
    void start() override;
    void update(float t) override;

protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), end_(o) {}
    uint8_t end_;
    float start_ = 255;
};

// Fixes only the end value at 255. start() is inherited, so the fade begins at the target's
// current opacity and not at 0; a node already at 255 shows no change.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    // Overridden so that the copy is a FadeIn again; the inherited version would return a plain
    // FadeTo.
    Action* clone() const override { return create(duration_); }

private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    Action* clone() const override { return create(duration_); }

private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class Blink : public ActionInterval {
public:
    static Blink* create(float d, int times);
    Action* clone() const override { return create(duration_, times_); }
    void start() override;
    void update(float t) override;
    void stop() override;

private:
    // Counts below 1 become 1, so 0 and -3 both blink once and times_ can be used as a divisor.
    Blink(float d, int n) : ActionInterval(d), times_(n < 1 ? 1 : n) {}
    int times_;
    bool startVisible_ = true;
};

// --- composites ---------------------------------------------------------------
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    Action* clone() const override;
    float duration() const override;
    // Time past the end of one child belongs to the next: with 0.02 s left in a child and a dt of
    // 0.05, 0.03 s remains for its successor.
    bool step(float dt, float* leftover) override;
    void update(float t) override;
    void reset() override;
    void stop() override;
    // The base version would set only this object's actor_; the children have their own, which
    // must be set as well.
    void setTarget(ActionTarget* target) override;

private:
    // The references keep the children alive after the pool that held them is drained.
    std::vector<RefPtr<Action>> actions_;
    std::size_t index_ = 0;
};

class Spawn : public Action {
public:
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    Action* clone() const override;
    float duration() const override;
    bool step(float dt, float* leftover) override;
    void update(float t) override;
    void reset() override;
    void stop() override;
    void setTarget(ActionTarget* target) override;

private:
    std::vector<RefPtr<Action>> actions_;
    // One flag per child, since children of different lengths finish in different steps while the
    // others go on.
    std::vector<bool> done_;
};

class Repeat : public Action {
public:
    static Repeat* create(Action* action, int times);
    Action* clone() const override;
    float duration() const override;
    bool step(float dt, float* leftover) override;
    void update(float t) override;
    void reset() override;
    void stop() override;
    void setTarget(ActionTarget* target) override;

private:
    // There is a single inner action for all the runs, so it has to be reset between them; each
    // run then starts from the target's current values.
    RefPtr<Action> inner_;
    int times_ = 1;
    int count_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    Action* clone() const override;
    // Here 0 means that there is no end, not that the action is instant. update() is not
    // overridden either, so driving this action by progress alone does nothing.
    float duration() const override { return 0; }
    bool step(float dt, float* leftover) override;
    void reset() override;
    void stop() override;
    void setTarget(ActionTarget* target) override;

private:
    RefPtr<Action> inner_;
};

enum class EaseKind {
    In, Out, InOut,  // rate p
    QuadInOut, SineIn, SineOut, SineInOut, ExpoIn, ExpoOut,
    BackIn, BackOut, BackInOut, BounceOut, ElasticOut,  // ElasticOut: period p (0.3)
    CubicOut,
};

// The standard easing curves with exact end points.
float ease(EaseKind kind, float t, float param = 0);

// step() is not overridden, so time is counted here and the inner action sees only the progress
// given to its update(). Back and elastic curves overshoot, so that progress can fall slightly
// outside 0..1.
class Ease : public ActionInterval {
public:
    static Ease* create(EaseKind kind, Action* inner, float param = -1);
    Action* clone() const override;
    void start() override;
    void update(float t) override;
    void reset() override;
    void stop() override;
    void setTarget(ActionTarget* target) override;

private:
    Ease(EaseKind k, Action* inner, float p);
    EaseKind kind_;
    RefPtr<Action> inner_;
    float param_;
};

}  // namespace engine
