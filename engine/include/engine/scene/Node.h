/*
 * Holds the scene tree: each node keeps its own transform, look, order and tag next to a link to
 * its parent and a list of its children. Drawing starts at visit, which hands the parent's world
 * transform down the subtree and calls draw for what a node kind shows itself. Actions reach a
 * node through the privately inherited ActionTarget, whose overrides lead back to the ordinary
 * getters and setters. Whether actions run depends on the running and paused flags together. Node
 * kinds are built by createNode, which constructs, then initialises, then autoreleases.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionTarget.h"
#include "engine/base/Ref.h"
#include "engine/math/Math.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
class Action;
class Renderer;
class ProgramState;
class Scene;

// Scene-graph node: transform, visual properties, children, actions and schedules.
class Node : public Ref, private ActionTarget {
public:
    static Node* create();
    ~Node() override;
    // Copying is barred because children_ and parent_ are plain pointers: a copy would list
    // children whose parent_ still names the source node.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Runs after construction, so the override of the most derived class is reached, which a
    // virtual call from the Node constructor could not do. Returning false makes createNode
    // discard the object.
    virtual bool init() { return true; }

    // --- transform ---
    virtual void setPosition(const Vec2& p);
    // This form and the two below end in the virtual Vec2 overload, so a kind that reacts to
    // movement overrides that one alone. Such an override hides this two-float form in the derived
    // class unless a using declaration brings it back.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // The anchor is a fraction of the content size: anchor (0.5, 0.25) on a 200 by 100 node gives
    // the point (100, 25).
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return size_; }
    // Both axes go through their virtual setters, x first, so an override of setScaleX still sees
    // the old y scale when it runs.
    void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    // Reports the x axis only: after setScale(2, 3) it returns 2.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float r) { rotation3D_.z = r; }
    float getRotation() const { return rotation3D_.z; }
    // Replaces all three angles, including the z that setRotation writes. After setRotation(90),
    // passing (0, 45, 0) leaves getRotation at 0.
    void setRotation3D(const Vec3& r) { rotation3D_ = r; }
    const Vec3& getRotation3D() const { return rotation3D_; }

    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform(bool* degenerate = nullptr) const;
    // Up to the root of the tree (the running scene's space: design points).
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform(bool* degenerate = nullptr) const;
    Vec2 convertToWorldSpace(const Vec2& p) const;
    Vec2 convertToNodeSpace(const Vec2& p, bool* degenerate = nullptr) const;
    Vec2 convertToWorldSpaceAR(const Vec2& p) const;
    Vec2 convertToNodeSpaceAR(const Vec2& p, bool* degenerate = nullptr) const;
    Rect boundingBox() const;
    Rect worldBoundingBox() const;

    // --- visual properties ---
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    // The node's own value, as last set. Setting it stores one byte and touches no child;
    // displayedOpacity works out the shown value when asked, as no field caches it.
    uint8_t getOpacity() const { return opacity_; }
    uint8_t displayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    Color3B displayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // The render module's drawing state. A null state is ignored (logged): a program that
    // failed to build keeps the node drawing with its old one. A template so this header needs
    // no render header: the state converts to its counted base where the call is made.
    ProgramState* programState() const { return programState_; }
    template <typename State>
    void setProgramState(State* state) {
        // The cast compiles only where State is a complete type. It is made here because
        // ProgramState is just declared in this header, so its Ref base could not be reached from
        // a ProgramState pointer later. Both pointers therefore travel together to the private
        // overload.
        setProgramState(static_cast<Ref*>(state), state);
    }

    // --- tree ---
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    // Only the address is stored, so the caller must keep what it points to alive for as long as
    // it may be read back.
    void setUserData(void* p) { userData_ = p; }
    void* getUserData() const { return userData_; }

    // Leaving out z and tag passes 0 and -1, not the values the child already holds.
    virtual void addChild(Node* child, int z = 0, int tag = -1);
    virtual void addChild(Node* child, int z, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first, pre-order.
    Node* findDescendantByName(const std::string& name) const;
    // A reference to the live list, not a copy. Adding or removing children while looping over it
    // can invalidate the iterators, so loop over a copy if the body may change the tree.
    const std::vector<Node*>& children() const { return children_; }
    std::size_t childrenCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    Node* getParent() const { return parent_; }
    void removeFromParent(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    // The scene at the root of this node's tree, or null.
    Scene* scene() const;

    // --- life ---
    virtual void onEnter();
    virtual void onExit();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    bool isRunning() const { return running_; }
    // This node only: actions, schedules, touch and accelerometer listeners.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Stops every action and schedule of the subtree.
    virtual void cleanup();

    // --- actions ---
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // --- schedules ---
    virtual void update(float dt) { (void)dt; }
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void schedule(Scheduler::Callback fn, const std::string& key, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    // The callback comes before the delay and the key here, while Scheduler::scheduleOnce takes
    // the key first.
    void scheduleOnce(Scheduler::Callback fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- drawing ---
    // Draws the subtree into the current target: children with z < 0, self, the rest.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    // Draws into the current target at the node's current world transform.
    void visit();

    Node();

protected:
    // Engine node kinds draw themselves here; the base draws nothing.
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
        (void)renderer;
        (void)nodeToWorld;
    }
    void sortChildIn(Node* child);
    void detachChild(Node* child, bool cleanup);

    // Subclasses can write these fields directly, but that skips the virtual setters and whatever
    // an override does in them.
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    Vec3 rotation3D_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    Color3B color_;
    bool cascadeColor_ = false;
    int z_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool running_ = false;
    bool paused_ = false;

private:
    // What actions read and write (ActionTarget).
    Node* actionNode() override { return this; }
    // ActionTarget is a private base, so outside code cannot convert it back to a Node; this gives
    // the holder of a target the counted object behind it.
    Ref* actionRef() override { return this; }
    // Both conditions must hold: a node outside a running tree has no live actions even when
    // unpaused, and pausing stops them while it keeps running.
    bool actionsLive() const override { return running_ && !paused_; }
    Vec2 actionPosition() const override { return getPosition(); }
    // Goes through the virtual setter, so an override reacts to an action's moves just as to
    // direct calls. The scale, opacity and visibility setters below do the same.
    void setActionPosition(const Vec2& p) override { setPosition(p); }
    float actionScaleX() const override { return getScaleX(); }
    float actionScaleY() const override { return getScaleY(); }
    void setActionScale(float sx, float sy) override {
        setScaleX(sx);
        setScaleY(sy);
    }
    float actionRotation() const override { return getRotation(); }
    // Changes z alone, while setActionRotation3D overwrites x, y and z. Two actions using one each
    // on the same node would overwrite each other's z.
    void setActionRotation(float degrees) override { setRotation(degrees); }
    Vec3 actionRotation3D() const override { return getRotation3D(); }
    void setActionRotation3D(const Vec3& r) override { setRotation3D(r); }
    uint8_t actionOpacity() const override { return getOpacity(); }
    void setActionOpacity(uint8_t o) override { setOpacity(o); }
    bool actionVisible() const override { return isVisible(); }
    void setActionVisible(bool v) override { setVisible(v); }
    void actionRemoveFromParent(bool cleanup) override { removeFromParent(cleanup); }

    void setProgramState(Ref* counted, ProgramState* state);

protected:
    ProgramState* programState_ = nullptr;
    // Must change together with programState_, since both name the same object and counting goes
    // through this one.
    Ref* programStateRef_ = nullptr;  // programState_ as counted
};

// create-then-init for node kinds: null when init fails.
template <typename T, typename... Args>
T* createNode(Args&&... args) {
    // The arguments reach only the constructor; init takes none, so whatever it needs must be
    // stored in the object first.
    T* n = new T(std::forward<Args>(args)...);
    if (!n->init()) {
        n->release();
        return nullptr;
    }
    // The caller gets no reference of its own: retain the node or add it to a tree before the pool
    // drains at the end of the frame.
    n->autorelease();
    return n;
}

}  // namespace engine
