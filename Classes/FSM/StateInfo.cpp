#include "FSM/StateInfo.h"

#include <utility>

#include "FSM/NestedState.h"

namespace {

void RetainRecord(const StateActiveCallback& r) { r.target_->retain(); }
void RetainRecord(const StateUpdateCallback& r) { r.target_->retain(); }
void RetainRecord(const StateEventCallback& r) { r.target_->retain(); }
void RetainRecord(const StateConditionCallback& r) {
    r.target_->retain();
    r.owner_->retain();
}

void ReleaseRecord(const StateActiveCallback& r) { r.target_->release(); }
void ReleaseRecord(const StateUpdateCallback& r) { r.target_->release(); }
void ReleaseRecord(const StateEventCallback& r) { r.target_->release(); }
void ReleaseRecord(const StateConditionCallback& r) {
    r.target_->release();
    r.owner_->release();
}

template <typename Record>
void Append(std::vector<Record>& list, const Record& record) {
    if (!record.Ready()) return;
    RetainRecord(record);
    list.push_back(record);
}

// The list is taken out before anything is released, so a target whose
// destruction reaches back into this StateInfo sees it already emptied.
template <typename Record>
void ReleaseAll(std::vector<Record>& list) {
    std::vector<Record> old;
    old.swap(list);
    for (const Record& r : old) ReleaseRecord(r);
}

// Runs `call` on a snapshot of the list that holds its own references: handlers
// may add to or clear the list, or drop the last outside reference on a target,
// without disturbing this dispatch. Nothing of the StateInfo is touched after the
// snapshot is taken, so a handler may even destroy the state that owns it.
template <typename Record, typename Call>
void Dispatch(const std::vector<Record>& list, Call call) {
    std::vector<Record> snapshot(list);
    for (const Record& r : snapshot) RetainRecord(r);
    for (const Record& r : snapshot) {
        if (r.Ready()) call(r);
    }
    for (const Record& r : snapshot) ReleaseRecord(r);
}

}  // namespace

StateInfo::~StateInfo() {
    ReleaseAll(on_enter_infos_);
    ReleaseAll(on_exit_infos_);
    ReleaseAll(on_update_infos_);
    ReleaseAll(turn_infos_);
    ReleaseAll(on_event_infos_);
}

void StateInfo::AddOnEnterInfo(const StateActiveCallback& info) { Append(on_enter_infos_, info); }
void StateInfo::AddOnExitInfo(const StateActiveCallback& info) { Append(on_exit_infos_, info); }
void StateInfo::AddUpdateInfo(const StateUpdateCallback& info) { Append(on_update_infos_, info); }
void StateInfo::AddConditionInfo(const StateConditionCallback& info) { Append(turn_infos_, info); }
void StateInfo::AddEventInfo(const StateEventCallback& info) { Append(on_event_infos_, info); }

void StateInfo::ClearOnEnterInfos() { ReleaseAll(on_enter_infos_); }
void StateInfo::ClearOnExitInfos() { ReleaseAll(on_exit_infos_); }
void StateInfo::ClearOnUpdateInfos() { ReleaseAll(on_update_infos_); }
void StateInfo::ClearConditoinInfo() { ReleaseAll(turn_infos_); }
void StateInfo::ClearEventInfos() { ReleaseAll(on_event_infos_); }

void StateInfo::ClearEventInfo(int event_id) {
    std::vector<StateEventCallback> kept;
    std::vector<StateEventCallback> removed;
    for (const StateEventCallback& r : on_event_infos_) (r.Have(event_id) ? removed : kept).push_back(r);
    on_event_infos_.swap(kept);
    for (const StateEventCallback& r : removed) ReleaseRecord(r);
}

void StateInfo::OnEnterCallback(BaseState* state) {
    Dispatch(on_enter_infos_, [state](const StateActiveCallback& r) { (r.target_->*r.method_)(state); });
}

void StateInfo::OnExitCallback(BaseState* state) {
    Dispatch(on_exit_infos_, [state](const StateActiveCallback& r) { (r.target_->*r.method_)(state); });
}

void StateInfo::OnUpdateCallback(float dt, BaseState* state) {
    Dispatch(on_update_infos_,
             [dt, state](const StateUpdateCallback& r) { (r.target_->*r.method_)(dt, state); });
}

void StateInfo::OnConditionCallback(float dt, BaseState* state) {
    // Every condition is asked; a later one sees the id an earlier one requested.
    Dispatch(turn_infos_, [dt, state](const StateConditionCallback& r) {
        if ((r.target_->*r.method_)(dt, state) && r.owner_->current_state_id() != r.turn_state_id_) {
            r.owner_->set_current_state_id(r.turn_state_id_);
        }
    });
}

void StateInfo::OnEventCallback(int event_id) {
    Dispatch(on_event_infos_, [event_id](const StateEventCallback& r) {
        if (r.Have(event_id)) (r.target_->*r.method_)(r.event_id_);
    });
}
