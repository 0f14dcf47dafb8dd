/*
 * Checks a state machine from its creation through immediate and delayed switches to delayed
 * events. Recorders attached to states write their enter, update, exit and event calls into one
 * shared trace, and Take hands the trace over and empties it, so each comparison covers what
 * happened since the last one. A switch request changes the current id at once, but exit and enter
 * run in the next active tick. Many tests therefore tick once to settle the start state and
 * discard that trace before the part they examine.
 */
#include "Trace.h"

namespace {

using T = Trace;

class FsmTest : public FsmTestBase {};

// The machine belongs to the autorelease pool on return, so a caller that wants to keep it beyond
// the next drain needs its own reference. The other tests hold theirs in a RefPtr.
TEST_F(FsmTest, CreateGivesAnAutoreleasedRootOfId2) {
    for (bool active : {true, false}) {
        Fsm* fsm = Fsm::Create(active);
        ASSERT_NE(fsm, nullptr);
        EXPECT_EQ(fsm->state_id(), kStateIdRoot);
        EXPECT_EQ(fsm->is_active(), active);
        EXPECT_FALSE(fsm->IsRunning());
        EXPECT_EQ(fsm->current_state_id(), kStateIdNone);
        EXPECT_TRUE(engine::PoolManager::contains(fsm));
    }
}

// An inactive machine runs nothing and changes no state; the root enters on its
// first active tick and never exits, also across being switched off and on.
TEST_F(FsmTest, InactiveMachineNeitherTicksNorChangesState) {
    RecorderPtr m = MakeRecorder("m", &trace_);
    engine::RefPtr<Fsm> fsm = MakeFsm({0, 1}, false);
    Watch(fsm.get(), m.get());
    for (int id : {0, 1}) Watch(fsm->GetState(id), m.get());
    // Choosing the child while the machine is off is allowed. The choice waits, and the child
    // enters in the first active tick, after the root's own enter and update.
    fsm->set_current_state_id(0);
    EXPECT_FALSE(fsm->Tick(0.1f));
    EXPECT_FALSE(fsm->Tick(0.1f));
    EXPECT_TRUE(trace_.empty());

    fsm->set_active(true);
    EXPECT_TRUE(fsm->Tick(0.1f));
    EXPECT_EQ(Take(trace_), (T{"m:enter -2", "m:update -2", "m:enter 0", "m:update 0"}));

    fsm->set_active(false);
    // The request made while the machine is off is not lost: child 0 keeps running for now, and
    // the first tick after switching on exits it and enters 1.
    fsm->GoState(-2, 1);
    fsm->Tick(0.1f);
    EXPECT_TRUE(trace_.empty());
    EXPECT_TRUE(fsm->GetState(0)->IsRunning());

    fsm->set_active(true);
    fsm->Tick(0.1f);
    // No second "enter -2" appears, because switching the machine off did not make the root exit.
    EXPECT_EQ(Take(trace_), (T{"m:update -2", "m:exit 0", "m:enter 1", "m:update 1"}));
}

// The first argument names the state whose child is to change, with -2 for the machine itself. A
// leaf, an unknown id or -1 leaves both current ids untouched.
TEST_F(FsmTest, GoStateSwitchesANestedStateOfTheMachine) {
    // Root in child 1; child 4 is nested and in 40; 5 is a leaf.
    struct Case {
        const char* name;
        int nested, target;
        int root_current, four_current;
    };
    const std::vector<Case> cases = {
        {"the machine itself", -2, 3, 3, 40},
        {"a nested child", 4, 41, 1, 41},
        {"a leaf", 5, 0, 1, 40},
        {"no such state", 9, 0, 1, 40},
        {"none", -1, 3, 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderPtr m = MakeRecorder("m", &trace_);
        engine::RefPtr<Fsm> fsm = MakeFsm({1, 3, 5});
        // State 4 is not the root's current child in any case, yet its own current child can be
        // switched from 40 to 41.
        NestedState* four = fsm->AddNestedState(4);
        four->AddNativeState(40);
        four->AddNativeState(41);
        four->set_current_state_id(40);
        for (int id : {1, 3}) Watch(fsm->GetState(id), m.get());
        fsm->set_current_state_id(1);
        fsm->Tick(0.1f);
        Take(trace_);

        fsm->GoState(c.nested, c.target);
        EXPECT_EQ(fsm->current_state_id(), c.root_current);
        EXPECT_EQ(four->current_state_id(), c.four_current);
        // Nothing runs before the next tick.
        EXPECT_TRUE(trace_.empty());
        fsm->Tick(0.1f);
        if (c.root_current == 3) {
            EXPECT_EQ(Take(trace_), (T{"m:exit 1", "m:enter 3", "m:update 3"}));
        } else {
            // The root is not watched here, so a tick without a switch at root level leaves just
            // the update of child 1.
            EXPECT_EQ(Take(trace_), (T{"m:update 1"}));
        }
    }
}

// A delayed request fires on the first tick at which the frame times added on the
// earlier ticks reach its delay, active machine or not.
TEST_F(FsmTest, DelayedRequestsCountDownOverTicks) {
    // The elapsed time is compared before the frame time is added. For 0.5 at 0.2 the ticks see 0,
    // 0.2, 0.4 and 0.6, so the fourth fires; a delay of 0 fires on the first.
    struct Case {
        const char* name;
        bool event;
        float delay, dt;
        bool active;
        int fires_on;  // tick after the call, from 1
    };
    const std::vector<Case> cases = {
        {"switch 0.5 at 0.2", false, 0.5f, 0.2f, true, 4},
        {"switch 0 at 0.2", false, 0.0f, 0.2f, true, 1},
        {"switch 0.35 at 0.1", false, 0.35f, 0.1f, true, 5},
        {"switch on an inactive machine", false, 0.5f, 0.2f, false, 4},
        {"event 0.5 at 0.2", true, 0.5f, 0.2f, true, 4},
        {"event 0 at 1", true, 0.0f, 1.0f, true, 1},
        {"event 1 at 0.25", true, 1.0f, 0.25f, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderPtr m = MakeRecorder("m", &trace_);
        engine::RefPtr<Fsm> fsm = MakeFsm({1, 2});
        WatchEvents(fsm.get(), m.get(), {7});
        fsm->set_current_state_id(1);
        // Child 1 enters here, before the machine may be switched off, so the countdown starts
        // from a settled state.
        fsm->Tick(c.dt);
        fsm->set_active(c.active);
        if (c.event) {
            fsm->HandleEventDelay(7, c.delay);
        } else {
            fsm->GoStateDelay(-2, 2, c.delay);
        }
        int fired = 0;
        // A request that does not fire within eight ticks leaves fired at 0, which matches none of
        // the expected ticks.
        for (int tick = 1; tick <= 8 && fired == 0; ++tick) {
            fsm->Tick(c.dt);
            const bool done = c.event ? !trace_.empty() : fsm->current_state_id() == 2;
            if (done) fired = tick;
        }
        EXPECT_EQ(fired, c.fires_on);
        // Fired once: nothing is pending any more.
        Take(trace_);
        // Goes back to child 1 so that a second firing of the switch would be visible as id 2.
        fsm->GoState(-2, 1);
        for (int tick = 0; tick < 8; ++tick) fsm->Tick(c.dt);
        EXPECT_TRUE(trace_.empty());
        EXPECT_EQ(fsm->current_state_id(), 1);
    }
}

// All the listening states share one recorder, so a single event line means a single delivery. It
// comes before the root's update, and the switch then exits 1 and enters 2 in the same tick.
TEST_F(FsmTest, FiredSwitchActsInItsTickAndTheEventFiredWithItMissesTheNewChild) {
    RecorderPtr m = MakeRecorder("m", &trace_);
    engine::RefPtr<Fsm> fsm = MakeFsm({1, 2});
    Watch(fsm.get(), m.get());
    WatchEvents(fsm.get(), m.get(), {7});
    for (int id : {1, 2}) {
        Watch(fsm->GetState(id), m.get());
        WatchEvents(fsm->GetState(id), m.get(), {7});
    }
    fsm->set_current_state_id(1);
    fsm->Tick(0.1f);
    Take(trace_);

    fsm->GoStateDelay(-2, 2, 0.1f);
    fsm->HandleEventDelay(7, 0.1f);
    fsm->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"m:update -2", "m:update 1"}));
    fsm->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"m:event 7", "m:update -2", "m:exit 1", "m:enter 2", "m:update 2"}));
}

