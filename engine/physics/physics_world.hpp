#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"
#include "engine/physics/physics_contact.hpp"

struct cpSpace;
struct cpArbiter;

namespace engine {

class PhysicsBody;
class Renderer;

// The simulation of a scene's bodies (physics_body.hpp), on Chipmunk2D.
//
// Time: step(dt) advances the world by dt × speed seconds, in fixed sub-steps of kSubStep
// seconds; the remainder carries over to the next call. So the same frames give the same sub-
// steps, and a run repeats exactly with the same inputs. At speed 4 a 1/60 s frame is four
// sub-steps. At most kMaxSubStepsPerCall sub-steps are taken in one call; time beyond that is
// dropped rather than owed (a stalled frame must not make the next ones slower still).
//
// Each sub-step: bodies whose nodes moved are moved to them; the simulation advances and calls
// the contact listeners; changes to the world that callbacks asked for are applied; the nodes of
// dynamic bodies are moved to their bodies.
//
// Bodies are kept, and simulated, in the order they joined, so the order of events depends only
// on what was done, never on addresses.
class PhysicsWorld {
public:
    static constexpr double kSubStep = 1.0 / 60.0;
    static constexpr int kMaxSubStepsPerCall = 64;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Points/s²; (0, 0) by default.
    void setGravity(Vec2 gravity);
    Vec2 getGravity() const { return m_gravity; }
    // Simulated seconds per second of frame time; 1 by default, 0 stands still. Negative values
    // are taken as 0.
    void setSpeed(float speed);
    float getSpeed() const { return m_speed; }

    // dt in seconds of frame time.
    void step(float dt);
    // Sub-steps taken since the world was made.
    uint64_t getSubStepCount() const { return m_subSteps; }
    // True while a sub-step runs (inside contact callbacks).
    bool isStepping() const { return m_locked; }

    // Bodies in the world, in the order they joined.
    const std::vector<RefPtr<PhysicsBody>>& getBodies() const { return m_bodies; }

    // Listeners are called in the order they were added; several answers to a begin or pre-solve
    // combine with "and". The world retains a listener until it is removed; adding or removing
    // one from a callback takes effect with the next event.
    void addContactListener(RefPtr<PhysicsContactListener> listener);
    void removeContactListener(PhysicsContactListener* listener);

    // Outlines of the bodies' boxes over the scene, drawn by drawDebug(). Worlds made after
    // setDebugDrawByDefault(true) start with it on (the --debug-physics option).
    void setDebugDraw(bool enabled) { m_debugDraw = enabled; }
    bool isDebugDraw() const { return m_debugDraw; }
    static void setDebugDrawByDefault(bool enabled);
    static bool isDebugDrawByDefault();
    // Colours: dynamic bodies, resting bodies, bodies that are not dynamic.
    static constexpr Color4B kDebugDynamic{64, 255, 96, 255};
    static constexpr Color4B kDebugResting{48, 150, 255, 255};
    static constexpr Color4B kDebugStatic{255, 80, 200, 255};
    void drawDebug(Renderer& renderer) const;

private:
    friend class PhysicsBody;

    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    // Brings the simulation in line with the body's settings now, or at the end of the step.
    void requestSync(PhysicsBody* body);
    void syncToSpace(PhysicsBody& body);
    void removeFromSpace(PhysicsBody& body);
    void applyPending();
    void subStep();
    // Moves bodies whose nodes moved; moves nodes of dynamic bodies after the sub-step.
    void readNodes();
    void writeNodes();
    bool placeAtNode(PhysicsBody& body);

    static unsigned char onBegin(cpArbiter* arbiter, cpSpace* space, void* data);
    static unsigned char onPreSolve(cpArbiter* arbiter, cpSpace* space, void* data);
    static void onSeparate(cpArbiter* arbiter, cpSpace* space, void* data);
    bool isLive(const PhysicsBody* body) const;
    PhysicsContact makeContact(cpArbiter* arbiter, bool withPoints) const;
    bool callBegin(PhysicsContact& contact);
    bool callPreSolve(PhysicsContact& contact);
    void callSeparate(PhysicsContact& contact);

    cpSpace* m_space = nullptr;  // owned
    Vec2 m_gravity;
    float m_speed = 1.0f;
    double m_pendingTime = 0.0;  // seconds not yet stepped
    uint64_t m_subSteps = 0;
    bool m_locked = false;
    bool m_debugDraw = false;

    std::vector<RefPtr<PhysicsBody>> m_bodies;
    // Bodies whose simulation state must be brought in line once the step ends; retained, so a
    // body removed in a callback lives until then.
    std::vector<RefPtr<PhysicsBody>> m_pending;
    std::vector<RefPtr<PhysicsContactListener>> m_listeners;
};

}  // namespace engine
