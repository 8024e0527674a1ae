#pragma once

#include <functional>

#include "engine/base/ref.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

class PhysicsBody;

// Two bodies touching, as a contact callback sees them. Valid only during the callback.
struct PhysicsContact {
    PhysicsBody* bodyA = nullptr;
    PhysicsBody* bodyB = nullptr;
    // Unit vector from A towards B, in world axes. Axis-aligned boxes touching along an edge get
    // an exact axis (a box resting on a floor below it: (0, -1) with the box as A).
    Vec2 normal;
    // Up to two points of contact in world points; none in a separate callback.
    int pointCount = 0;
    Vec2 points[2];
};

// Callbacks of the contact events that a world reports (physics_world.hpp says which pairs are
// reported). Any of them may be left empty. Called on the main thread, from inside the world's
// step.
//
//   onContactBegin      the first sub-step in which the two bodies touch; false refuses the
//                       collision until they have separated (the pair is still reported
//                       separate later)
//   onContactPreSolve   every sub-step while two colliding bodies touch, before the collision
//                       is solved; false lets them pass through each other in this sub-step only
//   onContactSeparate   once, when the two stop touching, or when one leaves the world
class PhysicsContactListener : public Ref {
public:
    [[nodiscard]] static RefPtr<PhysicsContactListener> create();

    std::function<bool(PhysicsContact& contact)> onContactBegin;
    std::function<bool(PhysicsContact& contact)> onContactPreSolve;
    std::function<void(PhysicsContact& contact)> onContactSeparate;

protected:
    PhysicsContactListener() = default;
    ~PhysicsContactListener() override = default;
};

}  // namespace engine
