/*
 * Owns the list of state machines and ticks them from one shared instance. AddFsm takes a
 * reference that RemoveFsm or Clear gives back, and Tick works on a copy of the list, so a handler
 * may change the list meanwhile.
 */
#include "FSM/FsmScheduler.h"

#include <algorithm>

#include "KVAssert.h"

FsmScheduler* FsmScheduler::SharedFsmScheduler() {
    static FsmScheduler instance;
    return &instance;
}

FsmScheduler::~FsmScheduler() { Clear(); }

Fsm* FsmScheduler::AddFsm() {
    Fsm* fsm = Fsm::Create(true);
    KV_ASSERT(fsm != nullptr, "state machine creation failed");
    if (!fsm) return nullptr;
    // Create returns an autoreleased machine; this reference keeps it past the pool's next drain.
    fsm->retain();
    fsms_.push_back(fsm);
    return fsm;
}

bool FsmScheduler::RemoveFsm(Fsm* fsm) {
    auto it = std::find(fsms_.begin(), fsms_.end(), fsm);
    if (it == fsms_.end()) return false;
    fsms_.erase(it);
    fsm->release();
    return true;
}

bool FsmScheduler::ExistFsm(Fsm* fsm) const {
    return std::find(fsms_.begin(), fsms_.end(), fsm) != fsms_.end();
}

void FsmScheduler::Clear() {
    std::vector<Fsm*> old;
    old.swap(fsms_);
    for (Fsm* fsm : old) {
        KV_ASSERT(fsm != nullptr, "null state machine in the scheduler");
        if (fsm) fsm->release();
    }
}

void FsmScheduler::Tick(float dt) {
    // A snapshot with its own references: handlers may add or remove machines.
    // A removed machine is skipped; an added one waits for the next frame.
    std::vector<Fsm*> snapshot(fsms_);
    for (Fsm* fsm : snapshot) {
        if (fsm) fsm->retain();
    }
    for (Fsm* fsm : snapshot) {
        KV_ASSERT(fsm != nullptr, "null state machine in the scheduler");
        // The snapshot's reference keeps a removed machine's address from being reused by one
        // added during the loop, so comparing pointers is reliable.
        if (fsm && ExistFsm(fsm)) fsm->Tick(dt);
    }
    for (Fsm* fsm : snapshot) {
        if (fsm) fsm->release();
    }
}
