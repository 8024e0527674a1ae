#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/math/geometry.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene.hpp"

namespace dialog_test {

// Draws `frames` frames of 1/60 s through the director and keeps the last one as
// build/test-output/<name>.png; returns that frame (empty, with a failure, when it could not be
// read back).
engine::Image drawFramesAndKeep(engine::Renderer& renderer, int frames, const std::string& name);

// One analytics event as the host heard it.
struct AnalyticsEvent {
    std::string category;
    std::string action;
    std::string label;
    int value = 0;
    bool operator==(const AnalyticsEvent&) const = default;
};

// A fresh director running an empty 1136 x 640 scene with a screen layer at the origin, the
// generated content and the assets on the search paths, fresh caches and configuration, and an
// analytics host that records every event.
class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh start for the next case of a table.
    void restart()
    {
        TearDown();
        SetUp();
    }

    // One frame of 1/60 s without drawing: runs actions and refreshes the draw order that
    // touches are offered by.
    void frame(int count = 1);

    // Touches in world points (the mouse's touch id).
    bool down(engine::Vec2 p);
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    // Down and up at the same point.
    void tap(engine::Vec2 p);
    // The world point of a node's centre.
    static engine::Vec2 centreOf(const engine::Node* node);
    // The node's box in world points.
    static engine::Rect worldBox(const engine::Node* node);

    engine::EventDispatcher& dispatcher()
    {
        return *engine::Director::getInstance()->getEventDispatcher();
    }

    engine::RefPtr<engine::Scene> m_scene;
    engine::Node* m_screen = nullptr;  // what dialogs are shown on, owned by the scene
    std::shared_ptr<std::vector<AnalyticsEvent>> m_analytics =
        std::make_shared<std::vector<AnalyticsEvent>>();
};

// The generated content folder; the tests that need pictures say to build `content` first.
std::string contentDir();

}  // namespace dialog_test
