/*
 * Hooks the game into the engine's scheduler with one repeating callback and passes each tick on
 * to the state machines and the data level. The static instance pointer links the parts: the
 * constructor sets it, and the static controls act on whatever it points to.
 */
#include "GlobalSchedule.h"

#include "FSM/FsmScheduler.h"
#include "KVAssert.h"
#include "KVScene/KVDataLevel.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

namespace {
constexpr const char* kKey = "GlobalSchedule::globalUpdate";
// After the actions, before the node updates of the same frame.
constexpr int kPriority = -100;
}  // namespace

GlobalSchedule* GlobalSchedule::p_schedule_instance_ = nullptr;

GlobalSchedule::GlobalSchedule(float interval, float delay) {
    KV_ASSERT(p_schedule_instance_ == nullptr, "p_schedule_instance_ is null !");
    // The callback keeps a bare this, so the entry has to be unscheduled before the object is
    // deleted.
    engine::Director::getInstance()->scheduler()->schedule(
        this, kKey, [this](float dt) { globalUpdate(dt); }, interval, engine::Scheduler::kRepeatForever, delay,
        kPriority);
    p_schedule_instance_ = this;
}

GlobalSchedule::~GlobalSchedule() {
    // An instance that was already replaced must not wipe the pointer to its successor.
    if (p_schedule_instance_ == this) p_schedule_instance_ = nullptr;
}

GlobalSchedule* GlobalSchedule::Start(float interval, float delay) { return new GlobalSchedule(interval, delay); }

void GlobalSchedule::globalUpdate(float dt) {
    FsmScheduler::SharedFsmScheduler()->Tick(dt);
    KVDataLevel::sharedInstance()->Tick(dt);
}

// Ends in Dispose, so ticking again takes a new Start, whereas Pause keeps the instance for
// Resume.
void GlobalSchedule::Stop() {
    KV_ASSERT(p_schedule_instance_ != nullptr, "p_schedule_instance_ is null !");
    if (!p_schedule_instance_) return;
    engine::Director::getInstance()->scheduler()->unschedule(p_schedule_instance_, kKey);
    Dispose();
}

void GlobalSchedule::Pause() {
    KV_ASSERT(p_schedule_instance_ != nullptr, "p_schedule_instance_ is null !");
    if (p_schedule_instance_) engine::Director::getInstance()->scheduler()->pause(p_schedule_instance_);
}

void GlobalSchedule::Resume() {
    KV_ASSERT(p_schedule_instance_ != nullptr, "p_schedule_instance_ is null !");
    if (p_schedule_instance_) engine::Director::getInstance()->scheduler()->resume(p_schedule_instance_);
}

void GlobalSchedule::Dispose() {
    GlobalSchedule* s = p_schedule_instance_;
    if (!s) return;
    // The scheduler must not keep a deleted target.
    engine::Director::getInstance()->scheduler()->unschedule(s, kKey);
    // Cleared first, so code reached from the release finds no instance.
    p_schedule_instance_ = nullptr;
    s->release();
}
