#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "game/stage/game_run_layer.hpp"
#include "tests/support/temp_dir.hpp"

namespace run_layer_test {

// The hand-written stage maps beside these tests:
//   stage_1_1.tmx  12 x 20 tiles of 64 points, a piece of every layer (its table is in
//                  game_run_layer_map_test.cpp)
//   stage_1_2.tmx  100 x 4, ground and one action point at column 3, no small girls
//   stage_debug.tmx  6 x 4, a row of ground and one action point
// and maps with faults: missing_properties.tmx, no_terrain.tmx, no_actionpoint.tmx,
// not_a_map.tmx. Their tiles are those of stage_tiles.tsx.
std::string fixtureDirectory();

// Sprite-frame sizes of the hand-made frames, points.
inline constexpr engine::Size kGroundFrameSize{64, 64};
inline constexpr engine::Size kStepFrameSize{64, 48};
inline constexpr engine::Size kEnemyFrameSize{60, 80};
inline constexpr engine::Size kBlockFrameSize{64, 64};
inline constexpr engine::Size kJumpFrameSize{56, 40};
inline constexpr engine::Size kDashItemFrameSize{64, 32};
inline constexpr engine::Size kYabeDashFrameSize{48, 96};
inline constexpr engine::Size kDamageFrameSize{64, 32};
inline constexpr engine::Size kGirlFrameSize{50, 70};
inline constexpr engine::Size kFrontFrameSize{400, 300};
inline constexpr engine::Size kBackFrameSize{500, 320};
inline constexpr engine::Size kSkyFrameSize{30, 30};

// Each test starts with fresh services: the director at 1136 x 640, the fixture folder as the
// only search path, the run state reset to stage 1-1 at the start zoom, and stage 1's frames
// (every frame a stage-1 map names, made by hand, none from a sheet); a settings store of the
// test's own, a silent audio engine, no host.
class RunLayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void addFrame(const std::string& name, engine::Size size);
    static void setStage(int stageId, int subId);

    std::unique_ptr<test_support::TempDir> m_dir;
};

// A run layer without runners, as construction alone sees a stage: no player, no girl runner,
// no camera; the run steps that need the player do nothing.
class BareRunLayer : public GameRunLayer {
public:
    [[nodiscard]] static engine::RefPtr<BareRunLayer> create();

protected:
    void createRunners(int /*mode*/, engine::Vec2 /*player*/, engine::Vec2 /*girl*/) override {}
    bool hasGirlPlayer() const override { return false; }
    engine::Node* getPlayerSpriteNode() const override { return nullptr; }
};

// A run layer whose runners are stand-ins: the player is a plain node at his start (the camera
// follows it), the girl runner takes action points into `actions`.
class RecordingRunLayer : public GameRunLayer {
public:
    [[nodiscard]] static engine::RefPtr<RecordingRunLayer> create();

    int mode = -1;
    engine::Vec2 playerStart;
    engine::Vec2 girlStart;
    std::vector<RivalAction> actions;
    engine::RefPtr<engine::Node> playerSprite;

protected:
    void createRunners(int runnerMode, engine::Vec2 player, engine::Vec2 girl) override;
    bool hasGirlPlayer() const override { return true; }
    void setGirlPlayerAction(const RivalAction& action) override { actions.push_back(action); }
    engine::Node* getPlayerSpriteNode() const override { return playerSprite.get(); }
};

}  // namespace run_layer_test
