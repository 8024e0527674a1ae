// The camera windows: their rectangles, which stage objects they show in which pass of the
// stage, the girl runner's window, the small girls' nearer rule, the one-way ground and the
// background that grows ahead of the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/animation_player.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_category.hpp"
#include "tests/game/stage/run_loop_test_support.hpp"

namespace {

using run_loop_test::RunLoopTest;

using RunWindows = RunLoopTest;

constexpr float kW = 1136;
constexpr float kH = 640;
// stage_1_3.tmx is 60 tiles of 64 points.
constexpr float kStageWidth = 3840;

GameManager& run()
{
    return *GameManager::getInstance();
}

void place(PlayerBase& runner, float x, float y)
{
    runner.getPlayerSprite()->setPosition(x, y);
}

// The ground piece of the surface row (y = 128) at a column.
PhysicsObject* surfaceAt(const GameRunLayer& layer, int column)
{
    for (const auto& object : layer.getObjects()) {
        if (object->getCategory() == CategoryGround &&
            object->getPosition() == engine::Vec2(64.0f * static_cast<float>(column), 128)) {
            return object.get();
        }
    }
    return nullptr;
}

PhysicsObject* smallGirlAt(const GameRunLayer& layer, float x)
{
    for (const auto& object : layer.getObjects()) {
        if (object->getCategory() == CategorySmallGirl && object->getPosition().x == x) {
            return object.get();
        }
    }
    return nullptr;
}

bool shown(const GameRunLayer& layer, const PhysicsObject& object)
{
    return object.getObjectSprite()->getParent() == &layer;
}

TEST_F(RunWindows, WindowsSpanAScreenBehindTwoAheadAndAScreenBelowAndAbove)
{
    auto layer = makeRun();
    const struct {
        float zoom;
        engine::Vec2 player;
        engine::Vec2 girl;
    } cases[] = {
        {0.805f, {320, 170}, {640, 170}},
        {0.35f, {1000, 400}, {-200, 0}},
        {2.0f, {5000.5f, 170}, {5100, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        run().changeScale(c.zoom);
        place(*layer->getPlayer(), c.player.x, c.player.y);
        place(*layer->getGirlPlayer(), c.girl.x, c.girl.y);
        layer->calcShowRect();
        for (auto [window, at] : {std::pair{layer->getPlayerWindow(), c.player},
                                  std::pair{layer->getGirlWindow(), c.girl}}) {
            EXPECT_FLOAT_EQ(window.getMinX(), at.x - kW / c.zoom);
            EXPECT_FLOAT_EQ(window.getMinY(), at.y - kH / c.zoom);
            EXPECT_FLOAT_EQ(window.size.width, 3 * kW / c.zoom);
            EXPECT_FLOAT_EQ(window.size.height, 2 * kH / c.zoom);
        }
    }
}

// At zoom 2 the player window is [x - 568, x + 1136]: narrower than the stage, so an object is
// in at most one pass at a time. Before each case the player stands where neither object is
// near, so each case shows an object afresh.
TEST_F(RunWindows, ObjectsAreShownInThePassOfTheStageTheWindowReaches)
{
    run().changeScale(2.0f);
    auto layer = makeRun();
    PhysicsObject* early = surfaceAt(*layer, 2);  // x = 128
    PhysicsObject* late = surfaceAt(*layer, 58);  // x = 3712
    ASSERT_TRUE(early && late);
    // The girl runner far above the stage, where her window holds nothing.
    place(*layer->getGirlPlayer(), 0, 5000);
    const struct {
        float px;
        float earlyAt;  // NAN: hidden
        float lateAt;
    } cases[] = {
        {320, 128, 3712 - kStageWidth},                     // the previous pass shows behind
        {3500, 128 + kStageWidth, 3712},                    // the next pass shows ahead
        {4000, 128 + kStageWidth, 3712},                    // pass 1: its own and the previous
        {8000, 128 + 2 * kStageWidth, 3712 + kStageWidth},  // pass 2
        {-500, 128, 3712 - kStageWidth},                    // pass -1
        {1900, NAN, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.px);
        place(*layer->getPlayer(), 1900, 170);
        layer->updateMap();
        ASSERT_FALSE(shown(*layer, *early));
        ASSERT_FALSE(shown(*layer, *late));
        place(*layer->getPlayer(), c.px, 170);
        layer->updateMap();
        for (auto [object, at] : {std::pair{early, c.earlyAt}, std::pair{late, c.lateAt}}) {
            if (std::isnan(at)) {
                EXPECT_FALSE(shown(*layer, *object));
                EXPECT_EQ(object->getPhysicsBody(), nullptr);
            } else {
                ASSERT_TRUE(shown(*layer, *object)) << at;
                EXPECT_FLOAT_EQ(object->getObjectSprite()->getPositionX(), at);
                EXPECT_FLOAT_EQ(object->getObjectSprite()->getPositionY(), 128);
                ASSERT_TRUE(object->getPhysicsBody());
                EXPECT_TRUE(object->getPhysicsBody()->getWorld()) << "in the physics world";
            }
        }
    }
}

TEST_F(RunWindows, TheGirlRunnerShowsTheStageButNoSmallGirlsOfHerOwn)
{
    run().changeScale(2.0f);
    auto layer = makeRun();
    Player* player = layer->getPlayer();
    GirlPlayer* girl = layer->getGirlPlayer();
    PhysicsObject* smallGirl = smallGirlAt(*layer, 52 * 64);  // on the ground at x = 3328
    PhysicsObject* ground = surfaceAt(*layer, 52);
    ASSERT_TRUE(smallGirl && ground);

    place(*player, 320, 170);
    place(*girl, 3000, 170);
    layer->updateMap();
    EXPECT_TRUE(shown(*layer, *ground)) << "near the girl runner";
    EXPECT_FALSE(shown(*layer, *smallGirl)) << "small girls are the player's";

    // In the player window but beyond the small girls' nearer rectangle (352 points ahead).
    place(*player, 2800, 170);
    layer->updateMap();
    EXPECT_FALSE(shown(*layer, *smallGirl));
    place(*player, 3000, 170);
    layer->updateMap();
    ASSERT_TRUE(shown(*layer, *smallGirl));
    EXPECT_TRUE(smallGirl->getPhysicsBody());
    EXPECT_GT(smallGirl->getObjectSprite()->getNumberOfRunningActions(), 0u) << "pacing";

    // Left behind by the player but near the girl runner: she stays as she is.
    place(*player, 320, 170);
    layer->updateMap();
    EXPECT_TRUE(shown(*layer, *smallGirl));
    place(*girl, 320, 170);
    layer->updateMap();
    EXPECT_FALSE(shown(*layer, *smallGirl));
    EXPECT_FALSE(shown(*layer, *ground));
    EXPECT_EQ(smallGirl->getPhysicsBody(), nullptr);
}

TEST_F(RunWindows, GroundHoldsUpARunnerOnlyOnceHeIsAboveIt)
{
    auto layer = makeRun();
    // The raised platform's first middle piece: its sprite at y = 384.
    PhysicsObject* piece = nullptr;
    for (const auto& object : layer->getObjects()) {
        if (object->getPosition() == engine::Vec2(41 * 64, 384)) {
            piece = object.get();
        }
    }
    ASSERT_TRUE(piece);
    const struct {
        float playerY;
        float girlY;
        uint32_t mask;
    } cases[] = {
        {170, 170, CategorySmallGirl},
        {395, 170, CategorySmallGirl | CategoryPlayer},
        {394, 395, CategorySmallGirl | CategoryGirlRunner},
        {600, 600, CategorySmallGirl | CategoryPlayer | CategoryGirlRunner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playerY);
        place(*layer->getPlayer(), 2600, c.playerY);
        place(*layer->getGirlPlayer(), 2700, c.girlY);
        layer->updateMap();
        ASSERT_TRUE(piece->getPhysicsBody());
        EXPECT_EQ(piece->getPhysicsBody()->getCollisionBitmask(), c.mask);
    }
}

TEST_F(RunWindows, ThePlayerJumpsUpThroughAPlatformAndLandsOnIt)
{
    auto layer = makeRun();
    startRunning(*layer);
    Player* player = layer->getPlayer();
    // Slow, under the platform (x 2560 to 2880, its top at about y = 444).
    player->setBaseSpeedRate(0.1f);
    player->setArrivalAccelSpeedRate(0.1f);
    player->setCurrentAccelSpeedRate(0.1f);
    place(*player, 2600, 170);
    frames(20);
    ASSERT_NEAR(player->getPlayerSprite()->getPositionY(), 170, 2);
    ASSERT_EQ(player->getStatus(), PlayerBase::StatusRun);

    player->jumpStart();
    float highest = 0;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        highest = std::max(highest, player->getPlayerSprite()->getPositionY());
    }
    EXPECT_GT(highest, 426) << "rose through the platform";
    EXPECT_NEAR(player->getPlayerSprite()->getPositionY(), 426, 3) << "standing on it";
    EXPECT_EQ(player->getStatus(), PlayerBase::StatusRun) << "landed";
    frames(30);
    EXPECT_NEAR(player->getPlayerSprite()->getPositionY(), 426, 3);
}

// Covered range of a strip: its pictures side by side with no gap, left edge to right edge.
void expectCovered(const engine::Node& strip, float from, float to)
{
    std::vector<std::pair<float, float>> spans;
    for (const auto& child : strip.getChildren()) {
        spans.emplace_back(child->getPositionX(),
                           child->getPositionX() + child->getContentSize().width);
    }
    std::sort(spans.begin(), spans.end());
    ASSERT_FALSE(spans.empty());
    EXPECT_LE(spans.front().first, from + 1);
    float reach = spans.front().first;
    for (const auto& [left, right] : spans) {
        EXPECT_LE(left, reach + 1) << "a hole at " << reach;
        reach = std::max(reach, right);
    }
    EXPECT_GE(reach, to - 1);
}

TEST_F(RunWindows, TheBackgroundGrowsOnePicturePerSideAFrameAndLeavesNoHole)
{
    auto layer = makeRun();  // the start zoom's window: 3245 points behind, 6491 ahead
    engine::Node& front = *layer->getFrontNode();
    engine::Node& back = *layer->getBackNode();
    const size_t frontBefore = front.getChildrenCount();
    const size_t backBefore = back.getChildrenCount();
    layer->updateMap();
    EXPECT_EQ(front.getChildrenCount(), frontBefore + 2);
    EXPECT_EQ(back.getChildrenCount(), backBefore + 2);
    for (int frame = 0; frame < 60; ++frame) {
        layer->updateMap();
    }
    const engine::Rect window = layer->getPlayerWindow();
    for (auto [strip, min, max] :
         {std::tuple{&front, layer->getFrontRangeMin(), layer->getFrontRangeMax()},
          std::tuple{&back, layer->getBackRangeMin(), layer->getBackRangeMax()}}) {
        EXPECT_LE(min, window.getMinX());
        EXPECT_GE(max, window.getMaxX());
        expectCovered(*strip, min, max);
    }
    const size_t frontAfter = front.getChildrenCount();
    layer->updateMap();
    EXPECT_EQ(front.getChildrenCount(), frontAfter) << "covered: nothing more";

    const engine::NineSliceSprite* sky = layer->getSkySprite();
    EXPECT_FLOAT_EQ(sky->getPositionX(), 320);
    EXPECT_FLOAT_EQ(sky->getContentSize().width, 2 * kW / 0.35f);
    EXPECT_FLOAT_EQ(sky->getContentSize().height, 8.5f * kH / 0.35f);
}

}  // namespace

// The stage repeats, so the camera keeps the player in view on every pass, not only on the
// map's own width.
TEST_F(RunWindows, TheCameraFollowsThePlayerPastTheMapsEnd)
{
    auto layer = makeRun();
    startRunning(*layer);
    for (const float px : {600.0f, kStageWidth - 200, kStageWidth + 900, 3 * kStageWidth + 50}) {
        SCOPED_TRACE(px);
        place(*layer->getPlayer(), px, 170);
        frames(2);
        const engine::Vec2 onScreen =
            layer->getPlayer()->getPlayerSprite()->convertToWorldSpace({});
        EXPECT_GT(onScreen.x, 0.0f);
        EXPECT_LT(onScreen.x, kW);
    }
}
