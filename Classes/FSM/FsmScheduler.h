#pragma once
#include <vector>

#include "FSM/Fsm.h"

// Every state machine of the game, ticked once per frame in the order added.
// The scheduler holds the one lasting reference on each machine.
class FsmScheduler {
public:
    static FsmScheduler* SharedFsmScheduler();

    // A new active machine, retained and listed; null (with an assertion) on failure.
    Fsm* AddFsm();
    bool RemoveFsm(Fsm* fsm);
    bool ExistFsm(Fsm* fsm) const;
    void Clear();
    void Tick(float dt);

private:
    FsmScheduler() = default;
    ~FsmScheduler();
    FsmScheduler(const FsmScheduler&) = delete;
    FsmScheduler& operator=(const FsmScheduler&) = delete;

    std::vector<Fsm*> fsms_;
};
