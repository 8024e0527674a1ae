/*
 * Wraps one Chipmunk body and its box shape as a node component. Mass, velocity and masks go to
 * Chipmunk from the setters, while changes of type, rest and enabling are stored here and left to
 * the world through requestSync. The owner's enter, exit and detach events move the body in and
 * out of a PhysicsWorld. The setters work with or without a world, since the Chipmunk objects
 * exist from initBox until the destructor.
 */
#include "engine/physics/physics_body.hpp"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>

#include <cmath>
#include <cstdio>

#include "engine/physics/physics_world.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene.hpp"

namespace engine {

namespace {

bool positiveFinite(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

// Gravity only for bodies that take it; linear damping per sub-step of dt seconds.
void updateVelocity(cpBody* cp, cpVect gravity, cpFloat damping, cpFloat dt)
{
    const auto* body = static_cast<const PhysicsBody*>(cpBodyGetUserData(cp));
    // With damping 2 and dt 0.5 the factor is 1 / (1 + 1) = 0.5. Damping is never negative, so for
    // a positive dt the factor stays above 0 and at most 1: it slows a body but cannot reverse it.
    const cpFloat linear = 1.0 / (1.0 + dt * static_cast<double>(body->getLinearDamping()));
    cpBodyUpdateVelocity(cp, body->isGravityEnabled() ? gravity : cpvzero, damping * linear, dt);
}

}  // namespace

RefPtr<PhysicsBody> PhysicsBody::createBox(Size size, const PhysicsMaterial& material, Vec2 offset)
{
    return makeRef<PhysicsBody>(
        [&](PhysicsBody& body) { return body.initBox(size, material, offset); });
}

bool PhysicsBody::initBox(Size size, const PhysicsMaterial& material, Vec2 offset)
{
    if (!positiveFinite(size.width) || !positiveFinite(size.height)) {
        std::fprintf(stderr,
                     "[physics] a box body needs a positive width and height, not %g x %g; no "
                     "body made\n",
                     static_cast<double>(size.width), static_cast<double>(size.height));
        return false;
    }
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        std::fprintf(stderr, "[physics] a box body's offset must be finite; no body made\n");
        return false;
    }
    m_size = size;
    m_offset = offset;
    m_material = material;
    if (positiveFinite(material.density)) {
        // Density 0.5 on a 4 x 5 box gives mass 10. The product can still overflow to infinity or
        // underflow to zero, and then the default mass stays.
        const float mass = material.density * size.width * size.height;
        if (positiveFinite(mass)) {
            m_mass = mass;
        }
    }
    // Rotation is off for every body: an infinite moment of inertia.
    m_cpBody = cpBodyNew(m_mass, INFINITY);
    // updateVelocity casts this pointer back to read the damping and gravity settings.
    cpBodySetUserData(m_cpBody, this);
    cpBodySetVelocityUpdateFunc(m_cpBody, updateVelocity);
    buildShape();
    return true;
}

PhysicsBody::~PhysicsBody()
{
    // The world lets go of a body only after taking it out of its space.
    if (m_cpShape != nullptr) {
        // The shape refers to the body, so it is freed first. Both pointers are still null when
        // initBox refused its arguments.
        cpShapeFree(m_cpShape);
    }
    if (m_cpBody != nullptr) {
        cpBodyFree(m_cpBody);
    }
}

void PhysicsBody::buildShape()
{
    // The box is centred on the Chipmunk body, so m_offset plays no part in the shape.
    m_cpShape = cpBoxShapeNew(m_cpBody, m_size.width, m_size.height, 0.0);
    cpShapeSetUserData(m_cpShape, this);
    cpShapeSetElasticity(m_cpShape, m_material.restitution);
    cpShapeSetFriction(m_cpShape, m_material.friction);
    m_shapeScale = {1.0f, 1.0f};
    updateFilter();
}

void PhysicsBody::resizeShape(Vec2 worldScale)
{
    // In place, so that the contacts of a body whose node zooms go on rather than separating and
    // beginning again.
    const double halfWidth = 0.5 * static_cast<double>(m_size.width) * worldScale.x;
    const double halfHeight = 0.5 * static_cast<double>(m_size.height) * worldScale.y;
    // The raw setter computes no hull, so the corners must already be convex and
    // counter-clockwise; a scale negative on one axis would reverse them. A 10 x 20 box at scale
    // (2, 1) gets half extents 10 and 10.
    cpVect corners[4] = {cpv(halfWidth, -halfHeight), cpv(halfWidth, halfHeight),
                         cpv(-halfWidth, halfHeight), cpv(-halfWidth, -halfHeight)};
    cpPolyShapeSetVertsRaw(m_cpShape, 4, corners);
    m_shapeScale = worldScale;
}

// Contact-test bits 0x1 and collision bits 0x2 give the mask 0x3. A pair may pass it one way by
// the first rule and the other way by the second, so passing the filter proves neither rule.
void PhysicsBody::updateFilter()
{
    // Chipmunk's own filter only drops pairs that can meet under neither rule; which of the two
    // rules a touching pair passes is decided when it begins (PhysicsWorld::onBegin).
    cpShapeSetFilter(m_cpShape, cpShapeFilterNew(CP_NO_GROUP, m_categoryBits,
                                                 m_contactTestBits | m_collisionBits));
}

// Interest from one side is not enough: if a has category 1 and test mask 2, and b has category 2
// and test mask 0, then 1 & 0 is 0 and nothing is reported.
bool PhysicsBody::reportsContact(const PhysicsBody& a, const PhysicsBody& b)
{
    return (a.m_categoryBits & b.m_contactTestBits) != 0 &&
           (b.m_categoryBits & a.m_contactTestBits) != 0;
}

// Independent of reportsContact: under the default masks two bodies collide but are not reported.
bool PhysicsBody::collides(const PhysicsBody& a, const PhysicsBody& b)
{
    return (a.m_categoryBits & b.m_collisionBits) != 0 &&
           (b.m_categoryBits & a.m_collisionBits) != 0;
}

// Without a world the new setting simply stays in its field.
void PhysicsBody::requestSync()
{
    if (m_world != nullptr) {
        m_world->requestSync(this);
    }
}

// --- life with the node

void PhysicsBody::onOwnerEnter()
{
    Scene* scene = getOwner()->getScene();
    PhysicsWorld* world = scene != nullptr ? scene->getPhysicsWorld() : nullptr;
    // A body already in this world is left alone rather than added twice; one in another world
    // leaves that first.
    if (world != nullptr && world != m_world) {
        if (m_world != nullptr) {
            m_world->removeBody(this);
        }
        world->addBody(this);
    }
}

void PhysicsBody::onOwnerExit()
{
    if (m_world != nullptr) {
        m_world->removeBody(this);
    }
}

void PhysicsBody::onDetached()
{
    if (m_world != nullptr) {
        m_world->removeBody(this);
    }
}

void PhysicsBody::removeFromWorld()
{
    if (Node* node = getOwner()) {
        node->removeComponent(this);  // leaves the world through onOwnerExit / onDetached
    } else if (m_world != nullptr) {
        m_world->removeBody(this);
    }
}

// --- kind

void PhysicsBody::setDynamic(bool dynamic)
{
    if (dynamic == m_dynamic) {
        return;
    }
    m_dynamic = dynamic;
    // Chipmunk does not allow a type change while its space is stepping, so the world has to
    // choose the moment.
    requestSync();
}

void PhysicsBody::setMass(float mass)
{
    if (!positiveFinite(mass)) {
        return;
    }
    m_mass = mass;
    // Chipmunk refuses a mass for static and kinematic bodies; for those the value is kept in
    // m_mass alone.
    if (cpBodyGetType(m_cpBody) == CP_BODY_TYPE_DYNAMIC) {
        cpBodySetMass(m_cpBody, mass);
    }
}

void PhysicsBody::setLinearDamping(float damping)
{
    if (std::isfinite(damping) && damping >= 0.0f) {
        m_linearDamping = damping;
    }
}

void PhysicsBody::setResting(bool resting)
{
    if (resting != m_resting) {
        m_resting = resting;
        requestSync();
    }
}

// Being not dynamic wins over resting: with m_dynamic false the type is static whatever m_resting
// says.
int PhysicsBody::simulatedType() const
{
    if (!m_dynamic) {
        return CP_BODY_TYPE_STATIC;
    }
    return m_resting ? CP_BODY_TYPE_KINEMATIC : CP_BODY_TYPE_DYNAMIC;
}

void PhysicsBody::setEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        requestSync();
    }
}

