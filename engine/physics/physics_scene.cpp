#include "engine/physics/physics_scene.hpp"

#include "engine/physics/physics_world.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

RefPtr<PhysicsScene> PhysicsScene::create()
{
    return makeRef<PhysicsScene>([](PhysicsScene& scene) { return scene.init(); });
}

PhysicsScene::PhysicsScene() : m_world(std::make_unique<PhysicsWorld>()) {}

// The world goes before the children (and their bodies), and lets its bodies go as it does.
PhysicsScene::~PhysicsScene() = default;

bool PhysicsScene::init()
{
    if (!Scene::init()) {
        return false;
    }
    scheduleUpdateWithPriority(kPhysicsUpdatePriority);
    return true;
}

void PhysicsScene::update(float dt)
{
    m_world->step(dt);
}

void PhysicsScene::visit(Renderer* renderer, const AffineTransform& parentToWorld)
{
    Scene::visit(renderer, parentToWorld);
    if (renderer != nullptr && m_world->isDebugDraw() && isVisible()) {
        m_world->drawDebug(*renderer);
    }
}

}  // namespace engine
