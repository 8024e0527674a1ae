#pragma once

#include <climits>
#include <memory>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/scene.hpp"

namespace engine {

class PhysicsWorld;

// A scene with a physics world: the bodies of its nodes join the world while they run in it.
// The world steps once per frame with the frame time, after every other per-frame update of the
// scheduler (kPhysicsUpdatePriority) and before the frame is drawn; with debug drawing on, the
// bodies' boxes are drawn over the scene.
class PhysicsScene : public Scene {
public:
    static constexpr int kPhysicsUpdatePriority = INT_MAX;

    [[nodiscard]] static RefPtr<PhysicsScene> create();
    [[nodiscard]] bool init() override;

    PhysicsWorld* getPhysicsWorld() const override { return m_world.get(); }

    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

    PhysicsScene();

protected:
    ~PhysicsScene() override;

private:
    std::unique_ptr<PhysicsWorld> m_world;
};

}  // namespace engine
