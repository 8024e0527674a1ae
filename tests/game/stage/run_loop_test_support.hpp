#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/physics/physics_scene.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/stage/game_run_layer.hpp"
#include "game/stage/run_observer.hpp"
#include "tests/game/stage/run_layer_test_support.hpp"

namespace run_loop_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Keeps what a run tells its watcher; `atFrameEnd`, when set, looks at the run at the end of
// each per-frame step (before the frame's physics).
class RecordingObserver : public RunObserver {
public:
    void onRunFrame() override
    {
        ++frames;
        if (atFrameEnd) {
            atFrameEnd();
        }
    }
    void onRunEvent(const RunEvent& event) override { events.push_back(event); }
    // The events of one kind.
    std::vector<RunEvent> of(const std::string& kind) const;

    int frames = 0;
    std::vector<RunEvent> events;
    std::function<void()> atFrameEnd;
};

// A run with its real runners, in a physics scene of the game's world (gravity (0, -100),
// speed 4) run by the director, on the maps of fixtures/run (tiles of stage_tiles.tsx):
//   stage_1_3.tmx  60 x 20 tiles of 64 points: level ground three rows deep (walked at about
//                  y = 170), a raised platform of five pieces in row 13 (columns 40 to 44) with
//                  a small girl on its last middle piece, a small girl on the ground at column
//                  52, and a shelf of objects high in the air, out of the runners' way (row 8:
//                  enemy at column 10, block 14, jump item 18, dash item 22 with its
//                  character beside it, damage floor 28). The player starts at x = 320, the
//                  girl runner at 640.
//   stage_1_1.tmx  the same ground alone; the girl runner starts at 1400.
// The girls table has a target girl for 1-1 and 1-3 (character 3001: base rate 0.9, top rate
// 2.5), and both runners play a bare rig of every pack they use. The run state is at 1-3.
class RunLoopTest : public run_layer_test::RunLayerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A run layer with its runners, in the scene.
    engine::RefPtr<GameRunLayer> makeRun();
    // Skips the presentation and the start zoom: the layer at the run's zoom, status Running.
    static void startRunning(GameRunLayer& layer);
    // Whole director frames of 1/60 s (physics included), without drawing.
    static void frames(int count);

    // The stage object of `category` nearest the start of the list, or null.
    static PhysicsObject* objectOf(const GameRunLayer& layer, int category);
    // Moves the runner's sprite so that its body's centre is on the object's body's centre.
    static void placeOn(PlayerBase& runner, PhysicsObject& object);
    static engine::PhysicsBody& bodyOf(const PlayerBase& runner);

    // The HUD's events dispatched since SetUp, in order, with their integer data.
    const std::vector<std::pair<std::string, int>>& hudEvents() const { return m_hudEvents; }
    int countHudEvents(const std::string& name) const;

    engine::RefPtr<engine::PhysicsScene> m_scene;
    std::vector<std::pair<std::string, int>> m_hudEvents;
};

}  // namespace run_loop_test
