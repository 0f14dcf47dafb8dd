#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
class Ref;

// Timed callbacks keyed by (target, key). Targets are plain addresses; a Ref target
// has its schedules removed when it is destroyed. Node targets are paused by the node
// itself; other targets only explicitly, so a global schedule ticks through scene changes.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // An existing (target, key) pair is replaced and restarted in place.
    void schedule(const void* target, const std::string& key, Callback fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0, int priority = 0);
    void schedule(Ref* target, const std::string& key, Callback fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0, int priority = 0);
    void scheduleOnce(const void* target, const std::string& key, Callback fn, float delay);
    void scheduleOnce(Ref* target, const std::string& key, Callback fn, float delay);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAll(const void* target);
    bool isScheduled(const void* target, const std::string& key) const;

    void pause(const void* target);
    void resume(const void* target);
    bool isPaused(const void* target) const;

    // Thread-safe. Runs at the start of the next frame, in posting order.
    void runOnMainThread(std::function<void()> fn);

    // Frame loop entry points (director).
    void setFrame(uint64_t frame) { frame_ = frame; }
    void runTasks();
    void update(float dt);
    // Drops everything; pending cross-thread tasks are counted in the log.
    void clear();
    std::size_t scheduleCount() const;

private:
    struct Entry {
        const void* target;
        std::string key;
        std::shared_ptr<Callback> fn;
        double interval;
        double delay;
        unsigned repeat;
        unsigned runs = 0;
        double accumulator = 0;
        int priority;
        uint64_t seq;
        uint64_t frame;
        bool dead = false;
    };
    Entry* find(const void* target, const std::string& key) const;
    void insertSorted(std::unique_ptr<Entry> e);
    void compact();
    static void onRefDestroyed(Ref* ref);

    std::vector<std::unique_ptr<Entry>> entries_;  // by (priority, seq)
    std::map<const void*, unsigned> paused_;
    uint64_t seq_ = 0;
    uint64_t frame_ = 0;
    bool updating_ = false;
    bool needsCompact_ = false;

    std::mutex taskMutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
