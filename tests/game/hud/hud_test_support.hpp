#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/scene.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/run/game_manager.hpp"

namespace engine {
class EventListenerCustom;
class Node;
}  // namespace engine

namespace hud_test {

// Each test starts from nothing: a fresh director running an empty scene in a window of the
// design size, the generated content and the assets on the search paths, the girls table read,
// a settings store of its own in a temp folder, the run state at stage 1-1, and a HUD made and
// added to the scene at the origin (as the game scene adds it) once the test calls makeHud().
class HudTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of another size, in pixels, before makeHud().
    static void setWindow(float widthPixels, float heightPixels);
    GameStatusLayer* makeHud();
    GameStatusLayer* hud() const { return m_hud.get(); }
    engine::Scene* scene() const { return m_scene.get(); }

    // Frames of 1/60 s through the director, without drawing.
    static void frame(int count = 1);
    static void seconds(float seconds);

    static void dispatch(const std::string& eventName);
    static void dispatch(const std::string& eventName, int value);
    static void dispatch(const std::string& eventName, void* object);

    // A touch (the mouse's) at the centre of a node; `down` and `up` separately for a held one.
    static void touchDown(const engine::Node* node);
    static void touchUp(const engine::Node* node);
    static void tap(const engine::Node* node);
    static engine::Vec2 centreOf(const engine::Node* node);

    // The run as the run loop leaves it: `status` with `secondsLeft` on the clock.
    static void setRun(GameManager::Status status, float secondsLeft);

private:
    std::string m_dir;
    engine::RefPtr<engine::Scene> m_scene;
    engine::RefPtr<GameStatusLayer> m_hud;
};

// Counts the custom events of one name for as long as it lives.
class EventCounter {
public:
    explicit EventCounter(std::string eventName);
    ~EventCounter();
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int count() const { return *m_count; }

private:
    engine::EventListenerCustom* m_listener = nullptr;  // owned by the dispatcher
    std::shared_ptr<int> m_count = std::make_shared<int>(0);
};

}  // namespace hud_test
