#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/event/key_code.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/node.hpp"
#include "tests/game/app/app_test_support.hpp"

class MainLayer;

namespace menu_test {

// The game's fresh start (app_test::AppTest) with the girls table read, an analytics host that
// records its events, "today" pinned through the calendar's test hook, and helpers to set the
// saved progress and to touch the screen.
class MenuTest : public app_test::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh start for the next case of a table.
    void restart()
    {
        TearDown();
        SetUp();
    }

    // Pins "today" (YYYY-MM-DD) for the daily rules.
    static void setToday(const std::string& isoDate);
    // Releases sub-stages 1 .. lastSub of the stage.
    static void release(int stageId, int lastSub);

    // A new stage select in the running scene, drawn once so that touches find it.
    MainLayer* openMainLayer();

    // Touches and keys as the window gives them (world points; the mouse's touch).
    static void tap(engine::Vec2 p);
    static void drag(engine::Vec2 from, engine::Vec2 to);
    static void key(engine::KeyCode code);
    static void wheel(engine::Vec2 p, float notches);
    // The world point of a node's centre.
    static engine::Vec2 centreOf(const engine::Node* node);

    // The analytics events heard so far, as "category/action/label/value".
    std::vector<std::string> analyticsEvents() const;

    std::shared_ptr<std::vector<app_test::RecordingHostClass::Call>> m_analytics;
};

}  // namespace menu_test
