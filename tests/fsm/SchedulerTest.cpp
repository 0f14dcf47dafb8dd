/*
 * Runs several machines through the shared scheduler and checks their order, their lifetime and
 * changes to the list made from inside a tick. Each machine's root writes to a common trace under
 * its recorder's name, so the trace shows which machines ran and in what order. Handlers set with
 * When add or remove machines while the scheduler is going through them.
 */
#include "Trace.h"

namespace {

using T = Trace;

class SchedulerTest : public FsmTestBase {
protected:
    FsmScheduler* scheduler() { return FsmScheduler::SharedFsmScheduler(); }

    // Three listed machines a, b, c whose roots write their enter and updates.
    void AddThree() {
        for (const char* name : {"a", "b", "c"}) {
            recorders_.push_back(MakeRecorder(name, &trace_));
            Fsm* fsm = scheduler()->AddFsm();
            Watch(fsm, recorders_.back().get());
            machines_.push_back(fsm);
        }
        // From here the scheduler holds the only reference on each machine.
        engine::PoolManager::drain();
    }

    // Entry i watches machine i in machines_, and the tests use the same index for both.
    std::vector<RecorderPtr> recorders_;
    // Plain pointers without a reference of their own: once the pool is drained, the scheduler's
    // reference is what keeps these machines alive.
    std::vector<Fsm*> machines_;
};

// The drain takes away the pool's reference, so the remaining count of 1 is the scheduler's.
TEST_F(SchedulerTest, AddFsmListsAnActiveMachineItHolds) {
    Fsm* fsm = scheduler()->AddFsm();
    ASSERT_NE(fsm, nullptr);
    EXPECT_TRUE(fsm->is_active());
    EXPECT_TRUE(scheduler()->ExistFsm(fsm));
    engine::PoolManager::drain();
    EXPECT_EQ(fsm->refCount(), 1u);
}

// A machine finishes its enter and update before the next one starts, as the first trace shows.
TEST_F(SchedulerTest, TicksMachinesInTheOrderAdded) {
    AddThree();
    scheduler()->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"a:enter -2", "a:update -2", "b:enter -2", "b:update -2", "c:enter -2",
                               "c:update -2"}));
    scheduler()->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"a:update -2", "b:update -2", "c:update -2"}));
}

// A machine removed during the tick is not ticked if its turn had not come, and
// is freed only once the tick is over.
TEST_F(SchedulerTest, MachineRemovedDuringTheTick) {
    // The first trace is the tick in which the removal happens, the second the tick after it.
    // Removing c from a's update already shortens the first; removing a from b's update can't,
    // since a has had its turn.
    struct Case {
        const char* name;
        int remover, removed;
        T first, second;
    };
    const T all = {"a:update -2", "b:update -2", "c:update -2"};
    const std::vector<Case> cases = {
        {"a later one", 0, 2, {"a:update -2", "b:update -2"}, {"a:update -2", "b:update -2"}},
        {"an earlier one", 1, 0, all, {"b:update -2", "c:update -2"}},
        {"itself", 2, 2, all, {"a:update -2", "b:update -2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddThree();
        scheduler()->Tick(0.1f);
        Take(trace_);
        Fsm* removed = machines_[c.removed];
        recorders_[c.remover]->When("update -2", [this, removed] {
            EXPECT_TRUE(scheduler()->RemoveFsm(removed));
        });
        scheduler()->Tick(0.1f);
        EXPECT_EQ(Take(trace_), c.first);
        EXPECT_FALSE(scheduler()->ExistFsm(removed));
        // Takes the removal out of the handler. Otherwise the next tick would try again, get false
        // and fail the check inside.
        recorders_[c.remover]->When("update -2", [] {});
        scheduler()->Tick(0.1f);
        EXPECT_EQ(Take(trace_), c.second);
        // The scheduler is shared, so its list must be emptied along with both vectors, or the
        // next case would tick six machines and index the wrong ones.
        scheduler()->Clear();
        recorders_.clear();
        machines_.clear();
    }
}

TEST_F(SchedulerTest, MachineAddedDuringTheTickStartsNextFrame) {
    AddThree();
    RecorderPtr d = MakeRecorder("d", &trace_);
    recorders_[0]->When("update -2", [&] {
        Watch(scheduler()->AddFsm(), d.get());
        // The handler replaces itself with an empty one, so exactly one machine is added although
        // a updates again in the next tick.
        recorders_[0]->When("update -2", [] {});
    });
    scheduler()->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"a:enter -2", "a:update -2", "b:enter -2", "b:update -2", "c:enter -2",
                               "c:update -2"}));
    scheduler()->Tick(0.1f);
    EXPECT_EQ(Take(trace_), (T{"a:update -2", "b:update -2", "c:update -2", "d:enter -2", "d:update -2"}));
}

TEST_F(SchedulerTest, RemoveAndClear) {
    AddThree();
    Fsm* a = machines_[0];
    engine::RefPtr<Fsm> outsider(Fsm::Create(true));
    EXPECT_FALSE(scheduler()->RemoveFsm(outsider.get()));
    EXPECT_EQ(outsider->refCount(), 2u);  // the test's and the pool's

    // Keeps a alive past its removal so that its count can still be read. It falls from 2 to 1,
    // and the refused second removal must not release it again.
    engine::RefPtr<Fsm> hold(a);
    EXPECT_TRUE(scheduler()->RemoveFsm(a));
    EXPECT_EQ(a->refCount(), 1u);
    EXPECT_FALSE(scheduler()->RemoveFsm(a));
    EXPECT_EQ(a->refCount(), 1u);

    scheduler()->Clear();
    EXPECT_FALSE(scheduler()->ExistFsm(machines_[1]));
    scheduler()->Tick(0.1f);
    EXPECT_TRUE(trace_.empty());
}

}  // namespace
