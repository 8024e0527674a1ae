#include "engine/action/follow.hpp"

#include <algorithm>

#include "engine/base/assert.hpp"
#include "engine/core/director.hpp"
#include "engine/scene/node.hpp"

namespace engine {

namespace {

// The shift (along one axis) that keeps [viewMin, viewMax] inside [boundMin, boundMax] and is
// closest to `wanted`; a bound narrower than the view is centred on it.
float clampShift(float wanted, float viewMin, float viewMax, float boundMin, float boundMax)
{
    const float lowest = viewMax - boundMax;
    const float highest = viewMin - boundMin;
    if (lowest > highest) {
        return (lowest + highest) * 0.5f;
    }
    return std::clamp(wanted, lowest, highest);
}

}  // namespace

Follow::Follow(Node* followed, const Rect& boundary, std::optional<Rect> visibleArea)
    : m_followed(followed), m_boundary(boundary), m_visibleArea(visibleArea)
{
    ENGINE_ASSERT(followed != nullptr, "Follow needs a node to follow");
}

RefPtr<Follow> Follow::create(Node* followed, const Rect& boundary, std::optional<Rect> visibleArea)
{
    return RefPtr<Follow>::adopt(new Follow(followed, boundary, visibleArea));
}

RefPtr<Action> Follow::clone() const
{
    return create(m_followed.get(), m_boundary, m_visibleArea);
}

void Follow::step(float)
{
    Node* target = getTarget();
    if (target == nullptr) {
        return;
    }

    // The followed point in the target's own space.
    Vec2 followed = m_followed->getPosition();
    Node* ancestor = m_followed->getParent();
    while (ancestor != nullptr && ancestor != target) {
        followed = ancestor->getNodeToParentTransform().apply(followed);
        ancestor = ancestor->getParent();
    }
    if (ancestor == nullptr) {
        followed = m_followed->getPosition();
    }

    // The visible area in the target's parent's space.
    Rect view;
    if (m_visibleArea) {
        view = *m_visibleArea;
    } else {
        const Director* director = Director::getInstance();
        view = Rect(director->getVisibleOrigin(), director->getVisibleSize());
    }
    if (Node* parent = target->getParent()) {
        view = parent->getWorldToNodeTransform().applyToRect(view);
    }

    // Moving the target by d moves everything it holds by d in the parent's space.
    const AffineTransform toParent = target->getNodeToParentTransform();
    const Vec2 seen = toParent.apply(followed);
    Vec2 shift = Vec2(view.getMidX(), view.getMidY()) - seen;

    if (m_boundary.size.width > 0.0f || m_boundary.size.height > 0.0f) {
        const Rect bound = toParent.applyToRect(m_boundary);
        shift.x =
            clampShift(shift.x, view.getMinX(), view.getMaxX(), bound.getMinX(), bound.getMaxX());
        shift.y =
            clampShift(shift.y, view.getMinY(), view.getMaxY(), bound.getMinY(), bound.getMaxY());
    }
    target->setPosition(target->getPosition() + shift);
}

}  // namespace engine
