/*
 * Runs a state that owns child states and drives one of them at a time. Children sit in a map from
 * id to pointer, and the parent holds one reference on each. Choosing another child only writes
 * current_state_id_; the next Tick compares it with last_state_id_, exits the old child and ticks
 * the new one. Events reach this state's own handlers first, then the current child.
 */
#include "FSM/NestedState.h"

#include <utility>

#include "KVAssert.h"

NestedState* NestedState::Create(int id) {
    KV_ASSERT(id != kStateIdNone, "a nested state may not take id -1");
    auto* state = new NestedState(id);
    if (!state->Init()) {
        delete state;
        return nullptr;
    }
    state->autorelease();
    return state;
}

NestedState::~NestedState() { ClearNestedState(); }

NativeState* NestedState::AddNativeState(int id) {
    NativeState* state = NativeState::Create(id);
    KV_ASSERT(state != nullptr, "leaf state creation failed");
    if (!state) return nullptr;
    AddState(state);
    return state;
}

NestedState* NestedState::AddNestedState(int id) {
    NestedState* state = NestedState::Create(id);
    KV_ASSERT(state != nullptr, "nested state creation failed");
    if (!state) return nullptr;
    AddState(state);
    return state;
}

void NestedState::AddState(NativeState* state) {
    KV_ASSERT(state != nullptr, "AddState given no state");
    if (!state) return;
    // Retained before the old child of this id goes, which may be this very state.
    state->retain();
    RemoveState(state->state_id());
    states_[state->state_id()] = state;
}

NativeState* NestedState::GetState(int id) const {
    auto it = states_.find(id);
    return it == states_.end() ? nullptr : it->second;
}

NativeState* NestedState::FindNativeState(int id) const {
    // A child's whole subtree is searched before its next sibling. With children 1 and 7, where 1
    // is nested and holds its own 7, the inner 7 is returned, while GetState(7) gives the direct
    // child.
    for (const auto& entry : states_) {
        NativeState* child = entry.second;
        if (child->state_id() == id) return child;
        if (auto* nested = dynamic_cast<NestedState*>(child)) {
            if (NativeState* found = nested->FindNativeState(id)) return found;
        }
    }
    return nullptr;
}

NestedState* NestedState::FindNestedState(int id) const {
    return dynamic_cast<NestedState*>(FindNativeState(id));
}

bool NestedState::RemoveState(int id) {
    auto it = states_.find(id);
    if (it == states_.end()) return false;
    // AddState passes through here too, so replacing the current child leaves none current until
    // an id is set again.
    if (current_state_id_ == id) current_state_id_ = kStateIdNone;
    NativeState* child = it->second;
    states_.erase(it);
    child->release();
    return true;
}

void NestedState::ClearNestedState() {
    std::map<int, NativeState*> old;
    old.swap(states_);
    current_state_id_ = kStateIdNone;
    for (auto& entry : old) entry.second->release();
}

void NestedState::ExitState(NativeState* state) {
    if (!state) return;
    auto* nested = dynamic_cast<NestedState*>(state);
    if (!nested) {
        state->OnExit();
        return;
    }
    // Only the deepest current leaf exits; the nested state itself stays running.
    NativeState* current = nested->GetCurrentState();
    KV_ASSERT(current != nullptr, "nested state exited without a current child");
    if (current) nested->ExitState(current);
}

bool NestedState::Tick(float dt) {
    if (!NativeState::Tick(dt)) return false;
    // The first child to become current is adopted without any exit.
    if (last_state_id_ == kStateIdNone) last_state_id_ = current_state_id_;
    if (last_state_id_ != current_state_id_) {
        // With last 1 and current 2, child 1 exits, last becomes 2 and child 2 is ticked in this
        // same call. A last child already removed is not found and gets no exit.
        if (NativeState* last = GetState(last_state_id_)) ExitState(last);
        last_state_id_ = current_state_id_;
        // Enters again on its coming tick even if it was left running.
        if (NativeState* next = GetState(current_state_id_)) next->set_is_running(false);
    }
    NativeState* current = GetState(current_state_id_);
    if (!current) return false;
    current->Tick(dt);
    return true;
}

void NestedState::HandleEvent(int event_id) {
    NativeState::HandleEvent(event_id);
    if (NativeState* current = GetCurrentState()) current->HandleEvent(event_id);
}
