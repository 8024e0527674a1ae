/*
 * Opacity and colour tweens that blend between a start value read from the target and an end value
 * fixed at creation. startWithTarget must run before update, since it records that start. Both
 * kinds of update go through mixLevel, and the two fixed fades differ from FadeTo only in their
 * end level.
 */
#include "engine/action/appearance_actions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.hpp"

namespace engine {

namespace {

uint8_t mixLevel(uint8_t from, uint8_t to, float t)
{
    // Returning the end level itself keeps rounding out of the last step. Before that, 0 to 255 at
    // t = 0.5 gives 127.5, stored as 128.
    if (t >= 1.0f) {
        return to;
    }
    const float level = float(from) + (float(to) - float(from)) * t;
    return uint8_t(std::lround(std::clamp(level, 0.0f, 255.0f)));
}

}  // namespace

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity)
{
    return RefPtr<FadeTo>::adopt(new FadeTo(duration, opacity));
}

RefPtr<Action> FadeTo::clone() const
{
    return create(m_duration, m_end);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t)
{
    getTarget()->setOpacity(mixLevel(m_start, m_end, t));
}

RefPtr<FadeIn> FadeIn::create(float duration)
{
    return RefPtr<FadeIn>::adopt(new FadeIn(duration));
}

// Without this override the inherited clone would return a plain FadeTo.
RefPtr<Action> FadeIn::clone() const
{
    return create(m_duration);
}

RefPtr<FadeOut> FadeOut::create(float duration)
{
    return RefPtr<FadeOut>::adopt(new FadeOut(duration));
}

RefPtr<Action> FadeOut::clone() const
{
    return create(m_duration);
}

RefPtr<TintTo> TintTo::create(float duration, Color3B color)
{
    return RefPtr<TintTo>::adopt(new TintTo(duration, color));
}

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b)
{
    return create(duration, Color3B{r, g, b});
}

RefPtr<Action> TintTo::clone() const
{
    return create(m_duration, m_end);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float t)
{
    getTarget()->setColor({mixLevel(m_start.r, m_end.r, t), mixLevel(m_start.g, m_end.g, t),
                           mixLevel(m_start.b, m_end.b, t)});
}

}  // namespace engine
