#pragma once

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/scene.hpp"

// A scene that carries the settings of the run's physics world: gravity in points/s² and the
// simulation speed (the world advances speed × the frame time per step; 1.0 is real time).
// The world that reads them comes with the run; until then they are only kept here.
class PhysicsScene : public engine::Scene {
public:
    // Until set: no gravity, real time.
    static constexpr engine::Vec2 kDefaultGravity{0.0f, 0.0f};
    static constexpr float kDefaultSpeed = 1.0f;

    static engine::RefPtr<PhysicsScene> create();

    void setGravity(engine::Vec2 gravity) { m_gravity = gravity; }
    engine::Vec2 getGravity() const { return m_gravity; }
    void setSpeed(float speed) { m_speed = speed; }
    float getSpeed() const { return m_speed; }

    PhysicsScene() = default;

private:
    engine::Vec2 m_gravity = kDefaultGravity;
    float m_speed = kDefaultSpeed;
};
