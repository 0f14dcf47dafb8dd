/*
 * Checks how a tree of states ticks, switches and handles events by comparing the calls its
 * handlers receive with expected traces. Recorders attached to the states write into the fixture's
 * shared trace_, and Take empties it, so an expectation covers only what ran since the previous
 * Take. A request changes the current id at once, while the exit and enter handlers wait for a
 * tick. Throughout, -2 is the id of the root machine and -1 means that no child is current.
 */
#include "engine/base/Log.h"
#include "engine/testing/LogCapture.h"
#include "Trace.h"

namespace {

using T = Trace;

class StateTest : public FsmTestBase {};

// The two kinds of state differ only at -2: a leaf asserts on it and a nested state does not,
// while -1 asserts for both. The assert does not stop creation, so every case must still give a
// state with the requested id, active but not yet running.
TEST_F(StateTest, CreateAssertsOnReservedIdsButStillCreates) {
    struct Case {
        const char* name;
        std::function<NativeState*()> create;
        int id;
        bool asserts;
    };
    const std::vector<Case> cases = {
        {"leaf 0", [] { return NativeState::Create(0); }, 0, false},
        {"leaf -1", [] { return NativeState::Create(-1); }, -1, true},
        {"leaf -2", [] { return NativeState::Create(-2); }, -2, true},
        {"nested 3", [] { return NestedState::Create(3); }, 3, false},
        {"nested -1", [] { return NestedState::Create(-1); }, -1, true},
        {"nested -2", [] { return NestedState::Create(-2); }, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, made before create runs, keeps the asserts of earlier cases
        // out of the count.
        engine::testing::LogCapture capture;
        NativeState* s = c.create();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(capture.count("function:Create"), c.asserts ? 1u : 0u);
        EXPECT_EQ(s->state_id(), c.id);
        EXPECT_TRUE(s->is_active());
        EXPECT_FALSE(s->IsRunning());
        // The new state is already in the autorelease pool, which is why the test never releases
        // it.
        EXPECT_TRUE(engine::PoolManager::contains(s));
    }
}

// A bare leaf: nothing while inactive; enter, conditions and updates on its first
// tick; events only while running; Clear keeps the event list alone.
TEST_F(StateTest, LeafLifecycle) {
    RecorderPtr r = MakeRecorder("s", &trace_);
    engine::RefPtr<NestedState> owner(NestedState::Create(9));
    // Taken before the condition is added, because a condition holds its owner. Comparing with
    // this number at the end shows that Clear gave that reference back.
    const unsigned owner_count = owner->refCount();
    engine::RefPtr<NativeState> leaf(NativeState::Create(1));
    Watch(leaf.get(), r.get());
    WatchEvents(leaf.get(), r.get(), {4});
    // The recorder has no answer stored for state 1, so on_condition returns false and the move to
    // 2 never happens. The condition is here only to show its place in the trace.
    leaf->state_info().AddConditionInfo(r.get(), &Recorder::on_condition, owner.get(), 2);

    // The leaf is active here but has not ticked, so the event is dropped because the leaf is not
    // running. The steps after it cover the inactive leaf, where neither Tick nor a direct OnEnter
    // may reach a handler.
    leaf->HandleEvent(4);
    leaf->set_active(false);
    EXPECT_FALSE(leaf->Tick(0.1f));
    leaf->OnEnter();
    EXPECT_TRUE(trace_.empty());

    leaf->set_active(true);
    EXPECT_TRUE(leaf->Tick(0.1f));
    EXPECT_EQ(Take(trace_), (T{"s:enter 1", "s:cond 1", "s:update 1"}));
    EXPECT_TRUE(leaf->IsRunning());
    EXPECT_TRUE(leaf->Tick(0.1f));
    leaf->HandleEvent(4);
    // No record exists for 5, so only event 4 may show up in the trace.
    leaf->HandleEvent(5);
    EXPECT_EQ(Take(trace_), (T{"s:cond 1", "s:update 1", "s:event 4"}));

    leaf->OnExit();
    EXPECT_FALSE(leaf->IsRunning());
    leaf->HandleEvent(4);
    EXPECT_EQ(Take(trace_), (T{"s:exit 1"}));

    leaf->Clear();
    EXPECT_FALSE(leaf->is_active());
    const StateInfo& info = leaf->state_info();
    EXPECT_TRUE(info.on_enter_infos().empty() && info.on_exit_infos().empty() &&
                info.on_update_infos().empty() && info.turn_infos().empty());
    // The surviving event record explains the recorder's count of 2: one reference is r itself and
    // the other belongs to that record. The enter, exit, update and condition records have
    // released theirs.
    EXPECT_EQ(info.on_event_infos().size(), 1u);
    EXPECT_EQ(r->refCount(), 2u);
    EXPECT_EQ(owner->refCount(), owner_count);
}

// What the tick after tick 1 (which entered child 1) runs, for each kind of
// request made between the two ticks. Every child also has a condition that never
// fires, to show where conditions run.
TEST_F(StateTest, RequestsTakeEffectOnTheNextTick) {
    struct Case {
        const char* name;
        std::function<void(Fsm*)> between;
        T tick2, tick3;
        // The current id straight after the request, before any tick. It can name a child that
        // does not exist, as 7 does in the missing child case.
        int current;
    };
    const T steady = {"m:update -2", "m:cond 1", "m:update 1"};
    // Only the state of things at the tick counts. Going 1 to 2 to 1 leaves the entered child
    // current, so nothing exits or enters. Asking for 7 exits child 1 and enters nothing, so the
    // tick after that updates the root alone. A removed child gets no exit, because it is gone
    // before the tick that would have left it.
    const std::vector<Case> cases = {
        {"no request", [](Fsm*) {}, steady, steady, 1},
        {"request of the current id", [](Fsm* f) { f->set_current_state_id(1); }, steady, steady, 1},
        {"A to B", [](Fsm* f) { f->set_current_state_id(2); },
         {"m:update -2", "m:exit 1", "m:enter 2", "m:cond 2", "m:update 2"},
         {"m:update -2", "m:cond 2", "m:update 2"}, 2},
        {"A to B and back to A", [](Fsm* f) { f->set_current_state_id(2); f->set_current_state_id(1); },
         steady, steady, 1},
        {"several requests act as the last", [](Fsm* f) { f->GoState(-2, 2); f->GoState(-2, 3); },
         {"m:update -2", "m:exit 1", "m:enter 3", "m:cond 3", "m:update 3"},
         {"m:update -2", "m:cond 3", "m:update 3"}, 3},
        {"request of a missing child", [](Fsm* f) { f->set_current_state_id(7); },
         {"m:update -2", "m:exit 1"}, {"m:update -2"}, 7},
        {"removed child, then a switch", [](Fsm* f) { f->RemoveState(1); f->set_current_state_id(2); },
         {"m:update -2", "m:enter 2", "m:cond 2", "m:update 2"}, {"m:update -2", "m:cond 2", "m:update 2"}, 2},
        {"current child replaced", [](Fsm* f) { f->AddNativeState(1); },
         {"m:update -2"}, {"m:update -2"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderPtr r = MakeRecorder("m", &trace_);
        // Owns the conditions in place of the tested machine, which avoids a reference loop. If a
        // condition did fire, the request would show up in this state's current id, which must
        // still be -1 at the end.
        engine::RefPtr<NestedState> elsewhere(NestedState::Create(50));
        engine::RefPtr<Fsm> fsm = MakeFsm({1, 2, 3});
        Watch(fsm.get(), r.get());
        for (int id : {1, 2, 3}) {
            Watch(fsm->GetState(id), r.get());
            fsm->GetState(id)->state_info().AddConditionInfo(r.get(), &Recorder::on_condition, elsewhere.get(), 0);
        }
        // Entering waits for the tick below, where the root runs its enter and update before child
        // 1 runs anything.
        fsm->set_current_state_id(1);
        EXPECT_TRUE(fsm->Tick(0.1f));
        EXPECT_EQ(Take(trace_), (T{"m:enter -2", "m:update -2", "m:enter 1", "m:cond 1", "m:update 1"}));

        c.between(fsm.get());
        EXPECT_EQ(fsm->current_state_id(), c.current);
        fsm->Tick(0.1f);
        EXPECT_EQ(Take(trace_), c.tick2);
        fsm->Tick(0.1f);
        EXPECT_EQ(Take(trace_), c.tick3);
        EXPECT_EQ(elsewhere->current_state_id(), -1);
        // Drops the pool's references to this case's states before the next case builds its own.
        engine::PoolManager::drain();
    }
}

// Where a request made inside a handler takes effect: the root's own handlers run
// before the change of child, so their requests act in the same tick.
TEST_F(StateTest, RequestsFromHandlers) {
    struct Case {
        const char* name;
        // Runs after the first tick, with child 1 already entered, so the handlers of q first take
        // part in tick2.
        std::function<void(Fsm*, Recorder* q)> arm;
        T tick2, tick3;
    };
    // Shared by the two cases where the child makes the request. By then the change of child for
    // that tick is over, so child 1 finishes its update and the switch comes one tick later.
    const T switched = {"m:update -2", "m:exit 1", "m:enter 2", "m:update 2"};
    const std::vector<Case> cases = {
        {"condition on the root",
         [](Fsm* f, Recorder* q) {
             // The last two arguments are the machine to switch and the id to request. The answer
             // is keyed by the state that carries the condition, here the root's -2. It stays
             // true, so tick3 requests 2 again, which changes nothing because 2 is already
             // current.
             f->state_info().AddConditionInfo(q, &Recorder::on_condition, f, 2);
             q->Answer(-2, true);
         },
         {"q:cond -2", "m:update -2", "m:exit 1", "m:enter 2", "m:update 2"},
         {"q:cond -2", "m:update -2", "m:update 2"}},
        {"condition on the child",
         [](Fsm* f, Recorder* q) {
             // The condition sits on child 1 but its owner is the root, so the root is what
             // switches. In tick3 child 1 is left before its conditions would run, hence no second
             // "q:cond 1".
             f->GetState(1)->state_info().AddConditionInfo(q, &Recorder::on_condition, f, 2);
             q->Answer(1, true);
         },
         {"m:update -2", "q:cond 1", "m:update 1"}, switched},
        {"update of the root",
         [](Fsm* f, Recorder* q) {
             f->state_info().AddUpdateInfo(q, &Recorder::on_update);
             // The hook runs as soon as q's update line is written, before the root changes its
             // child. It fires again in tick3 and asks for the child that is already current.
             q->When("update -2", [f] { f->set_current_state_id(2); });
         },
         {"m:update -2", "q:update -2", "m:exit 1", "m:enter 2", "m:update 2"},
         {"m:update -2", "q:update -2", "m:update 2"}},
        {"update of the child",
         [](Fsm* f, Recorder* q) {
             // Added after m's handler on the same child, so m's update line comes first in the
             // trace.
             f->GetState(1)->state_info().AddUpdateInfo(q, &Recorder::on_update);
             q->When("update 1", [f] { f->GoState(-2, 2); });
         },
         {"m:update -2", "m:update 1", "q:update 1"}, switched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderPtr m = MakeRecorder("m", &trace_);
        RecorderPtr q = MakeRecorder("q", &trace_);
        engine::RefPtr<Fsm> fsm = MakeFsm({1, 2});
        // Only update is registered on the root, so the traces hold no enter or exit line for -2.
        fsm->state_info().AddUpdateInfo(m.get(), &Recorder::on_update);
        for (int id : {1, 2}) Watch(fsm->GetState(id), m.get());
        fsm->set_current_state_id(1);
        fsm->Tick(0.1f);
        c.arm(fsm.get(), q.get());
        Take(trace_);
        fsm->Tick(0.1f);
        EXPECT_EQ(Take(trace_), c.tick2);
        fsm->Tick(0.1f);
        EXPECT_EQ(Take(trace_), c.tick3);
        // Conditions hold their owner: break the loop through the root.
        fsm->state_info().ClearConditoinInfo();
        // The child's condition holds the root too, and the root holds the child. Both lists are
        // cleared in every case, whichever of them was filled.
        fsm->GetState(1)->state_info().ClearConditoinInfo();
    }
}

// An exit handler's request is seen by the change of child it runs in.
TEST_F(StateTest, RequestFromAnExitHandlerActsInTheSameTick) {
    RecorderPtr m = MakeRecorder("m", &trace_);
    engine::RefPtr<Fsm> fsm = MakeFsm({1, 2, 3});
    for (int id : {1, 2, 3}) Watch(fsm->GetState(id), m.get());
    // Child 2 is requested when the tick starts, but the exit of 1 replaces that with 3 before the
    // target is looked up. So 2 is never entered, yet it ends up as the previous id because it was
    // current when 3 was requested.
    m->When("exit 1", [&] { fsm->set_current_state_id(3); });
    fsm->set_current_state_id(1);
    fsm->Tick(0.1f);
    fsm->set_current_state_id(2);
    Take(trace_);
    fsm->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"m:exit 1", "m:enter 3", "m:update 3"}));
    EXPECT_EQ(fsm->previous_state_id(), 2);
}

TEST_F(StateTest, PreviousIdIsTheCurrentIdBeforeTheLastRequest) {
    engine::RefPtr<Fsm> fsm = MakeFsm({0, 1, 4});
    EXPECT_EQ(fsm->current_state_id(), -1);
    EXPECT_EQ(fsm->previous_state_id(), -1);
    EXPECT_EQ(fsm->GetCurrentState(), nullptr);
    // The previous id moves on every request, even one that repeats the current id: asking for 4
    // twice gives (4, 1) and then (4, 4).
    const std::vector<std::pair<int, std::pair<int, int>>> steps = {
        // request, then expected (current, previous)
        {0, {0, -1}}, {1, {1, 0}}, {4, {4, 1}}, {4, {4, 4}}, {0, {0, 4}},
    };
    for (const auto& [request, ids] : steps) {
        // The first argument picks the machine to switch by its id, and the second is the child
        // requested.
        fsm->GoState(-2, request);
        EXPECT_EQ(fsm->current_state_id(), ids.first) << "request " << request;
        EXPECT_EQ(fsm->previous_state_id(), ids.second) << "request " << request;
        // The requested state is current before it has been entered.
        EXPECT_EQ(fsm->GetCurrentState(), fsm->GetState(request));
        fsm->Tick(0.1f);
    }
}

// Events reach the root's records first, then the current child's, each only while
// that state is active and running.
TEST_F(StateTest, EventsReachTheRootThenTheEnteredChild) {
    struct Case {
        const char* name;
        bool tick_first;
        // Runs after the optional tick and just before the event, so its requests have not taken
        // effect when the event arrives.
        std::function<void(Fsm*)> before;
        int event;
        T expected;
    };
    // After a request for 2, child 2 is current but not running, and child 1 is running but no
    // longer current, so neither gets the event. Going back to 1 before the tick restores
    // delivery, because 1 was never left.
    const std::vector<Case> cases = {
        {"entered child", true, [](Fsm*) {}, 5, {"root:event 5", "s1:event 5"}},
        {"before the first tick", false, [](Fsm*) {}, 5, {}},
        {"id nobody registered", true, [](Fsm*) {}, 6, {}},
        {"child requested, not yet ticked", true, [](Fsm* f) { f->GoState(-2, 2); }, 5, {"root:event 5"}},
        {"switched away and back", true,
         [](Fsm* f) { f->GoState(-2, 2); f->GoState(-2, 1); }, 5, {"root:event 5", "s1:event 5"}},
        {"inactive child", true, [](Fsm* f) { f->GetState(1)->set_active(false); }, 5, {"root:event 5"}},
        // The root's flags do not stop the event reaching the child.
        {"inactive root", true, [](Fsm* f) { f->set_active(false); }, 5, {"s1:event 5"}},
        {"child of a missing id", true, [](Fsm* f) { f->GoState(-2, 9); }, 5, {"root:event 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderPtr root = MakeRecorder("root", &trace_);
        RecorderPtr s1 = MakeRecorder("s1", &trace_);
        // Child 2 has its own recorder, so an event that reached it by mistake would show as
        // "s2:event 5".
        RecorderPtr s2 = MakeRecorder("s2", &trace_);
        engine::RefPtr<Fsm> fsm = MakeFsm({1, 2});
        WatchEvents(fsm.get(), root.get(), {5});
        WatchEvents(fsm->GetState(1), s1.get(), {5});
        WatchEvents(fsm->GetState(2), s2.get(), {5});
        fsm->set_current_state_id(1);
        if (c.tick_first) fsm->Tick(0.1f);
        c.before(fsm.get());
        fsm->HandleEvent(c.event);
        EXPECT_EQ(Take(trace_), c.expected);
    }
}

// A child its parent leaves while inactive runs no exit and keeps its running flag.
TEST_F(StateTest, InactiveChildIsLeftWithoutExit) {
    RecorderPtr m = MakeRecorder("m", &trace_);
    engine::RefPtr<Fsm> fsm = MakeFsm({1, 2});
    for (int id : {1, 2}) Watch(fsm->GetState(id), m.get());
    fsm->set_current_state_id(1);
    fsm->Tick(0.1f);
    NativeState* one = fsm->GetState(1);
    one->set_active(false);
    fsm->set_current_state_id(2);
    Take(trace_);
    fsm->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"m:enter 2", "m:update 2"}));
    // No exit ran to reset the flag, so IsRunning on its own does not tell that a state is the
    // current one.
    EXPECT_TRUE(one->IsRunning());
}

// Below the root: a nested child runs its own change of child in its tick, only
// the deepest current leaf exits when it is left, and it enters again on return.
TEST_F(StateTest, NestedChildren) {
    RecorderPtr m = MakeRecorder("m", &trace_);
    engine::RefPtr<Fsm> fsm = MakeFsm({2});
    NestedState* one = fsm->AddNestedState(1);
    one->AddNativeState(10);
    one->AddNativeState(11);
    // The cast gives the list a single element type, since GetState returns NativeState pointers.
    for (NativeState* s : {static_cast<NativeState*>(one), fsm->GetState(2), one->GetState(10), one->GetState(11)})
        Watch(s, m.get());
    fsm->GoState(-2, 1);
    // Addresses the nested machine by its id 1. Both requests wait for the same tick, which enters
    // 1 and then 10 below it.
    fsm->GoState(1, 10);
    fsm->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"m:enter 1", "m:update 1", "m:enter 10", "m:update 10"}));

    fsm->GoState(1, 11);
    fsm->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"m:update 1", "m:exit 10", "m:enter 11", "m:update 11"}));

    fsm->GoState(-2, 2);
    fsm->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"m:exit 11", "m:enter 2", "m:update 2"}));
    // Leaving 1 ran only the exit of leaf 11, so the nested state itself still counts as running.
    EXPECT_TRUE(one->IsRunning());

    // State 1 kept 11 as its current child while it was away, so the return enters 1 and then 11,
    // not the first child 10.
    fsm->GoState(-2, 1);
    fsm->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"m:exit 2", "m:enter 1", "m:update 1", "m:enter 11", "m:update 11"}));
}

