#include "engine/action/ease_actions.hpp"

#include <cmath>
#include <numbers>

#include "engine/base/assert.hpp"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

ActionEase::ActionEase(FiniteTimeAction* inner)
    : ActionInterval(inner != nullptr ? inner->getDuration() : 0.0f), m_inner(inner)
{
    ENGINE_ASSERT(inner != nullptr, "an ease needs an action to ease");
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
    m_inner->update(t >= 1.0f ? 1.0f : ease(t));
}

RefPtr<EaseIn> EaseIn::create(FiniteTimeAction* inner, float rate)
{
    return RefPtr<EaseIn>::adopt(new EaseIn(inner, rate));
}

RefPtr<Action> EaseIn::clone() const
{
    return create(cloneAction(*m_inner), m_rate);
}

float EaseIn::ease(float t) const
{
    return std::pow(t, m_rate);
}

RefPtr<EaseOut> EaseOut::create(FiniteTimeAction* inner, float rate)
{
    return RefPtr<EaseOut>::adopt(new EaseOut(inner, rate));
}

RefPtr<Action> EaseOut::clone() const
{
    return create(cloneAction(*m_inner), m_rate);
}

float EaseOut::ease(float t) const
{
    return 1.0f - std::pow(1.0f - t, m_rate);
}

RefPtr<EaseInOut> EaseInOut::create(FiniteTimeAction* inner, float rate)
{
    return RefPtr<EaseInOut>::adopt(new EaseInOut(inner, rate));
}

RefPtr<Action> EaseInOut::clone() const
{
    return create(cloneAction(*m_inner), m_rate);
}

float EaseInOut::ease(float t) const
{
    if (t < 0.5f) {
        return 0.5f * std::pow(2.0f * t, m_rate);
    }
    return 1.0f - 0.5f * std::pow(2.0f - 2.0f * t, m_rate);
}

RefPtr<EaseSineIn> EaseSineIn::create(FiniteTimeAction* inner)
{
    return RefPtr<EaseSineIn>::adopt(new EaseSineIn(inner));
}

RefPtr<Action> EaseSineIn::clone() const
{
    return create(cloneAction(*m_inner));
}

float EaseSineIn::ease(float t) const
{
    return 1.0f - std::cos(t * kPi * 0.5f);
}

RefPtr<EaseSineOut> EaseSineOut::create(FiniteTimeAction* inner)
{
    return RefPtr<EaseSineOut>::adopt(new EaseSineOut(inner));
}

RefPtr<Action> EaseSineOut::clone() const
{
    return create(cloneAction(*m_inner));
}

float EaseSineOut::ease(float t) const
{
    return std::sin(t * kPi * 0.5f);
}

RefPtr<EaseSineInOut> EaseSineInOut::create(FiniteTimeAction* inner)
{
    return RefPtr<EaseSineInOut>::adopt(new EaseSineInOut(inner));
}

RefPtr<Action> EaseSineInOut::clone() const
{
    return create(cloneAction(*m_inner));
}

float EaseSineInOut::ease(float t) const
{
    return 0.5f * (1.0f - std::cos(t * kPi));
}

}  // namespace engine
