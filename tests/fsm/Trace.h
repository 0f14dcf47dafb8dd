#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FSM/Fsm.h"
#include "FSM/FsmScheduler.h"
#include "KVResetList.h"
#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"

using Trace = std::vector<std::string>;

// A handler object that writes every call it gets into a shared trace as
// "<name>:<kind> <state or event id>", e.g. "menu:enter 3". A hook keyed by the
// line without the name runs right after that line is written.
class Recorder : public engine::Ref {
public:
    Recorder(std::string name, Trace* trace) : name_(std::move(name)), trace_(trace) {}

    void on_enter(BaseState* s) { Note("enter", s->state_id()); }
    void on_exit(BaseState* s) { Note("exit", s->state_id()); }
    void on_update(float dt, BaseState* s) {
        last_dt_ = dt;
        Note("update", s->state_id());
    }
    bool on_condition(float, BaseState* s) {
        Note("cond", s->state_id());
        auto it = answers_.find(s->state_id());
        return it != answers_.end() && it->second;
    }
    void on_event(int id) { Note("event", id); }

    void When(const std::string& line, std::function<void()> hook) { hooks_[line] = std::move(hook); }
    void Answer(int state_id, bool value) { answers_[state_id] = value; }
    float last_dt() const { return last_dt_; }

private:
    void Note(const char* kind, int id) {
        std::string line = std::string(kind) + " " + std::to_string(id);
        trace_->push_back(name_ + ":" + line);
        auto it = hooks_.find(line);
        if (it != hooks_.end()) it->second();
        ++calls_;  // touches the object after the hook: it must still be alive
    }

    std::string name_;
    Trace* trace_;
    std::map<std::string, std::function<void()>> hooks_;
    std::map<int, bool> answers_;
    float last_dt_ = 0.0f;
    int calls_ = 0;
};

using RecorderPtr = engine::RefPtr<Recorder>;

inline RecorderPtr MakeRecorder(const std::string& name, Trace* trace) {
    auto* r = new Recorder(name, trace);
    RecorderPtr p(r);
    r->release();
    return p;
}

// Registers enter, exit and update handlers of `r` on `state`.
inline void Watch(NativeState* state, Recorder* r) {
    StateInfo& info = state->state_info();
    info.AddOnEnterInfo(r, &Recorder::on_enter);
    info.AddOnExitInfo(r, &Recorder::on_exit);
    info.AddUpdateInfo(r, &Recorder::on_update);
}

inline void WatchEvents(NativeState* state, Recorder* r, std::initializer_list<int> ids) {
    for (int id : ids) state->state_info().AddEventInfo(id, r, &Recorder::on_event);
}

// Returns the trace written since the last call and starts a new one.
inline Trace Take(Trace& trace) {
    Trace out;
    out.swap(trace);
    return out;
}

// Autoreleased objects of a test go at its end; the shared scheduler starts empty.
class FsmTestBase : public ::testing::Test {
protected:
    void SetUp() override { KVResetSingletons(); }
    void TearDown() override { KVResetSingletons(); }

    // A machine held by the test alone, with leaf children of the given ids.
    engine::RefPtr<Fsm> MakeFsm(std::initializer_list<int> leaf_ids, bool active = true) {
        engine::RefPtr<Fsm> fsm(Fsm::Create(active));
        for (int id : leaf_ids) fsm->AddNativeState(id);
        return fsm;
    }

    Trace trace_;
};