TEST_F(StateTest, LeavingANestedChildWithoutCurrentChildAsserts) {
    RecorderPtr m = MakeRecorder("m", &trace_);
    engine::RefPtr<Fsm> fsm = MakeFsm({2});
    NestedState* one = fsm->AddNestedState(1);
    Watch(one, m.get());
    fsm->GoState(-2, 1);
    fsm->Tick(0.1f);
    fsm->GoState(-2, 2);
    Take(trace_);
    // Starts after the first tick, so the count covers only the tick that tries to leave state 1.
    engine::testing::LogCapture capture;
    fsm->Tick(0.1f);
    EXPECT_EQ(capture.count("Assert failed"), 1u);
    // Only state 1 is watched, so this shows that it got no exit and no update. It says nothing
    // about child 2.
    EXPECT_TRUE(trace_.empty());
    EXPECT_TRUE(one->IsRunning());
}

TEST_F(StateTest, FindSearchesDepthFirstInIdOrder) {
    engine::RefPtr<Fsm> fsm = MakeFsm({5, 8});
    // Added after 5 and 8, so a search in order of insertion would find the child 5 of the root
    // first. Id 5 is used twice on purpose to tell the two orders apart.
    NestedState* one = fsm->AddNestedState(1);
    NativeState* deep5 = one->AddNativeState(5);
    NestedState* deep7 = one->AddNestedState(7);
    NativeState* deeper = deep7->AddNativeState(30);
    NestedState* three = fsm->AddNestedState(3);

    struct Case {
        int id;
        NativeState* native;
        // Null where the id belongs to a leaf, which FindNestedState does not return.
        NestedState* nested;
    };
    const std::vector<Case> cases = {
        {5, deep5, nullptr},      // the grandchild under 1 comes before the child 5
        {30, deeper, nullptr},    // through two nested levels
        {7, deep7, deep7},
        {3, three, three},
        {8, fsm->GetState(8), nullptr},
        {-2, nullptr, nullptr},   // the root's own id is not compared
        {99, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(fsm->FindNativeState(c.id), c.native);
        EXPECT_EQ(fsm->FindNestedState(c.id), c.nested);
    }
    EXPECT_EQ(fsm->GetState(30), nullptr);  // only direct children
}

TEST_F(StateTest, AddAndRemoveChildren) {
    engine::RefPtr<Fsm> fsm = MakeFsm({});
    engine::testing::LogCapture capture;
    fsm->AddState(nullptr);
    EXPECT_EQ(capture.count("Assert failed"), 1u);

    NativeState* first = fsm->AddNativeState(1);
    // Empties the pool so that the machine's reference is the last one. The check of the count is
    // an ASSERT because the next step means nothing otherwise: letting go of the old child before
    // taking the new one would destroy it.
    engine::PoolManager::drain();
    ASSERT_EQ(first->refCount(), 1u);

    // Adding a child again, once its parent holds the only reference, keeps it.
    fsm->set_current_state_id(1);
    fsm->AddState(first);
    EXPECT_EQ(fsm->GetState(1), first);
    EXPECT_EQ(first->refCount(), 1u);
    // Adding the very same child still clears the current id.
    EXPECT_EQ(fsm->current_state_id(), -1);

    // A new child of the same id replaces the old one and clears the current id.
    engine::RefPtr<NativeState> kept(first);
    fsm->set_current_state_id(1);
    NativeState* second = fsm->AddNativeState(1);
    EXPECT_EQ(fsm->GetState(1), second);
    EXPECT_EQ(fsm->current_state_id(), -1);
    // The pool was drained earlier, so the one reference left is kept itself and the machine has
    // let go of the replaced child.
    EXPECT_EQ(kept->refCount(), 1u);

    fsm->set_current_state_id(1);
    // A removal that finds nothing must leave the current id alone, while removing the current
    // child resets it to -1.
    EXPECT_FALSE(fsm->RemoveState(4));
    EXPECT_EQ(fsm->current_state_id(), 1);
    EXPECT_TRUE(fsm->RemoveState(1));
    EXPECT_EQ(fsm->current_state_id(), -1);
    EXPECT_EQ(fsm->GetState(1), nullptr);

    fsm->AddNativeState(2);
    fsm->AddNativeState(3);
    fsm->set_current_state_id(3);
    fsm->ClearNestedState();
    EXPECT_EQ(fsm->FindNativeState(2), nullptr);
    EXPECT_EQ(fsm->current_state_id(), -1);
}

}  // namespace
