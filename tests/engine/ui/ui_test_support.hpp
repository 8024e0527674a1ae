#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/math/color.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/widget.hpp"

namespace engine::test {

// What the widgets of a test reported, one line per callback: "ok began", "ok click".
using UiLog = std::vector<std::string>;

// A fresh director running an empty scene, fresh picture caches, and helpers to touch.
class UiFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    // A fresh director, scene, caches and log, for each case of a table.
    void restart()
    {
        TearDown();
        SetUp();
    }

    // Adds to the scene (or parent) and returns the node.
    template <typename T>
    T* add(const RefPtr<T>& node, Node* parent = nullptr, int z = 0)
    {
        (parent ? parent : static_cast<Node*>(m_scene))->addChild(node, z);
        return node.get();
    }

    // One frame of 1/60 s without drawing: runs actions and updates and refreshes draw orders,
    // which the dispatcher offers touches by.
    void frame(int count = 1);

    // Touches in world points. The default id is the mouse.
    bool down(Vec2 p, int id = EventDispatcher::kMouseTouchId);
    void move(Vec2 p, int id = EventDispatcher::kMouseTouchId);
    void up(Vec2 p, int id = EventDispatcher::kMouseTouchId);
    void cancel(Vec2 p, int id = EventDispatcher::kMouseTouchId);
    // The mouse wheel at a world point, in notches (x right, y up).
    void wheel(Vec2 p, Vec2 notches);
    // Down at `from`, moves in `steps` equal steps (one frame apart) to `to`, up at `to`.
    void drag(Vec2 from, Vec2 to, int steps = 10);

    // Logs "<name> began/moved/ended/cancelled" and "<name> click".
    void record(Widget* widget, const std::string& name);

    EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

    RefPtr<Scene> m_scene;
    UiLog m_log;
};

// A w x h picture of one colour with a one-pixel border of another, registered in the texture
// cache under `name` as if it were a file.
Texture* registerPicture(const std::string& name, int w, int h, Color4B fill,
                         Color4B border = {0, 0, 0, 255});
// The same picture registered as a sprite frame of that name (its own texture).
SpriteFrame* registerFrame(const std::string& name, int w, int h, Color4B fill);

}  // namespace engine::test
