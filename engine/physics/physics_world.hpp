#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"
#include "engine/physics/physics_contact.hpp"

struct cpSpace;
struct cpArbiter;

namespace engine {

class Node;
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
//
// Frame: by default the simulation uses the scene's own axes. With a frame node, it runs in axes
// that move with that node's origin in the scene (translation only: the node's scale and turn
// still reach the boxes through their nodes' transforms). A camera that pans the frame node then
// moves no body in the simulation, so nothing is put back at its node or re-indexed; gravity,
// velocities and normals are the same in both, and positions agree up to float rounding.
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

    // The node whose origin the simulation's axes follow, or null for the scene's axes. Retained
    // until replaced. Set during a step, it takes effect once the sub-step is over. Positions the
    // world gives out (bodies' positions, contact points, debug drawing) stay in scene points.
    void setFrameNode(Node* node);
    Node* getFrameNode() const { return m_requestedFrame.get(); }

    // Times a body was put where its node is (on joining, or because its node moved), since the
    // world was made.
    uint64_t getPlacementCount() const { return m_placements; }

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
    // Where the frame node is now; every placement and node move uses the latest one.
    void updateFrame();
    void applyFrameNode();
    // The transform from `node`'s space (null: the scene's) to the simulation's axes.
    AffineTransform toSimulation(const Node* node) const;
    // True when the body's transform to the simulation, and the point of its node it sits on,
    // are surely the ones it was last in step with: no node from its own up to the frame node
    // changed since then, nor the frame's scale or turn. False means "compare".
    bool surelyInStep(const PhysicsBody& body) const;
    void markInStep(PhysicsBody& body, const AffineTransform& toSim, Vec2 anchor) const;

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
    // Shared with the calls under way, and replaced rather than changed: a callback can add or
    // remove listeners while the list is walked, and a walk copies nothing.
    using Listeners = std::vector<RefPtr<PhysicsContactListener>>;
    std::shared_ptr<const Listeners> m_listeners;

    // The frame in use, and the one asked for (they differ only during a step).
    RefPtr<Node> m_frame;
    RefPtr<Node> m_requestedFrame;
    // The frame node's transform to the scene without its translation, and its origin in scene
    // points, as of the last updateFrame().
    AffineTransform m_frameLinear;
    Vec2 m_frameOrigin;
    // Renewed whenever the frame or its scale or turn changes.
    uint64_t m_frameVersion = 0;
    uint64_t m_placements = 0;
};

}  // namespace engine
