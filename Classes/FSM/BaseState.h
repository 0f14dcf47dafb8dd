/*
 * Gives state classes a reference count, a fixed id and an active flag.
 */
#pragma once
#include "engine/base/Ref.h"

// Reserved state ids: no state, and the root machine itself.
constexpr int kStateIdNone = -1;
constexpr int kStateIdRoot = -2;

class BaseState : public engine::Ref {
public:
    explicit BaseState(int state_id) : state_id_(state_id) {}
    ~BaseState() override = default;
    BaseState(const BaseState&) = delete;
    BaseState& operator=(const BaseState&) = delete;

    int state_id() const { return state_id_; }
    bool is_active() const { return active_; }
    void set_active(bool active) { active_ = active; }

protected:
    int state_id_;
    // Starts off; Fsm::Create and NativeState::Init set it.
    bool active_ = false;
};
