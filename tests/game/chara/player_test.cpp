// The player's boy: his body and levels, the small girls' speed bonus, collecting, the clash,
// the aura, what he publishes every frame, his dash text pictures and turning with the crowd.
#include "game/chara/player.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animation_player.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/chara/game_girls_layer.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_category.hpp"
#include "game/save/ud_manager.hpp"
#include "tests/game/chara/runners_test_support.hpp"

namespace {

using runner_test::kRunScale;
// Adds nothing to the shared fixture, so every test here starts from its fresh services, stage and
// event listeners.
class PlayerTest : public runners_test::RunnersTest {};

GameManager& run()
{
    return *GameManager::getInstance();
}

// A girl id that has a score, and that score.
int scoredGirl()
{
    // Dereferences begin() unchecked, so the score table must hold at least one entry.
    return AppInfo::getInstance()->getSmallGirlScores().begin()->first;
}

double scoreOf(int girlId)
{
    // The id must be in the table, such as the one scoredGirl() returns; at() does not fall back
    // to a default for a missing one.
    return AppInfo::getInstance()->getSmallGirlScores().at(girlId);
}

TEST_F(PlayerTest, PlayerBodyCrowdAndAuraAtCreation)
{
    // The boy is looked at before any frame has run, so these are the values creation itself
    // leaves.
    auto player = makeIdlePlayer();
    ASSERT_TRUE(player);
    const engine::PhysicsBody& body = bodyOf(*player);
    // 110 × 180 content: (110 × 0.6 × 0.85, 180 × 0.9 × 0.85), moved left by 0.45 × 110.
    EXPECT_FLOAT_EQ(body.getSize().width, 56.1f);
    EXPECT_FLOAT_EQ(body.getSize().height, 137.7f);
    EXPECT_FLOAT_EQ(body.getOffset().x, -49.5f);
    EXPECT_FLOAT_EQ(body.getOffset().y, 0.0f);
    EXPECT_FLOAT_EQ(body.getMass(), 1.0f);
    EXPECT_EQ(body.getCategoryBitmask(), 1u);
    EXPECT_EQ(body.getContactTestBitmask(), 0x7EFu);
    // Both bits of the collision mask, 0x02 and 0x80, are also set in the contact mask 0x7EF
    // above.
    EXPECT_EQ(body.getCollisionBitmask(), 0x82u);
    EXPECT_FALSE(body.isEnabled());
    EXPECT_FLOAT_EQ(player->getPlayerSprite()->getScale(), 0.85f);

    ASSERT_NE(player->getGirlsLayer(), nullptr);
    EXPECT_EQ(player->getGirlsLayer()->getParent(), player.get());
    // A negative order draws the crowd behind the boy it is a child of, while the aura's 255 puts
    // it in front of him.
    EXPECT_EQ(player->getGirlsLayer()->getLocalZOrder(), -1);
    ASSERT_NE(player->getAuraSprite(), nullptr);
    EXPECT_EQ(player->getAuraSprite()->getLocalZOrder(), 255);
    EXPECT_FALSE(player->getAuraSprite()->isVisible());
    EXPECT_EQ(player->getAuraLevel(), 0);
    EXPECT_FLOAT_EQ(player->getGirlsLevel(), 0.0f);
    EXPECT_FLOAT_EQ(player->getBaseJumpPower(), 255.0f);
}

TEST_F(PlayerTest, ParameterSetLoadsTheSavedLevels)
{
    // The levels must be saved before the boy is made, because creation already loads them.
    UDManager* saved = UDManager::getInstance();
    saved->setStaminaLevel(3);
    saved->setJumpCount(2);
    saved->setStaminaRecoveryLevel(4);
    saved->setSpeedLevel(5);
    saved->setCoinLevel(6);
    auto player = makeIdlePlayer();
    const AppInfo* info = AppInfo::getInstance();
    // Levels count from 1 and the tables from 0, so stamina level 3 reads entry 2 and speed level
    // 5 reads entry 4.
    const float maxStamina = info->getMaxStaminaTable()[2];
    EXPECT_FLOAT_EQ(player->getMaxStamina(), maxStamina);
    // He starts at 70 % of the maximum, not full.
    EXPECT_FLOAT_EQ(player->getStamina(), maxStamina * 0.7f);
    EXPECT_EQ(player->getJumpMaxCount(), 2);
    EXPECT_FLOAT_EQ(player->getIncreaseStamina(), info->getStaminaRecoveryTable()[3]);
    // One saved speed level picks the acceleration, the deceleration and the top rate, each from
    // its own table at the same index.
    EXPECT_FLOAT_EQ(player->getAcceleration(), info->getAccelerationTable()[4]);
    EXPECT_FLOAT_EQ(player->getDeceleration(), info->getDecelerationTable()[4]);
    EXPECT_FLOAT_EQ(player->getMaxSpeedRate(), info->getMaxSpeedRateTable()[4]);
    EXPECT_EQ(player->getCoinLevel(), 6);
    EXPECT_FLOAT_EQ(player->getStaminaLevel(), 3.0f);

    // Called again (the run's start) it puts the rates and the stamina back.
    player->setCurrentAccelSpeedRate(2.0f);
    // Every value is moved off its starting one first; otherwise the checks after parameterSet()
    // would pass even if it reset nothing.
    player->setArrivalAccelSpeedRate(0.3f);
    player->setBaseSpeedRate(0.5f);
    player->setStamina(0.0f);
    player->parameterSet();
    EXPECT_FLOAT_EQ(player->getCurrentAccelSpeedRate(), 1.0f);
    EXPECT_FLOAT_EQ(player->getArrivalAccelSpeedRate(), 1.0f);
    EXPECT_FLOAT_EQ(player->getBaseSpeedRate(), 1.0f);
    EXPECT_FLOAT_EQ(player->getStamina(), maxStamina * 0.7f);
}

TEST_F(PlayerTest, SmallGirlsRaiseTheSpeedBaseAndClashesCutIt)
{
    // Each girl adds 1 to the level, each clash divides it by 1.15, and the bonus is the level
    // times 1.07, cut to a whole number. With 15 girls and 2 clashes: 15 / 1.3225 = 11.34, times
    // 1.07 = 12.1, so 12.
    const struct {
        int girls, clashes;
        float girlsLevel;
        int bonus;
    } cases[] = {
        {0, 0, 0.0f, 0},
        {1, 0, 1.0f, 1},                     // truncate(1.07)
        {10, 0, 10.0f, 10},                  // truncate(10.7): base 160
        {10, 1, 10.0f / 1.15f, 9},           // 8.70 × 1.07 = 9.3
        {15, 0, 15.0f, 16},                  // truncate(16.05)
        {15, 2, 15.0f / 1.15f / 1.15f, 12},  // 11.34 × 1.07 = 12.1
        {0, 3, 0.0f, 0},
    };
    for (const auto& c : cases) {
        auto player = makeIdlePlayer();
        for (int i = 0; i < c.girls; ++i) {
            // The same id is used for each girl, so repeats of one id count in full.
            auto girl = addSmallGirl(scoredGirl(), PhysicsObject::KindScore);
            player->getItem(nullptr, girl.get());
        }
        // The clashes come after all the girls because the order matters: a clash divides only
        // what has been collected so far, so one before the 10 girls would leave the level at 10,
        // not 8.70.
        for (int i = 0; i < c.clashes; ++i) {
            player->clash(nullptr);
        }
        EXPECT_NEAR(player->getGirlsLevel(), c.girlsLevel, 1e-5) << c.girls << "/" << c.clashes;
        EXPECT_EQ(player->getSpeedLevel(), c.bonus) << c.girls << "/" << c.clashes;
        // The bonus joins the x speed base: 150 running, 145 in the air.
        player->setCurrentAccelSpeedRate(1.0f);
        // A clash leaves the current rate at 0, so both rates go back to 1; then only the base,
        // the bonus and the zoom decide the speed below.
        player->setArrivalAccelSpeedRate(1.0f);
        // Setting the status also takes him out of the clash state the cases with clashes end in.
        player->setStatus(PlayerBase::StatusRun);
        // With 10 girls this is (150 + 10) × 0.805 = 128.8 running, and (145 + 10) × 0.805 =
        // 124.775 in the air.
        EXPECT_FLOAT_EQ(player->getSpeedPower(), float(150 + c.bonus) * kRunScale) << c.girls;
        player->setStatus(PlayerBase::StatusJump);
        EXPECT_FLOAT_EQ(player->getSpeedPower(), float(145 + c.bonus) * kRunScale) << c.girls;
    }
}

TEST_F(PlayerTest, TouchingAnObjectTakesItAndOnlyAScoreGirlCounts)
{
    const int scored = scoredGirl();
    const struct {
        const char* why;
        int girlId, kind;
        bool counted;
        double score;
    } cases[] = {
        {"a score girl", scored, PhysicsObject::KindScore, true, scoreOf(scored)},
        // Left open by the content's rules: a girl without a score joins, worth nothing.
        {"an id without a score", 99999, PhysicsObject::KindScore, true, 0.0},
        {"no kind", scored, PhysicsObject::KindNone, false, 0.0},
        {"damege", scored, PhysicsObject::KindDamege, false, 0.0},
        {"drag_speed", scored, PhysicsObject::KindDragSpeed, false, 0.0},
    };
    for (const auto& c : cases) {
        // The girl count, list and score live in the shared run state, so each case clears them;
        // the status is set after init() so that the case is sure to be in the run.
        run().init();
        run().setStatus(GameManager::Status::Running);
        // The listeners only append, so events from the previous case would otherwise be counted
        // again.
        m_events.clear();
        m_eventObjects.clear();
        auto player = makeIdlePlayer();
        auto object = addSmallGirl(c.girlId, c.kind);
        engine::Sprite* sprite = object->getObjectSprite();
        // Taken before the pick-up: a played effect shows up as a changed id, even though the
        // fixture's sounds are silent.
        const int sound = SoundManager::getInstance()->getItemSeId();
        player->getItem(nullptr, object.get());

        // Whatever its kind: taken, with the item sound and its own animation.
        EXPECT_NE(SoundManager::getInstance()->getItemSeId(), sound) << c.why;
        EXPECT_EQ(object->getPlayed(), 1) << c.why;
        EXPECT_FALSE(sprite->isVisible()) << c.why;
        EXPECT_EQ(sprite->getParent(), nullptr) << c.why;
        EXPECT_EQ(object->getPhysicsBody(), nullptr) << c.why;
        // One number serves all the counters below, because a counted girl must reach the run
        // state, the level, the crowd and the HUD event together, and any other kind none of them.
        const int n = c.counted ? 1 : 0;
        EXPECT_EQ(run().getSmallGirlCount(), n) << c.why;
        EXPECT_EQ(run().getGirlSize(), n) << c.why;
        // The run adds the girl's score times the stage's score rate, so the table's score alone
        // is not the expected value.
        EXPECT_DOUBLE_EQ(run().getSmallGirlScore(),
                         c.score * AppInfo::getInstance()->getStageInfo(kStageId).scoreRate)
            << c.why;
        EXPECT_FLOAT_EQ(player->getGirlsLevel(), float(n)) << c.why;
        EXPECT_EQ(player->getGirlsLayer()->getCrowd().size(), size_t(n)) << c.why;
        // An assertion rather than an expectation, since the next lines index the first event.
        ASSERT_EQ(m_eventObjects.size(), size_t(n)) << c.why;
        if (c.counted) {
            EXPECT_EQ(m_eventObjects[0], object.get()) << c.why;
            EXPECT_EQ(run().getGirl(0), c.girlId) << c.why;
        }
    }
}

TEST_F(PlayerTest, AClashCostsStaminaAndShowsItsText)
{
    // The cost is 15 % of the maximum, not of what is left: half becomes 0.35, not 0.425. Where
    // less than that remains, as with 0.10, the stamina stops at 0.
    const struct {
        float before, after;  // shares of the maximum
    } cases[] = {{1.0f, 0.85f}, {0.5f, 0.35f}, {0.15f, 0.0f}, {0.10f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        auto player = addPlayer();
        const float max = player->getMaxStamina();
        player->setStamina(max * c.before);
        player->clash(nullptr);
        EXPECT_NEAR(player->getStamina(), max * c.after, 1e-5) << c.before;
        EXPECT_GE(player->getStamina(), 0.0f);
        EXPECT_EQ(player->getStatus(), PlayerBase::StatusClash);
        // The current rate drops to 0 with the clash, so he has to build his speed up again.
        EXPECT_FLOAT_EQ(player->getCurrentAccelSpeedRate(), 0.0f);
        // The scene holds its own reference, so without this the boy of each case would stay in it
        // beside the next one.
        player->removeFromParent();
    }

    auto player = addPlayer();
    player->clash(nullptr);
    player->clash(nullptr);  // a second one replaces the first text
    // Counted by name over all children, because getChildByName() alone would not reveal a second
    // text under the same name.
    int texts = 0;
    for (const auto& child : player->getChildren()) {
        texts += child->getName() == PlayerBase::kEnemyAnimTag ? 1 : 0;
    }
    EXPECT_EQ(texts, 1);
    engine::Node* text = player->getChildByName(PlayerBase::kEnemyAnimTag);
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->getScale(), 5.0f);
    EXPECT_EQ(text->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(text->getPositionX(), player->getPlayerSprite()->getPositionX());
    EXPECT_FLOAT_EQ(text->getPositionY(), player->getPlayerSprite()->getBoundingBox().getMaxY());
    // Six frames are 0.1 s, the end of the swell from 5.0 to 5.3.
    frames(6);
    EXPECT_FLOAT_EQ(text->getScale(), 5.3f);
    // That makes 29 frames, or 0.483 s, just short of the 0.5 s the text lives; the single frame
    // after it completes them.
    frames(23);  // swells 0.1 s, fades 0.4 s, then goes
    EXPECT_NE(player->getChildByName(PlayerBase::kEnemyAnimTag), nullptr);
    frames(1);
    EXPECT_EQ(player->getChildByName(PlayerBase::kEnemyAnimTag), nullptr);
}

TEST_F(PlayerTest, AClashAtATenthOfStaminaTiresADashingBoyOnTheNextFrame)
{
    // The same empty stamina has two outcomes: with the dash on the next frame tires him, without
    // it the frame starts refilling.
    for (bool dashing : {true, false}) {
        auto player = addPlayer();
        player->setStamina(player->getMaxStamina() * 0.10f);
        if (dashing) {
            // The dash has to begin before the clash, while there is still stamina.
            player->startDash(false);
            ASSERT_TRUE(player->getDash());
        }
        player->clash(nullptr);
        EXPECT_FLOAT_EQ(player->getStamina(), 0.0f);
        frames(1);
        EXPECT_EQ(player->getTired(), dashing) << dashing;
        if (dashing) {
            EXPECT_FLOAT_EQ(player->getStamina(), 0.0f);
            EXPECT_NE(player->getChildByName(PlayerBase::kTiredAnimTag), nullptr);
        } else {
            EXPECT_GT(player->getStamina(), 0.0f);  // the recovery has started
        }
        player->removeFromParent();
    }
}

TEST_F(PlayerTest, TheAuraFollowsTheCrowdsSize)
{
    // The rows sit on both sides of each threshold: 34 and 35, 65 and 66, 95 and 96, 120 and 121.
    // The last one shows that the level stops at 4.
    const struct {
        int girls, level;
        bool shown;
    } cases[] = {{0, 0, false}, {34, 0, false}, {35, 1, true},  {65, 1, true},  {66, 2, true},
                 {95, 2, true}, {96, 3, true},  {120, 3, true}, {121, 4, true}, {400, 4, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Player::auraLevelFor(c.girls), c.level) << c.girls;
    }
    // Over frames, the crowd growing through every threshold.
    auto player = addPlayer();
    int girls = 0;
    // The rows must stay in rising order, since only the difference to the previous row is added:
    // from 34 to 35 that is one girl.
    for (const auto& c : cases) {
        run().addSmallGirlCount(c.girls - girls);
        girls = c.girls;
        frames(1);
        EXPECT_EQ(player->getAuraSprite()->isVisible(), c.shown) << c.girls;
        // While the aura is hidden its level is left unchecked; only visibility matters then.
        if (c.shown) {
            EXPECT_EQ(player->getAuraLevel(), c.level) << c.girls;
        }
    }
}

TEST_F(PlayerTest, TheAuraSitsAheadOfTheBoyByHisSpeed)
{
    // The offset rises in steps with the speed, and a speed to the left falls in the lowest step.
    // Dashing adds 15 below 300 (15 to 30) and 20 from 300 up (25 to 45 at 300, 65 to 85 in the
    // top step).
    const struct {
        float vx;
        bool dashing;
        float k;
    } cases[] = {
        {0.0f, false, 15.0f},   {299.9f, true, 30.0f},  {-500.0f, true, 30.0f},
        {300.0f, false, 25.0f}, {300.0f, true, 45.0f},  {450.0f, true, 55.0f},
        {499.9f, false, 35.0f}, {500.0f, false, 45.0f}, {600.0f, true, 75.0f},
        {699.9f, false, 55.0f}, {700.0f, false, 65.0f}, {5000.0f, true, 85.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Player::auraOffsetFor(c.vx, c.dashing), c.k) << c.vx << " " << c.dashing;
    }
    // In the frame: at (sprite x + k, sprite y - 20), the sprite as of his step (the trail's
    // last box; the physics step moves the sprite after it); dashing counts only in the run.
    auto player = addPlayer();
    // Forty girls give level 1, so the aura is shown and placed.
    run().addSmallGirlCount(40);
    player->startDash(false);
    // The dash is never ended between the passes; only the run's status changes, and in the second
    // pass the offset must be the one without dashing.
    for (bool running : {true, false}) {
        run().setStatus(running ? GameManager::Status::Running : GameManager::Status::Pause);
        frames(1);
        const float vx = bodyOf(*player).getVelocity().x;
        const engine::Vec2 sprite = player->getTrail().back().origin;
        EXPECT_FLOAT_EQ(player->getAuraSprite()->getPositionX(),
                        sprite.x + Player::auraOffsetFor(vx, running))
            << running;
        EXPECT_FLOAT_EQ(player->getAuraSprite()->getPositionY(), sprite.y - 20.0f) << running;
    }
}

TEST_F(PlayerTest, EveryFrameThePlayerRecordsHisPathAndPublishesHisState)
{
    // Any status but Running would do for the first half; the path is recorded regardless of it,
    // while the HUD events depend on it.
    run().setStatus(GameManager::Status::Targeting);
    auto player = addPlayer();
    frames(3);
    // Outside the run: the path grows, the HUD hears nothing.
    EXPECT_EQ(player->getTrail().size(), 3u);
    EXPECT_EQ(countEvents(Player::kCenterHideEvent), 0);

    run().setStatus(GameManager::Status::Running);
    frames(5);
    // Three frames before the run and five in it; the path is not cleared when the run starts.
    ASSERT_EQ(player->getTrail().size(), 8u);
    // The event goes out every frame, not just when the state changes, hence five for five frames.
    EXPECT_EQ(countEvents(Player::kCenterHideEvent), 5);
    EXPECT_EQ(countEvents(Player::kCenterShowEvent), 0);
    // The speed and position of his last step; the physics step moved the sprite after it.
    const float vx = bodyOf(*player).getVelocity().x;
    EXPECT_FLOAT_EQ(run().getSpeedMater(), vx);
    // No girls and both rates at 1 leave the bare base: 150 × 0.805 = 120.75.
    EXPECT_FLOAT_EQ(vx, 150.0f * kRunScale);
    const engine::Rect last = player->getTrail().back();
    EXPECT_FLOAT_EQ(run().getPlayerPosition().x, last.getMinX());
    EXPECT_FLOAT_EQ(run().getPlayerPosition().y, last.getMinY());
    // The path runs from oldest to newest, so its front lies behind its back for a boy running
    // right.
    EXPECT_LT(player->getTrail().front().getMinX(), last.getMinX());

    player->setTired(true);
    // Tired, he sends the show event in place of the hide one, again once a frame.
    frames(2);
    EXPECT_EQ(countEvents(Player::kCenterShowEvent), 2);
}

TEST_F(PlayerTest, PlayerDashTextPicturesStreamWhileDashing)
{
    auto player = addPlayer();
    player->startDash(false);
    frames(1);
    engine::Node* holder = player->getDashCharNode();
    ASSERT_NE(holder, nullptr);
    const engine::LoadingBar* bar = player->getStaminaBar(1);
    EXPECT_FLOAT_EQ(holder->getPositionX(), bar->getPositionX());
    EXPECT_FLOAT_EQ(holder->getPositionY(), bar->getPositionY() - 80.0f);
    // One picture every 0.1 s, each flying 0.8 s: after 0.5 s there are five.
    frames(30);
    // At 31 frames, about 0.52 s, the pictures of 0.1 to 0.5 s are out and none has finished its
    // flight.
    EXPECT_EQ(holder->getChildrenCount(), 5u);
    frames(30);
    // At 61 frames, about 1.02 s, ten have started, but those of 0.1 and 0.2 s have flown their
    // 0.8 s and are gone, which leaves eight. From here on the count holds steady, one leaving as
    // one arrives.
    EXPECT_EQ(holder->getChildrenCount(), 8u);
    // Children keep the order they were added in, so the front one is the oldest, some 0.7 s into
    // its flight.
    const engine::Node* picture = holder->getChildren().front().get();
    EXPECT_LT(picture->getPositionX(), -300.0f);  // on its way to (-500, 0)

    // Released, the holder stays 1 s more.
    player->endDash();
    // Sixty frames are the full second and the holder is still there; two more and it is gone.
    frames(60);
    EXPECT_NE(player->getDashCharNode(), nullptr);
    frames(2);
    // The boy's own pointer has to be cleared along with the child, or it would be left pointing
    // at a removed node.
    EXPECT_EQ(player->getDashCharNode(), nullptr);
    EXPECT_EQ(player->getChildByName(PlayerBase::kCharAnimTag), nullptr);
}

TEST_F(PlayerTest, JumpsAreCountedForTheRunAndTurnsTurnTheCrowd)
{
    auto player = addPlayer();
    player->setJumpMaxCount(1);
    // Both jumps come without a frame between them, so the velocity checked below is exactly the
    // take-off one, 255 × 0.805 = 205.275.
    player->jumpStart();
    player->jumpStart();  // refused: the budget is spent
    EXPECT_EQ(run().getJumpTotalCount(), 1);
    EXPECT_FLOAT_EQ(bodyOf(*player).getVelocity().y, 255.0f * kRunScale);
    // Ending the jump press does not land him; he stays in the jump state.
    player->jumpEnd();
    EXPECT_EQ(player->getStatus(), PlayerBase::StatusJump);

    // The turn is made in the air, where it is still allowed, and the crowd must turn in the same
    // call.
    player->changeRunningX(DirectionLeft);
    EXPECT_EQ(player->getDirection(), DirectionLeft);
    EXPECT_EQ(player->getGirlsLayer()->getDirection(), DirectionLeft);
    // A refused turn (in a clash) leaves the crowd facing with him.
    player->clash(nullptr);
    player->changeRunningX(DirectionRight);
    EXPECT_EQ(player->getDirection(), DirectionLeft);
    EXPECT_EQ(player->getGirlsLayer()->getDirection(), DirectionLeft);
}

}  // namespace
