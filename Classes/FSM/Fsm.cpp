/*
 * Runs a root state machine whose switches and events can also be delayed. The delayed calls only
 * record a request and reset its timer; Tick counts both down, carries out what is due and then
 * ticks the nested states.
 */
#include "FSM/Fsm.h"

#include "KVAssert.h"

Fsm* Fsm::Create(bool active) {
    auto* fsm = new Fsm();
    if (!fsm->Init()) {
        KV_ASSERT(false, "state machine creation failed");
        delete fsm;
        return nullptr;
    }
    fsm->set_active(active);
    fsm->autorelease();
    return fsm;
}

void Fsm::GoState(int nested_id, int target_id) {
    NestedState* nested = nested_id == kStateIdRoot ? this : FindNestedState(nested_id);
    if (nested) nested->set_current_state_id(target_id);
}

void Fsm::GoStateDelay(int nested_id, int target_id, float delay) {
    go_nested_state_id_ = nested_id;
    go_state_id_ = target_id;
    go_state_delay_ = delay;
    go_state_elapsed_ = 0.0f;
}

void Fsm::HandleEventDelay(int event_id, float delay) {
    delay_event_id_ = event_id;
    event_delay_ = delay;
    event_elapsed_ = 0.0f;
}

bool Fsm::Tick(float dt) {
    // The time is added after the comparison, so a delay of 0 fires on the next tick.
    if (go_nested_state_id_ != kStateIdNone && go_state_id_ != kStateIdNone) {
        // With a delay of 0.03 and ticks of 0.016 the elapsed time reads 0, 0.016 and 0.032, so
        // the third tick fires.
        if (go_state_elapsed_ >= go_state_delay_) {
            GoState(go_nested_state_id_, go_state_id_);
            go_nested_state_id_ = kStateIdNone;
            go_state_id_ = kStateIdNone;
        } else {
            go_state_elapsed_ += dt;
        }
    }
    if (delay_event_id_ != kStateIdNone) {
        if (event_elapsed_ >= event_delay_) {
            HandleEvent(delay_event_id_);
            delay_event_id_ = kStateIdNone;
        } else {
            event_elapsed_ += dt;
        }
    }
    // Runs last, so a switch requested above is already set when the states tick.
    return NestedState::Tick(dt);
}