// --- motion

void PhysicsBody::setVelocity(Vec2 velocity)
{
    // A NaN or infinite velocity would spread into the position at the next step, so it is dropped
    // here.
    if (!m_dynamic || !std::isfinite(velocity.x) || !std::isfinite(velocity.y)) {
        return;
    }
    cpBodySetVelocity(m_cpBody, cpv(velocity.x, velocity.y));
    setResting(false);  // a velocity wakes a resting body
}

Vec2 PhysicsBody::getVelocity() const
{
    const cpVect v = cpBodyGetVelocity(m_cpBody);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

void PhysicsBody::applyImpulse(Vec2 impulse)
{
    if (!m_dynamic) {
        return;
    }
    const cpVect v = cpBodyGetVelocity(m_cpBody);
    // Uses m_mass because a resting body is kinematic in Chipmunk, which gives it infinite mass.
    // An impulse of 6 on mass 2 adds 3 points/s.
    const double inverseMass = 1.0 / static_cast<double>(m_mass);
    const cpVect changed = cpv(v.x + impulse.x * inverseMass, v.y + impulse.y * inverseMass);
    // Testing the sum also catches a NaN or infinite impulse; the body then keeps both its
    // velocity and its rest.
    if (std::isfinite(changed.x) && std::isfinite(changed.y)) {
        cpBodySetVelocity(m_cpBody, changed);
        setResting(false);
    }
}

Vec2 PhysicsBody::getPosition() const
{
    const cpVect p = cpBodyGetPosition(m_cpBody);
    const Vec2 inFrame(static_cast<float>(p.x), static_cast<float>(p.y));
    // The simulation's axes may follow a frame node; the answer is in the scene's.
    const bool framed = m_world != nullptr && m_world->m_frame && m_space == m_world->m_space;
    // With the frame origin at (100, 0), a body at (20, 5) in the simulation answers (120, 5).
    // Outside the world's current space the stored position is returned as it stands.
    return framed ? inFrame + m_world->m_frameOrigin : inFrame;
}

// --- masks

void PhysicsBody::setCategoryBitmask(uint32_t bits)
{
    m_categoryBits = bits;
    // Chipmunk holds its own copy of the filter, so each mask setter must rebuild it.
    updateFilter();
}

void PhysicsBody::setContactTestBitmask(uint32_t bits)
{
    m_contactTestBits = bits;
    updateFilter();
}

void PhysicsBody::setCollisionBitmask(uint32_t bits)
{
    m_collisionBits = bits;
    updateFilter();
}

// --- on nodes

PhysicsBody* getPhysicsBody(const Node& node)
{
    return node.getComponent<PhysicsBody>();
}

void setPhysicsBody(Node& node, RefPtr<PhysicsBody> body)
{
    auto bodies = [&node] {
        size_t count = 0;
        for (const auto& component : node.getComponents()) {
            count += dynamic_cast<const PhysicsBody*>(component.get()) != nullptr ? 1 : 0;
        }
        return count;
    };
    // Returning early spares a body that is already the only one a removal and re-adding, which
    // would end its touches. The count matters because a node can hold more than one body.
    if (body && body->getNode() == &node && bodies() == 1) {
        return;
    }
    // Taking a body out of the world calls separate callbacks, which may attach bodies of their
    // own: the node ends with `body` alone whatever they did.
    if (body && body->getNode() != nullptr) {
        // The `body` parameter holds a reference, so the body outlives its removal from the old
        // node.
        body->getNode()->removeComponent(body.get());
    }
    // Each pass asks the node afresh, since a removal can run callbacks that change the component
    // list.
    while (PhysicsBody* current = getPhysicsBody(node)) {
        node.removeComponent(current);
    }
    // Checked again because a callback may have attached `body` to a node in the meantime.
    if (body && body->getNode() == nullptr) {
        node.addComponent(std::move(body));
    }
}

}  // namespace engine
