#pragma once

#include <concepts>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/action/action.hpp"

namespace engine {

using FiniteTimeActions = std::vector<RefPtr<FiniteTimeAction>>;

// Any mix of RefPtr<SomeAction> and SomeAction* of finite actions.
template <typename... A>
concept FiniteTimeActionArgs = (std::constructible_from<RefPtr<FiniteTimeAction>, A> && ...);

// Runs its actions one after the other; duration = the sum of theirs. Each action is started
// when the sequence reaches it (so a MoveTo starts from where the previous one ended), and the
// time left over when one finishes goes to the next on the same frame: an instant action is run
// on the frame the sequence reaches it.
class Sequence : public ActionInterval {
public:
    template <typename... A>
    requires FiniteTimeActionArgs<A...>
    [[nodiscard]] static RefPtr<Sequence> create(A&&... actions)
    {
        return create(FiniteTimeActions{RefPtr<FiniteTimeAction>(std::forward<A>(actions))...});
    }
    [[nodiscard]] static RefPtr<Sequence> create(FiniteTimeActions actions);

    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    // Moves forward to progress t (driven by an ease); never moves back.
    void update(float t) override;

    size_t getActionCount() const { return m_actions.size(); }

private:
    explicit Sequence(FiniteTimeActions actions);

    FiniteTimeActions m_actions;
    size_t m_current = 0;
    bool m_currentStarted = false;
};

// Runs its actions together; duration = the longest of theirs. Shorter ones finish, and hold
// their end state, while the others go on.
class Spawn : public ActionInterval {
public:
    template <typename... A>
    requires FiniteTimeActionArgs<A...>
    [[nodiscard]] static RefPtr<Spawn> create(A&&... actions)
    {
        return create(FiniteTimeActions{RefPtr<FiniteTimeAction>(std::forward<A>(actions))...});
    }
    [[nodiscard]] static RefPtr<Spawn> create(FiniteTimeActions actions);

    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    // Moves forward to progress t (driven by an ease); never moves back.
    void update(float t) override;

private:
    explicit Spawn(FiniteTimeActions actions);

    FiniteTimeActions m_actions;
};

// Runs an action `times` times in a row (restarting it each time); duration = times × its own.
class Repeat : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);

    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    // Moves forward to progress t (driven by an ease); never moves back.
    void update(float t) override;

    // Completed runs of the inner action since the start.
    unsigned getCompletedCount() const { return m_completed; }

private:
    Repeat(RefPtr<FiniteTimeAction> action, unsigned times);

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_completed = 0;
};

// Runs an action again and again until stopped; never done. An inner action of no duration runs
// once per step rather than endlessly.
class RepeatForever : public Action {
public:
    [[nodiscard]] static RefPtr<RepeatForever> create(RefPtr<FiniteTimeAction> action);

    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

private:
    explicit RepeatForever(RefPtr<FiniteTimeAction> action);

    RefPtr<FiniteTimeAction> m_inner;
};

// Waits for its duration (seconds).
class DelayTime : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<DelayTime> create(float seconds);
    RefPtr<Action> clone() const override;

private:
    using ActionInterval::ActionInterval;
};

}  // namespace engine
