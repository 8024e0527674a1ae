#include "engine/physics/physics_world.hpp"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "engine/physics/physics_body.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"

namespace engine {

namespace {

bool s_debugDrawByDefault = false;

// Frame time below this (seconds) left over after the sub-steps is dropped, so that float frame
// times that add up to whole sub-steps do not leave crumbs that one day make an extra step.
constexpr double kTimeSlack = 1e-6;

// Smallest scale a box is fitted to, so a node scaled to zero keeps a valid (tiny) box.
constexpr float kMinimumScale = 1e-4f;

// What a touching pair passed when it began, kept on Chipmunk's arbiter.
constexpr uintptr_t kReported = 1;
constexpr uintptr_t kCollides = 2;

uintptr_t flagsOf(const cpArbiter* arbiter)
{
    return reinterpret_cast<uintptr_t>(cpArbiterGetUserData(arbiter));
}

void setFlags(cpArbiter* arbiter, uintptr_t flags)
{
    cpArbiterSetUserData(arbiter, reinterpret_cast<void*>(flags));
}

bool sameTransform(const AffineTransform& p, const AffineTransform& q)
{
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

Vec2 toVec2(cpVect v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

// The point of a body's node that the body's centre sits on, in the node's content space.
Vec2 anchorOfBody(const PhysicsBody& body)
{
    const Size content = body.getNode()->getContentSize();
    return Vec2(content.width * 0.5f, content.height * 0.5f) + body.getOffset();
}

// Debian's Chipmunk is built with its run-time checks on, and the first space it makes prints a
// banner on stdout, where a run's trace goes. The banner goes to /dev/null instead.
cpSpace* newSpaceQuietly()
{
    static bool s_bannerDone = false;
    if (s_bannerDone) {
        return cpSpaceNew();
    }
    s_bannerDone = true;
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) {
        dup2(null, STDOUT_FILENO);
    }
    cpSpace* space = cpSpaceNew();
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (null >= 0) {
        close(null);
    }
    return space;
}

template <typename Call>
auto guarded(const char* what, Call&& call, decltype(call()) fallback)
{
    // No exception may unwind through Chipmunk's step.
    try {
        return call();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[physics] a %s callback threw: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "[physics] a %s callback threw\n", what);
    }
    return fallback;
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : m_debugDraw(s_debugDrawByDefault), m_listeners(std::make_shared<Listeners>())
{
    m_space = newSpaceQuietly();
    cpSpaceSetUserData(m_space, this);
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(m_space);
    handler->beginFunc = &PhysicsWorld::onBegin;
    handler->preSolveFunc = &PhysicsWorld::onPreSolve;
    handler->separateFunc = &PhysicsWorld::onSeparate;
    handler->userData = this;
}

PhysicsWorld::~PhysicsWorld()
{
    // No callbacks while the world goes: the bodies leave it quietly.
    m_listeners = std::make_shared<Listeners>();
    m_locked = true;
    for (const auto& body : m_bodies) {
        body->m_world = nullptr;
        if (body->m_space == m_space) {
            cpSpaceRemoveShape(m_space, body->m_cpShape);
            cpSpaceRemoveBody(m_space, body->m_cpBody);
            body->m_space = nullptr;
        }
    }
    for (const auto& body : m_pending) {
        if (body->m_space == m_space) {
            cpSpaceRemoveShape(m_space, body->m_cpShape);
            cpSpaceRemoveBody(m_space, body->m_cpBody);
            body->m_space = nullptr;
        }
    }
    m_bodies.clear();
    m_pending.clear();
    cpSpaceFree(m_space);
    // Last: letting the frame node go may release its subtree and the bodies in it.
    m_frame = nullptr;
    m_requestedFrame = nullptr;
}

void PhysicsWorld::setGravity(Vec2 gravity)
{
    m_gravity = gravity;
    cpSpaceSetGravity(m_space, cpv(gravity.x, gravity.y));
}

void PhysicsWorld::setSpeed(float speed)
{
    m_speed = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
}

void PhysicsWorld::setDebugDrawByDefault(bool enabled)
{
    s_debugDrawByDefault = enabled;
}

bool PhysicsWorld::isDebugDrawByDefault()
{
    return s_debugDrawByDefault;
}

// --- frame

void PhysicsWorld::setFrameNode(Node* node)
{
    m_requestedFrame = RefPtr<Node>(node);
    if (!m_locked) {
        applyFrameNode();
    }
}

void PhysicsWorld::applyFrameNode()
{
    if (m_frame == m_requestedFrame) {
        return;
    }
    m_frame = m_requestedFrame;
    updateFrame();
    // Every body changes axes: each is put where its node is, in the new ones.
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        PhysicsBody& body = *m_bodies[i];
        body.m_synced = false;
        if (body.m_space == m_space) {
            placeAtNode(body);
        }
    }
}

void PhysicsWorld::updateFrame()
{
    AffineTransform linear;
    if (m_frame) {
        linear = m_frame->getNodeToWorldTransform();
        m_frameOrigin = Vec2(linear.tx, linear.ty);
        linear.tx = 0.0f;
        linear.ty = 0.0f;
    } else {
        m_frameOrigin = Vec2();
    }
    if (!sameTransform(linear, m_frameLinear)) {
        m_frameLinear = linear;
        ++m_frameVersion;
    }
}

bool PhysicsWorld::surelyInStep(const PhysicsBody& body) const
{
    if (!body.m_synced || body.m_syncedFrameVersion != m_frameVersion) {
        return false;
    }
    const Node* frame = m_frame.get();
    for (const Node* n = body.getNode(); n != nullptr; n = n->getParent()) {
        if (n == frame) {
            return true;
        }
        if (n->getTransformStamp() > body.m_syncedStamp) {
            return false;
        }
    }
    // Up to the scene's root: in step when there is no frame; a body out of the frame node also
    // moves with the frame's origin, so it is compared.
    return frame == nullptr;
}

void PhysicsWorld::markInStep(PhysicsBody& body, const AffineTransform& toSim, Vec2 anchor) const
{
    body.m_syncedTransform = toSim;
    body.m_syncedAnchor = anchor;
    body.m_syncedStamp = Node::getLatestTransformStamp();
    body.m_syncedFrameVersion = m_frameVersion;
    body.m_synced = true;
}

AffineTransform PhysicsWorld::toSimulation(const Node* node) const
{
    const Node* frame = m_frame.get();
    if (frame == nullptr) {
        return node != nullptr ? node->getNodeToWorldTransform() : AffineTransform::identity();
    }
    AffineTransform toFrame;
    // Up to the frame node only, so that the frame node's own position never enters: a pure
    // translation of it leaves these transforms bit for bit the same.
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        if (n == frame) {
            return m_frameLinear.concat(toFrame);
        }
        toFrame = n->getNodeToParentTransform().concat(toFrame);
    }
    // Not under the frame node: its place in the scene, less the frame's origin.
    toFrame.tx -= m_frameOrigin.x;
    toFrame.ty -= m_frameOrigin.y;
    return toFrame;
}

// --- bodies

void PhysicsWorld::addBody(PhysicsBody* body)
{
    if (body->m_world == this) {
        return;
    }
    body->m_world = this;
    m_bodies.emplace_back(body);
    requestSync(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body)
{
    if (body->m_world != this) {
        return;
    }
    const RefPtr<PhysicsBody> kept(body);
    body->m_world = nullptr;
    std::erase_if(m_bodies, [body](const auto& b) { return b.get() == body; });
    // The simulation still holds it: take it out now, or once the step is over.
    if (body->m_space == m_space) {
        m_pending.push_back(kept);
        if (!m_locked) {
            applyPending();
        }
    }
}

void PhysicsWorld::requestSync(PhysicsBody* body)
{
    // Through the queue even between steps: taking a body out of the space calls separate
    // callbacks, whose own changes must wait until Chipmunk is done with this one.
    m_pending.emplace_back(body);
    if (!m_locked) {
        applyPending();
    }
}

void PhysicsWorld::applyPending()
{
    // Taking bodies out of the space calls separate callbacks, which may ask for more.
    const bool wasLocked = m_locked;
    m_locked = true;
    while (!m_pending.empty()) {
        const std::vector<RefPtr<PhysicsBody>> batch = std::move(m_pending);
        m_pending.clear();
        for (const auto& body : batch) {
            syncToSpace(*body);
        }
    }
    m_locked = wasLocked;
}

void PhysicsWorld::syncToSpace(PhysicsBody& body)
{
    cpBody* cp = body.m_cpBody;
    const bool wanted = body.m_world == this && body.m_enabled && body.getNode() != nullptr;
    if (!wanted) {
        if (body.m_space == m_space) {
            removeFromSpace(body);
        }
        return;
    }

    const auto type = static_cast<cpBodyType>(body.simulatedType());
    if (cpBodyGetType(cp) != type) {
        // Chipmunk's own change of type inside a space does not keep its contacts in order; the
        // body leaves the space (ending its touches) and comes back as the other type.
        if (body.m_space == m_space) {
            removeFromSpace(body);
            if (body.m_world != this || !body.m_enabled || body.getNode() == nullptr) {
                return;  // a separate callback of that removal took it out of the world
            }
        }
        const cpVect velocity = cpBodyGetVelocity(cp);
        cpBodySetType(cp, type);
        if (type == CP_BODY_TYPE_DYNAMIC) {
            // Chipmunk recomputes the mass from the shapes, which carry none.
            cpBodySetMass(cp, body.m_mass);
            cpBodySetMoment(cp, INFINITY);
            cpBodySetVelocity(cp, velocity);
        } else {
            cpBodySetVelocity(cp, cpvzero);
        }
    }
    if (body.m_space != nullptr && body.m_space != m_space) {
        return;  // still leaving another world's space; that world hands it over when it is out
    }
    if (body.m_space == nullptr) {
        body.m_synced = false;
        updateFrame();
        placeAtNode(body);
        cpSpaceAddBody(m_space, cp);
        cpSpaceAddShape(m_space, body.m_cpShape);
        body.m_space = m_space;
    }
}

void PhysicsWorld::removeFromSpace(PhysicsBody& body)
{
    cpSpaceRemoveShape(m_space, body.m_cpShape);
    cpSpaceRemoveBody(m_space, body.m_cpBody);
    body.m_space = nullptr;
    body.m_synced = false;
    if (body.m_world != nullptr && body.m_world != this) {
        body.m_world->requestSync(&body);  // it joined another world meanwhile, and waits for this
    }
}

bool PhysicsWorld::placeAtNode(PhysicsBody& body)
{
    const AffineTransform toSim = toSimulation(body.getNode());
    // A node whose content box changed size moves its body even where its transform stays (a
    // corner anchor).
    const Vec2 anchor = anchorOfBody(body);
    if (body.m_synced && sameTransform(toSim, body.m_syncedTransform) &&
        anchor == body.m_syncedAnchor) {
        markInStep(body, toSim, anchor);
        return false;
    }
    const Vec2 centre = toSim.apply(anchor);
    const Vec2 scale(std::max(std::hypot(toSim.a, toSim.b), kMinimumScale),
                     std::max(std::hypot(toSim.c, toSim.d), kMinimumScale));
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(scale.x) ||
        !std::isfinite(scale.y)) {
        return false;  // a node at an impossible place: the body stays where it was
    }
    if (scale != body.m_shapeScale) {
        body.resizeShape(scale);
    }
    cpBodySetPosition(body.m_cpBody, cpv(centre.x, centre.y));
    if (body.m_space == m_space && cpBodyGetType(body.m_cpBody) != CP_BODY_TYPE_DYNAMIC) {
        cpSpaceReindexShapesForBody(m_space, body.m_cpBody);
    }
    markInStep(body, toSim, anchor);
    ++m_placements;
    return true;
}

// --- stepping

void PhysicsWorld::step(float dt)
{
    if (m_locked || !(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    m_pendingTime += static_cast<double>(dt) * m_speed;
    int taken = 0;
    while (m_pendingTime + kTimeSlack >= kSubStep) {
        if (taken == kMaxSubStepsPerCall) {
            m_pendingTime = 0.0;
            break;
        }
        subStep();
        m_pendingTime -= kSubStep;
        ++taken;
    }
    if (m_pendingTime < kTimeSlack) {
        m_pendingTime = 0.0;
    }
}

void PhysicsWorld::subStep()
{
    readNodes();
    m_locked = true;
    cpSpaceStep(m_space, kSubStep);
    applyPending();
    m_locked = false;
    writeNodes();
    applyFrameNode();
    ++m_subSteps;
}

void PhysicsWorld::readNodes()
{
    updateFrame();
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        PhysicsBody& body = *m_bodies[i];
        if (body.m_space == m_space && !surelyInStep(body)) {
            placeAtNode(body);
        }
    }
}

void PhysicsWorld::writeNodes()
{
    // Callbacks may have moved the frame node during the sub-step.
    updateFrame();
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        PhysicsBody& body = *m_bodies[i];
        cpBody* cp = body.m_cpBody;
        Node* node = body.getNode();
        // (A body that is not dynamic, or resting, is not dynamic in Chipmunk either.)
        if (!body.m_dynamic || body.m_resting || body.m_space != m_space || node == nullptr ||
            cpBodyGetType(cp) != CP_BODY_TYPE_DYNAMIC) {
            continue;
        }
        // A node that code moved during the sub-step keeps its place; the body follows it at
        // the start of the next one. A node surely in step has the transform kept.
        const AffineTransform toSim =
            surelyInStep(body) ? body.m_syncedTransform : toSimulation(node);
        if (!body.m_synced || !sameTransform(toSim, body.m_syncedTransform)) {
            continue;
        }
        const Vec2 anchor = anchorOfBody(body);
        const Vec2 target = toVec2(cpBodyGetPosition(cp));
        if (toSim.apply(anchor) == target) {
            continue;
        }
        const Vec2 targetInParent = toSimulation(node->getParent()).inverse().apply(target);
        const Vec2 anchorInParent = node->getNodeToParentTransform().apply(anchor);
        node->setPosition(node->getPosition() + (targetInParent - anchorInParent));
        markInStep(body, toSimulation(node), anchor);
    }
}

// --- contacts

void PhysicsWorld::addContactListener(RefPtr<PhysicsContactListener> listener)
{
    const Listeners& now = *m_listeners;
    if (listener && std::find(now.begin(), now.end(), listener) == now.end()) {
        auto changed = std::make_shared<Listeners>(now);
        changed->push_back(std::move(listener));
        m_listeners = std::move(changed);
    }
}

void PhysicsWorld::removeContactListener(PhysicsContactListener* listener)
{
    const Listeners& now = *m_listeners;
    const auto same = [listener](const auto& l) { return l.get() == listener; };
    if (std::any_of(now.begin(), now.end(), same)) {
        auto changed = std::make_shared<Listeners>(now);
        std::erase_if(*changed, same);
        m_listeners = std::move(changed);
    }
}

bool PhysicsWorld::isLive(const PhysicsBody* body) const
{
    return body->m_world == this && body->m_enabled && body->m_space == m_space;
}

PhysicsContact PhysicsWorld::makeContact(cpArbiter* arbiter, bool withPoints) const
{
    CP_ARBITER_GET_SHAPES(arbiter, a, b);
    PhysicsContact contact;
    contact.bodyA = static_cast<PhysicsBody*>(cpShapeGetUserData(a));
    contact.bodyB = static_cast<PhysicsBody*>(cpShapeGetUserData(b));
    contact.normal = toVec2(cpArbiterGetNormal(arbiter));
    if (withPoints) {
        const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
        contact.pointCount = std::min(set.count, 2);
        for (int i = 0; i < contact.pointCount; ++i) {
            contact.points[i] = toVec2(set.points[i].pointA) + m_frameOrigin;
        }
    }
    return contact;
}

bool PhysicsWorld::callBegin(PhysicsContact& contact)
{
    bool proceed = true;
    const std::shared_ptr<const Listeners> listeners = m_listeners;
    for (const auto& listener : *listeners) {
        if (listener->onContactBegin) {
            proceed =
                guarded(
                    "contact begin", [&] { return listener->onContactBegin(contact); }, true) &&
                proceed;
        }
    }
    return proceed;
}

bool PhysicsWorld::callPreSolve(PhysicsContact& contact)
{
    bool solve = true;
    const std::shared_ptr<const Listeners> listeners = m_listeners;
    for (const auto& listener : *listeners) {
        if (listener->onContactPreSolve) {
            solve = guarded(
                        "pre-solve", [&] { return listener->onContactPreSolve(contact); }, true) &&
                    solve;
        }
    }
    return solve;
}

void PhysicsWorld::callSeparate(PhysicsContact& contact)
{
    const std::shared_ptr<const Listeners> listeners = m_listeners;
    for (const auto& listener : *listeners) {
        if (listener->onContactSeparate) {
            guarded(
                "contact separate",
                [&] {
                    listener->onContactSeparate(contact);
                    return true;
                },
                true);
        }
    }
}

unsigned char PhysicsWorld::onBegin(cpArbiter* arbiter, cpSpace*, void* data)
{
    auto* world = static_cast<PhysicsWorld*>(data);
    CP_ARBITER_GET_SHAPES(arbiter, shapeA, shapeB);
    const auto* a = static_cast<const PhysicsBody*>(cpShapeGetUserData(shapeA));
    const auto* b = static_cast<const PhysicsBody*>(cpShapeGetUserData(shapeB));
    setFlags(arbiter, 0);
    if (!world->isLive(a) || !world->isLive(b) ||
        (cpBodyGetType(a->m_cpBody) != CP_BODY_TYPE_DYNAMIC &&
         cpBodyGetType(b->m_cpBody) != CP_BODY_TYPE_DYNAMIC)) {
        return cpFalse;
    }
    const bool reported = PhysicsBody::reportsContact(*a, *b);
    bool collide = PhysicsBody::collides(*a, *b);
    if (!reported && !collide) {
        return cpFalse;
    }
    if (reported) {
        setFlags(arbiter, kReported);
        PhysicsContact contact = world->makeContact(arbiter, true);
        if (!world->callBegin(contact)) {
            collide = false;
        }
    }
    collide = collide && world->isLive(a) && world->isLive(b);
    setFlags(arbiter, (reported ? kReported : 0) | (collide ? kCollides : 0));
    return collide ? cpTrue : cpFalse;
}

unsigned char PhysicsWorld::onPreSolve(cpArbiter* arbiter, cpSpace*, void* data)
{
    auto* world = static_cast<PhysicsWorld*>(data);
    const uintptr_t flags = flagsOf(arbiter);
    if ((flags & kCollides) == 0) {
        return cpFalse;
    }
    CP_ARBITER_GET_SHAPES(arbiter, shapeA, shapeB);
    const auto* a = static_cast<const PhysicsBody*>(cpShapeGetUserData(shapeA));
    const auto* b = static_cast<const PhysicsBody*>(cpShapeGetUserData(shapeB));
    if (!world->isLive(a) || !world->isLive(b)) {
        return cpFalse;
    }
    if ((flags & kReported) != 0) {
        PhysicsContact contact = world->makeContact(arbiter, true);
        if (!world->callPreSolve(contact)) {
            return cpFalse;
        }
        return world->isLive(a) && world->isLive(b) ? cpTrue : cpFalse;
    }
    return cpTrue;
}

void PhysicsWorld::onSeparate(cpArbiter* arbiter, cpSpace*, void* data)
{
    auto* world = static_cast<PhysicsWorld*>(data);
    const uintptr_t flags = flagsOf(arbiter);
    setFlags(arbiter, 0);
    if ((flags & kReported) != 0) {
        PhysicsContact contact = world->makeContact(arbiter, false);
        world->callSeparate(contact);
    }
}

// --- debug drawing

void PhysicsWorld::drawDebug(Renderer& renderer) const
{
    // Outlines two pixels wide over a faint fill.
    const float scale = renderer.getContentScaleFactor();
    const float line = 2.0f / (scale > 0.0f ? scale : 1.0f);
    auto box = [&renderer](const Rect& r, Color4B colour) {
        const Vec2 uv;
        renderer.drawQuad(nullptr,
                          Quad::fromRect(AffineTransform::identity(), r, uv, uv, uv, uv, colour));
    };
    for (const auto& body : m_bodies) {
        if (body->m_space != m_space) {
            continue;
        }
        cpBody* cp = body->m_cpBody;
        Color4B colour = kDebugStatic;
        if (cpBodyGetType(cp) == CP_BODY_TYPE_DYNAMIC) {
            colour = kDebugDynamic;
        } else if (cpBodyGetType(cp) == CP_BODY_TYPE_KINEMATIC) {
            colour = kDebugResting;
        }
        const Vec2 centre = toVec2(cpBodyGetPosition(cp)) + m_frameOrigin;
        const float w = body->m_size.width * body->m_shapeScale.x;
        const float h = body->m_size.height * body->m_shapeScale.y;
        const Rect r(centre.x - w * 0.5f, centre.y - h * 0.5f, w, h);
        Color4B fill = colour;
        fill.a = 48;
        box(r, fill);
        box({r.getMinX(), r.getMinY(), w, line}, colour);
        box({r.getMinX(), r.getMaxY() - line, w, line}, colour);
        box({r.getMinX(), r.getMinY(), line, h}, colour);
        box({r.getMaxX() - line, r.getMinY(), line, h}, colour);
    }
}

}  // namespace engine
