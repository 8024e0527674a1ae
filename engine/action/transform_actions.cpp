/*
 * Each action here records the node's current value in startWithTarget and turns the progress t
 * into an absolute value in update, so a start has to come before the first update. Relative
 * scaling and turning compute an end value at the start and leave the stepping to their absolute
 * base classes; for moves it is the absolute one that derives a delta. Moves also remember the
 * position they last set, which lets several act on one node, whereas scaling and turning
 * overwrite what others set.
 */
#include "engine/action/transform_actions.hpp"

#include "engine/scene/node.hpp"

namespace engine {

namespace {

// Exactly `to` at the end, so that chained actions do not drift by rounding.
float mix(float from, float to, float t)
{
    return t >= 1.0f ? to : from + (to - from) * t;
}

}  // namespace

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta)
{
    return RefPtr<MoveBy>::adopt(new MoveBy(duration, delta));
}

RefPtr<Action> MoveBy::clone() const
{
    return create(m_duration, m_delta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_previous = m_start;
}

void MoveBy::update(float t)
{
    Node* target = getTarget();
    // Whatever moved the node since our last step is kept.
    m_start += target->getPosition() - m_previous;
    // With a start of 0 and a delta of 100, t = 0.5 gives 50. If another action then adds 10,
    // m_start becomes 10 and t = 1 gives 110.
    const Vec2 position = m_start + m_delta * t;
    target->setPosition(position);
    m_previous = position;
}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position)
{
    return RefPtr<MoveTo>::adopt(new MoveTo(duration, position));
}

RefPtr<Action> MoveTo::clone() const
{
    return create(m_duration, m_end);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Stays fixed while m_start shifts with foreign moves; update takes the difference as the
    // drift.
    m_origin = m_start;
    m_delta = m_end - m_start;
}

void MoveTo::update(float t)
{
    Node* target = getTarget();
    m_start += target->getPosition() - m_previous;
    // Without another move alongside the drift is exactly zero and the end exactly m_end.
    const Vec2 drift = m_start - m_origin;
    // Start plus delta can miss m_end by a rounding error, so the last step is computed from m_end
    // itself.
    const Vec2 position = t >= 1.0f ? m_end + drift : m_start + m_delta * t;
    target->setPosition(position);
    m_previous = position;
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return RefPtr<ScaleTo>::adopt(new ScaleTo(duration, scaleX, scaleY));
}

RefPtr<Action> ScaleTo::clone() const
{
    return create(m_duration, m_endX, m_endY);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t)
{
    getTarget()->setScaleX(mix(m_startX, m_endX, t));
    getTarget()->setScaleY(mix(m_startY, m_endY, t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor)
{
    return create(duration, factor, factor);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY)
{
    return RefPtr<ScaleBy>::adopt(new ScaleBy(duration, factorX, factorY));
}

RefPtr<Action> ScaleBy::clone() const
{
    return create(m_duration, m_factorX, m_factorY);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // Replaces the plain factors that the constructor passed as end values: scale 2 with factor
    // 1.5 ends at 3. The factors are kept apart so that a restart multiplies the new start scale
    // and clone() does not copy a computed end.
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees)
{
    return RefPtr<RotateTo>::adopt(new RotateTo(duration, degrees));
}

RefPtr<Action> RotateTo::clone() const
{
    return create(m_duration, m_end);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateTo::update(float t)
{
    getTarget()->setRotation(mix(m_start, m_end, t));
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees)
{
    return RefPtr<RotateBy>::adopt(new RotateBy(duration, degrees));
}

RefPtr<Action> RotateBy::clone() const
{
    return create(m_duration, m_delta);
}

void RotateBy::startWithTarget(Node* target)
{
    RotateTo::startWithTarget(target);
    // The sum is not wrapped: 350 turned by 20 ends at 370, so the node keeps turning forward.
    m_end = m_start + m_delta;
}

}  // namespace engine
