/*
 * Combines finite actions in order, in parallel or repeatedly by handing each child a slice of
 * time and passing on what it leaves unused. advance adds to the elapsed time, drives the
 * children, stops those that finish and returns the rest of the step. update serves callers that
 * think in progress: it turns t into the time still missing and calls advance. A run id taken
 * before the children run shows whether one of them caused the composite to be stopped or
 * restarted.
 */
#include "engine/action/composite_actions.hpp"

#include <algorithm>

#include "engine/base/assert.hpp"

namespace engine {

namespace {

// Adds in double so that rounding grows less over many children before the result is narrowed to
// float. An empty list gives 0.
float sumOfDurations(const FiniteTimeActions& actions)
{
    double sum = 0.0;
    for (const auto& a : actions) {
        ENGINE_ASSERT(a != nullptr, "null action in a sequence");
        sum += a->getDuration();
    }
    return float(sum);
}

float longestDuration(const FiniteTimeActions& actions)
{
    float longest = 0.0f;
    for (const auto& a : actions) {
        ENGINE_ASSERT(a != nullptr, "null action in a spawn");
        longest = std::max(longest, a->getDuration());
    }
    return longest;
}

// Children hold the state of their own run, so a copied composite needs its own children and
// cannot share these.
FiniteTimeActions cloneAll(const FiniteTimeActions& actions)
{
    FiniteTimeActions copies;
    copies.reserve(actions.size());
    for (const auto& a : actions) {
        copies.push_back(cloneAction(*a));
    }
    return copies;
}

// The time a composite must still go through to reach progress t. Progress 1 also covers the
// rounding of the children's durations, so that every child reaches its end.
double timeToProgress(float t, float duration, double elapsed)
{
    // With a duration of 2 and 0.5 already elapsed, t = 0.5 gives a goal of 1.0 and so 0.5 still
    // to run.
    const double goal = t >= 1.0f ? double(duration) + kActionTimeEpsilon : double(t) * duration;
    return goal - elapsed;
}

}  // namespace

// Sequence

Sequence::Sequence(FiniteTimeActions actions)
    : ActionInterval(sumOfDurations(actions)), m_actions(std::move(actions))
{}

RefPtr<Sequence> Sequence::create(FiniteTimeActions actions)
{
    return RefPtr<Sequence>::adopt(new Sequence(std::move(actions)));
}

RefPtr<Action> Sequence::clone() const
{
    return RefPtr<Sequence>::adopt(new Sequence(cloneAll(m_actions)));
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop()
{
    // At most one child is running: earlier ones were stopped by advance as they finished, and
    // later ones have not started.
    if (m_currentStarted && m_current < m_actions.size()) {
        m_actions[m_current]->stop();
    }
    m_currentStarted = false;
    ActionInterval::stop();
}

// Returns the part of dt left after the last child finished, or 0 while one is still running. With
// children of 0.3 and 0.5 seconds, a first step of 0.4 finishes the first and gives the remaining
// 0.1 to the second.
double Sequence::advance(double dt)
{
    if (isDone()) {
        return dt;
    }
    // Counted before the children run, because update measures the missing time from the elapsed
    // total.
    addElapsed(dt);
    const unsigned run = getRunId();
    double remaining = dt;
    while (m_current < m_actions.size()) {
        FiniteTimeAction& action = *m_actions[m_current];
        if (!m_currentStarted) {
            action.startWithTarget(getTarget());
            m_currentStarted = true;
        }
        const double left = action.advance(remaining);
        // The child may have run a callback that stopped or restarted this sequence. m_current
        // then belongs to another state, so it must not be advanced here.
        if (getRunId() != run) {
            return 0.0;
        }
        if (!action.isDone()) {
            return 0.0;
        }
        action.stop();
        ++m_current;
        m_currentStarted = false;
        remaining = left;
    }
    // An empty sequence comes straight here and gives back the whole dt.
    setDone(true);
    return remaining;
}

void Sequence::update(float t)
{
    const double delta = timeToProgress(t, m_duration, getElapsed());
    // A t behind the elapsed time gives a negative delta and is ignored. At t = 1 an unfinished
    // sequence still gets a step of zero time, so that instant actions at its end can run.
    if (delta > 0.0 || (t >= 1.0f && !isDone())) {
        advance(std::max(delta, 0.0));
    }
}

// Spawn

Spawn::Spawn(FiniteTimeActions actions)
    : ActionInterval(longestDuration(actions)), m_actions(std::move(actions))
{}

RefPtr<Spawn> Spawn::create(FiniteTimeActions actions)
{
    return RefPtr<Spawn>::adopt(new Spawn(std::move(actions)));
}

RefPtr<Action> Spawn::clone() const
{
    return RefPtr<Spawn>::adopt(new Spawn(cloneAll(m_actions)));
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // All children start before any time passes, so start values they record are not affected by a
    // sibling's progress.
    for (const auto& a : m_actions) {
        a->startWithTarget(target);
    }
}

void Spawn::stop()
{
    if (getTarget() != nullptr) {
        for (const auto& a : m_actions) {
            // Finished children were already stopped in advance and must not be stopped twice.
            if (!a->isDone()) {
                a->stop();
            }
        }
    }
    ActionInterval::stop();
}

double Spawn::advance(double dt)
{
    if (isDone()) {
        return dt;
    }
    addElapsed(dt);
    const unsigned run = getRunId();
    // The rest of the frame after the last of them finished: the smallest rest of those that
    // finish on this step.
    double left = dt;
    bool allDone = true;
    for (const auto& a : m_actions) {
        if (a->isDone()) {
            continue;
        }
        const double rest = a->advance(dt);
        if (getRunId() != run) {
            return 0.0;
        }
        if (a->isDone()) {
            a->stop();
            // If children of 0.2 and 0.5 seconds both finish in one step of 0.6, they leave 0.4
            // and 0.1, and 0.1 is returned.
            left = std::min(left, rest);
        } else {
            allDone = false;
        }
    }
    if (!allDone) {
        return 0.0;
    }
    setDone(true);
    return left;
}

void Spawn::update(float t)
{
    const double delta = timeToProgress(t, m_duration, getElapsed());
    if (delta > 0.0 || (t >= 1.0f && !isDone())) {
        advance(std::max(delta, 0.0));
    }
}

// Repeat

Repeat::Repeat(RefPtr<FiniteTimeAction> action, unsigned times)
    : ActionInterval(action->getDuration() * float(times)),
      m_inner(std::move(action)),
      m_times(times)
{}

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times)
{
    ENGINE_ASSERT(action, "Repeat of no action");
    return RefPtr<Repeat>::adopt(new Repeat(std::move(action), times));
}

RefPtr<Action> Repeat::clone() const
{
    return RefPtr<Repeat>::adopt(new Repeat(cloneAction(*m_inner), m_times));
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    // With zero repeats the inner action is never started; advance then finishes at once and
    // returns all of dt.
    if (m_times > 0) {
        m_inner->startWithTarget(target);
    }
}

void Repeat::stop()
{
    if (m_completed < m_times && m_inner->getTarget() != nullptr) {
        m_inner->stop();
    }
    ActionInterval::stop();
}

// Carries leftover time across restarts: an inner action of 0.5 seconds repeated 3 times, given
// 1.2, completes two runs and is 0.2 into the third. The count bounds the loop even when the inner
// action takes no time.
double Repeat::advance(double dt)
{
    if (isDone()) {
        return dt;
    }
    addElapsed(dt);
    if (m_times == 0) {
        setDone(true);
        return dt;
    }
    const unsigned run = getRunId();
    double remaining = dt;
    for (;;) {
        const double left = m_inner->advance(remaining);
        if (getRunId() != run) {
            return 0.0;
        }
        if (!m_inner->isDone()) {
            return 0.0;
        }
        m_inner->stop();
        // Counted before the restart, so the inner action stays stopped after its last run.
        if (++m_completed >= m_times) {
            setDone(true);
            return left;
        }
        m_inner->startWithTarget(getTarget());
        remaining = left;
    }
}

void Repeat::update(float t)
{
    const double delta = timeToProgress(t, m_duration, getElapsed());
    if (delta > 0.0 || (t >= 1.0f && !isDone())) {
        advance(std::max(delta, 0.0));
    }
}

// RepeatForever

RepeatForever::RepeatForever(RefPtr<FiniteTimeAction> action) : m_inner(std::move(action)) {}

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteTimeAction> action)
{
    ENGINE_ASSERT(action, "RepeatForever of no action");
    return RefPtr<RepeatForever>::adopt(new RepeatForever(std::move(action)));
}

