#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/render/sprite_frame.hpp"

namespace crowd_test {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr uint32_t kSeed = 20240917u;

// A fresh director running a physics scene of the game's world without gravity (so only the
// girls' own pacing moves them), a fresh run state, the shared generator seeded with kSeed, and
// the generated small girls' sheet loaded. The crowd's heart and dash text frames come from the
// run layer's sheets; here they are stand-ins of their own sizes cut from the girls' texture.
class CrowdTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whole director frames of 1/60 s, without drawing.
    static void frames(int count);
    // The sprite frame of that name in the cache (a failure when missing).
    static engine::SpriteFrame* frameNamed(const std::string& name);

    engine::RefPtr<engine::PhysicsScene> m_scene;
};

}  // namespace crowd_test
