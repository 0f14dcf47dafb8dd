/*
 * Keeps the running actions of nodes and steps them on each update. addAction files an entry in
 * two places: entries_ owns it and sets the stepping order, while byTarget_ finds it by node.
 * Removal goes through kill, which unlinks the entry from its node, marks it dead and stops the
 * action. compact then frees it, at once or, during a pass, when the pass ends. A set of live
 * managers lets forgetTarget drop a node's actions from all of them.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <set>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
// Built on first use, so a manager constructed during static initialisation still finds the set
// ready.
std::set<ActionManager*>& liveManagers() {
    static std::set<ActionManager*> all;
    return all;
}

// Nodes held by value are never retained; heap nodes are kept alive across their callbacks.
struct Hold {
    explicit Hold(Ref* r) : ref(r && r->isHeapOwned() ? r : nullptr) {
        if (ref) ref->retain();
    }
    ~Hold() {
        if (ref) ref->release();
    }
    Ref* ref;
};
}  // namespace

ActionManager::ActionManager() { liveManagers().insert(this); }

ActionManager::~ActionManager() {
    clear();
    liveManagers().erase(this);
}

void ActionManager::forgetTarget(const Node* node) {
    for (ActionManager* m : liveManagers()) m->removeAllActionsFromTarget(node);
}

void ActionManager::addAction(Action* action, ActionTarget* target) {
    if (!action || !target) {
        ENGINE_ASSERT(false, "runAction needs an action and a target");
        return;
    }
    if (action->target() && action->isStarted()) {
        ENGINE_ASSERT(false, "an action runs once, on one target");
        return;
    }
    auto e = std::make_unique<Entry>();
    e->action = action;
    e->target = target;
    e->node = target->actionNode();
    e->seq = ++seq_;
    e->frame = frame_;
    action->setTarget(target);
    byTarget_[e->node].push_back(e.get());
    entries_.push_back(std::move(e));
}

// The entry is unlinked before stop runs, so a lookup by node from inside that call no longer
// finds the action. Outside a pass compact frees the entry before this returns, so callers must
// not touch e afterwards.
void ActionManager::kill(Entry* e) {
    if (e->dead) return;
    e->dead = true;
    auto it = byTarget_.find(e->node);
    if (it != byTarget_.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), e), v.end());
        if (v.empty()) byTarget_.erase(it);
    }
    e->action->stop();
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : entries_)
        if (!e->dead && e->action.get() == action) {
            kill(e.get());
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::vector<Entry*> victims = it->second;
    for (Entry* e : victims) kill(e);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (Entry* e : it->second)
        if (e->action->getTag() == tag) {
            // kill changes the vector being walked and may erase it from the map, so the loop has
            // to end here.
            kill(e);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (Entry* e : it->second)
        if (e->action->getTag() == tag) return e->action.get();
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? 0 : it->second.size();
}

std::size_t ActionManager::totalActions() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (!e->dead) ++n;
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Entries appended during the pass carry this frame's stamp and wait for the next.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Fetched by index because a step can append entries and move the vector's storage; the
        // Entry itself stays put behind its unique_ptr.
        Entry* e = entries_[i].get();
        if (e->dead || e->frame >= frame_) continue;
        ActionTarget* target = e->target;
        if (!target->actionsLive()) continue;
        Hold holdTarget(target->actionRef());
        RefPtr<Action> action = e->action;
        float leftover = 0;
        bool done = action->step(dt, &leftover);
        // The step may have removed this very action, in which case kill has already run.
        if (done && !e->dead) kill(e);
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                   entries_.end());
}

void ActionManager::clear() {
    std::vector<Entry*> all;
    for (auto& e : entries_)
        if (!e->dead) all.push_back(e.get());
    bool wasUpdating = updating_;
    // With the flag set, kill leaves compact for later, so the pointers in all stay valid until
    // the last action is stopped.
    updating_ = true;
    for (Entry* e : all) kill(e);
    updating_ = wasUpdating;
    if (!updating_) compact();
    byTarget_.clear();
}

}  // namespace engine
