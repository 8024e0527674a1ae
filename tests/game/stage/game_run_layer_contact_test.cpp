// The contact rules over real physics frames: a runner put on each kind of stage object (or on
// the other runner) and what one frame of touching sets off; nothing while the run is paused;
// blocks as walls; a small girl turning at a platform's edge.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation_player.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_category.hpp"
#include "tests/game/stage/run_loop_test_support.hpp"

namespace {

using run_loop_test::kFrame;
using run_loop_test::RecordingObserver;
using run_loop_test::RunLoopTest;
using Status = GameManager::Status;

using RunContacts = RunLoopTest;

GameManager& run()
{
    return *GameManager::getInstance();
}

// The other runner far from `runner`: the girl runner well ahead of the player (he is not too
// far ahead of her, she does not dash away), the player well behind her.
void clearTheWay(GameRunLayer& layer, const PlayerBase& runner)
{
    const engine::Vec2 at = runner.getPlayerSprite()->getPosition();
    if (&runner == layer.getPlayer()) {
        layer.getGirlPlayer()->getPlayerSprite()->setPosition(at.x + 3000, 170);
    } else {
        layer.getPlayer()->getPlayerSprite()->setPosition(at.x - 3000, 170);
    }
}

PlayerBase& runnerOf(GameRunLayer& layer, bool girlRunner)
{
    return girlRunner ? static_cast<PlayerBase&>(*layer.getGirlPlayer())
                      : static_cast<PlayerBase&>(*layer.getPlayer());
}

enum class Effect {
    None,       // the pair is not reported, or no rule applies
    Catch,      // the run pauses, the hearts show, then Clear
    Collect,    // the small girl joins the crowd
    Clash,      // the runner is hit
    KnockAway,  // the dash character flies off
    Bounce,     // the jump pad's lift
    Fly,        // the dash item's push
};

struct ContactCase {
    int category;     // the object touched; CategoryGirlRunner / CategoryPlayer: the other runner
    bool girlRunner;  // the girl runner touches it, else the player
    bool paused;
    Effect effect;
    const char* event;  // the observer's event besides "contact", or null
};

void expectEffect(const ContactCase& c, GameRunLayer& layer, PlayerBase& runner,
                  const engine::RefPtr<PhysicsObject>& object, size_t objectsBefore)
{
    const bool inList = layer.getObjects().size() == objectsBefore;
    switch (c.effect) {
        case Effect::None:
            EXPECT_EQ(run().getStatus(), c.paused ? Status::Pause : Status::Running);
            EXPECT_EQ(run().getGirlSize(), 0);
            EXPECT_TRUE(inList);
            EXPECT_NE(runner.getStatus(), PlayerBase::StatusClash);
            EXPECT_NE(runner.getStatus(), PlayerBase::StatusFlying);
            EXPECT_FALSE(runner.getJumpBound());
            EXPECT_FALSE(layer.getPlayer()->getStop()) << "no catch";
            if (object) {
                EXPECT_TRUE(object->getObjectSprite()->isVisible());
            }
            break;
        case Effect::Catch:
            EXPECT_EQ(run().getStatus(), Status::Pause);
            EXPECT_TRUE(layer.getPlayer()->getStop());
            break;
        case Effect::Collect:
            EXPECT_EQ(run().getGirlSize(), 1);
            EXPECT_FALSE(object->getObjectSprite()->isVisible());
            EXPECT_EQ(object->getObjectSprite()->getParent(), nullptr);
            break;
        case Effect::Clash:
            EXPECT_EQ(runner.getStatus(), PlayerBase::StatusClash);
            break;
        case Effect::KnockAway:
            EXPECT_FALSE(inList) << "taken out of the list";
            EXPECT_EQ(layer.getPhysicsObject(object->getObjectSprite()), nullptr);
            EXPECT_EQ(object->getObjectSprite()->getParent(), &layer);
            EXPECT_EQ(object->getObjectSprite()->getLocalZOrder(), 6);
            EXPECT_EQ(object->getPhysicsBody()->getContactTestBitmask(), 0u);
            EXPECT_GT(object->getObjectSprite()->getNumberOfRunningActions(), 0u);
            EXPECT_TRUE(layer.getChildByName(GameRunLayer::kDashItemStringImageName));
            break;
        case Effect::Bounce:
            EXPECT_TRUE(runner.getJumpBound());
            EXPECT_TRUE(layer.getChildByName(GameRunLayer::kJumpItemStringImageName));
            break;
        case Effect::Fly:
            EXPECT_EQ(runner.getStatus(), PlayerBase::StatusFlying);
            EXPECT_FLOAT_EQ(runner.getCurrentAccelSpeedRate(),
                            std::max(runner.getMaxSpeedRate() + 0.25f, 3.0f));
            break;
    }
}

TEST_F(RunContacts, WhatATouchSetsOffByCategoryAndRunner)
{
    const ContactCase cases[] = {
        {CategoryGirlRunner, false, false, Effect::Catch, nullptr},
        {CategoryPlayer, true, false, Effect::Catch, nullptr},
        {CategorySmallGirl, false, false, Effect::Collect, GameRunLayer::kRunEventGirl},
        {CategorySmallGirl, true, false, Effect::None, nullptr},
        {CategoryEnemy, false, false, Effect::Clash, GameRunLayer::kRunEventClash},
        {CategoryEnemy, true, false, Effect::None, nullptr},
        {CategoryYabeDash, false, false, Effect::KnockAway, nullptr},
        {CategoryYabeDash, true, false, Effect::None, nullptr},
        {CategoryJumpItem, false, false, Effect::Bounce, GameRunLayer::kRunEventItem},
        {CategoryJumpItem, true, false, Effect::Bounce, GameRunLayer::kRunEventItem},
        {CategoryDashItem, false, false, Effect::Fly, GameRunLayer::kRunEventItem},
        {CategoryDashItem, true, false, Effect::Fly, GameRunLayer::kRunEventItem},
        {CategoryDamageFloor, false, false, Effect::Clash, GameRunLayer::kRunEventClash},
        {CategoryDamageFloor, true, false, Effect::None, nullptr},
        // Paused (a tutorial step, say): the pair still meets, and nothing comes of it.
        {CategoryGirlRunner, false, true, Effect::None, nullptr},
        {CategorySmallGirl, false, true, Effect::None, nullptr},
        {CategoryEnemy, false, true, Effect::None, nullptr},
        {CategoryDashItem, true, true, Effect::None, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "category " << c.category << (c.girlRunner ? " girl" : " player")
                     << (c.paused ? " paused" : ""));
        run().init();
        setStage(1, 3);
        auto layer = makeRun();
        startRunning(*layer);
        frames(1);  // the runners' bodies join the run
        RecordingObserver observer;
        layer->setRunObserver(&observer);
        PlayerBase* runner = &runnerOf(*layer, c.girlRunner);
        const bool other = c.category == CategoryPlayer || c.category == CategoryGirlRunner;
        engine::RefPtr<PhysicsObject> object(other ? nullptr : objectOf(*layer, c.category));
        if (other) {
            const PlayerBase& target = runnerOf(*layer, !c.girlRunner);
            runner->getPlayerSprite()->setPosition(target.getPlayerSprite()->getPosition());
        } else {
            ASSERT_TRUE(object);
            placeOn(*runner, *object);
            if (c.category == CategoryYabeDash) {
                // Off the dash item he stands beside (its right edge is 16 points into him).
                runner->getPlayerSprite()->setPositionX(runner->getPlayerSprite()->getPositionX() +
                                                        18);
            }
            clearTheWay(*layer, *runner);
        }
        if (c.paused) {
            run().setStatus(Status::Pause);
        }
        const size_t objectsBefore = layer->getObjects().size();
        frames(1);
        expectEffect(c, *layer, *runner, object, objectsBefore);

        const bool reported = !c.girlRunner || c.category == CategoryPlayer ||
                              (physics_mask::kGirlRunnerContactTest & c.category) != 0;
        // Two runners meeting are one contact, told for whichever of them the world names
        // first.
        int contacts = 0;
        for (const RunEvent& event : observer.of(GameRunLayer::kRunEventContact)) {
            if (other) {
                contacts += (event.category & (CategoryPlayer | CategoryGirlRunner)) != 0 ? 1 : 0;
            } else if (event.category == c.category) {
                ++contacts;
                EXPECT_EQ(event.runner, c.girlRunner ? "girl" : "player");
            }
        }
        EXPECT_EQ(contacts, reported ? 1 : 0);
        if (c.event) {
            ASSERT_EQ(observer.of(c.event).size(), 1u);
            EXPECT_EQ(observer.of(c.event)[0].category, c.category);
        }
        if (c.effect == Effect::Catch) {
            // The hearts over the player, the result 0.7 s later.
            bool hearts = false;
            for (const auto& child : layer->getChildren()) {
                hearts = hearts || (child->getLocalZOrder() == 255 &&
                                    dynamic_cast<engine::AnimationPlayer*>(child.get()));
            }
            EXPECT_TRUE(hearts);
            frames(41);
            EXPECT_EQ(run().getStatus(), Status::Pause);
            frames(1);
            EXPECT_EQ(run().getStatus(), Status::Clear);
            ASSERT_EQ(observer.of(GameRunLayer::kRunEventResult).size(), 1u);
            EXPECT_EQ(observer.of(GameRunLayer::kRunEventResult)[0].detail, "Clear");
        }
        if (c.effect == Effect::Collect) {
            EXPECT_EQ(observer.of(GameRunLayer::kRunEventGirl)[0].detail,
                      std::to_string(object->getGirlId()));
        }
        layer->setRunObserver(nullptr);
        layer->removeFromParent();
    }
}

TEST_F(RunContacts, ABlockStopsARunnerAtItsSideAndTheGirlJumpsIt)
{
    for (bool girlRunner : {false, true}) {
        SCOPED_TRACE(girlRunner ? "girl" : "player");
        run().init();
        setStage(1, 3);
        auto layer = makeRun();
        startRunning(*layer);
        frames(1);
        PlayerBase* runner = &runnerOf(*layer, girlRunner);
        PhysicsObject* block = objectOf(*layer, CategoryBlock);
        ASSERT_TRUE(block);
        // 4 points left of the block (64 wide), lower than it by more than 10 points, running
        // at it.
        placeOn(*runner, *block);
        const float halfWidth =
            0.5f * bodyOf(*runner).getSize().width * runner->getPlayerSprite()->getScaleX();
        runner->getPlayerSprite()->setPosition(runner->getPlayerSprite()->getPosition() -
                                               engine::Vec2(halfWidth + 32 + 4, 0));
        ASSERT_LT(runner->getPlayerSprite()->getPositionY() + 10, 704);
        clearTheWay(*layer, *runner);
        bool stopped = false;
        bool jumped = false;
        for (int i = 0; i < 20 && !stopped; ++i) {
            frames(1);
            stopped = runner->getCurrentAccelSpeedRate() == 0.0f &&
                      runner->getArrivalAccelSpeedRate() == 0.01f;
            jumped = jumped || runner->getStatus() == PlayerBase::StatusJump;
        }
        EXPECT_TRUE(stopped) << "against the wall";
        EXPECT_EQ(jumped, girlRunner) << "she jumps it, he does not";
        // Off the wall, the rates come back 0.1 s later.
        runner->getPlayerSprite()->setPositionX(runner->getPlayerSprite()->getPositionX() - 200);
        frames(8);
        EXPECT_FLOAT_EQ(runner->getCurrentAccelSpeedRate(), runner->getBaseSpeedRate());
        EXPECT_FLOAT_EQ(runner->getArrivalAccelSpeedRate(), runner->getBaseSpeedRate());
        layer->removeFromParent();
    }
}

TEST_F(RunContacts, ASmallGirlTurnsBackAtTheEdgeOfHerPlatform)
{
    auto layer = makeRun();
    startRunning(*layer);
    // On the platform's last middle piece (x 2752); the edge piece's box starts at x 2889.
    PhysicsObject* girl = nullptr;
    for (const auto& object : layer->getObjects()) {
        if (object->getCategory() == CategorySmallGirl && object->getPosition().y == 448) {
            girl = object.get();
        }
    }
    ASSERT_TRUE(girl);
    engine::Sprite* sprite = girl->getObjectSprite();
    ASSERT_EQ(sprite->getParent(), layer.get());
    // Her pacing walks her right first, and turns her only after 2.2 s.
    float furthest = 0;
    int turnedAt = -1;
    for (int frame = 1; frame <= 120 && turnedAt < 0; ++frame) {
        frames(1);
        furthest = std::max(furthest, sprite->getPositionX());
        if (girl->getPhysicsBody()->getVelocity().x < 0) {
            turnedAt = frame;
        }
    }
    ASSERT_GT(turnedAt, 0) << "she turned";
    EXPECT_LT(static_cast<float>(turnedAt) * kFrame, 2.2f) << "at the edge, not by her pacing";
    EXPECT_GT(furthest, 2820) << "she reached the edge";
    EXPECT_TRUE(sprite->isFlippedX()) << "facing left";
    const float y = sprite->getPositionY();
    EXPECT_GT(y, 430);
    frames(60);
    EXPECT_LT(sprite->getPositionX(), furthest - 40) << "walking back";
    EXPECT_NEAR(sprite->getPositionY(), y, 1) << "still on the platform";
}

}  // namespace
