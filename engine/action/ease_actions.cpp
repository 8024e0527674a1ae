/*
 * Reshapes the progress of an inner action by passing its update a curved value in place of the
 * linear one. ActionEase forwards start, stop and update to the inner action, while each subclass
 * supplies the curve and a clone that copies the inner action too. The inner action is driven
 * through update, not by time, which is why composites can turn progress back into time.
 */
#include "engine/action/ease_actions.hpp"

#include <cmath>
#include <numbers>

#include "engine/base/assert.hpp"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

ActionEase::ActionEase(RefPtr<FiniteTimeAction> inner)
    : ActionInterval(inner ? inner->getDuration() : 0.0f), m_inner(std::move(inner))
{
    // The base is initialised first, so the duration is read before the pointer is moved; its null
    // test lets a missing action get as far as this check.
    ENGINE_ASSERT(m_inner, "an ease needs an action to ease");
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop()
{
    if (m_inner->getTarget() != nullptr) {
        m_inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // The end is passed as exactly 1 without consulting the curve, whose float rounding could fall
    // just short. Composites finish only when they see t reach 1.
    m_inner->update(t >= 1.0f ? 1.0f : ease(t));
}

RefPtr<EaseIn> EaseIn::create(RefPtr<FiniteTimeAction> inner, float rate)
{
    return RefPtr<EaseIn>::adopt(new EaseIn(std::move(inner), rate));
}

RefPtr<Action> EaseIn::clone() const
{
    return create(cloneAction(*m_inner), m_rate);
}

float EaseIn::ease(float t) const
{
    // With rate 2, t = 0.5 gives 0.25; a rate of 1 leaves progress linear, and one between 0 and 1
    // makes the start fast instead.
    return std::pow(t, m_rate);
}

RefPtr<EaseOut> EaseOut::create(RefPtr<FiniteTimeAction> inner, float rate)
{
    return RefPtr<EaseOut>::adopt(new EaseOut(std::move(inner), rate));
}

RefPtr<Action> EaseOut::clone() const
{
    return create(cloneAction(*m_inner), m_rate);
}

float EaseOut::ease(float t) const
{
    return 1.0f - std::pow(1.0f - t, m_rate);
}

RefPtr<EaseInOut> EaseInOut::create(RefPtr<FiniteTimeAction> inner, float rate)
{
    return RefPtr<EaseInOut>::adopt(new EaseInOut(std::move(inner), rate));
}

RefPtr<Action> EaseInOut::clone() const
{
    return create(cloneAction(*m_inner), m_rate);
}

float EaseInOut::ease(float t) const
{
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; both branches equal 0.5 at the
    // middle.
    if (t < 0.5f) {
        return 0.5f * std::pow(2.0f * t, m_rate);
    }
    return 1.0f - 0.5f * std::pow(2.0f - 2.0f * t, m_rate);
}

RefPtr<EaseSineIn> EaseSineIn::create(RefPtr<FiniteTimeAction> inner)
{
    return RefPtr<EaseSineIn>::adopt(new EaseSineIn(std::move(inner)));
}

RefPtr<Action> EaseSineIn::clone() const
{
    return create(cloneAction(*m_inner));
}

float EaseSineIn::ease(float t) const
{
    return 1.0f - std::cos(t * kPi * 0.5f);
}

RefPtr<EaseSineOut> EaseSineOut::create(RefPtr<FiniteTimeAction> inner)
{
    return RefPtr<EaseSineOut>::adopt(new EaseSineOut(std::move(inner)));
}

RefPtr<Action> EaseSineOut::clone() const
{
    return create(cloneAction(*m_inner));
}

float EaseSineOut::ease(float t) const
{
    return std::sin(t * kPi * 0.5f);
}

RefPtr<EaseSineInOut> EaseSineInOut::create(RefPtr<FiniteTimeAction> inner)
{
    return RefPtr<EaseSineInOut>::adopt(new EaseSineInOut(std::move(inner)));
}

RefPtr<Action> EaseSineInOut::clone() const
{
    return create(cloneAction(*m_inner));
}

float EaseSineInOut::ease(float t) const
{
    // At t = 0.25 this gives about 0.146, and at t = 0.5 it gives one half.
    return 0.5f * (1.0f - std::cos(t * kPi));
}

}  // namespace engine
