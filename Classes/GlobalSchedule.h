#pragma once
#include "engine/base/Ref.h"

// The one object the engine's scheduler ticks every frame for the game: it ticks the
// state machines, then the host bridge's advertisement timer. Lives from Start to Dispose.
class GlobalSchedule : public engine::Ref {
public:
    // interval 0: every frame.
    GlobalSchedule(float interval, float delay);
    ~GlobalSchedule() override;

    // Meant to be called while no instance exists; a second call replaces the pointer and
    // leaves the earlier instance ticking.
    static GlobalSchedule* Start(float interval, float delay);
    static void Stop();
    static void Pause();
    static void Resume();
    // Unregisters the tick, then deletes the instance.
    static void Dispose();
    static GlobalSchedule* instance() { return p_schedule_instance_; }

    void globalUpdate(float dt);

    static GlobalSchedule* p_schedule_instance_;
};
