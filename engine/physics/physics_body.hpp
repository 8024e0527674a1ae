#pragma once

#include <cstdint>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/node_component.hpp"

struct cpBody;
struct cpShape;
struct cpSpace;

namespace engine {

class Node;
class PhysicsWorld;

// Surface of a body. Mass comes from the density (mass per square point) when it is positive;
// otherwise a dynamic body weighs PhysicsBody::kDefaultMass. Restitution and friction of two
// touching bodies multiply.
struct PhysicsMaterial {
    float density = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;
};

// A box attached to a node (its owner, which owns it). The box is in the node's content
// coordinates: `size` points, its centre `offset` points from the centre of the node's content
// box; the node's scale in the world scales it, and it stays axis-aligned in the world (rotation
// is off: a body never turns, and turning its node moves the box's centre but does not turn the
// box).
//
// The body is in its scene's physics world while its node runs in a scene that has one, and
// while it is enabled. Every sub-step the world moves a body whose node was moved (by code, an
// action, or a parent such as a camera layer) to the node, and after the sub-step moves the node
// of a dynamic body to the body: the node follows the body in position only.
//
// World units: points of the scene (world design points), seconds; velocity in points/s, mass in
// arbitrary units, impulse in mass × points/s.
//
// Masks: a contact between two bodies is reported only when each body's category is in the other
// body's contact-test mask; two bodies collide (push each other apart) only when each body's
// category is in the other body's collision mask. Both rules are read when two bodies start to
// touch; a change applies from their next touch (a pair that no longer passes either rule
// separates at once). Two bodies that are both not dynamic never touch.
//
// Changes made while the world steps (from a contact callback) that add, remove, enable,
// disable, rest or change the type of a body take effect at the end of that step.
class PhysicsBody : public NodeComponent {
public:
    static constexpr float kDefaultMass = 1.0f;
    static constexpr uint32_t kAllBits = 0xFFFFFFFFu;

    // Null, with a message on stderr, when the size is not a positive finite width and height.
    [[nodiscard]] static RefPtr<PhysicsBody> createBox(Size size,
                                                       const PhysicsMaterial& material = {},
                                                       Vec2 offset = {});

    // The node it is attached to, or null.
    Node* getNode() const { return getOwner(); }
    // The world it belongs to, or null.
    PhysicsWorld* getWorld() const { return m_world; }
    // Leaves the world and its node (the node then has no body).
    void removeFromWorld();

    Size getSize() const { return m_size; }
    Vec2 getOffset() const { return m_offset; }
    const PhysicsMaterial& getMaterial() const { return m_material; }

    // --- kind. Default: dynamic, mass 1 (or from the density), gravity on, no damping.
    // A body that is not dynamic stays where its node puts it and is not moved by anything.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return m_dynamic; }
    // Positive and finite; other values are ignored.
    void setMass(float mass);
    float getMass() const { return m_mass; }
    void setGravityEnable(bool enabled) { m_gravityEnabled = enabled; }
    bool isGravityEnabled() const { return m_gravityEnabled; }
    // Per second: each sub-step of dt seconds multiplies the velocity by 1 / (1 + dt × damping).
    void setLinearDamping(float damping);
    float getLinearDamping() const { return m_linearDamping; }
    // A resting dynamic body stands still: gravity and collisions do not move it (it pushes what
    // runs into it, like a body that is not dynamic) until it is woken by setResting(false), a
    // velocity or an impulse. Starting or ending a rest ends the body's current touches.
    void setResting(bool resting);
    bool isResting() const { return m_resting; }
    // A disabled body keeps its node and settings but takes no part in the world.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // --- motion (world points; see above)
    void setVelocity(Vec2 velocity);
    Vec2 getVelocity() const;
    // Changes the velocity by impulse / mass (dynamic bodies only).
    void applyImpulse(Vec2 impulse);
    // The centre of the box in the world, as of the last sub-step (or the last time the node was
    // read).
    Vec2 getPosition() const;

    // --- masks (defaults: category and collision all bits, contact test none)
    void setCategoryBitmask(uint32_t bits);
    uint32_t getCategoryBitmask() const { return m_categoryBits; }
    void setContactTestBitmask(uint32_t bits);
    uint32_t getContactTestBitmask() const { return m_contactTestBits; }
    void setCollisionBitmask(uint32_t bits);
    uint32_t getCollisionBitmask() const { return m_collisionBits; }

    // Both mask rules above.
    static bool reportsContact(const PhysicsBody& a, const PhysicsBody& b);
    static bool collides(const PhysicsBody& a, const PhysicsBody& b);

    PhysicsBody() = default;

protected:
    ~PhysicsBody() override;

    void onDetached() override;
    void onOwnerEnter() override;
    void onOwnerExit() override;

private:
    friend class PhysicsWorld;

    [[nodiscard]] bool initBox(Size size, const PhysicsMaterial& material, Vec2 offset);
    void buildShape();
    // Fits the box to the node's scale in the world (x and y points per content point).
    void resizeShape(Vec2 worldScale);
    void updateFilter();
    // Asks the world to bring the simulation in line with this body's settings.
    void requestSync();
    // How Chipmunk simulates the body: a resting dynamic body is kinematic, standing still.
    int simulatedType() const;

    Size m_size;
    Vec2 m_offset;
    PhysicsMaterial m_material;
    bool m_dynamic = true;
    float m_mass = kDefaultMass;
    bool m_gravityEnabled = true;
    float m_linearDamping = 0.0f;
    bool m_resting = false;
    bool m_enabled = true;
    uint32_t m_categoryBits = kAllBits;
    uint32_t m_contactTestBits = 0;
    uint32_t m_collisionBits = kAllBits;

    PhysicsWorld* m_world = nullptr;  // not owned; the world retains its bodies
    cpBody* m_cpBody = nullptr;       // owned
    cpShape* m_cpShape = nullptr;     // owned
    cpSpace* m_space = nullptr;       // the space the body is in now, or null
    Vec2 m_shapeScale{1.0f, 1.0f};    // world scale the shape was built for
    // The node's transform to the world's simulation axes and the point of the node the body
    // sits on (content points) when the body and the node last agreed, the node transform stamp
    // (Node::getTransformStamp) and the world's frame version then.
    AffineTransform m_syncedTransform;
    Vec2 m_syncedAnchor;
    uint64_t m_syncedStamp = 0;
    uint64_t m_syncedFrameVersion = 0;
    bool m_synced = false;
};

// The body attached to `node`, or null.
PhysicsBody* getPhysicsBody(const Node& node);
// Attaches `body` to `node` in place of the node's current body (null only removes that).
void setPhysicsBody(Node& node, RefPtr<PhysicsBody> body);

}  // namespace engine
