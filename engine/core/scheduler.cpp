/*
 * Runs node updates and keyed, timed callbacks, holding both as heap-allocated entries in vectors.
 * From beginFrame() until update() closes the frame, the main lists keep their size: additions go
 * to the pending lists and removals just clear an alive flag. Closing the frame merges the pending
 * entries and then compacts away the dead ones; outside a frame, both take effect at once. Pause
 * state sits in a separate map keyed by target, so one flag covers a target's update and its
 * timers alike.
 */
#include "engine/core/scheduler.hpp"

#include <algorithm>
#include <utility>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/node.hpp"

namespace engine {

struct Scheduler::Timer {
    Callback callback;
    void* target = nullptr;
    std::string key;
    double interval = 0.0;  // seconds; 0 = every frame
    double delay = 0.0;     // seconds before the first call; 0 = one interval
    // Calls still to come after the first one: 2 means three calls in all.
    unsigned int repeat = 0;
    unsigned int calls = 0;
    double elapsed = 0.0;  // seconds since the last call (or since scheduling)
    // True until the first call of a timer with a delay; elapsed is then measured against delay
    // instead of interval.
    bool inDelay = false;
    bool alive = true;
};

struct Scheduler::UpdateEntry {
    Node* target = nullptr;
    int priority = 0;
    // Breaks ties between equal priorities, and keeps the order of scheduling when an entry passes
    // through the pending list.
    uint64_t arrival = 0;
    bool alive = true;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler()
{
    // Callbacks may own objects whose destructors call back into this scheduler; detach the
    // lists first so those calls see an empty scheduler.
    auto timers = std::move(m_timers);
    auto pendingTimers = std::move(m_pendingTimers);
    m_timers.clear();
    m_pendingTimers.clear();
    // Update entries hold just a raw node pointer, so dropping them runs no callback destructor
    // and they need no detaching.
    m_updates.clear();
    m_pendingUpdates.clear();
    for (auto& t : timers) {
        t->alive = false;
    }
    for (auto& t : pendingTimers) {
        t->alive = false;
    }
}

void Scheduler::notePauseState(const void* target, bool paused)
{
    // try_emplace leaves an existing state alone: scheduling with paused = false on a paused
    // target does not resume it.
    m_pausedByTarget.try_emplace(target, paused);
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused)
{
    if (target == nullptr) {
        return;
    }
    // Keeps at most one live update per target. The replacement gets a new arrival number, so it
    // goes behind others of the same priority.
    unscheduleUpdate(target);
    notePauseState(target, paused);
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->arrival = m_nextArrival++;
    addUpdate(std::move(entry));
}

void Scheduler::unscheduleUpdate(Node* target)
{
    for (auto* list : {&m_updates, &m_pendingUpdates}) {
        for (auto& e : *list) {
            if (e->alive && e->target == target) {
                e->alive = false;
                m_needsCompact = true;
            }
        }
    }
    compact();
}

void Scheduler::addUpdate(std::unique_ptr<UpdateEntry> entry)
{
    // Inserting into the sorted list now would shift the entries update() is indexing.
    if (m_inFrame) {
        m_pendingUpdates.push_back(std::move(entry));
        return;
    }
    auto at = std::upper_bound(
        m_updates.begin(), m_updates.end(), entry, [](const auto& a, const auto& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->arrival < b->arrival;
        });
    m_updates.insert(at, std::move(entry));
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    // Returns before the unschedule below, so an empty callback leaves a timer already registered
    // under this key running.
    if (!callback) {
        return;
    }
    unschedule(key, target);
    notePauseState(target, paused);
    auto t = std::make_unique<Timer>();
    t->callback = std::move(callback);
    t->target = target;
    t->key = key;
    // A negative interval or delay counts as 0.
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeat = repeat;
    t->inDelay = t->delay > 0.0;
    addTimer(std::move(t));
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

// With interval 0 and repeat 0 the first call is also the last. A delay of 0 skips the delay
// phase, so the call comes on the first update that considers the timer.
void Scheduler::scheduleOnce(Callback callback, void* target, float delay, bool paused,
                             const std::string& key)
{
    schedule(std::move(callback), target, 0.0f, 0, delay, paused, key);
}

void Scheduler::addTimer(std::unique_ptr<Timer> timer)
{
    (m_inFrame ? m_pendingTimers : m_timers).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        for (auto& t : *list) {
            if (t->alive && t->target == target && t->key == key) {
                t->alive = false;
                m_needsCompact = true;
            }
        }
    }
    compact();
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        for (auto& t : *list) {
            if (t->alive && t->target == target) {
                t->alive = false;
                m_needsCompact = true;
            }
        }
    }
    for (auto* list : {&m_updates, &m_pendingUpdates}) {
        for (auto& e : *list) {
            if (e->alive && e->target == target) {
                e->alive = false;
                m_needsCompact = true;
            }
        }
    }
    // With the state gone, the paused argument of the next schedule call for this target applies
    // again.
    m_pausedByTarget.erase(target);
    compact();
}

void Scheduler::unscheduleAll()
{
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        for (auto& t : *list) {
            t->alive = false;
        }
    }
    for (auto* list : {&m_updates, &m_pendingUpdates}) {
        for (auto& e : *list) {
            e->alive = false;
        }
    }
    m_pausedByTarget.clear();
    m_needsCompact = true;
    compact();
}

