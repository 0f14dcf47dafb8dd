#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {
class Action;
class ActionTarget;
class Node;
class Ref;

// Steps every running action in start order (one global sequence across targets).
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, ActionTarget* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    // First unfinished action with the tag, paused or waiting included.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActions(const Node* target) const;
    std::size_t totalActions() const;

    void setFrame(uint64_t frame) { frame_ = frame; }
    void update(float dt);
    void clear();
    // A node being destroyed leaves every manager.
    static void forgetTarget(const Node* node);

private:
    struct Entry {
        RefPtr<Action> action;
        ActionTarget* target;
        const Node* node;  // the key in byTarget_
        uint64_t seq;
        uint64_t frame;
        bool dead = false;
    };
    void kill(Entry* e);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::map<const Node*, std::vector<Entry*>> byTarget_;
    uint64_t seq_ = 0;
    uint64_t frame_ = 0;
    bool updating_ = false;
};

}  // namespace engine
