#pragma once
#include <map>

#include "FSM/NativeState.h"

// A state with child states, one of which is current. A requested change of the
// current child takes effect on this state's next tick.
class NestedState : public NativeState {
public:
    // Autoreleased. Id -1 is asserted against; the state is still made.
    static NestedState* Create(int id);

    ~NestedState() override;

    NativeState* AddNativeState(int id);
    NestedState* AddNestedState(int id);
    // Replaces a child of the same id; the parent retains the child.
    void AddState(NativeState* state);
    NativeState* GetState(int id) const;
    // Depth-first over all descendants, children in ascending id order.
    NativeState* FindNativeState(int id) const;
    NestedState* FindNestedState(int id) const;
    bool RemoveState(int id);
    void ClearNestedState();

    void set_current_state_id(int id) {
        previous_state_id_ = current_state_id_;
        current_state_id_ = id;
    }
    int current_state_id() const { return current_state_id_; }
    int previous_state_id() const { return previous_state_id_; }
    NativeState* GetCurrentState() const { return GetState(current_state_id_); }

    void ExitState(NativeState* state);

    bool Tick(float dt) override;
    void HandleEvent(int event_id) override;

protected:
    explicit NestedState(int id) : NativeState(id) {}

    std::map<int, NativeState*> states_;
    int current_state_id_ = kStateIdNone;
    int last_state_id_ = kStateIdNone;
    int previous_state_id_ = kStateIdNone;
};
