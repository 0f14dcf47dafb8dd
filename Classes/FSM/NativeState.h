#pragma once
#include "FSM/BaseState.h"
#include "FSM/StateInfo.h"

// A leaf state: enters on its first tick as current, then tests its conditions
// and runs its updates every tick; exits when its parent leaves it.
class NativeState : public BaseState {
public:
    // Autoreleased. The reserved ids are asserted against; the state is still made.
    static NativeState* Create(int id);

    ~NativeState() override;

    bool Init();
    // Empties every list but the event list and makes the state inactive.
    void Clear();

    bool IsRunning() const { return is_running_; }
    void set_is_running(bool running) { is_running_ = running; }
    StateInfo& state_info() { return state_info_; }

    void OnEnter();
    void OnExit();

    virtual bool Tick(float dt);
    virtual void HandleEvent(int event_id);

protected:
    explicit NativeState(int id) : BaseState(id) {}

    bool is_running_ = false;
    StateInfo state_info_;
};
