/*
 * Tests the record lists of a StateInfo directly, without a running machine: what gets stored, the
 * order of calls, and who holds a reference for how long. A record keeps its target alive, and a
 * condition record keeps its owner state alive too, so reference counts serve as proof of storing
 * and releasing. Dispatch goes through the On...Callback methods, and recorders write what reaches
 * them into a shared trace. Further tests change a list from inside its own dispatch and follow
 * how conditions move the owner's current state.
 */
#include "Trace.h"

namespace {

using T = Trace;

class StateInfoTest : public FsmTestBase {};

// Records that are not usable are dropped by every Add and nothing is retained.
TEST_F(StateInfoTest, AddDropsRecordsThatAreNotReady) {
    RecorderPtr r = MakeRecorder("r", &trace_);
    engine::RefPtr<NestedState> owner(NestedState::Create(7));
    // Counts are compared with these starting values, so a dropped record that still took a
    // reference would be noticed.
    const unsigned target_count = r->refCount();
    const unsigned owner_count = owner->refCount();

    struct Case {
        const char* name;
        std::function<void(StateInfo&)> add;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"enter without target", [](StateInfo& i) { i.AddOnEnterInfo(nullptr, StateActiveMethod(nullptr)); }, false},
        {"enter without method", [&](StateInfo& i) { i.AddOnEnterInfo(r.get(), StateActiveMethod(nullptr)); }, false},
        {"enter", [&](StateInfo& i) { i.AddOnEnterInfo(r.get(), &Recorder::on_enter); }, true},
        {"exit without target", [](StateInfo& i) { i.AddOnExitInfo(StateActiveCallback(static_cast<Recorder*>(nullptr), &Recorder::on_exit)); }, false},
        {"exit", [&](StateInfo& i) { i.AddOnExitInfo(r.get(), &Recorder::on_exit); }, true},
        {"update without method", [&](StateInfo& i) { i.AddUpdateInfo(r.get(), StateUpdateMethod(nullptr)); }, false},
        {"update", [&](StateInfo& i) { i.AddUpdateInfo(r.get(), &Recorder::on_update); }, true},
        {"condition without owner", [&](StateInfo& i) { i.AddConditionInfo(r.get(), &Recorder::on_condition, nullptr, 1); }, false},
        {"condition with turn -1", [&](StateInfo& i) { i.AddConditionInfo(r.get(), &Recorder::on_condition, owner.get(), -1); }, false},
        {"condition without target", [&](StateInfo& i) { i.AddConditionInfo(StateConditionCallback(static_cast<Recorder*>(nullptr), &Recorder::on_condition, owner.get(), 1)); }, false},
        {"condition", [&](StateInfo& i) { i.AddConditionInfo(r.get(), &Recorder::on_condition, owner.get(), 1); }, true},
        {"event with id -1", [&](StateInfo& i) { i.AddEventInfo(-1, r.get(), &Recorder::on_event); }, false},
        {"event without method", [&](StateInfo& i) { i.AddEventInfo(3, r.get(), StateEventMethod(nullptr)); }, false},
        {"event", [&](StateInfo& i) { i.AddEventInfo(3, r.get(), &Recorder::on_event); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held by pointer so that it can be destroyed within the loop, to check that the
        // destructor gives back what the record had retained.
        auto info = std::make_unique<StateInfo>();
        c.add(*info);
        // Summing the five lists makes one figure serve for all kinds of record: 1 if stored, 0 if
        // dropped.
        const std::size_t stored = info->on_enter_infos().size() + info->on_exit_infos().size() +
                                   info->on_update_infos().size() + info->turn_infos().size() +
                                   info->on_event_infos().size();
        EXPECT_EQ(stored, c.stored ? 1u : 0u);
        EXPECT_EQ(r->refCount(), target_count + (c.stored ? 1 : 0));
        // A stored condition is the one kind of record that adds a reference to the owner as well
        // as to the target.
        const bool owns_owner = c.stored && info->turn_infos().size() == 1;
        EXPECT_EQ(owner->refCount(), owner_count + (owns_owner ? 1 : 0));
        info.reset();
        EXPECT_EQ(r->refCount(), target_count);
        EXPECT_EQ(owner->refCount(), owner_count);
    }
}

// Each list calls its records in the order added, duplicates included; events
// reach only the records of their id.
TEST_F(StateInfoTest, DispatchCallsEveryRecordInOrder) {
    RecorderPtr a = MakeRecorder("a", &trace_);
    RecorderPtr b = MakeRecorder("b", &trace_);
    engine::RefPtr<NativeState> state(NativeState::Create(4));
    StateInfo info;
    info.AddOnEnterInfo(a.get(), &Recorder::on_enter);
    info.AddOnEnterInfo(b.get(), &Recorder::on_enter);
    info.AddOnEnterInfo(a.get(), &Recorder::on_enter);
    info.AddOnExitInfo(b.get(), &Recorder::on_exit);
    info.AddUpdateInfo(b.get(), &Recorder::on_update);
    info.AddUpdateInfo(a.get(), &Recorder::on_update);
    info.AddEventInfo(5, b.get(), &Recorder::on_event);
    info.AddEventInfo(6, a.get(), &Recorder::on_event);
    info.AddEventInfo(5, a.get(), &Recorder::on_event);

    info.OnEnterCallback(state.get());
    info.OnUpdateCallback(0.25f, state.get());
    info.OnExitCallback(state.get());
    info.OnEventCallback(5);
    // No record has id 9, so this adds nothing to the trace. Id 5 reaches b and then a, passing
    // over the record for 6 that lies between them.
    info.OnEventCallback(9);
    EXPECT_EQ(Take(trace_), (T{"a:enter 4", "b:enter 4", "a:enter 4", "b:update 4", "a:update 4",
                               "b:exit 4", "b:event 5", "a:event 5"}));
    EXPECT_FLOAT_EQ(a->last_dt(), 0.25f);
}

// The handler class may have its reference-counted base anywhere in its layout,
// and a virtual handler is called through the target's own class.
struct Payload {
    // Added to the ids the handlers receive. A call made with a wrongly adjusted object pointer
    // would read something other than the 100 set in the test.
    int tag = 0;
};
// Brings in the reference count and the virtual handler. The text it stores tells which class's
// version ran.
class BaseHandler : public engine::Ref {
public:
    virtual void on_event(int id) { hits.push_back("base " + std::to_string(id)); }
    std::vector<std::string> hits;
};
// Payload comes first among the bases, so the reference-counted part need not start where the
// whole object does, and pointers between the two have to be converted.
class MixedHandler : public Payload, public BaseHandler {
public:
    void on_event(int id) override { hits.push_back("mixed " + std::to_string(id + tag)); }
    void on_enter(BaseState* s) { hits.push_back("enter " + std::to_string(s->state_id() + tag)); }
};

TEST_F(StateInfoTest, HandlersAreCalledOnTheirOwnObject) {
    engine::RefPtr<NativeState> state(NativeState::Create(3));
    // Starts with one reference held by the test, while each of the two records takes another. The
    // release at the end therefore leaves the object to the records, until info is destroyed.
    auto* h = new MixedHandler;
    h->tag = 100;
    StateInfo info;
    // Registered through the base class and its method, yet the override must answer: event 1 plus
    // tag 100 gives "mixed 101". The enter record uses the derived class itself and gives 3 + 100
    // = 103.
    info.AddEventInfo(1, static_cast<BaseHandler*>(h), &BaseHandler::on_event);
    info.AddOnEnterInfo(h, &MixedHandler::on_enter);
    info.OnEventCallback(1);
    info.OnEnterCallback(state.get());
    EXPECT_EQ(h->hits, (std::vector<std::string>{"mixed 101", "enter 103"}));
    h->release();
}

// A handler that adds to or clears the list being dispatched does not disturb the
// dispatch; a target whose last reference the clear dropped lives to its return.
TEST_F(StateInfoTest, HandlersMayChangeTheListTheyRunFrom) {
    engine::RefPtr<NativeState> state(NativeState::Create(1));
    StateInfo info;
    auto* only_held_by_list = new Recorder("gone", &trace_);
    RecorderPtr late = MakeRecorder("late", &trace_);
    info.AddOnEnterInfo(only_held_by_list, &Recorder::on_enter);
    // Gives up the test's own reference, so from here the list alone keeps this recorder alive.
    only_held_by_list->release();
    RecorderPtr next = MakeRecorder("next", &trace_);
    info.AddOnEnterInfo(next.get(), &Recorder::on_enter);

    // The record added during the dispatch goes to the end of the list but is not called until the
    // next dispatch.
    only_held_by_list->When("enter 1", [&] { info.AddOnEnterInfo(late.get(), &Recorder::on_enter); });
    info.OnEnterCallback(state.get());
    EXPECT_EQ(Take(trace_), (T{"gone:enter 1", "next:enter 1"}));

    // Replaces the adding handler, so late is not listed twice. The list is emptied during the
    // first of three calls, and the other two still take place.
    only_held_by_list->When("enter 1", [&] { info.ClearOnEnterInfos(); });
    info.OnEnterCallback(state.get());
    EXPECT_EQ(Take(trace_), (T{"gone:enter 1", "next:enter 1", "late:enter 1"}));
    EXPECT_TRUE(info.on_enter_infos().empty());
    // The count is back to that of the test's own pointer, so neither the list nor the finished
    // dispatch still holds a reference. The recorder "gone" has lost its last one and must not be
    // touched any more.
    EXPECT_EQ(next->refCount(), 1u);

    info.OnEnterCallback(state.get());
    EXPECT_TRUE(trace_.empty());
}

// Conditions: every one is asked; a true one requests its turn id unless that id is
// already current, and a later one sees what an earlier one requested.
TEST_F(StateInfoTest, ConditionsRequestTheirTurnState) {
    // With two true conditions the owner goes from 1 to 2 and then to 3, so the previous id is 2.
    // When both ask for 2, the second finds it current already and requests nothing, which keeps
    // the previous id at 1.
    struct Case {
        const char* name;
        int start;                       // owner's current id before the dispatch
        std::vector<std::pair<int, bool>> conditions;  // turn id, answer
        int current, previous;
    };
    const std::vector<Case> cases = {
        {"none true", 1, {{2, false}, {3, false}}, 1, 0},
        {"one true", 1, {{2, false}, {3, true}}, 3, 1},
        {"turn id already current", 1, {{1, true}}, 1, 0},
        {"two true: the last wins", 1, {{2, true}, {3, true}}, 3, 2},
        {"second repeats the first", 1, {{2, true}, {2, true}}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<NestedState> owner(NestedState::Create(9));
        // Passing through 0 first gives the owner a known previous id, so a case without a switch
        // can be told by its 0.
        owner->set_current_state_id(0);
        owner->set_current_state_id(c.start);
        engine::RefPtr<NativeState> state(NativeState::Create(5));
        StateInfo info;
        std::vector<RecorderPtr> recorders;
        for (const auto& [turn, answer] : c.conditions) {
            recorders.push_back(MakeRecorder("c" + std::to_string(turn), &trace_));
            // The answer is set for state id 5, the id of the state dispatched below.
            recorders.back()->Answer(5, answer);
            info.AddConditionInfo(recorders.back().get(), &Recorder::on_condition, owner.get(), turn);
        }
        info.OnConditionCallback(0.1f, state.get());
        // One trace line per condition shows that the dispatch goes on asking after a true answer.
        EXPECT_EQ(Take(trace_).size(), c.conditions.size());
        EXPECT_EQ(owner->current_state_id(), c.current);
        EXPECT_EQ(owner->previous_state_id(), c.previous);
    }
}

// Every record counts separately. Recorder a has its own pointer, two events and a condition,
// making 4; b has its own pointer and two events, making 3.
TEST_F(StateInfoTest, ClearingReleasesWhatTheListHeld) {
    RecorderPtr a = MakeRecorder("a", &trace_);
    RecorderPtr b = MakeRecorder("b", &trace_);
    engine::RefPtr<NestedState> owner(NestedState::Create(9));
    const unsigned owner_count = owner->refCount();
    StateInfo info;
    info.AddEventInfo(1, a.get(), &Recorder::on_event);
    info.AddEventInfo(2, b.get(), &Recorder::on_event);
    info.AddEventInfo(1, b.get(), &Recorder::on_event);
    info.AddEventInfo(3, a.get(), &Recorder::on_event);
    info.AddConditionInfo(a.get(), &Recorder::on_condition, owner.get(), 1);
    EXPECT_EQ(a->refCount(), 4u);
    EXPECT_EQ(b->refCount(), 3u);
    EXPECT_EQ(owner->refCount(), owner_count + 1);

    // Drops both records of id 1, the first and the third, and closes the gap without reordering:
    // 2 and 3 remain. Recorders a and b lose one reference each.
    info.ClearEventInfo(1);
    ASSERT_EQ(info.on_event_infos().size(), 2u);
    EXPECT_EQ(info.on_event_infos()[0].event_id_, 2);
    EXPECT_EQ(info.on_event_infos()[1].event_id_, 3);
    EXPECT_EQ(a->refCount(), 3u);
    EXPECT_EQ(b->refCount(), 2u);

    // Releases the owner along with the target, while the event list keeps its two records.
    info.ClearConditoinInfo();
    EXPECT_EQ(a->refCount(), 2u);
    EXPECT_EQ(owner->refCount(), owner_count);
    // The last records, id 2 for b and id 3 for a, go here, which leaves both recorders with the
    // test's own reference.
    info.ClearEventInfos();
    EXPECT_EQ(a->refCount(), 1u);
    EXPECT_EQ(b->refCount(), 1u);
}

}  // namespace
