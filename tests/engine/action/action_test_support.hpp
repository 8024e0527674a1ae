#pragma once

#include <gtest/gtest.h>

#include "engine/action/action.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/scene/node.hpp"

namespace engine::test {

// One frame of the fixed headless frame rate, in seconds.
inline constexpr float kFrame = 1.0f / 60.0f;

// Starts `action` on `target` by hand and steps it one frame at a time. Returns the 1-based
// frame on which it became done, or 0 when it is still running after maxFrames.
int framesUntilDone(Action& action, Node* target, int maxFrames = 10000);

// Steps an action that is already started, `frames` times.
void stepFrames(Action& action, int frames);

// A node that reports its destruction.
class WatchedNode : public Node {
public:
    static RefPtr<WatchedNode> create(bool* destroyed);

    WatchedNode() = default;

protected:
    ~WatchedNode() override;

private:
    bool* m_destroyed = nullptr;
};

// Gives every test a fresh director (its action manager, scheduler and scenes).
class DirectorTest : public ::testing::Test {
protected:
    void TearDown() override;
};

}  // namespace engine::test
