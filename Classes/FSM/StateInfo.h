/*
 * Holds the callbacks of one state for entering, leaving, updating, testing conditions and
 * handling events. A record pairs a target object with a member function pointer, and the
 * templated constructors convert pointers of derived classes to one stored type, so that unrelated
 * handler classes can share a list. The Add overloads build a record and hand it to the list,
 * which drops records that are not Ready. Callbacks run over a snapshot of their list, so what a
 * handler adds or clears counts from the next dispatch.
 */
#pragma once
#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"

// Declared rather than included: NestedState.h reaches this header through NativeState.h, and
// pointers are all that is needed here.
class BaseState;
class NestedState;

// Member functions of any reference-counted class, stored as members of the base.
using StateActiveMethod = void (engine::Ref::*)(BaseState* state);
using StateUpdateMethod = void (engine::Ref::*)(float dt, BaseState* state);
using StateConditionMethod = bool (engine::Ref::*)(float dt, BaseState* state);
using StateEventMethod = void (engine::Ref::*)(int event_id);

namespace fsm_detail {
// Converts a member function of a class derived from Ref to the stored form.
// The target must be of that class, so the call lands on the right object.
template <typename Stored, typename T, typename R, typename M>
Stored ToStored(M R::*method) {
    static_assert(std::is_base_of<engine::Ref, R>::value, "handler class must derive from engine::Ref");
    // T and R are deduced separately because a handler may be inherited: naming a base method
    // through a derived class gives a pointer of the base's type, while the target keeps its own
    // type.
    static_assert(std::is_base_of<R, T>::value, "target must be of the handler's class");
    // The cast itself does not look at the object, so the pointer may only be called on a target
    // that really is an R. It does not compile if engine::Ref is a virtual base of R.
    return static_cast<Stored>(method);
}
}  // namespace fsm_detail

// Used for both entering and leaving. The record is a plain pair of pointers and copying it leaves
// the reference count alone; the list that stores it does the retaining.
struct StateActiveCallback {
    StateActiveCallback() = default;
    StateActiveCallback(engine::Ref* target, StateActiveMethod method) : target_(target), method_(method) {}
    template <typename T, typename R>
    StateActiveCallback(T* target, void (R::*method)(BaseState*))
        : target_(target), method_(fsm_detail::ToStored<StateActiveMethod, T>(method)) {}

    // Checked before the list retains the target, so a default-constructed record is dropped
    // without a null pointer being followed.
    bool Ready() const { return target_ != nullptr && method_ != nullptr; }

    engine::Ref* target_ = nullptr;
    StateActiveMethod method_ = nullptr;
};

struct StateUpdateCallback {
    StateUpdateCallback() = default;
    StateUpdateCallback(engine::Ref* target, StateUpdateMethod method) : target_(target), method_(method) {}
    template <typename T, typename R>
    StateUpdateCallback(T* target, void (R::*method)(float, BaseState*))
        : target_(target), method_(fsm_detail::ToStored<StateUpdateMethod, T>(method)) {}

    bool Ready() const { return target_ != nullptr && method_ != nullptr; }

    engine::Ref* target_ = nullptr;
    StateUpdateMethod method_ = nullptr;
};

// When the method returns true, the owner is asked to switch to turn_state_id_. With the owner at
// 1 and a turn id of 3, it moves to 3 and remembers 1 as previous. A second condition that also
// asks for 3 changes nothing, so previous stays 1.
struct StateConditionCallback {
    StateConditionCallback() = default;
    StateConditionCallback(engine::Ref* target, StateConditionMethod method, NestedState* owner,
                           int turn_state_id)
        : target_(target), method_(method), owner_(owner), turn_state_id_(turn_state_id) {}
    template <typename T, typename R>
    StateConditionCallback(T* target, bool (R::*method)(float, BaseState*), NestedState* owner,
                           int turn_state_id)
        : target_(target),
          method_(fsm_detail::ToStored<StateConditionMethod, T>(method)),
          owner_(owner),
          turn_state_id_(turn_state_id) {}

    // Id -1 stands for no state, so a condition cannot be used to leave the owner without a
    // current child.
    bool Ready() const {
        return target_ != nullptr && method_ != nullptr && owner_ != nullptr && turn_state_id_ != -1;
    }

    engine::Ref* target_ = nullptr;
    StateConditionMethod method_ = nullptr;
    // Retained together with the target while the record is in a list, because a condition that
    // holds writes to it.
    NestedState* owner_ = nullptr;
    int turn_state_id_ = -1;
};

// The handler runs when the incoming id equals event_id_, and it receives that id, so one method
// can serve several events through several records.
struct StateEventCallback {
    StateEventCallback() = default;
    StateEventCallback(int event_id, engine::Ref* target, StateEventMethod method)
        : event_id_(event_id), target_(target), method_(method) {}
    template <typename T, typename R>
    StateEventCallback(int event_id, T* target, void (R::*method)(int))
        : event_id_(event_id), target_(target), method_(fsm_detail::ToStored<StateEventMethod, T>(method)) {}

