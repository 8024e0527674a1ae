// The girl runner: her body and levels, when she dashes, her stamina, the action points, jumps,
// the stuck check, waiting far ahead, the off-screen cursor and her dash text picture.
#include "game/chara/girl_player.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animation_player.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/chara/runners_test_support.hpp"

namespace {

using runner_test::kFrame;
using runner_test::kRunScale;
class GirlPlayerTest : public runners_test::RunnersTest {};

GameManager& run()
{
    return *GameManager::getInstance();
}

TEST_F(GirlPlayerTest, GirlBodyAndLevelsFromHerRecord)
{
    auto player = makeIdlePlayer();
    auto girl = addGirl(player.get());
    ASSERT_TRUE(girl);
    EXPECT_EQ(girl->getCharaId(), kGirlCharaId);
    EXPECT_EQ(girl->getPlayer(), player.get());
    EXPECT_FLOAT_EQ(girl->getPlayerSprite()->getScale(), 1.0f);
    const engine::PhysicsBody& body = bodyOf(*girl);
    EXPECT_FLOAT_EQ(body.getSize().width, 44.0f);    // 110 × 0.4
    EXPECT_FLOAT_EQ(body.getSize().height, 108.0f);  // 180 × 0.6
    EXPECT_FLOAT_EQ(body.getOffset().x, -35.0f);
    EXPECT_FLOAT_EQ(body.getOffset().y, -35.0f);
    EXPECT_FLOAT_EQ(body.getMass(), 1.0f);
    EXPECT_EQ(body.getCategoryBitmask(), 32u);
    EXPECT_EQ(body.getContactTestBitmask(), 0x383u);
    EXPECT_EQ(body.getCollisionBitmask(), 0x82u);
    EXPECT_FALSE(body.isEnabled());

    // The row: stamina level 3, speed level 2, base rate 0.9, acceleration 0.02, deceleration
    // 0 (the table's kept), top rate 2.5.
    const AppInfo* info = AppInfo::getInstance();
    EXPECT_EQ(girl->getJumpMaxCount(), 100);
    EXPECT_FLOAT_EQ(girl->getBaseSpeedRate(), 0.9f);
    EXPECT_FLOAT_EQ(girl->getArrivalAccelSpeedRate(), 0.9f);
    EXPECT_FLOAT_EQ(girl->getCurrentAccelSpeedRate(), 0.9f);
    EXPECT_FLOAT_EQ(girl->getAcceleration(), 0.02f);
    EXPECT_FLOAT_EQ(girl->getDeceleration(), info->getDecelerationTable()[1]);
    EXPECT_FLOAT_EQ(girl->getMaxSpeedRate(), 2.5f);
    EXPECT_FLOAT_EQ(girl->getMaxStamina(), info->getMaxStaminaTable()[2]);
    EXPECT_FLOAT_EQ(girl->getStamina(), girl->getMaxStamina());
    EXPECT_FLOAT_EQ(girl->getIncreaseStamina(), 0.0f);
    EXPECT_EQ(girl->getCoinLevel(), 1);
    EXPECT_FLOAT_EQ(girl->getStaminaLevel(), 7.0f);
    EXPECT_FLOAT_EQ(girl->getBaseJumpPower(), 255.0f);
    for (const char* name : {GirlPlayer::kCursorName, GirlPlayer::kIconName}) {
        engine::Node* child = girl->getChildByName(name);
        ASSERT_NE(child, nullptr) << name;
        EXPECT_FALSE(child->isVisible()) << name;
        EXPECT_EQ(child->getLocalZOrder(), 1) << name;
    }

    // A sub-stage without a target girl has no girl runner.
    run().setStageSubId(kSubId + 1);
    EXPECT_FALSE(GirlPlayer::createGirlPlayer(0, player.get()));
}

TEST_F(GirlPlayerTest, DashDistancesFollowThePlayersSpeedMeter)
{
    auto girl = addGirl(nullptr);
    const struct {
        float meter, start, end;
    } cases[] = {
        {0.0f, 500.0f, 800.0f},     {399.9f, 500.0f, 800.0f}, {400.0f, 600.0f, 900.0f},
        {450.0f, 600.0f, 900.0f},   {599.9f, 600.0f, 900.0f}, {600.0f, 700.0f, 1000.0f},
        {2000.0f, 700.0f, 1000.0f},
    };
    for (const auto& c : cases) {
        run().setSpeedMater(c.meter);
        EXPECT_FLOAT_EQ(girl->getGirlRunawayStartPosX(), c.start) << c.meter;
        EXPECT_FLOAT_EQ(girl->getGirlRunawayEndPosX(), c.end) << c.meter;
    }
}

TEST_F(GirlPlayerTest, SheDashesAwayWithinTheStartDistanceAndStopsBeyondTheEnd)
{
    auto player = makeIdlePlayer();
    auto girl = addGirl(player.get());
    run().setSpeedMater(450.0f);  // m = 45: within 600 she dashes, beyond 900 she stops
    engine::AnimationPlayer* sprite = girl->getPlayerSprite();
    const float px = player->getPlayerSprite()->getPositionX();
    const struct {
        float distance;
        bool dashing;
    } steps[] = {{620.0f, false}, {590.0f, true},  {-590.0f, true}, {880.0f, true},
                 {920.0f, false}, {-590.0f, true}, {-920.0f, false}};
    for (const auto& s : steps) {
        sprite->setPositionX(px + s.distance);
        frames(1);
        EXPECT_EQ(girl->getDash(), s.dashing) << s.distance;
        if (s.dashing) {
            // At top speed at once.
            EXPECT_GE(girl->getCurrentAccelSpeedRate(), 2.5f) << s.distance;
        }
    }
}

TEST_F(GirlPlayerTest, SheDrainsHalfAndNothingWhileThePlayerIsTooFarAhead)
{
    auto girl = addGirl(nullptr);
    const struct {
        float rate, drain;
    } cases[] = {{0.9f, 0.15f}, {1.2f, 0.25f}, {2.2f, 0.65f},
                 {2.5f, 0.65f}, {6.0f, 1.5f},  {0.0f, 0.5f}};
    for (const auto& c : cases) {
        girl->setCurrentAccelSpeedRate(c.rate);
        run().setGirlPlayerLost(false);
        EXPECT_FLOAT_EQ(girl->staminaDecelation(), c.drain) << c.rate;
        run().setGirlPlayerLost(true);
        EXPECT_FLOAT_EQ(girl->staminaDecelation(), 0.0f) << c.rate;
    }

    // The slowdown's start gives a girl at 0.5 or less 5 % of her maximum.
    const float max = girl->getMaxStamina();
    const struct {
        float before, after;
    } recoveries[] = {{0.0f, 0.05f * max}, {0.5f, 0.5f + 0.05f * max}, {0.51f, 0.51f}};
    for (const auto& r : recoveries) {
        girl->setStamina(r.before);
        girl->staminaRecovery();
        EXPECT_FLOAT_EQ(girl->getStamina(), r.after) << r.before;
    }
}

TEST_F(GirlPlayerTest, SheEndsADashBeforeHerStaminaRunsOutAndNeverTires)
{
    auto player = makeIdlePlayer();
    auto girl = addGirl(player.get());
    // He keeps 700 points behind her: beyond the start distance (500), within the end
    // distance (800), so only her stamina decides.
    auto keepBehind = [&] {
        player->getPlayerSprite()->setPositionX(girl->getPlayerSprite()->getPositionX() - 700.0f);
    };
    girl->setStamina(0.1f);
    girl->startDash(true);  // top rate 2.5: a drain of 0.65 a second
    ASSERT_TRUE(girl->getDash());
    int frame = 0;
    float before = girl->getStamina();
    while (girl->getDash() && frame < 60) {
        before = girl->getStamina();
        keepBehind();
        frames(1);
        ++frame;
    }
    ASSERT_FALSE(girl->getDash());
    // The first frame on which the stamina after its drain was no more than a frame's time.
    EXPECT_GT(before - kFrame, 0.0f);
    EXPECT_LE(girl->getStamina(), kFrame);
    EXPECT_GT(girl->getStamina(), 0.0f);
    EXPECT_EQ(frame, 8);  // 0.1 - 8 × 0.65 / 60 = 0.0133
    for (int i = 0; i < 30; ++i) {
        keepBehind();
        frames(1);
    }
    EXPECT_FALSE(girl->getTired());
    EXPECT_EQ(girl->getChildByName(PlayerBase::kTiredAnimTag), nullptr);
}

TEST_F(GirlPlayerTest, ActionPointsFireOnceWhenShePassesThem)
{
    auto girl = addGirl(nullptr, {300.0f, 400.0f});
    // The map builder hands each point twice (this pass of the stage and the next).
    girl->setActionLists(GirlPlayer::ActionJump, {350.0f, 100.0f});
    girl->setActionLists(GirlPlayer::ActionJump, {350.0f, 220.0f});
    girl->setActionLists(GirlPlayer::ActionJump, {500.0f, 100.0f});
    girl->setActionLists(GirlPlayer::ActionNone, {320.0f, 100.0f});
    girl->setActionLists(2, {310.0f, 100.0f});  // no such type: ignored
    girl->setActionLists(-1, {310.0f, 100.0f});
    EXPECT_EQ(girl->getActionList(GirlPlayer::ActionJump).size(), 3u);
    EXPECT_EQ(girl->getActionList(GirlPlayer::ActionNone).size(), 1u);
    EXPECT_TRUE(girl->getActionList(2).empty());

    const struct {
        float x;
        int jumps;
        size_t jumpPoints, nonePoints;
    } steps[] = {
        {300.0f, 0, 3, 1}, {320.0f, 0, 3, 1},  // exactly on a point: not passed yet
        {400.0f, 1, 1, 0},  // the two points at 350 fire once; the empty one gives no jump
        {499.0f, 1, 1, 0}, {640.0f, 2, 0, 0}, {900.0f, 2, 0, 0},
    };
    for (const auto& s : steps) {
        girl->getPlayerSprite()->setPositionX(s.x);
        girl->checkAction();
        EXPECT_EQ(girl->getJumpCount(), s.jumps) << s.x;
        EXPECT_EQ(girl->getActionList(GirlPlayer::ActionJump).size(), s.jumpPoints) << s.x;
        EXPECT_EQ(girl->getActionList(GirlPlayer::ActionNone).size(), s.nonePoints) << s.x;
    }
}

TEST_F(GirlPlayerTest, GirlJumpsAndTheBlockJump)
{
    const struct {
        const char* why;
        bool block, bound;
        float vy;
    } cases[] = {
        {"action point", false, false, 255.0f * kRunScale},  // 205.3
        {"block", true, false, 255.0f},                      // 355 × 0.805 = 285.8, capped
        {"block under a jump pad's lift", true, true, 355.0f * kRunScale},
    };
    for (const auto& c : cases) {
        auto girl = addGirl(nullptr);
        girl->setJumpBound(c.bound);
        if (c.block) {
            girl->jumpBlockRecovery();
        } else {
            girl->jumpStart();
        }
        EXPECT_EQ(girl->getJumpCount(), 1) << c.why;
        EXPECT_EQ(girl->getStatus(), PlayerBase::StatusJump) << c.why;
        EXPECT_FLOAT_EQ(bodyOf(*girl).getVelocity().y, c.vy) << c.why;
        girl->removeFromParent();
    }
    // Neither jumps in a clash.
    auto girl = addGirl(nullptr);
    girl->setStatus(PlayerBase::StatusClash);
    girl->jumpStart();
    girl->jumpBlockRecovery();
    EXPECT_EQ(girl->getJumpCount(), 0);
}

TEST_F(GirlPlayerTest, TheStuckCheckStopsReportingBlocksForAWhile)
{
    // In the game's world (four times the frame's time a frame) she moves about 87 points in
    // 0.2 s at her base rate, 483 at rate 5. He stays far behind, so she never dashes.
    const struct {
        float rate;
        bool stuck;
    } cases[] = {{0.9f, true}, {5.0f, false}};
    auto player = makeIdlePlayer();
    player->getPlayerSprite()->setPositionX(-3000.0f);
    for (const auto& c : cases) {
        auto girl = addGirl(player.get());
        girl->setBaseSpeedRate(c.rate);
        girl->setArrivalAccelSpeedRate(c.rate);
        girl->setCurrentAccelSpeedRate(c.rate);
        frames(12);  // first check: 300 points from x 0
        EXPECT_GT(girl->getLastX(), 300.0f) << c.rate;
        EXPECT_LE(girl->getLastX(), girl->getPlayerSprite()->getPositionX()) << c.rate;
        EXPECT_EQ(bodyOf(*girl).getContactTestBitmask(), 0x383u) << c.rate;
        frames(12);
        EXPECT_EQ(bodyOf(*girl).getContactTestBitmask(), c.stuck ? 0x303u : 0x383u) << c.rate;
        // Out of the run no check is made; the mask comes back 0.4 s after the last one.
        run().setStatus(GameManager::Status::Pause);
        const float lastX = girl->getLastX();
        frames(23);
        EXPECT_EQ(bodyOf(*girl).getContactTestBitmask(), c.stuck ? 0x303u : 0x383u) << c.rate;
        frames(1);
        EXPECT_EQ(bodyOf(*girl).getContactTestBitmask(), 0x383u) << c.rate;
        EXPECT_FLOAT_EQ(girl->getLastX(), lastX) << c.rate;
        run().setStatus(GameManager::Status::Running);
        girl->removeFromParent();
    }
}

TEST_F(GirlPlayerTest, SheWaitsWhenFarAheadOfThePlayer)
{
    auto player = makeIdlePlayer();
    auto girl = addGirl(player.get());
    const float px = player->getPlayerSprite()->getPositionX();
    // The window is 1136 points wide: she waits beyond 1136 + 6000 ahead.
    const struct {
        float ahead;
        bool stop;
    } steps[] = {{7130.0f, false}, {7140.0f, true}, {8000.0f, true}, {1000.0f, false}};
    for (const auto& s : steps) {
        girl->getPlayerSprite()->setPositionX(px + s.ahead);
        frames(1);
        EXPECT_EQ(girl->getStop(), s.stop) << s.ahead;
    }
}

// The screen around a player at (1000, py) at the run zoom, in a 1136 × 640 window: from
// x 748.8 to 2160, and from max(py - 410, 0) up 795 points.
struct CursorCase {
    const char* why;
    engine::Vec2 player, girl;
    bool right, left, top, bottom;
    float rotation;
};

TEST_F(GirlPlayerTest, TheCursorShowsWhichEdgeSheIsOff)
{
    const CursorCase cases[] = {
        {"in view", {1000, 300}, {1500, 300}, false, false, false, false, 0},
        {"right", {1000, 300}, {2200, 300}, true, false, false, false, 0},
        {"right, lower", {1000, 300}, {2200, 600}, true, false, false, false, 345.96375f},
        {"left", {1000, 300}, {600, 300}, false, true, false, false, -180},
        {"top", {1000, 300}, {1500, 800}, false, false, true, false, -90},
        {"bottom", {1000, 700}, {1500, 100}, false, false, false, true, 90},
        {"right and bottom", {1000, 700}, {2200, 100}, true, false, false, true, 45},
        {"right and top", {1000, 300}, {2200, 800}, true, false, true, false, -45},
        {"left and bottom", {1000, 700}, {600, 100}, false, true, false, true, 225},
        {"left and top", {1000, 300}, {600, 800}, false, true, true, false, -225},
    };
    auto player = makeIdlePlayer();
    auto girl = addGirl(player.get());
    for (const auto& c : cases) {
        player->getPlayerSprite()->setPosition(c.player);
        run().setPlayerPosition(c.player);
        girl->getPlayerSprite()->setPosition(c.girl);
        EXPECT_EQ(girl->isScreenOutRight(), c.right) << c.why;
        EXPECT_EQ(girl->isScreenOutLeft(), c.left) << c.why;
        EXPECT_EQ(girl->isScreenOutTop(), c.top) << c.why;
        EXPECT_EQ(girl->isScreenOutBottom(), c.bottom) << c.why;
        const bool out = c.right || c.left || c.top || c.bottom;
        EXPECT_EQ(girl->isScreenOut(), out) << c.why;
        girl->showCursor();
        EXPECT_EQ(girl->getCursor()->isVisible(), out) << c.why;
        EXPECT_EQ(girl->getIcon()->isVisible(), out) << c.why;
        if (out) {
            EXPECT_NEAR(girl->getCursor()->getRotation(), c.rotation, 1e-3) << c.why;
        }
    }
}

TEST_F(GirlPlayerTest, TheCursorShrinksWithDistanceAndSitsAtTheEdge)
{
    auto player = makeIdlePlayer();
    auto girl = addGirl(player.get());
    const struct {
        float apart, scale;
    } cases[] = {{0.0f, 1.2f}, {1500.0f, 0.95f}, {3000.0f, 0.7f}, {6000.0f, 0.2f}, {9000.0f, 0.2f}};
    for (const auto& c : cases) {
        girl->getPlayerSprite()->setPositionX(player->getPlayerSprite()->getPositionX() - c.apart);
        EXPECT_NEAR(girl->getCursorScale(), c.scale, 1e-5) << c.apart;
    }

    // Off the right edge and below: the arrow at the edge, the icon beside it.
    player->getPlayerSprite()->setPosition(1000, 700);
    run().setPlayerPosition({1000, 700});
    girl->getPlayerSprite()->setPosition(4000, 100);
    girl->getCursor()->setContentSize({40, 30});
    girl->getIcon()->setContentSize({80, 80});
    girl->showCursor();
    const float s = 1.2f - 3000.0f / 6000.0f;
    const float right = std::abs(run().getScreenOutWidthRightFromPlayer());
    const float bottom = run().getScreenOutHeightBottomFromPlayer();  // 290
    EXPECT_FLOAT_EQ(girl->getCursorPositionY(), bottom);              // 120, raised to the edge
    EXPECT_FLOAT_EQ(girl->getCursor()->getPositionX(), right - 40 * s / 2);
    EXPECT_FLOAT_EQ(girl->getCursor()->getPositionY(), bottom);
    EXPECT_FLOAT_EQ(girl->getIcon()->getScale(), s);
    EXPECT_FLOAT_EQ(girl->getIcon()->getPositionX(),
                    std::trunc(right - 40 * s / 2 - 80 * 0.5f * s - 40 / 2.0f));
    EXPECT_FLOAT_EQ(girl->getIcon()->getPositionY(), std::trunc(bottom + 40 * s));

    // In the frame: shown while she is out of view, hidden once back in it.
    frames(1);
    EXPECT_TRUE(girl->getCursor()->isVisible());
    girl->getPlayerSprite()->setPosition(1500, 700);
    frames(1);
    EXPECT_FALSE(girl->getCursor()->isVisible());
    EXPECT_FALSE(girl->getIcon()->isVisible());
}

TEST_F(GirlPlayerTest, HerDashTextShowsWhileSheIsNotFarBehind)
{
    auto player = makeIdlePlayer();
    auto girl = addGirl(player.get());  // level with him
    girl->startDash(false);
    frames(3);  // made on the first frame, its first beat on the second
    engine::Node* holder = girl->getDashCharNode();
    ASSERT_NE(holder, nullptr);
    const engine::LoadingBar* bar = girl->getStaminaBar(1);
    EXPECT_FLOAT_EQ(holder->getPositionX(), bar->getPositionX());
    EXPECT_FLOAT_EQ(holder->getPositionY(), bar->getPositionY() - 30.0f);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    engine::Node* picture = holder->getChildren().front().get();
    EXPECT_EQ(picture->getOpacity(), 255);
    EXPECT_EQ(packOf(*girl), "dash");
    // Each 0.15 s beat it swells from half size by a quarter.
    EXPECT_GT(picture->getScale(), 0.5f);
    EXPECT_LE(picture->getScale(), 0.75f);

    // More than 50 points behind him (still within the start distance) it is hidden at the next
    // beat.
    const float px = player->getPlayerSprite()->getPositionX();
    girl->getPlayerSprite()->setPositionX(px - 200.0f);
    frames(9);
    EXPECT_TRUE(girl->getDash());
    EXPECT_EQ(picture->getOpacity(), 0);

    // Beyond the end distance she stops dashing; the holder goes 0.05 s after the stop starts
    // (on the frame after the dash ended).
    girl->getPlayerSprite()->setPositionX(px - 1000.0f);
    frames(1);
    EXPECT_FALSE(girl->getDash());
    EXPECT_EQ(packOf(*girl), "run");
    frames(3);
    EXPECT_NE(girl->getDashCharNode(), nullptr);
    frames(1);
    EXPECT_EQ(girl->getDashCharNode(), nullptr);
}

}  // namespace
