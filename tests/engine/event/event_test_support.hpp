#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/event/event.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene.hpp"

namespace engine::test {

// What the listeners of a test saw, one line per callback: "name began 10,20".
using CallLog = std::vector<std::string>;

// A running scene on a fresh director; nodes added to it are running. draw() visits the scene
// once so that draw orders are current.
class EventFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    // A fresh director, scene and log, for each case of a table.
    void restart()
    {
        TearDown();
        SetUp();
    }

    // A node with that box in the parent's space (anchor 0,0), added to parent (the scene when
    // null) with that z-order.
    Node* addBox(Rect box, int z = 0, Node* parent = nullptr);
    void draw();

    // Logs every phase as "<name> <phase> x,y" and claims the touch when `claims` is true.
    RefPtr<EventListenerTouchOneByOne> makeRecorder(const std::string& name, bool claims,
                                                    bool swallows = false);
    // A recorder attached to node with scene-graph priority.
    EventListenerTouchOneByOne* listenOn(Node* node, const std::string& name, bool claims,
                                         bool swallows = false);

    EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

    RefPtr<Scene> m_scene;
    CallLog m_log;
};

std::string formatPoint(Vec2 p);

}  // namespace engine::test