    bool Ready() const { return event_id_ != -1 && target_ != nullptr && method_ != nullptr; }
    bool Have(int id) const { return event_id_ == id; }

    int event_id_ = -1;
    engine::Ref* target_ = nullptr;
    StateEventMethod method_ = nullptr;
};

// The callback lists of one state. Each list holds one reference on the target of
// every record it stores (the condition list also on its owner).
class StateInfo {
public:
    StateInfo() = default;
    ~StateInfo();
    // A copied list would hold pointers without references of its own, and both destructors would
    // then release the same targets.
    StateInfo(const StateInfo&) = delete;
    StateInfo& operator=(const StateInfo&) = delete;

    // Duplicates are not looked for: a record added twice is retained twice and runs twice, in the
    // order of adding.
    void AddOnEnterInfo(const StateActiveCallback& info);
    void AddOnEnterInfo(engine::Ref* target, StateActiveMethod method) {
        AddOnEnterInfo(StateActiveCallback(target, method));
    }
    // Chosen for handlers of derived classes. When target and method already have the engine::Ref
    // types, the plain overload wins.
    template <typename T, typename R>
    void AddOnEnterInfo(T* target, void (R::*method)(BaseState*)) {
        AddOnEnterInfo(StateActiveCallback(target, method));
    }

    void AddOnExitInfo(const StateActiveCallback& info);
    void AddOnExitInfo(engine::Ref* target, StateActiveMethod method) {
        AddOnExitInfo(StateActiveCallback(target, method));
    }
    template <typename T, typename R>
    void AddOnExitInfo(T* target, void (R::*method)(BaseState*)) {
        AddOnExitInfo(StateActiveCallback(target, method));
    }

    void AddUpdateInfo(const StateUpdateCallback& info);
    void AddUpdateInfo(engine::Ref* target, StateUpdateMethod method) {
        AddUpdateInfo(StateUpdateCallback(target, method));
    }
    template <typename T, typename R>
    void AddUpdateInfo(T* target, void (R::*method)(float, BaseState*)) {
        AddUpdateInfo(StateUpdateCallback(target, method));
    }

    void AddConditionInfo(const StateConditionCallback& info);
    void AddConditionInfo(engine::Ref* target, StateConditionMethod method, NestedState* owner,
                          int turn_state_id) {
        AddConditionInfo(StateConditionCallback(target, method, owner, turn_state_id));
    }
    template <typename T, typename R>
    void AddConditionInfo(T* target, bool (R::*method)(float, BaseState*), NestedState* owner,
                          int turn_state_id) {
        AddConditionInfo(StateConditionCallback(target, method, owner, turn_state_id));
    }

    void AddEventInfo(const StateEventCallback& info);
    void AddEventInfo(int event_id, engine::Ref* target, StateEventMethod method) {
        AddEventInfo(StateEventCallback(event_id, target, method));
    }
    template <typename T, typename R>
    void AddEventInfo(int event_id, T* target, void (R::*method)(int)) {
        AddEventInfo(StateEventCallback(event_id, target, method));
    }

    void ClearOnEnterInfos();
    void ClearOnExitInfos();
    void ClearOnUpdateInfos();
    void ClearConditoinInfo();
    void ClearEventInfos();
    // Drops every record of this id and keeps the rest in their order.
    void ClearEventInfo(int event_id);

    void OnEnterCallback(BaseState* state);
    void OnExitCallback(BaseState* state);
    void OnUpdateCallback(float dt, BaseState* state);
    // May change the owner's current id, but the exit of the old child and the entry of the new
    // one wait for the owner's next tick.
    void OnConditionCallback(float dt, BaseState* state);
    void OnEventCallback(int event_id);

    // Read access only. A handler may add to or clear the list and so invalidate iterators, which
    // is why callbacks are run through the methods above and not by looping over these.
    const std::vector<StateActiveCallback>& on_enter_infos() const { return on_enter_infos_; }
    const std::vector<StateActiveCallback>& on_exit_infos() const { return on_exit_infos_; }
    const std::vector<StateUpdateCallback>& on_update_infos() const { return on_update_infos_; }
    const std::vector<StateConditionCallback>& turn_infos() const { return turn_infos_; }
    const std::vector<StateEventCallback>& on_event_infos() const { return on_event_infos_; }

private:
    std::vector<StateActiveCallback> on_enter_infos_;
    std::vector<StateActiveCallback> on_exit_infos_;
    std::vector<StateUpdateCallback> on_update_infos_;
    std::vector<StateConditionCallback> turn_infos_;
    std::vector<StateEventCallback> on_event_infos_;
};
