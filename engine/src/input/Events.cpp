/*
 * Queues raw input from any thread and delivers it to listeners as touch, key, acceleration and
 * named custom events. InputQueue stores items under a mutex; its dispatch replays them in order
 * on an EventDispatcher, which has no lock of its own. A touch is offered to listeners front to
 * back when it begins, and its later moves and end go only to those that claimed it. Callbacks may
 * add or remove listeners or raise further events: serial_ keeps new listeners out of the running
 * event, and dispatching_ postpones erasing removed ones.
 */
#include "engine/input/Events.h"

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"

namespace engine {
namespace {
template <typename T>
T* autoreleased(T* p) {
    // The pool takes over the creator's count, so a listener that nobody adds or retains goes away
    // at a drain.
    p->autorelease();
    return p;
}

}  // namespace

TouchListener* TouchListener::create() { return autoreleased(new TouchListener); }
KeyListener* KeyListener::create() { return autoreleased(new KeyListener); }
AccelListener* AccelListener::create(std::function<void(const Acceleration&, Event*)> fn) {
    auto* l = new AccelListener;
    l->onAcceleration = std::move(fn);
    return autoreleased(l);
}
CustomListener* CustomListener::create(const std::string& name, std::function<void(void*)> fn) {
    auto* l = new CustomListener;
    l->name_ = name;
    l->onEvent = std::move(fn);
    return autoreleased(l);
}

EventDispatcher::EventDispatcher(const ListenerGraph* graph) : graph_(graph) {}

EventDispatcher::~EventDispatcher() { clear(); }

void EventDispatcher::addWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        ENGINE_ASSERT(false, "addWithSceneGraphPriority needs a listener and a node");
        return;
    }
    if (listener->node_ || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
        ENGINE_ASSERT(false, "listener added twice");
        return;
    }
    listener->node_ = node;
    listener->removed_ = false;
    // isActive demands a stamp below the current serial. A listener added after event 5 carries 5
    // and hears event 6; one added during event 6 carries 6 and first hears event 7.
    listener->addedSerial_ = serial_;
    listener->order_ = ++order_;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addCustomListener(CustomListener* listener) {
    if (!listener) return;
    listener->removed_ = false;
    listener->addedSerial_ = serial_;
    listener->order_ = ++order_;
    listeners_.emplace_back(listener);
}

void EventDispatcher::remove(EventListener* listener) {
    if (!listener) return;
    for (auto& l : listeners_)
        if (l.get() == listener) {
            // Only marked here, because a dispatch may be walking the listeners. The flag makes
            // running loops skip it at once, and compact erases it when no event is in progress.
            l->removed_ = true;
            l->node_ = nullptr;
        }
    compact();
}

void EventDispatcher::removeFor(const Node* node) {
    if (!node) return;
    bool any = false;
    for (auto& l : listeners_)
        if (l->node_ == node) {
            l->removed_ = true;
            l->node_ = nullptr;
            any = true;
        }
    // Live touches hold their own references to claimants, so erasing from listeners_ alone would
    // leave the node's listeners attached to them.
    for (auto& [id, live] : touches_) {
        auto& c = live.claimants;
        c.erase(std::remove_if(c.begin(), c.end(), [](const auto& l) { return l->removed_; }), c.end());
    }
    if (any) compact();
}

void EventDispatcher::compact() {
    // A counter rather than a flag, because a callback can raise another event. The inner event
    // brings it from 2 to 1 and erases nothing; the outermost one reaches 0 and cleans up.
    if (dispatching_) return;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->removed_; }),
                     listeners_.end());
}

std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = 0;
    for (const auto& l : listeners_)
        if (!l->removed_) ++n;
    return n;
}

bool EventDispatcher::isActive(const EventListener* l, bool needsUnpaused) const {
    if (l->removed_ || !l->enabled_ || !l->node_) return false;
    if (l->addedSerial_ >= serial_) return false;  // added during this event
    // Without a graph this fails for each listener, so activeListeners comes back empty and only
    // custom events are delivered.
    return graph_ && graph_->isLive(l->node_, needsUnpaused);
}

// Takes a sorted snapshot of the usable listeners of one type. The RefPtrs keep them alive while
// callbacks change listeners_, but not necessarily active, so callers test isActive again before
// each call.
template <typename L>
std::vector<RefPtr<L>> EventDispatcher::activeListeners(bool needsUnpaused) {
    std::vector<RefPtr<L>> out;
    for (auto& l : listeners_) {
        auto* typed = dynamic_cast<L*>(l.get());
        if (typed && isActive(typed, needsUnpaused)) out.emplace_back(typed);
    }
    if (out.size() < 2) return out;
    std::map<const Node*, std::size_t> order;
    if (graph_) graph_->visitOrder(order);
    // Front-most first; on one node, registration order.
    std::stable_sort(out.begin(), out.end(), [&](const RefPtr<L>& a, const RefPtr<L>& b) {
        // With orders 3 and 7 the listener on 7 comes first. A node that visitOrder did not list
        // gets 0 through operator[] and sorts towards the back.
        std::size_t oa = order[a->node()], ob = order[b->node()];
        if (oa != ob) return oa > ob;
        return a->order_ < b->order_;
    });
    return out;
}

