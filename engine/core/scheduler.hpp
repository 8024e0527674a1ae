#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

// Calls per-frame updates and timed callbacks. The director owns one and calls update(dt)
// once per frame, after the action manager.
//
// Targets are opaque keys (usually a Node*) that group callbacks for pausing and removal; the
// scheduler never dereferences them except to call Node::update for update targets, and does
// not retain them: whoever schedules must unschedule before the target goes away (Node does so
// in cleanup() and in its destructor).
//
// Timing is exact to the frame: elapsed time is accumulated per callback and compared with a
// small slack (kTimeEpsilon), so with dt = 1/60 an interval of 0.5 s fires on frame 30, and a
// frame that covers several intervals fires the callback once for each. Time of a paused target
// does not run.
//
// Re-entrancy: a callback may schedule and unschedule anything, including itself, pause targets
// and destroy its target's node. Removed callbacks are never called again (but a running
// callback finishes). Callbacks added during a frame (from beginFrame(), or from update() alone
// when nobody called beginFrame) are first considered on the next update(), so their time starts
// with the next frame.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    static constexpr unsigned int kRepeatForever = UINT_MAX;
    // Seconds of slack when comparing accumulated time with an interval or delay.
    static constexpr double kTimeEpsilon = 1e-5;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls target->update(dt) every frame, before the timed callbacks; lower priority first,
    // equal priority in order of scheduling. paused applies when the target has no pause state
    // yet (see below). Scheduling again changes the priority.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);

    // callback(elapsed) every `interval` seconds (0 = every frame), `repeat` more times after
    // the first call (kRepeatForever = until unscheduled), the first call `delay` seconds after
    // scheduling (or `interval` seconds when delay is 0). elapsed is the frame time for
    // every-frame callbacks and the interval (or the delay) otherwise. (key, target) names the
    // callback: scheduling an existing one replaces its callback and timing.
    //
    // paused: the pause state a target takes when it has none yet; a target keeps its state
    // while it has anything scheduled, or after pauseTarget() / resumeTarget().
    void schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused,
                  const std::string& key);
    // Once, `delay` seconds after scheduling.
    void scheduleOnce(Callback callback, void* target, float delay, bool paused,
                      const std::string& key);

    void unschedule(const std::string& key, const void* target);
    // Every callback and the update of target; forgets its pause state.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    bool isScheduled(const std::string& key, const void* target) const;
    bool isUpdateScheduled(const Node* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Opens a frame: what is scheduled from now until update() returns (by actions, by queued
    // main-thread work) waits for the next frame. The director calls it first in every frame.
    void beginFrame();
    // Advances every unpaused callback by dt seconds and calls those that are due; closes the
    // frame.
    void update(float dt);

private:
    struct Timer;
    struct UpdateEntry;

    void notePauseState(const void* target, bool paused);
    // Fires t once with `elapsed`; false when t is no longer due to run on this frame.
    bool fire(Timer& t, float elapsed);
    void addTimer(std::unique_ptr<Timer> timer);
    void addUpdate(std::unique_ptr<UpdateEntry> entry);
    void mergePending();
    // Drops removed entries (outside a frame only).
    void compact();

    std::vector<std::unique_ptr<UpdateEntry>> m_updates;  // sorted by (priority, arrival)
    std::vector<std::unique_ptr<Timer>> m_timers;         // in order of scheduling
    std::vector<std::unique_ptr<UpdateEntry>> m_pendingUpdates;
    std::vector<std::unique_ptr<Timer>> m_pendingTimers;
    std::unordered_map<const void*, bool> m_pausedByTarget;  // target -> paused
    uint64_t m_nextArrival = 0;
    bool m_inFrame = false;
    bool m_needsCompact = false;
};

}  // namespace engine
