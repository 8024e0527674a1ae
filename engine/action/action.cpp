/*
 * Holds the target binding and the clock shared by finite actions. Starting resets the elapsed
 * time; each step then goes through advance(), which adds dt, settles whether the end is reached
 * and calls update() with the resulting progress.
 */
#include "engine/action/action.hpp"

#include <algorithm>

#include "engine/base/assert.hpp"

namespace engine {

Action::~Action() = default;

void Action::startWithTarget(Node* target)
{
    ENGINE_ASSERT(target != nullptr, "an action needs a target");
    m_target = target;
    ++m_runId;
}

void Action::stop()
{
    if (m_target != nullptr) {
        m_target = nullptr;
        ++m_runId;
    }
}

void Action::update(float) {}

FiniteTimeAction::FiniteTimeAction(float duration) : m_duration(std::max(duration, 0.0f)) {}

void FiniteTimeAction::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_elapsed = 0.0;
    m_done = false;
}

void FiniteTimeAction::step(float dt)
{
    ENGINE_ASSERT(getTarget() != nullptr || m_done, "step of an action that was not started");
    advance(dt);
}

double FiniteTimeAction::advance(double dt)
{
    if (m_done) {
        return dt;
    }
    m_elapsed += dt;
    // Settled before update() so that progress() gives exactly 1 on the last step: 0.499995 s of a
    // 0.5 s action already counts as done.
    m_done = m_elapsed + kActionTimeEpsilon >= m_duration;
    update(progress());
    return m_done ? overshoot() : 0.0;
}

float FiniteTimeAction::progress() const
{
    if (m_done || m_duration <= 0.0f) {
        return 1.0f;
    }
    return float(std::clamp(m_elapsed / m_duration, 0.0, 1.0));
}

double FiniteTimeAction::overshoot() const
{
    return std::max(0.0, m_elapsed - m_duration);
}

}  // namespace engine
