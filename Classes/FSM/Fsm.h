#pragma once
#include "FSM/NestedState.h"

// The root of one state machine (id -2), with one pending delayed switch and one
// pending delayed event.
class Fsm : public NestedState {
public:
    // Autoreleased; null (with an assertion) when creation fails.
    static Fsm* Create(bool active);

    // Requests target_id on the nested state nested_id (-2: this machine); takes
    // effect on that state's next tick. Unknown ids and leaves are ignored.
    void GoState(int nested_id, int target_id);
    // Replace the pending request of their kind; counted down on every tick,
    // active or not.
    void GoStateDelay(int nested_id, int target_id, float delay);
    void HandleEventDelay(int event_id, float delay);

    bool Tick(float dt) override;

protected:
    Fsm() : NestedState(kStateIdRoot) {}

    float go_state_delay_ = 0.0f;
    float go_state_elapsed_ = 0.0f;
    int go_nested_state_id_ = kStateIdNone;
    int go_state_id_ = kStateIdNone;
    float event_delay_ = 0.0f;
    float event_elapsed_ = 0.0f;
    int delay_event_id_ = kStateIdNone;
};
