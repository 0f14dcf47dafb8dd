#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {
class Node;

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

class Touch : public Ref {
public:
    int id() const { return id_; }
    int getId() const { return id_; }
    // World (design) points.
    Vec2 location() const { return location_; }
    Vec2 getLocation() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    // Top-left frame pixels.
    Vec2 locationInView() const { return inView_; }

private:
    friend class EventDispatcher;
    int id_ = 0;
    Vec2 location_, previous_, start_, inView_;
};

struct Acceleration {
    double x = 0, y = 0, z = 0;  // in g
    double timestamp = 0;        // seconds
};

class EventListener : public Ref {
public:
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool removed_ = false;
    uint64_t addedSerial_ = 0;
    uint64_t order_ = 0;
};

class TouchListener : public EventListener {
public:
    static TouchListener* create();
    std::function<bool(Touch*, Event*)> onBegan;
    std::function<void(Touch*, Event*)> onMoved;
    std::function<void(Touch*, Event*)> onEnded;
    std::function<void(Touch*, Event*)> onCancelled;
    bool swallow = false;
    void setSwallowTouches(bool on) { swallow = on; }
};

class KeyListener : public EventListener {
public:
    static KeyListener* create();
    std::function<void(KeyCode, Event*)> onPressed;
    std::function<void(KeyCode, Event*)> onReleased;
};

class AccelListener : public EventListener {
public:
    static AccelListener* create(std::function<void(const Acceleration&, Event*)> fn);
    std::function<void(const Acceleration&, Event*)> onAcceleration;
};

class CustomListener : public EventListener {
public:
    static CustomListener* create(const std::string& name, std::function<void(void*)> fn);
    const std::string& name() const { return name_; }
    std::function<void(void*)> onEvent;

private:
    std::string name_;
};

// What the dispatcher needs of the scene graph, declared here so the input module needs no
// scene header; the scene module (the director) provides it.
class ListenerGraph {
public:
    // The node runs (and is unpaused, when asked) in the running scene.
    virtual bool isLive(const Node* node, bool needsUnpaused) const = 0;
    // Each node of the running scene with its place in the visit order.
    virtual void visitOrder(std::map<const Node*, std::size_t>& order) const = 0;
    // Frame pixels to design points (unchanged without a view).
    virtual Vec2 pixelToDesign(const Vec2& pixel) const = 0;

protected:
    ~ListenerGraph() = default;
};

// Delivers input to listeners bound to nodes of the running scene, front-most first.
class EventDispatcher {
public:
    // Without a graph no node-bound listener is active.
    explicit EventDispatcher(const ListenerGraph* graph = nullptr);
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained; it is active while its node runs in the running scene.
    void addWithSceneGraphPriority(EventListener* listener, Node* node);
    // Custom listeners are not bound to nodes; they are called in registration order.
    void addCustomListener(CustomListener* listener);
    void remove(EventListener* listener);
    void removeFor(const Node* node);
    void dispatchCustom(const std::string& name, void* data = nullptr);

    // Called by the input queue in step 2.
    void touchBegan(int id, const Vec2& pixel);
    void touchMoved(int id, const Vec2& pixel);
    void touchEnded(int id, const Vec2& pixel, bool cancelled);
    void cancelAllTouches();
    void key(KeyCode code, bool pressed);
    void acceleration(const Acceleration& a);
    std::size_t activeTouchCount() const { return touches_.size(); }
    std::size_t listenerCount() const;
    void clear();

private:
    struct LiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<TouchListener>> claimants;
    };
    template <typename L>
    std::vector<RefPtr<L>> activeListeners(bool needsUnpaused);
    bool isActive(const EventListener* l, bool needsUnpaused) const;
    void compact();
    Vec2 toWorld(const Vec2& pixel) const;
    static void onRefDestroyed(Ref* ref);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, LiveTouch> touches_;
    uint64_t serial_ = 1;
    uint64_t order_ = 0;
    int dispatching_ = 0;
    const ListenerGraph* graph_ = nullptr;
};

// Thread-safe queue of injected input, dispatched in step 2 in arrival order.
// Touch coordinates are top-left frame pixels.
class InputQueue {
public:
    static constexpr int kMaxTouches = 10;
    void touchesBegan(int n, const int* ids, const float* xs, const float* ys);
    void touchesMoved(int n, const int* ids, const float* xs, const float* ys);
    void touchesEnded(int n, const int* ids, const float* xs, const float* ys);
    void touchesCancelled(int n, const int* ids, const float* xs, const float* ys);
    void key(KeyCode code, bool pressed);
    void acceleration(double x, double y, double z, double timestamp);

    // Step 2. While a transition runs: cancels held touches once, drops events.
    void dispatch(EventDispatcher& dispatcher, bool inTransition);
    void clear();

private:
    enum class Kind { Began, Moved, Ended, Cancelled, Key, Accel };
    struct Item {
        Kind kind;
        int id = 0;
        float x = 0, y = 0;
        KeyCode code = KeyCode::None;
        bool pressed = false;
        Acceleration accel;
    };
    void pushTouches(Kind kind, int n, const int* ids, const float* xs, const float* ys);

    std::mutex mutex_;
    std::vector<Item> items_;
    bool cancelledForTransition_ = false;
};

}  // namespace engine
