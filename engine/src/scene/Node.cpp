/*
 * Implements the scene tree: a node owns its children, converts points between its own, parent and
 * world space, passes enter and exit events down, and draws its subtree. Children stay sorted by z
 * and then by arrival, which drawing and the director's input order rely on. Actions, schedules
 * and input listeners live in the director's services, so the destructor removes the node's
 * entries there. Entering the running tree resumes a node's schedules and exiting pauses them;
 * cleanup is what drops them. Child lists are copied before callbacks run, because a callback may
 * add or remove children.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
uint64_t g_arrival = 0;
const std::string kUpdateKey = "__update";

bool zBefore(const Node* a, int z, uint64_t arrival);
}  // namespace

Node* Node::create() { return createNode<Node>(); }

Node::Node() = default;

Node::~Node() {
    ActionManager::forgetTarget(this);
    Director* d = Director::getInstance();
    if (d->scheduler()) d->scheduler()->unscheduleAll(this);
    if (d->events()) d->events()->removeFor(this);
    for (Node* child : children_) {
        // A child that someone else retains outlives this node, so its parent pointer must not
        // dangle.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (programStateRef_) programStateRef_->release();
}

// The reference is held on counted on behalf of state, so the two must belong together, and
// counted may not be null when state is a new one.
void Node::setProgramState(Ref* counted, ProgramState* state) {
    if (!state) {
        log("node: null program state ignored; the current program stays");
        return;
    }
    if (state == programState_) return;
    // Retained first, in case both states share one counted object.
    counted->retain();
    if (programStateRef_) programStateRef_->release();
    programState_ = state;
    programStateRef_ = counted;
}

// --- transform -------------------------------------------------------------------

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& a) { anchor_ = a; }
void Node::setContentSize(const Size& s) { size_ = s; }

AffineTransform Node::nodeToParentTransform() const {
    // Turning about y narrows the node and turning about x flattens it, by the cosine: 60 degrees
    // about y halves the width.
    float sx = scaleX_ * std::cos(degToRad(rotation3D_.y));
    float sy = scaleY_ * std::cos(degToRad(rotation3D_.x));
    if (rotation3D_.y == 0) sx = scaleX_;
    if (rotation3D_.x == 0) sy = scaleY_;
    Vec2 a = getAnchorPointInPoints();
    // The anchor moves to the origin first, so scale and rotation pivot on it, and it ends up at
    // position_. With the anchor at (10, 10), scale 2 and position (100, 50), the corner (0, 0)
    // goes to (-20, -20) and then to (80, 30).
    AffineTransform t = AffineTransform::translation(-a.x, -a.y);
    t = t.concat(AffineTransform::scale(sx, sy));
    if (rotation3D_.z != 0) t = t.concat(AffineTransform::rotation(rotation3D_.z));
    return t.concat(AffineTransform::translation(position_.x, position_.y));
}

AffineTransform Node::parentToNodeTransform(bool* degenerate) const {
    return nodeToParentTransform().invert(degenerate);
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Walks up to the root on each call; nothing is cached, so moving an ancestor needs no
    // invalidation.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform(bool* degenerate) const {
    return nodeToWorldTransform().invert(degenerate);
}

Vec2 Node::convertToWorldSpace(const Vec2& p) const { return nodeToWorldTransform().apply(p); }

// A transform that cannot be inverted, such as one with scale 0, gives a zero point and sets
// degenerate. The AR variant subtracts the anchor from that, so callers should test the flag, not
// the point.
Vec2 Node::convertToNodeSpace(const Vec2& p, bool* degenerate) const {
    bool bad = false;
    AffineTransform inv = worldToNodeTransform(&bad);
    if (degenerate) *degenerate = bad;
    return bad ? Vec2() : inv.apply(p);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& p, bool* degenerate) const {
    return convertToNodeSpace(p, degenerate) - getAnchorPointInPoints();
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, size_.width, size_.height));
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().apply(Rect(0, 0, size_.width, size_.height));
}

// --- visual ------------------------------------------------------------------------

uint8_t Node::displayedOpacity() const {
    // The parent's flag decides, and the walk up stops at the first parent that does not cascade.
    // Integer division rounds down: 128 under a parent at 128 gives 64.
    if (parent_ && parent_->cascadeOpacity_) {
        return static_cast<uint8_t>(opacity_ * parent_->displayedOpacity() / 255);
    }
    return opacity_;
}

Color3B Node::displayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->displayedColor();
        return Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                       static_cast<uint8_t>(color_.b * p.b / 255));
    }
    return color_;
}

// --- tree ----------------------------------------------------------------------------

namespace {
bool zBefore(const Node* a, int z, uint64_t) { return a->getLocalZOrder() <= z; }
}  // namespace

// The child must not be in the list already. With z values -1, 0, 0, 3, a new 0 goes in at index
// 3.
void Node::sortChildIn(Node* child) {
    // Stable by (z, arrival): goes after every child of the same or lower z.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const Node* c) { return !zBefore(c, child->z_, child->arrival_); });
    children_.insert(it, child);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        ENGINE_ASSERT(false, "addChild: child is null");
        return;
    }
    if (child->parent_) {
        ENGINE_ASSERT(false, "addChild: child already has a parent");
        return;
    }
    if (child == this) {
        ENGINE_ASSERT(false, "addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->z_ = z;
    // A tag of -1 means that the child keeps the one it has.
    if (tag != -1) child->tag_ = tag;
    child->arrival_ = ++g_arrival;
    child->parent_ = this;
    sortChildIn(child);
    // Runs once the child is linked, so its callbacks can already reach the parent and the scene.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, z, -1);
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    // A fresh arrival puts the node after its equals, so setting the same z again makes it the
    // last of them to be drawn.
    arrival_ = ++g_arrival;
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::find(v.begin(), v.end(), this));
        parent_->sortChildIn(this);
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Depth first: a child's whole subtree is searched before its next sibling, so a deep match can
// win over a later direct child.
Node* Node::findDescendantByName(const std::string& name) const {
    for (Node* c : children_) {
        if (c->name_ == name) return c;
        if (Node* d = c->findDescendantByName(name)) return d;
    }
    return nullptr;
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its own exit callbacks.
    child->retain();
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the actions and schedules stay, so that the child can be added again and
    // carry on.
    if (cleanup) child->cleanup();
    auto it = std::find(children_.begin(), children_.end(), child);
    // An exit callback may have removed the child already. Then it is not found, and the list's
    // reference is not released twice.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // A copy, because detachChild erases from children_ during the loop.
    std::vector<Node*> copy = children_;
    for (Node* c : copy)
        if (c->parent_ == this) detachChild(c, cleanup);
}

// Null when the topmost ancestor is not a Scene, as in a detached subtree.
Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- life ------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    paused_ = false;
    if (Scheduler* s = Director::getInstance()->scheduler()) s->resume(this);
    std::vector<Node*> copy = children_;
    for (Node* c : copy) {
        c->retain();
        // Skips a child that a callback removed, or that has already entered by being added again.
        if (c->parent_ == this && !c->running_) c->onEnter();
        c->release();
    }
}

void Node::onExit() {
    std::vector<Node*> copy = children_;
    for (Node* c : copy) {
        c->retain();
        if (c->parent_ == this && c->running_) c->onExit();
        c->release();
    }
    // Children exit first, the reverse of onEnter. The schedules are paused, not dropped, so
    // onEnter can resume them.
    running_ = false;
    if (Scheduler* s = Director::getInstance()->scheduler()) s->pause(this);
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> copy = children_;
    for (Node* c : copy) {
        c->retain();
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
        c->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> copy = children_;
    for (Node* c : copy) {
        c->retain();
        if (c->parent_ == this) c->onExitTransitionDidStart();
        c->release();
    }
}

// Applies to this node alone and is not passed on to the children.
void Node::pause() {
    paused_ = true;
    if (Scheduler* s = Director::getInstance()->scheduler()) s->pause(this);
}

void Node::resume() {
    paused_ = false;
    // Off stage, clearing the flag is enough: onEnter resumes the schedules later.
    if (running_) {
        if (Scheduler* s = Director::getInstance()->scheduler()) s->resume(this);
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> copy = children_;
    for (Node* c : copy) c->cleanup();
}

// --- actions ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (ActionManager* m = Director::getInstance()->actions()) m->addAction(action, this);
    return action;
}

void Node::stopAction(Action* action) {
    if (ActionManager* m = Director::getInstance()->actions()) m->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* m = Director::getInstance()->actions()) m->removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    if (ActionManager* m = Director::getInstance()->actions()) m->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    ActionManager* m = Director::getInstance()->actions();
    return m ? m->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::numberOfRunningActions() const {
    ActionManager* m = Director::getInstance()->actions();
    return m ? m->numberOfRunningActions(this) : 0;
}

// --- schedules -------------------------------------------------------------------------

void Node::schedule(Scheduler::Callback fn, const std::string& key, float interval, unsigned repeat, float delay) {
    Scheduler* s = Director::getInstance()->scheduler();
    if (!s) return;
    s->schedule(static_cast<Ref*>(this), key, std::move(fn), interval, repeat, delay, 0);
    // A node that is off stage or paused must not get calls yet; onEnter or resume lets them
    // through.
    if (!running_ || paused_) s->pause(this);
}

void Node::scheduleUpdate(int priority) {
    Scheduler* s = Director::getInstance()->scheduler();
    if (!s) return;
    // The lambda holds a plain this, which stays valid because the destructor unschedules
    // everything for the node.
    s->schedule(static_cast<Ref*>(this), kUpdateKey, [this](float dt) { update(dt); }, 0,
                Scheduler::kRepeatForever, 0, priority);
    if (!running_ || paused_) s->pause(this);
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

void Node::scheduleOnce(Scheduler::Callback fn, float delay, const std::string& key) {
    schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* s = Director::getInstance()->scheduler()) s->unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* s = Director::getInstance()->scheduler()) s->unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
    Scheduler* s = Director::getInstance()->scheduler();
    return s && s->isScheduled(this, key);
}

// --- drawing -----------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    // Hides the whole subtree, not just this node.
    if (!visible_) return;
    AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    std::size_t i = 0;
    // Negative z draws beneath the node and the rest on top, in list order. The split works
    // because children_ is sorted.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

void Node::visit() {
    // Ancestors are not visited here, so their transforms are gathered first and the subtree lands
    // where it would in a full pass.
    AffineTransform parentWorld = parent_ ? parent_->nodeToWorldTransform() : AffineTransform::identity();
    visit(Director::getInstance()->renderer(), parentWorld);
}

}  // namespace engine
