#pragma once

#include "engine/scene/node.hpp"

namespace engine {

class PhysicsWorld;  // engine/physics/physics_world.hpp

// The root of a tree the director runs. Its content size is the win size (taken when the scene
// is made) and its anchor (0, 0), at the world origin.
//
// During a cross-fade the director sets the outgoing scene's fade opacity, which multiplies the
// displayed opacity of every node in it.
class Scene : public Node {
public:
    [[nodiscard]] static RefPtr<Scene> create();
    [[nodiscard]] bool init() override;

    // 255 = fully shown. Set by the director during a cross-fade; folded into the displayed
    // opacity of the whole tree.
    void setFadeOpacity(uint8_t opacity) { m_fadeOpacity = opacity; }
    uint8_t getFadeOpacity() const { return m_fadeOpacity; }

    // The physics world that the bodies of this scene's nodes join, or null for a scene without
    // physics (engine/physics/physics_scene.hpp has one).
    virtual PhysicsWorld* getPhysicsWorld() const { return nullptr; }

    Scene() = default;

protected:
    uint8_t getRootOpacityFactor() const override { return m_fadeOpacity; }

private:
    uint8_t m_fadeOpacity = 255;
};

}  // namespace engine
