#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_contact.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/node.hpp"

namespace engine::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// What a listener saw, one entry per call: "begin A B", "presolve A B", "separate A B", with the
// bodies' node names.
struct ContactLog {
    std::vector<std::string> events;
    std::vector<Vec2> beginNormals;  // from the first named body to the second

    int count(const std::string& kind) const;
};

// Each test gets a fresh director running a physics scene; gravity off unless a test sets it.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whole director frames of 1/60 s, without drawing.
    void runFrames(int count);
    PhysicsWorld& world() { return *scene->getPhysicsWorld(); }

    // A node named `name` with a content box of `size` points whose bottom-left corner is at
    // `corner` in `parent` (the scene when null), carrying a box body of the same size.
    Node* addBox(const std::string& name, Vec2 corner, Size size, bool dynamic,
                 Node* parent = nullptr);
    // Records every callback into `log`; `begin` and `preSolve` give the answers.
    RefPtr<PhysicsContactListener> listen(ContactLog& log, bool begin = true, bool preSolve = true);

    RefPtr<PhysicsScene> scene;
};

// The name of a body's node, or "?" once it has none.
std::string nameOf(const PhysicsBody* body);

}  // namespace engine::test
