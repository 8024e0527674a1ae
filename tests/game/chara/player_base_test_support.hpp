#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/ref_ptr.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/render/renderer.hpp"
#include "game/chara/player_base.hpp"

namespace runner_test {

// The 1136 × 640 headless renderer the screenshot tests draw with; null when none opens.
std::unique_ptr<engine::Renderer> makeScreenshotRenderer();

inline constexpr float kFrame = 1.0f / 60.0f;
// The run layer's zoom during a run.
inline constexpr float kRunScale = 0.805f;

// Each test gets a fresh director running a physics scene of the game's world (gravity
// (0, -100), speed 4), the run state in Running at the run zoom, and a small animation data set
// with every pack the runners play, under the boys' data name.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whole director frames of 1/60 s, without drawing.
    void frames(int count);

    // A runner of character 1 in the scene, its sprite's corner at (300, 400). With a body (a
    // box on the sprite like the boy's, gravity off so nothing moves it but the model), the
    // model set to: stamina 4 of 10, rates 1 (base 1, top 2), steps 0.01 up and 0.03 down.
    engine::RefPtr<PlayerBase> addRunner(bool withBody = true);
    // The same for a runner made elsewhere (a subclass).
    void setUpRunner(PlayerBase& runner, bool withBody);

    static engine::PhysicsBody& bodyOf(const PlayerBase& runner);
    static std::string packOf(const PlayerBase& runner);

    engine::RefPtr<engine::PhysicsScene> m_scene;
};

}  // namespace runner_test
