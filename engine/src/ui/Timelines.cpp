/*
 * Plays keyframed position and opacity changes on widgets, grouped by the file name they were
 * registered under. play() rewinds a timeline and schedules tick(), which advances the time and
 * has apply() write the interpolated values until the end or, for a loop, until it is stopped. The
 * timelines of a file share one id-to-widget map through a raw pointer, so removeFile() clears
 * that pointer before the entry goes, and a dying widget has its slots nulled by
 * widgetDestroyed().
 */
#include "engine/ui/Timelines.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {
Timelines* g_instance = nullptr;
const char* const kTickKey = "Timeline.tick";
}  // namespace

// --- Timeline ----------------------------------------------------------------------------

void Timeline::apply(float t) const {
    if (!targets_) return;
    for (const TimelineTrack& track : data_.tracks) {
        auto it = targets_->find(track.target);
        if (it == targets_->end() || !it->second || track.keys.empty()) continue;
        const auto& keys = track.keys;
        if (t < keys.front().t) continue;
        // Keys must be in ascending time order. The search ends on the last key not later than t,
        // so of two keys at the same time the later one wins.
        std::size_t i = 0;
        while (i + 1 < keys.size() && keys[i + 1].t <= t) ++i;
        const TimelineKey& a = keys[i];
        // Past the last key b equals a and f is 0, which holds the final value. With opacity 0 at
        // t=1 and 200 at t=3, t=2 gives f=0.5 and opacity 100.
        const TimelineKey& b = i + 1 < keys.size() ? keys[i + 1] : a;
        const float f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0.0f;
        Widget* w = it->second;
        if (track.property == TimelineProperty::Position)
            w->setPosition(a.position + (b.position - a.position) * f);
        else
            w->setOpacity(uint8_t(std::lround(a.value + (b.value - a.value) * f)));
    }
}

void Timeline::tick(float dt) {
    // The end callback may remove this timeline's file and with it the last other holder.
    RefPtr<Timeline> keep(this);
    elapsed_ += dt;
    const float d = data_.duration;
    if (elapsed_ < d - 1e-6f) {
        apply(elapsed_);
        return;
    }
    if (data_.loop && d > 0) {
        // Show the exact end pose before wrapping: with duration 2, an elapsed time of 2.5 applies
        // 2 and then 0.5.
        apply(d);
        elapsed_ = std::fmod(elapsed_, d);
        if (!endCalled_) {
            endCalled_ = true;
            if (onEnd_) {
                // Called on a copy, since the callback may call play() or stop(), which replace
                // onEnd_ while it runs.
                auto fn = onEnd_;
                fn();
            }
        }
        if (playing_) apply(elapsed_);
        return;
    }
    apply(d);
    finish();
}

// All state is settled before fn runs, so the callback can play() this timeline again without its
// new schedule or callback being wiped afterwards.
void Timeline::finish() {
    playing_ = false;
    if (Scheduler* s = Director::getInstance()->scheduler()) s->unschedule(this, kTickKey);
    std::function<void()> fn = std::move(onEnd_);
    onEnd_ = nullptr;
    if (fn && !endCalled_) {
        endCalled_ = true;
        fn();
    }
}

// --- Timelines ---------------------------------------------------------------------------

Timelines* Timelines::getInstance() {
    if (!g_instance) g_instance = new Timelines;
    return g_instance;
}

void Timelines::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

Timelines::~Timelines() { purge(); }

namespace {
void halt(Timeline* t, Scheduler* s) {
    if (s) s->unschedule(t, kTickKey);
}
}  // namespace

void Timelines::registerFile(const std::string& file, const std::map<std::string, TimelineData>& timelines,
                             const std::map<int, Widget*>& targets) {
    removeFile(file);
    if (timelines.empty()) return;
    FileEntry& e = files_[file];
    e.targets = targets;
    for (auto& [id, w] : targets) bound_.insert(w);
    for (auto& [name, data] : timelines) {
        RefPtr<Timeline> t(new Timeline);
        t->release();  // the RefPtr holds the only count
        t->file_ = file;
        t->name_ = name;
        t->data_ = data;
        t->targets_ = &e.targets;
        e.timelines[name] = t;
    }
}

void Timelines::removeFile(const std::string& file) {
    auto it = files_.find(file);
    if (it == files_.end()) return;
    Scheduler* s = Director::getInstance()->scheduler();
    for (auto& [name, t] : it->second.timelines) {
        halt(t.get(), s);
        t->playing_ = false;
        t->targets_ = nullptr;
        t->onEnd_ = nullptr;
    }
    for (auto& [id, w] : it->second.targets) bound_.erase(w);
    files_.erase(it);
}

Timeline* Timelines::get(const std::string& file, const std::string& name) const {
    auto f = files_.find(file);
    if (f == files_.end()) return nullptr;
    auto t = f->second.timelines.find(name);
    return t == f->second.timelines.end() ? nullptr : t->second.get();
}

Timeline* Timelines::play(const std::string& file, const std::string& name, std::function<void()> onEnd) {
    Timeline* t = get(file, name);
    if (!t) {
        logError("timelines: no timeline \"%s\" in %s", name.c_str(), file.c_str());
        return nullptr;
    }
    Scheduler* s = Director::getInstance()->scheduler();
    if (!s) return nullptr;
    t->elapsed_ = 0;
    t->endCalled_ = false;
    t->onEnd_ = std::move(onEnd);
    t->playing_ = true;
    t->apply(0);
    s->schedule(static_cast<Ref*>(t), kTickKey, [t](float dt) { t->tick(dt); });
    return t;
}

void Timelines::stop(Timeline* t) {
    if (!t) return;
    halt(t, Director::getInstance()->scheduler());
    t->playing_ = false;
    t->onEnd_ = nullptr;
}

void Timelines::stop(const std::string& file, const std::string& name) { stop(get(file, name)); }

void Timelines::purge() {
    while (!files_.empty()) removeFile(files_.begin()->first);
    bound_.clear();
}

// Runs for every Widget destroyed, so the lookup in bound_ returns early for those no timeline
// uses, and the singleton is not created just for this.
void Timelines::widgetDestroyed(Widget* w) {
    if (!g_instance || !g_instance->bound_.erase(w)) return;
    for (auto& [file, e] : g_instance->files_)
        for (auto& [id, target] : e.targets)
            if (target == w) target = nullptr;
}

}  // namespace engine::ui