Vec2 EventDispatcher::toWorld(const Vec2& pixel) const {
    return graph_ ? graph_->pixelToDesign(pixel) : pixel;
}

void EventDispatcher::touchBegan(int id, const Vec2& pixel) {
    // A second begin for a live id first cancels the old touch, so its claimants see it finish
    // before the id is reused.
    if (touches_.count(id)) touchEnded(id, pixel, true);
    ++serial_;
    ++dispatching_;
    RefPtr<Touch> touch(new Touch);
    touch->release();  // the RefPtr holds the only count
    touch->id_ = id;
    touch->inView_ = pixel;
    touch->location_ = touch->previous_ = touch->start_ = toWorld(pixel);
    LiveTouch live;
    live.touch = touch;
    Event ev;
    for (auto& l : activeListeners<TouchListener>(true)) {
        // An earlier callback in this same loop may have removed or disabled this listener, or
        // stopped its node.
        if (!isActive(l.get(), true) || !l->onBegan) continue;
        // Returning true claims the touch. A claimant with swallow set ends the offer, so
        // listeners behind it never learn of the touch; without swallow several can claim it. A
        // touch with no claimant is not stored, and its later moves and end are ignored.
        if (l->onBegan(touch.get(), &ev)) {
            live.claimants.push_back(l);
            if (l->swallow) break;
        }
        if (ev.isStopped()) break;
    }
    if (!live.claimants.empty()) touches_[id] = std::move(live);
    --dispatching_;
    compact();
}

void EventDispatcher::touchMoved(int id, const Vec2& pixel) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    ++serial_;
    ++dispatching_;
    // Works on a copy because a callback may end or cancel this touch, which erases the map entry.
    // The Touch object itself is shared with that entry, so the new position persists.
    LiveTouch live = it->second;
    // The old location has to be saved before it is overwritten. Moving from world x 10 to 14
    // leaves previous_ at 10 and location_ at 14.
    live.touch->previous_ = live.touch->location_;
    live.touch->location_ = toWorld(pixel);
    live.touch->inView_ = pixel;
    Event ev;
    for (auto& l : live.claimants) {
        if (l->removed_ || !l->enabled_) continue;
        if (l->onMoved) l->onMoved(live.touch.get(), &ev);
        if (ev.isStopped()) break;
    }
    --dispatching_;
    compact();
}

void EventDispatcher::touchEnded(int id, const Vec2& pixel, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Taken out of the map before any callback runs, so a nested end or cancel for the same id
    // finds nothing and no claimant is told twice.
    LiveTouch live = std::move(it->second);
    touches_.erase(it);
    ++serial_;
    ++dispatching_;
    live.touch->previous_ = live.touch->location_;
    live.touch->location_ = toWorld(pixel);
    live.touch->inView_ = pixel;
    Event ev;
    for (auto& l : live.claimants) {
        // Unlike a move, the end also reaches a listener disabled in the meantime, so it can
        // finish what it started in onBegan.
        if (l->removed_) continue;
        auto& fn = cancelled ? l->onCancelled : l->onEnded;
        if (fn) fn(live.touch.get(), &ev);
        if (ev.isStopped()) break;
    }
    --dispatching_;
    compact();
}

void EventDispatcher::cancelAllTouches() {
    // The ids are copied first because touchEnded erases from touches_. A callback may also end
    // other touches, hence the fresh lookup for each id.
    std::vector<int> ids;
    for (auto& [id, live] : touches_) ids.push_back(id);
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it != touches_.end()) touchEnded(id, it->second.touch->inView_, true);
    }
}

void EventDispatcher::key(KeyCode code, bool pressed) {
    ++serial_;
    ++dispatching_;
    Event ev;
    // Key listeners work while their node runs, paused or not.
    for (auto& l : activeListeners<KeyListener>(false)) {
        if (!isActive(l.get(), false)) continue;
        auto& fn = pressed ? l->onPressed : l->onReleased;
        if (fn) fn(code, &ev);
        if (ev.isStopped()) break;
    }
    --dispatching_;
    compact();
}

