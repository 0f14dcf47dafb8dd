/*
 * Runs a leaf state by passing enter, exit, condition, update and event calls to the callbacks in
 * state_info_. While the state is inactive these calls do nothing.
 */
#include "FSM/NativeState.h"

#include "KVAssert.h"

NativeState* NativeState::Create(int id) {
    KV_ASSERT(id != kStateIdNone && id != kStateIdRoot, "a leaf state may not take a reserved id");
    auto* state = new NativeState(id);
    if (!state->Init()) {
        delete state;
        return nullptr;
    }
    state->autorelease();
    return state;
}

NativeState::~NativeState() { Clear(); }

bool NativeState::Init() {
    active_ = true;
    is_running_ = false;
    return true;
}

void NativeState::Clear() {
    state_info_.ClearOnUpdateInfos();
    state_info_.ClearOnEnterInfos();
    state_info_.ClearOnExitInfos();
    state_info_.ClearConditoinInfo();
    is_running_ = false;
    active_ = false;
}

void NativeState::OnEnter() {
    if (!active_) return;
    is_running_ = true;
    state_info_.OnEnterCallback(this);
}

void NativeState::OnExit() {
    if (!active_) return;
    // The state still counts as running during its exit callback, so an event raised there is
    // delivered.
    state_info_.OnExitCallback(this);
    is_running_ = false;
}

bool NativeState::Tick(float dt) {
    if (!active_) return false;
    // Entry happens on the first tick unless OnEnter was called before; until then HandleEvent
    // drops events.
    if (!is_running_) OnEnter();
    state_info_.OnConditionCallback(dt, this);
    state_info_.OnUpdateCallback(dt, this);
    return true;
}

void NativeState::HandleEvent(int event_id) {
    if (!active_ || !is_running_) return;
    state_info_.OnEventCallback(event_id);
}
