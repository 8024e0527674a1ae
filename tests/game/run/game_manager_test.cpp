/*
 * Pins the state of one run as the game manager keeps it: what a reset clears, how time and
 * counters move, which phase a status belongs to, and where the screen edges lie. The manager is a
 * singleton, so the fixture replaces it together with the app info and the director before and
 * after each test. The window size is set before the manager is used, because the edge values
 * depend on it.
 */
#include "game/run/game_manager.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "game/data/app_info.hpp"

namespace {

using Status = GameManager::Status;

class RunState : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests<GameManager, AppInfo, engine::Director>();
        // Design and frame size are equal, so no scaling between them enters the expected edges.
        engine::Director::getInstance()->setDesignResolutionSize(1136, 640);
        engine::Director::getInstance()->setFrameSize(1136, 640);
    }
    void TearDown() override
    {
        engine::ServiceRegistry::resetForTests<GameManager, AppInfo, engine::Director>();
    }
    GameManager& run() { return *GameManager::getInstance(); }
};

// Every value set before init differs from the one expected after it, so a field that init forgets
// shows up. For example, 12 seconds taken leave 18, and init must bring back 30.
TEST_F(RunState, InitResetsTheRunAndKeepsTheStage)
{
    GameManager& gm = run();
    gm.setStageId(3);
    gm.setStageSubId(5);
    gm.setPlayerPosition({812, 233});
    gm.setStageSize({12800, 1920});
    gm.addGirl(4);
    gm.setSpeedMater(420);
    gm.setGirlPlayerLost(true);
    gm.takeTime(12);
    gm.addSmallGirlCount(3);
    gm.addSmallGirlScore(75.5);
    gm.incrementJumpTotalCount();
    gm.setStatus(Status::Clear);
    gm.setGirlsMax(60);
    gm.changeScale(0.805f);

    gm.init();

    EXPECT_EQ(gm.getGirlSize(), 0);
    EXPECT_EQ(gm.getSpeedMater(), 0.0f);
    EXPECT_FALSE(gm.getGirlPlayerLost());
    EXPECT_EQ(gm.getTime(), 30.0f);
    EXPECT_EQ(gm.getSmallGirlCount(), 0.0);
    EXPECT_EQ(gm.getSmallGirlScore(), 0.0);
    EXPECT_EQ(gm.getJumpTotalCount(), 0);
    EXPECT_EQ(gm.getStatus(), Status::Prepare);
    EXPECT_EQ(gm.getGirlsMax(), 0);
    EXPECT_FLOAT_EQ(gm.getTragetScale(), 0.35f);
    // Kept: whoever starts a run sets them before init.
    EXPECT_EQ(gm.getStageId(), 3);
    EXPECT_EQ(gm.getStageSubId(), 5);
    EXPECT_EQ(gm.getPlayerPosition(), engine::Vec2(812, 233));
    EXPECT_EQ(gm.getStageSize().width, 12800);
    EXPECT_EQ(gm.getStageSize().height, 1920);
}

TEST_F(RunState, FirstUseStartsLikeInitWithAZeroStage)
{
    // No call to init: the first access alone must give a run that is ready to start.
    const GameManager& gm = run();
    EXPECT_EQ(gm.getTime(), 30.0f);
    EXPECT_EQ(gm.getStatus(), Status::Prepare);
    EXPECT_FLOAT_EQ(gm.getTragetScale(), 0.35f);
    EXPECT_EQ(gm.getStageId(), 0);
    EXPECT_EQ(gm.getStageSubId(), 0);
    EXPECT_EQ(gm.getPlayerPosition(), engine::Vec2(0, 0));
}

TEST_F(RunState, TimeNeverGoesBelowZero)
{
    // Time stops at zero: with 3 seconds left, taking 5 gives 0 and not -2. Reaching exactly zero
    // already counts as time up, and taking more from zero changes nothing.
    const struct {
        float left, take, after;
        bool timeUp;
    } cases[] = {
        {3, 5, 0, true},          {30, 0.5f, 29.5f, false}, {1, 1, 0, true},
        {0.01f, 0.016f, 0, true}, {0, 0.016f, 0, true},
    };
    for (const auto& c : cases) {
        GameManager& gm = run();
        gm.init();
        // A run starts with 30 seconds, so taking 30 - left leaves the amount the case asks for.
        gm.takeTime(30 - c.left);
        gm.takeTime(c.take);
        EXPECT_FLOAT_EQ(gm.getTime(), c.after) << c.left << " - " << c.take;
        EXPECT_EQ(gm.isTimeUp(), c.timeUp) << c.left << " - " << c.take;
    }
}

