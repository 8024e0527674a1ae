/*
 * Creates the scene through the inherited init(), leaving gravity and speed at their defaults.
 */
#include "game/app/physics_scene.hpp"

engine::RefPtr<PhysicsScene> PhysicsScene::create()
{
    return engine::makeRef<PhysicsScene>([](PhysicsScene& scene) { return scene.init(); });
}
