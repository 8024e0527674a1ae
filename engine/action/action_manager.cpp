/*
 * Steps the actions of unpaused targets and lets callbacks add or remove actions without upsetting
 * the loops that walk the lists. Each target has one Entry, looked up through m_byTarget and
 * visited in order through m_entries. Removal only empties a slot and parks the reference in
 * m_retired; flush(), run before and after the stepping in update(), closes the gaps, drops
 * targets left without actions and releases what was parked. During the stepping the lists can
 * therefore grow, but nothing in them shifts.
 */
#include "engine/action/action_manager.hpp"

#include <algorithm>
#include <utility>

#include "engine/action/action.hpp"
#include "engine/base/assert.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// Allocated on its own, so the pointers in m_byTarget and those held by running loops stay valid
// when m_entries reallocates.
struct ActionManager::Entry {
    RefPtr<Node> target;
    // Null slots are actions removed during an update; flush() closes the gaps.
    std::vector<RefPtr<Action>> actions;
    bool paused = false;
    bool hasGaps = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    // Unbind everything first, then let go, so that destructors which call back in (a node's
    // cleanup, an action's captured objects) find a consistent, empty manager.
    std::vector<std::unique_ptr<Entry>> entries = std::move(m_entries);
    m_entries.clear();
    m_byTarget.clear();
    for (auto& entry : entries) {
        for (auto& action : entry->actions) {
            if (action) {
                action->m_managed = false;
                action->stop();
            }
        }
    }
    std::vector<RefPtr<Action>> retired = std::move(m_retired);
    entries.clear();
    retired.clear();
}

ActionManager::Entry* ActionManager::find(const Node* target) const
{
    const auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

// The paused argument counts only when an entry is created. A target whose last action was removed
// but not yet flushed still has its entry, and so keeps its old pause state.
void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused)
{
    ENGINE_ASSERT(action, "addAction of no action");
    ENGINE_ASSERT(target != nullptr, "addAction without a target");
    ENGINE_ASSERT(!action->m_managed, "the action is already running; run a clone instead");
    Entry* entry = find(target);
    if (entry == nullptr) {
        auto created = std::make_unique<Entry>();
        created->target = RefPtr<Node>(target);
        created->paused = paused;
        entry = created.get();
        m_byTarget.emplace(target, entry);
        m_entries.push_back(std::move(created));
    }
    Action* added = action.get();
    entry->actions.push_back(std::move(action));
    // Listed and marked before it starts, so code called from startWithTarget() can already find
    // or remove it. The list, or m_retired after a removal, keeps it alive for the raw pointer.
    added->m_managed = true;
    added->startWithTarget(target);
}

// The slot must hold an action. It is emptied rather than erased because callers and update() walk
// by index: retiring index 1 of [a, b, c] leaves [a, null, c]. The flag is cleared and the
// reference parked before stop(), so a nested removeAction() for the same action returns early and
// the action outlives its own step.
void ActionManager::retire(Entry& entry, size_t index)
{
    RefPtr<Action> action = std::move(entry.actions[index]);
    entry.actions[index] = nullptr;
    entry.hasGaps = true;
    action->m_managed = false;
    m_retired.push_back(action);
    action->stop();
}

void ActionManager::removeAction(Action* action)
{
    if (action == nullptr || !action->m_managed) {
        return;
    }
    // Searches each entry instead of asking the action for its target, because getTarget() is null
    // once stop() has been called on it directly.
    for (auto& entry : m_entries) {
        auto& actions = entry->actions;
        const auto it =
            std::find_if(actions.begin(), actions.end(),
                         [action](const RefPtr<Action>& a) { return a.get() == action; });
        if (it != actions.end()) {
            retire(*entry, size_t(it - actions.begin()));
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    ENGINE_ASSERT(tag != Action::kInvalidTag, "remove by the invalid tag");
    Entry* entry = find(target);
    if (entry == nullptr) {
        return;
    }
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            retire(*entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    ENGINE_ASSERT(tag != Action::kInvalidTag, "remove by the invalid tag");
    Entry* entry = find(target);
    if (entry == nullptr) {
        return;
    }
    // Indexes, not iterators: a stop() may add actions to this target.
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            retire(*entry, i);
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Entry* entry = find(target);
    if (entry == nullptr) {
        return;
    }
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i]) {
            retire(*entry, i);
        }
    }
}