TEST_F(RunState, PhasePredicates)
{
    // Plain numbers are used so that the values of the statuses are pinned as well. At most one
    // predicate holds for a status, and 3 and 4 both count as running.
    const struct {
        int status;
        bool targeting, starting, running;
    } cases[] = {
        {0, false, false, false}, {1, true, false, false},  {2, false, true, false},
        {3, false, false, true},  {4, false, false, true},  {5, false, false, false},
        {7, false, false, false}, {8, false, false, false}, {9, false, false, false},
    };
    for (const auto& c : cases) {
        run().setStatus(static_cast<Status>(c.status));
        EXPECT_EQ(run().isGameTargeting(), c.targeting) << c.status;
        EXPECT_EQ(run().isGameStarting(), c.starting) << c.status;
        EXPECT_EQ(run().isGameStart(), c.running) << c.status;
    }
}

TEST_F(RunState, GirlsInOrderOfCollectionAndNoneOutsideTheList)
{
    GameManager& gm = run();
    // The 7 comes twice on purpose: a girl collected again is a new entry, so the size is 4.
    for (int id : {7, 2, 7, 11}) {
        gm.addGirl(id);
    }
    ASSERT_EQ(gm.getGirlSize(), 4);
    EXPECT_EQ(gm.getGirl(0), 7);
    EXPECT_EQ(gm.getGirl(1), 2);
    EXPECT_EQ(gm.getGirl(3), 11);
    // Valid indexes run from 0 to 3; the size itself and a negative index throw. The cast marks
    // the result as unused on purpose.
    EXPECT_THROW(static_cast<void>(gm.getGirl(4)), std::out_of_range);
    EXPECT_THROW(static_cast<void>(gm.getGirl(-1)), std::out_of_range);
}

TEST_F(RunState, CountersAccumulate)
{
    GameManager& gm = run();
    gm.addSmallGirlCount(2);
    gm.addSmallGirlCount(1);
    gm.addSmallGirlScore(12.5);
    gm.addSmallGirlScore(0.25);
    gm.incrementJumpTotalCount();
    gm.incrementJumpTotalCount();
    // The sums can be held exactly in binary, 12.5 + 0.25 = 12.75, so comparing without a
    // tolerance is sound.
    EXPECT_EQ(gm.getSmallGirlCount(), 3.0);
    EXPECT_EQ(gm.getSmallGirlScore(), 12.75);
    EXPECT_EQ(gm.getJumpTotalCount(), 2);
}

TEST_F(RunState, CharaIdFollowsTheStageTable)
{
    // Stage 0, the value before a stage is chosen, gives character 1 as stages 1 and 7 do; stage 3
    // gives 2.
    const struct {
        int stageId, charaId;
    } cases[] = {{1, 1}, {3, 2}, {7, 1}, {0, 1}};
    for (const auto& c : cases) {
        run().setStageId(c.stageId);
        EXPECT_EQ(run().getCharaId(), c.charaId) << c.stageId;
    }
}

TEST_F(RunState, ScreenOutEdgesAroundThePlayer)
{
    // Window 1136 x 640.
    const struct {
        float scale;
        engine::Vec2 player;
        float left, right, bottom, top;
    } cases[] = {
        {0.5f, {0, 300}, 681.6f, -1590.4f, 0, 1280},
        {0.5f, {1000, 500}, -318.4f, -2590.4f, 90, 1370},
        {0.805f, {1000, 410.9f}, -748.80f, -2159.99f, 0, 795.03f},
        {0.805f, {1000, 411.5f}, -748.80f, -2159.99f, 1, 796.03f},
        {1.0f, {-200, -50}, 313.6f, -822.4f, 0, 640},
    };
    for (const auto& c : cases) {
        run().changeScale(c.scale);
        run().setPlayerPosition(c.player);
        EXPECT_NEAR(run().getScreenOutWidthLeftFromPlayer(), c.left, 0.01f) << c.player.y;
        EXPECT_NEAR(run().getScreenOutWidthRightFromPlayer(), c.right, 0.01f) << c.player.y;
        EXPECT_EQ(run().getScreenOutHeightBottomFromPlayer(), c.bottom) << c.player.y;
        EXPECT_NEAR(run().getScreenOutHeightTopFromPlayer(), c.top, 0.01f) << c.player.y;
    }
}

}  // namespace
