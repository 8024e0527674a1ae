#pragma once

#include "engine/base/ref.hpp"
#include "engine/base/ref_ptr.hpp"

namespace engine {

class Node;

// Time comparisons of actions allow this much slack (seconds), so that a sum of float frame
// times such as 30 × (1/60) reaches a 0.5 s duration on frame 30 rather than on frame 31.
inline constexpr double kActionTimeEpsilon = 1e-5;

// Something that changes a node over time.
//
// Life of an action: startWithTarget(node) binds it to its target and records the starting
// values; step(dt) advances it by dt seconds; isDone() tells when it has finished; stop()
// unbinds it (getTarget() becomes null). The ActionManager does all of this for actions run
// with Node::runAction: it steps them once per frame and removes them when they are done.
//
// Stepping by hand: an owner may drive an action itself instead of running it on a node, for
// example a layer's start zoom:
//     m_zoom = ...create(...);
//     m_zoom->startWithTarget(this);            // not Node::runAction
//     ... every frame: m_zoom->step(dt); if (m_zoom->isDone()) { m_zoom->stop(); m_zoom = nullptr;
//     }
// The action manager never sees such an action, so pausing the node or stopping its actions
// does not affect it, and its owner must keep the target alive while it steps it.
//
// Timing is exact to the frame: an action of duration d has finished after the step that brings
// its time to d (within kActionTimeEpsilon), and the first step of an action covers the first
// dt of its time (an action started on frame k moves on frame k + 1).
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy with the same parameters, not started.
    virtual RefPtr<Action> clone() const = 0;

    // Binds to target and records its starting values. Calling it again restarts the action.
    virtual void startWithTarget(Node* target);
    // Unbinds from the target; a running child action is stopped too. Safe to call twice.
    virtual void stop();
    // Advances by dt seconds (dt >= 0).
    virtual void step(float dt) = 0;
    // Sets the state at progress t, 0 = start, 1 = end. Does nothing for actions without a
    // notion of progress.
    virtual void update(float t);
    virtual bool isDone() const = 0;

    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    ~Action() override;

    // Changes whenever the action is started or stopped. A composite action notes it before
    // stepping a child and returns at once when it changed, because then a callback of that
    // child has stopped or restarted the composite itself.
    unsigned getRunId() const { return m_runId; }

private:
    friend class ActionManager;

    Node* m_target = nullptr;  // not owned: the action manager or the stepping owner keeps it
    int m_tag = kInvalidTag;
    unsigned m_runId = 0;
    bool m_managed = false;  // held by an ActionManager right now
};

// An action with a known duration (seconds); only these go into sequences, spawns and repeats.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

    void startWithTarget(Node* target) override;
    void step(float dt) final;
    bool isDone() const override { return m_done; }

    // Advances by dt seconds and returns the part of dt that was left over when the action
    // finished during this call (0 while it is still running). Sequences and repeats hand that
    // rest to what follows, so that nothing is lost or delayed at a boundary.
    virtual double advance(double dt);

    // Seconds of its own time the action has gone through since it started.
    double getElapsed() const { return m_elapsed; }

protected:
    explicit FiniteTimeAction(float duration);

    void setDone(bool done) { m_done = done; }
    void addElapsed(double dt) { m_elapsed += dt; }
    // Progress 0..1 from the elapsed time; exactly 1 once the duration is reached.
    float progress() const;
    // Elapsed time beyond the duration, never negative.
    double overshoot() const;

    float m_duration = 0.0f;

private:
    double m_elapsed = 0.0;
    bool m_done = false;
};

// A finite action that interpolates over its duration: each step calls update(progress).
class ActionInterval : public FiniteTimeAction {
protected:
    using FiniteTimeAction::FiniteTimeAction;
};

// A finite action of no duration: its first step calls update(1) and it is done. The time of
// that step is left over entirely for what follows it.
class ActionInstant : public FiniteTimeAction {
protected:
    ActionInstant() : FiniteTimeAction(0.0f) {}
};

// Clones an action keeping its static type.
template <typename T>
RefPtr<T> cloneAction(const T& action)
{
    RefPtr<Action> copy = action.clone();
    return RefPtr<T>(static_cast<T*>(copy.get()));
}

}  // namespace engine
