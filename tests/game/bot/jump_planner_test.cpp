#include "game/bot/jump_planner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "game/run/physics_category.hpp"

namespace {

// A stretch of stage as the bot sees it at the run's zoom: level ground (boxes 80 points wide
// every 64, their tops at 181), the boy standing on it at x, running at 600 points a second
// (his pace at rate 1), the window 1411 points wide around him. The laws are the run's.
constexpr float kGroundTop = 181.0f;
constexpr float kBoyWidth = 48.0f;
constexpr float kBoyHeight = 117.0f;
constexpr float kRunSpeed = 600.0f;

struct Stretch {
    RunSight sight;

    explicit Stretch(float boyX = 1000.0f)
    {
        sight.live = true;
        sight.boy = {boyX, kGroundTop, kBoyWidth, kBoyHeight};
        sight.velocity = {kRunSpeed, 0.0f};
        sight.screen = {boyX - 700.0f, 0.0f, 1411.0f, 795.0f};
        sight.laws.gravity = 1987.6f;
        sight.laws.jumpSpeed = 1020.0f;
        sight.laws.jumpSpeedCap = 1267.1f;
        sight.laws.airSpeedRatio = 145.0f / 150.0f;
        for (float x = boyX - 800.0f; x < boyX + 1600.0f; x += 64.0f) {
            sight.objects.push_back({CategoryGround, {x, kGroundTop - 80.0f, 80.0f, 80.0f}});
        }
    }
    Stretch& with(uint32_t category, float x, float y, float w, float h)
    {
        sight.objects.push_back({category, {x, y, w, h}});
        return *this;
    }
    // A box standing on the ground, `ahead` points in front of his toes.
    Stretch& standing(uint32_t category, float ahead, float w = 64.0f, float h = 64.0f)
    {
        return with(category, sight.boy.getMaxX() + ahead, kGroundTop, w, h);
    }
    // Moves him on by a frame at his speed, and the window with him.
    void runFrame()
    {
        sight.boy.origin.x += sight.velocity.x / 60.0f;
        sight.screen.origin.x += sight.velocity.x / 60.0f;
        if (!JumpPlanner::isSupported(sight)) {
            sight.velocity.y -= sight.laws.gravity / 60.0f;
            sight.boy.origin.y =
                std::max(kGroundTop, sight.boy.origin.y + sight.velocity.y / 60.0f);
            if (sight.boy.origin.y == kGroundTop) {
                sight.velocity.y = 0.0f;
            }
        }
    }
};

// Runs (or drops) him toward what lies ahead, frame by frame, until the planner jumps (at most
// two seconds); the distance left from his toes to `x` when it does, or none.
std::optional<float> distanceWhenJumping(Stretch s, float x, int jumpsLeft = 1)
{
    for (int frame = 0; frame < 120; ++frame) {
        if (JumpPlanner::shouldJump(s.sight, jumpsLeft)) {
            return x - s.sight.boy.getMaxX();
        }
        s.runFrame();
    }
    return std::nullopt;
}

TEST(JumpPlanner, RunsOnWhenNothingIsInTheWay)
{
    Stretch s;

    EXPECT_TRUE(JumpPlanner::isSupported(s.sight));
    EXPECT_EQ(distanceWhenJumping(s, 0.0f), std::nullopt);
    // Things he may run into or past: a dash character, a jump item, a step high overhead.
    s.standing(CategoryYabeDash, 300.0f, 64.0f, 96.0f)
        .standing(CategoryJumpItem, 500.0f)
        .with(CategoryGround, s.sight.boy.getMaxX() + 200.0f, 300.0f, 400.0f, 80.0f);
    EXPECT_EQ(distanceWhenJumping(s, 0.0f), std::nullopt);
}

// Each obstacle is taken at the last frame a jump still clears it (waiting three frames more
// would hit it), and the jump then clears it.
TEST(JumpPlanner, JumpsObstaclesAtTheLastSafeMoment)
{
    const struct {
        const char* name;
        uint32_t category;
        float w, h;
    } cases[] = {
        {"block", CategoryBlock, 64.0f, 64.0f},
        {"stack of three", CategoryBlock, 64.0f, 192.0f},
        {"enemy", CategoryEnemy, 43.0f, 40.0f},
        {"damage floor", CategoryDamageFloor, 130.0f, 40.0f},
    };
    for (const auto& c : cases) {
        Stretch s;
        const float x = s.sight.boy.getMaxX() + 600.0f;
        s.standing(c.category, 600.0f, c.w, c.h);
        const std::optional<float> left = distanceWhenJumping(s, x);
        ASSERT_TRUE(left) << c.name;
        EXPECT_GT(*left, 0.0f) << c.name;
        Stretch at = s;
        at.sight.boy.origin.x = x - *left - kBoyWidth;
        EXPECT_EQ(JumpPlanner::predict(at.sight, 0).hardHitStep, -1) << c.name;
        EXPECT_GE(JumpPlanner::predict(at.sight, JumpPlanner::kWaitStepsTried[0]).hardHitStep, 0)
            << c.name;
        EXPECT_GE(JumpPlanner::predict(at.sight, -1).hardHitStep, 0) << c.name;
    }
}

TEST(JumpPlanner, SavesAJumpLeftInTheAirForWhenItHelps)
{
    // Rising after a jump, a block ahead that this jump clears: no second jump.
    Stretch clears;
    clears.sight.boy.origin.y = kGroundTop + 60.0f;
    clears.sight.velocity.y = 700.0f;
    clears.standing(CategoryBlock, 250.0f);
    EXPECT_FALSE(JumpPlanner::isSupported(clears.sight));
    EXPECT_FALSE(JumpPlanner::shouldJump(clears.sight, 1));

    // Falling toward an enemy: a jump saves him, if he has one left.
    Stretch falls;
    falls.sight.boy.origin.y = kGroundTop + 150.0f;
    falls.sight.velocity.y = -300.0f;
    const float enemyX = falls.sight.boy.getMaxX() + 60.0f;
    falls.standing(CategoryEnemy, 60.0f, 43.0f, 40.0f);
    EXPECT_GE(JumpPlanner::predict(falls.sight, -1).hardHitStep, 0);
    EXPECT_TRUE(distanceWhenJumping(falls, enemyX, 1));
    EXPECT_FALSE(distanceWhenJumping(falls, enemyX, 0));
}

TEST(JumpPlanner, JumpsWhenABlocksSideStopsHim)
{
    Stretch s;
    s.sight.velocity.x = 0.0f;
    s.standing(CategoryBlock, 0.0f);
    EXPECT_TRUE(JumpPlanner::isBlocked(s.sight));
    EXPECT_TRUE(JumpPlanner::shouldJump(s.sight, 1));
    EXPECT_FALSE(JumpPlanner::shouldJump(s.sight, 0));
    // Running, a block a little ahead is not a stop yet.
    Stretch running;
    running.standing(CategoryBlock, 2.0f);
    EXPECT_FALSE(JumpPlanner::isBlocked(running.sight));
}

TEST(JumpPlanner, JumpsForGirlsOnlyWhereHeCanSeeHimLand)
{
    // Three small girls on a low step just ahead, and the step's end within the window.
    Stretch s;
    const float stepX = s.sight.boy.getMaxX() + 120.0f;
    s.with(CategoryGround, stepX, 300.0f, 300.0f, 80.0f);
    for (int i = 0; i < 3; ++i) {
        s.with(CategorySmallGirl, stepX + 40.0f + 80.0f * static_cast<float>(i), 380.0f, 59.0f,
               59.0f);
    }
    EXPECT_EQ(JumpPlanner::predict(s.sight, -1).pickups, 0);
    const std::optional<float> left = distanceWhenJumping(s, stepX);
    ASSERT_TRUE(left);

    // The same girls in a narrow window: the jump that takes them comes down out of sight.
    Stretch narrow = s;
    narrow.sight.screen.size.width = 700.0f + kBoyWidth + 450.0f;
    EXPECT_EQ(distanceWhenJumping(narrow, stepX), std::nullopt);
}

TEST(JumpPlanner, RunsIntoTheTargetGirlRatherThanOverHer)
{
    // She stands just in front of a block: touching her ends the run, so he does not jump it.
    Stretch s;
    s.sight.girlInView = true;
    s.sight.girl = {s.sight.boy.getMaxX() + 100.0f, kGroundTop, 44.0f, 108.0f};
    s.standing(CategoryBlock, 150.0f);
    EXPECT_GE(JumpPlanner::predict(s.sight, -1).catchStep, 0);
    EXPECT_EQ(distanceWhenJumping(s, 0.0f), std::nullopt);
}

TEST(JumpPlanner, RanksCatchesThenHitsThenFallsThenPickups)
{
    using O = JumpPlanner::Outcome;
    const struct {
        O better;
        O worse;
    } cases[] = {
        {{5, -1, -1, 0}, {-1, -1, -1, 9}},   // a catch beats a clean run
        {{5, -1, -1, 0}, {9, -1, -1, 0}},    // a sooner catch beats a later one
        {{-1, -1, -1, 0}, {-1, 40, -1, 9}},  // no hit beats any pickups
        {{-1, 40, -1, 0}, {-1, 10, -1, 0}},  // a later hit beats a sooner one
        {{-1, -1, -1, 0}, {-1, -1, 30, 0}},  // no fall beats a fall
        {{-1, -1, -1, 2}, {-1, -1, -1, 1}},  // then pickups
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(JumpPlanner::isBetter(c.better, c.worse));
        EXPECT_FALSE(JumpPlanner::isBetter(c.worse, c.better));
        EXPECT_FALSE(JumpPlanner::isBetter(c.better, c.better));
    }
}

}  // namespace
