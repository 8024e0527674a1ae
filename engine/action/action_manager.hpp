#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.hpp"

namespace engine {

class Action;
class Node;

// Runs the actions of every node: steps each once per frame, in the order they were added, and
// removes an action when it is done. The director owns one and calls update(dt) every frame.
//
// Ownership: the manager retains every action it runs and every target that has actions, so a
// node with running actions stays alive even after it has left the tree. A target is let go at
// the first update after its last action ended or was removed.
//
// Re-entrancy: an action's callback may add or remove actions (its own, its target's, any
// node's), pause targets, or remove nodes from the tree with cleanup. Removed actions are
// stopped at once and never stepped again; actions added during update() are first stepped on
// the next update().
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts action on target. paused: whether a target seen for the first time starts paused
    // (a node that is not in a running scene); a target already known keeps its pause state.
    void addAction(RefPtr<Action> action, Node* target, bool paused);

    void removeAction(Action* action);
    // Removes the first action with that tag (in the order of adding), if any.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    // The first action with that tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    // A paused target keeps its actions but they are not stepped.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target by dt seconds.
    void update(float dt);

private:
    struct Entry;

    Entry* find(const Node* target) const;
    // Takes an action out of its entry, stops it, and keeps it until the next flush.
    void retire(Entry& entry, size_t index);
    // Drops removed actions and targets without actions (outside of update only).
    void flush();

    std::vector<std::unique_ptr<Entry>> m_entries;  // in order of first action
    std::unordered_map<const Node*, Entry*> m_byTarget;
    std::vector<RefPtr<Action>> m_retired;  // removed, released at the next flush
    bool m_updating = false;
};

}  // namespace engine