RefPtr<Action> RepeatForever::clone() const
{
    return RefPtr<RepeatForever>::adopt(new RepeatForever(cloneAction(*m_inner)));
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (m_inner->getTarget() != nullptr) {
        m_inner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt)
{
    if (getTarget() == nullptr) {
        return;
    }
    const unsigned run = getRunId();
    double remaining = dt;
    for (;;) {
        const double left = m_inner->advance(remaining);
        // The run id is tested first: after a stop or restart from inside the inner action, this
        // loop must not restart it again.
        if (getRunId() != run || !m_inner->isDone()) {
            return;
        }
        m_inner->stop();
        m_inner->startWithTarget(getTarget());
        // An inner action without duration would hand back the same time forever, so the rest of
        // the step is dropped. The restart above has already readied it for the next step.
        if (m_inner->getDuration() <= kActionTimeEpsilon) {
            return;
        }
        remaining = left;
    }
}

// DelayTime

RefPtr<DelayTime> DelayTime::create(float seconds)
{
    return RefPtr<DelayTime>::adopt(new DelayTime(seconds));
}

// Only clone is overridden: the wait is nothing more than the time kept by ActionInterval.
RefPtr<Action> DelayTime::clone() const
{
    return RefPtr<DelayTime>::adopt(new DelayTime(m_duration));
}

}  // namespace engine
