/*
 * Runs timed callbacks, identified by target and key, from update() in order of priority and then
 * of first scheduling. Removal during a pass only marks an entry dead; compact() erases it once
 * the pass is over, which keeps entry pointers valid while callbacks run. A process-wide set of
 * schedulers lets the Ref destroy hook drop the schedules of a dying object. Work from other
 * threads takes a separate, mutex-guarded queue that runTasks() drains; the entries themselves
 * have no lock and belong to one thread.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace engine {
namespace {
// Slack for summed frame times, so a total that lands a hair under the due time still counts as
// due.
constexpr double kEpsilon = 1e-6;
std::set<Scheduler*>& liveSchedulers() {
    static std::set<Scheduler*> all;
    return all;
}
}  // namespace

Scheduler::Scheduler() {
    liveSchedulers().insert(this);
    Ref::addDestroyHook(&Scheduler::onRefDestroyed);
}

Scheduler::~Scheduler() {
    clear();
    liveSchedulers().erase(this);
}

void Scheduler::onRefDestroyed(Ref* ref) {
    for (Scheduler* s : liveSchedulers()) {
        std::size_t n = 0;
        for (auto& e : s->entries_)
            if (!e->dead && e->target == ref) ++n;
        if (n) {
            log("scheduler: %zu schedule(s) of a destroyed object removed", n);
            s->unscheduleAll(ref);
        }
        s->paused_.erase(ref);
    }
}

// Dead entries are passed over, so a key can be scheduled again while its old entry still waits
// for compact().
Scheduler::Entry* Scheduler::find(const void* target, const std::string& key) const {
    for (const auto& e : entries_)
        if (!e->dead && e->target == target && e->key == key) return e.get();
    return nullptr;
}

void Scheduler::insertSorted(std::unique_ptr<Entry> e) {
    // Lower priority numbers run first. Among equals the smaller seq wins, and a new entry has the
    // largest seq so far, so it lands behind its peers.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), e, [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->seq < b->seq;
    });
    entries_.insert(it, std::move(e));
}

void Scheduler::schedule(const void* target, const std::string& key, Callback fn, float interval,
                         unsigned repeat, float delay, int priority) {
    if (!fn) return;
    if (Entry* existing = find(target, key)) {
        // Restarted in place: same slot in the order, fresh timing.
        existing->fn = std::make_shared<Callback>(std::move(fn));
        existing->interval = std::max(0.0f, interval);
        existing->delay = std::max(0.0f, delay);
        existing->repeat = repeat;
        existing->runs = 0;
        existing->accumulator = 0;
        existing->frame = frame_;
        if (existing->priority != priority) {
            existing->priority = priority;
            std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
                return a->priority != b->priority ? a->priority < b->priority : a->seq < b->seq;
            });
        }
        return;
    }
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->key = key;
    e->fn = std::make_shared<Callback>(std::move(fn));
    e->interval = std::max(0.0f, interval);
    e->delay = std::max(0.0f, delay);
    e->repeat = repeat;
    e->priority = priority;
    e->seq = ++seq_;
    e->frame = frame_;
    insertSorted(std::move(e));
}

void Scheduler::schedule(Ref* target, const std::string& key, Callback fn, float interval, unsigned repeat,
                         float delay, int priority) {
    if (target) target->markRegistered();
    // The cast selects the const void* overload; without it this call would recurse into itself.
    // The stored address is that of the Ref, which is what onRefDestroyed() compares.
    schedule(static_cast<const void*>(target), key, std::move(fn), interval, repeat, delay, priority);
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, Callback fn, float delay) {
    // A repeat of 0 means one run, with no further calls after it.
    schedule(target, key, std::move(fn), 0, 0, delay, 0);
}

void Scheduler::scheduleOnce(Ref* target, const std::string& key, Callback fn, float delay) {
    schedule(target, key, std::move(fn), 0, 0, delay, 0);
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Entry* e = find(target, key)) {
        e->dead = true;
        needsCompact_ = true;
        if (!updating_) compact();
    }
}

void Scheduler::unscheduleAll(const void* target) {
    for (auto& e : entries_)
        if (e->target == target && !e->dead) {
            e->dead = true;
            needsCompact_ = true;
        }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const { return find(target, key); }

// Pausing is kept per target, not per entry, so it also covers schedules added later and outlasts
// unscheduleAll().
void Scheduler::pause(const void* target) { paused_[target] = 1; }
void Scheduler::resume(const void* target) { paused_.erase(target); }
bool Scheduler::isPaused(const void* target) const { return paused_.count(target) != 0; }

void Scheduler::runOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(taskMutex_);
    tasks_.push_back(std::move(fn));
}

void Scheduler::runTasks() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        // Swapping the queue out lets the tasks run without the lock. A task may then call
        // runOnMainThread() without deadlock, and what it adds waits for the next runTasks().
        batch.swap(tasks_);
    }
    for (auto& fn : batch) fn();
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Entries added during this pass were stamped with this frame and wait for the next.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || e->frame >= frame_ || paused_.count(e->target)) continue;
        e->accumulator += dt;
        // The delay replaces the interval for the first run only: delay 2 and interval 0.5 give a
        // run at 2 s, then one each 0.5 s.
        double due = (e->runs == 0 && e->delay > 0) ? e->delay : e->interval;
        if (e->accumulator < due - kEpsilon) continue;
        float elapsed = static_cast<float>(e->accumulator);
        // Time past the due point is not carried over. With interval 0.1 and dt 0.25 there is one
        // call, given 0.25, rather than two.
        e->accumulator = 0;
        ++e->runs;
        // runs already counts this call, so repeat 2 gives three runs: 1 and 2 are not above 2, 3
        // is.
        bool last = e->repeat != kRepeatForever && e->runs > e->repeat;
        std::shared_ptr<Callback> fn = e->fn;  // survives an unschedule from inside
        uint64_t seq = e->seq;
        if (last) {
            // Marked dead before the call, so the callback can schedule the same key afresh
            // instead of restarting an entry that is about to go.
            e->dead = true;
            needsCompact_ = true;
        }
        (*fn)(elapsed);
        // The callback may have inserted entries before i; find our place again.
        if (i < entries_.size() && entries_[i]->seq != seq) {
            // An insert ahead of slot 2 moves the running entry to slot 3, and plain ++i would
            // visit it twice. The seq is stable, the index is not.
            for (std::size_t j = 0; j < entries_.size(); ++j)
                if (entries_[j]->seq == seq) {
                    i = j;
                    break;
                }
        }
    }
    updating_ = false;
    if (needsCompact_) compact();
}

void Scheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                   entries_.end());
    needsCompact_ = false;
}

void Scheduler::clear() {
    std::size_t dropped;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        dropped = tasks_.size();
        tasks_.clear();
    }
    if (dropped) log("scheduler: %zu main-thread task(s) dropped at shutdown", dropped);
    if (updating_) {
        for (auto& e : entries_) e->dead = true;
        needsCompact_ = true;
    } else {
        entries_.clear();
    }
    paused_.clear();
}

std::size_t Scheduler::scheduleCount() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (!e->dead) ++n;
    return n;
}

}  // namespace engine
