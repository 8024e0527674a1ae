#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene.hpp"

namespace engine::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A node that writes its lifecycle calls ("name enter", "name exit", "name finish",
// "name released") into a shared log.
class LoggedNode : public Node {
public:
    static RefPtr<LoggedNode> create(const std::string& name, std::vector<std::string>* log);

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

protected:
    ~LoggedNode() override;

private:
    std::vector<std::string>* m_log = nullptr;
};

// Each test gets a fresh director, with a running scene.
class SceneGraphTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs whole director frames without drawing.
    void runFrames(int count);

    RefPtr<Scene> scene;
};

}  // namespace engine::test