void ActionManager::removeAllActions()
{
    // Both sizes are read again on each pass, so actions that a stop() adds to the current or a
    // later entry are removed too; those added to an entry already passed stay.
    for (size_t e = 0; e < m_entries.size(); ++e) {
        Entry& entry = *m_entries[e];
        for (size_t i = 0; i < entry.actions.size(); ++i) {
            if (entry.actions[i]) {
                retire(entry, i);
            }
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    ENGINE_ASSERT(tag != Action::kInvalidTag, "lookup by the invalid tag");
    const Entry* entry = find(target);
    if (entry == nullptr) {
        return nullptr;
    }
    for (const auto& action : entry->actions) {
        if (action && action->getTag() == tag) {
            return action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Entry* entry = find(target);
    if (entry == nullptr) {
        return 0;
    }
    // Emptied slots remain until the next flush, so the plain vector size could count too many.
    return size_t(std::count_if(entry->actions.begin(), entry->actions.end(),
                                [](const RefPtr<Action>& a) { return a != nullptr; }));
}

// Does nothing for a target without an entry; the pause state is then set by the paused argument
// of its first addAction().
void ActionManager::pauseTarget(Node* target)
{
    if (Entry* entry = find(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Entry* entry = find(target)) {
        entry->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const Entry* entry = find(target);
    return entry != nullptr && entry->paused;
}

void ActionManager::update(float dt)
{
    ENGINE_ASSERT(!m_updating, "ActionManager::update called from inside an action");
    flush();
    m_updating = true;
    // Entries and actions added during this update are not stepped until the next one.
    const size_t entryCount = m_entries.size();
    for (size_t e = 0; e < entryCount; ++e) {
        // Taken as a plain pointer because a callback may add a target and reallocate m_entries.
        // Entries themselves are dropped only in flush(), which returns at once while m_updating
        // is set.
        Entry* entry = m_entries[e].get();
        const size_t actionCount = entry->actions.size();
        // The pause flag is tested before each action, so a callback that pauses its own target
        // also holds back the rest: if action 0 of 3 does so, actions 1 and 2 wait.
        for (size_t i = 0; i < actionCount && !entry->paused; ++i) {
            RefPtr<Action> action = entry->actions[i];  // alive while it runs its callbacks
            if (!action) {
                continue;
            }
            action->step(dt);
            // Its own callbacks may have removed it (then the slot is empty or holds nothing
            // of it any more) — then it is not ours to finish.
            if (entry->actions[i].get() == action.get() && action->isDone()) {
                retire(*entry, i);
            }
        }
    }
    m_updating = false;
    flush();
}

void ActionManager::flush()
{
    if (m_updating) {
        return;
    }
    std::vector<RefPtr<Node>> released;
    for (auto& entry : m_entries) {
        if (entry->hasGaps) {
            auto& actions = entry->actions;
            actions.erase(std::remove_if(actions.begin(), actions.end(),
                                         [](const RefPtr<Action>& a) { return !a; }),
                          actions.end());
            entry->hasGaps = false;
        }
    }
    std::vector<std::unique_ptr<Entry>> kept;
    kept.reserve(m_entries.size());
    for (auto& entry : m_entries) {
        if (entry->actions.empty()) {
            // Erased first, since the key is the very pointer that the next line moves out of the
            // entry.
            m_byTarget.erase(entry->target.get());
            released.push_back(std::move(entry->target));
        } else {
            kept.push_back(std::move(entry));
        }
    }
    m_entries = std::move(kept);
    // Released last: a destructor reached from here may call back into the manager.
    std::vector<RefPtr<Action>> retired = std::move(m_retired);
    // Actions retired by the destructors below go into this emptied member, not into the vector
    // being destroyed, and wait there for the next flush.
    m_retired.clear();
    retired.clear();
    released.clear();
}

}  // namespace engine