// Pending timers count as scheduled. A timer making its last call does not, since fire() marks it
// dead beforehand.
bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    for (const auto* list : {&m_timers, &m_pendingTimers}) {
        for (const auto& t : *list) {
            if (t->alive && t->target == target && t->key == key) {
                return true;
            }
        }
    }
    return false;
}

bool Scheduler::isUpdateScheduled(const Node* target) const
{
    for (const auto* list : {&m_updates, &m_pendingUpdates}) {
        for (const auto& e : *list) {
            if (e->alive && e->target == target) {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::pauseTarget(void* target)
{
    // Creates a state even for a target with nothing scheduled, so it can be paused ahead of its
    // first callback.
    m_pausedByTarget[target] = true;
}

void Scheduler::resumeTarget(void* target)
{
    // Stores false rather than erasing the entry, so a later schedule call with paused = true does
    // not pause the target again.
    m_pausedByTarget[target] = false;
}

bool Scheduler::isTargetPaused(const void* target) const
{
    auto it = m_pausedByTarget.find(target);
    return it != m_pausedByTarget.end() && it->second;
}

// Must be followed by update(), which alone clears the flag; until then new entries stay pending
// and dead ones are not freed.
void Scheduler::beginFrame()
{
    m_inFrame = true;
}

bool Scheduler::fire(Timer& t, float elapsed)
{
    ++t.calls;
    // With repeat = 2, calls reaches 3 on the third call, and 3 > 2 makes it the last.
    if (t.repeat != kRepeatForever && t.calls > t.repeat) {
        // The last call: gone before it runs, so rescheduling the same key from inside works.
        t.alive = false;
        m_needsCompact = true;
    }
    t.callback(elapsed);
    // Checked after the callback, which may have unscheduled this timer or paused its target.
    return t.alive && !isTargetPaused(t.target);
}

void Scheduler::update(float dt)
{
    m_inFrame = true;

    // Entries are only marked during the frame, never erased, and new ones wait in the pending
    // lists, so indices and references stay valid through any callback.
    for (size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry& e = *m_updates[i];
        if (!e.alive || isTargetPaused(e.target)) {
            continue;
        }
        RefPtr<Node> keep(e.target);  // the update may remove its node from the tree
        e.target->update(dt);
    }

    for (size_t i = 0; i < m_timers.size(); ++i) {
        Timer& t = *m_timers[i];
        if (!t.alive || isTargetPaused(t.target)) {
            continue;
        }
        t.elapsed += dt;
        if (t.inDelay) {
            if (t.elapsed + kTimeEpsilon < t.delay) {
                continue;
            }
            // Keeps the overshoot for the first interval: delay 0.3, interval 0.2 and a frame of
            // 0.5 leave 0.2, so the loop below fires once more in the same frame.
            t.elapsed -= t.delay;
            t.inDelay = false;
            if (!fire(t, static_cast<float>(t.delay)) || t.interval <= 0.0) {
                // An every-frame callback after its delay runs again from the next frame.
                t.elapsed = 0.0;
                continue;
            }
        } else if (t.interval <= 0.0) {
            t.elapsed = 0.0;
            fire(t, dt);
            continue;
        }
        // Subtracting the interval instead of resetting to zero keeps the average rate: at
        // interval 0.1 and dt 0.25, the first frame fires twice and leaves 0.05, the second
        // reaches 0.3 and fires three times. The slack can leave elapsed slightly below zero,
        // which the next interval makes up.
        while (t.elapsed + kTimeEpsilon >= t.interval) {
            t.elapsed -= t.interval;
            if (!fire(t, static_cast<float>(t.interval))) {
                break;
            }
        }
    }

    // Cleared before the merge, because addUpdate() would otherwise put the entries back in the
    // pending list and compact() would return early.
    m_inFrame = false;
    mergePending();
    compact();
}

void Scheduler::mergePending()
{
    auto timers = std::move(m_pendingTimers);
    m_pendingTimers.clear();
    for (auto& t : timers) {
        if (t->alive) {
            m_timers.push_back(std::move(t));
        } else {
            m_needsCompact = true;
            m_timers.push_back(std::move(t));  // compact() destroys it safely
        }
    }
    auto updates = std::move(m_pendingUpdates);
    m_pendingUpdates.clear();
    for (auto& e : updates) {
        if (e->alive) {
            // Goes through addUpdate() to land at its sorted place, whereas timers are simply
            // appended.
            addUpdate(std::move(e));
        }
    }
}

void Scheduler::compact()
{
    if (m_inFrame || !m_needsCompact) {
        return;
    }
    // Reset before anything is destroyed, so that a removal made by a destructor below can set it
    // again and run its own compact().
    m_needsCompact = false;
    std::erase_if(m_updates, [](const auto& e) { return !e->alive; });
    // Destroying a callback can release the last reference to a node, whose destructor
    // unschedules through this scheduler: take the dead timers out first, destroy them after.
    std::vector<std::unique_ptr<Timer>> dead;
    // The stable partition keeps live timers in scheduling order, which is the order update()
    // fires them in.
    auto firstDead = std::stable_partition(m_timers.begin(), m_timers.end(),
                                           [](const auto& t) { return t->alive; });
    std::move(firstDead, m_timers.end(), std::back_inserter(dead));
    m_timers.erase(firstDead, m_timers.end());
    dead.clear();
}

}  // namespace engine