void EventDispatcher::acceleration(const Acceleration& a) {
    ++serial_;
    ++dispatching_;
    Event ev;
    for (auto& l : activeListeners<AccelListener>(true)) {
        if (!isActive(l.get(), true)) continue;
        if (l->onAcceleration) l->onAcceleration(a, &ev);
        if (ev.isStopped()) break;
    }
    --dispatching_;
    compact();
}

void EventDispatcher::dispatchCustom(const std::string& name, void* data) {
    ++serial_;
    ++dispatching_;
    std::vector<RefPtr<CustomListener>> targets;
    // Custom listeners need no node, so neither the graph nor pausing matters, and they run in the
    // order they were added. The targets are gathered first because a callback may add listeners
    // and reallocate listeners_.
    for (auto& l : listeners_) {
        auto* c = dynamic_cast<CustomListener*>(l.get());
        if (c && !c->removed_ && c->enabled_ && c->addedSerial_ < serial_ && c->name() == name) targets.emplace_back(c);
    }
    for (auto& c : targets)
        if (!c->removed_ && c->onEvent) c->onEvent(data);
    --dispatching_;
    compact();
}

// Claimants get no cancel callback here; use cancelAllTouches beforehand if they need one. During
// a dispatch the entries stay, marked as removed, until the outermost event compacts.
void EventDispatcher::clear() {
    touches_.clear();
    for (auto& l : listeners_) {
        l->removed_ = true;
        l->node_ = nullptr;
    }
    if (!dispatching_) listeners_.clear();
}

// --- InputQueue -------------------------------------------------------------------

void InputQueue::pushTouches(Kind kind, int n, const int* ids, const float* xs, const float* ys) {
    if (n <= 0 || !ids || !xs || !ys) return;
    // Points beyond kMaxTouches in one call are dropped. The lock then covers the whole loop, so
    // the points of one call stay adjacent in the queue.
    n = std::min(n, kMaxTouches);
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < n; ++i) {
        Item it;
        it.kind = kind;
        it.id = ids[i];
        it.x = xs[i];
        it.y = ys[i];
        items_.push_back(it);
    }
}

void InputQueue::touchesBegan(int n, const int* ids, const float* xs, const float* ys) {
    pushTouches(Kind::Began, n, ids, xs, ys);
}
void InputQueue::touchesMoved(int n, const int* ids, const float* xs, const float* ys) {
    pushTouches(Kind::Moved, n, ids, xs, ys);
}
void InputQueue::touchesEnded(int n, const int* ids, const float* xs, const float* ys) {
    pushTouches(Kind::Ended, n, ids, xs, ys);
}
void InputQueue::touchesCancelled(int n, const int* ids, const float* xs, const float* ys) {
    pushTouches(Kind::Cancelled, n, ids, xs, ys);
}

void InputQueue::key(KeyCode code, bool pressed) {
    std::lock_guard<std::mutex> lock(mutex_);
    Item it;
    it.kind = Kind::Key;
    it.code = code;
    it.pressed = pressed;
    items_.push_back(it);
}

void InputQueue::acceleration(double x, double y, double z, double timestamp) {
    if (!Device::isAccelerometerEnabled()) return;  // samples are dropped while disabled
    std::lock_guard<std::mutex> lock(mutex_);
    Item it;
    it.kind = Kind::Accel;
    it.accel = {x, y, z, timestamp};
    items_.push_back(it);
}

void InputQueue::dispatch(EventDispatcher& d, bool inTransition) {
    std::vector<Item> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping keeps the lock short and leaves it free during callbacks. Input pushed
        // meanwhile waits for the next dispatch.
        batch.swap(items_);
    }
    if (inTransition) {
        // Only the first dispatch of a transition cancels the live touches; later ones just
        // discard their batch. A finger held throughout has no entry in the dispatcher afterwards,
        // so its moves and end are ignored until it begins again.
        if (!cancelledForTransition_) {
            cancelledForTransition_ = true;
            d.cancelAllTouches();
        }
        return;  // dropped
    }
    cancelledForTransition_ = false;
    for (const Item& it : batch) {
        switch (it.kind) {
            case Kind::Began:
                d.touchBegan(it.id, Vec2(it.x, it.y));
                break;
            case Kind::Moved:
                d.touchMoved(it.id, Vec2(it.x, it.y));
                break;
            case Kind::Ended:
                d.touchEnded(it.id, Vec2(it.x, it.y), false);
                break;
            case Kind::Cancelled:
                d.touchEnded(it.id, Vec2(it.x, it.y), true);
                break;
            case Kind::Key:
                d.key(it.code, it.pressed);
                break;
            case Kind::Accel:
                d.acceleration(it.accel);
                break;
        }
    }
}

void InputQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.clear();
    cancelledForTransition_ = false;
}

}  // namespace engine