TEST_F(FsmTest, NewDelayedRequestReplacesThePendingOne) {
    RecorderPtr m = MakeRecorder("m", &trace_);
    engine::RefPtr<Fsm> fsm = MakeFsm({1, 2, 3});
    WatchEvents(fsm.get(), m.get(), {7, 8});
    fsm->set_current_state_id(1);
    fsm->Tick(0.1f);

    fsm->HandleEventDelay(7, 0.1f);
    fsm->GoStateDelay(-2, 2, 0.1f);
    fsm->Tick(0.1f);
    // The second requests start their count again.
    fsm->HandleEventDelay(8, 0.2f);
    fsm->GoStateDelay(-2, 3, 0.2f);
    for (int tick = 0; tick < 5; ++tick) fsm->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"m:event 8"}));
    EXPECT_EQ(fsm->current_state_id(), 3);
    EXPECT_EQ(fsm->previous_state_id(), 1);
}

// The countdown also serves a nested state that is not current. The root has no current child
// before or after, hence the -1.
TEST_F(FsmTest, DelayedSwitchOfANestedState) {
    engine::RefPtr<Fsm> fsm = MakeFsm({1});
    NestedState* four = fsm->AddNestedState(4);
    four->AddNativeState(40);
    four->AddNativeState(41);
    fsm->GoStateDelay(4, 41, 0.0f);
    fsm->Tick(0.1f);
    EXPECT_EQ(four->current_state_id(), 41);
    EXPECT_EQ(fsm->current_state_id(), -1);
}

}  // namespace
