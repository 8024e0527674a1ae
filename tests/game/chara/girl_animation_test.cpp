#include "game/chara/girl_animation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/animate.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "game/data/app_info.hpp"
#include "game/run/physics_object.hpp"
#include "tests/game/chara/crowd_test_support.hpp"

namespace {

using crowd_test::CrowdTest;

constexpr int kLegFrames = 132;  // 2.2 s

// A small girl standing on the stage as the run loop shows her: her first walk frame, a body on
// her sprite.
class GirlAnimationTest : public CrowdTest {
protected:
    engine::Sprite* addGirl(int girlId)
    {
        auto sprite = engine::Sprite::createWithSpriteFrameName(
            AppInfo::getWalkGirlFileName(girlId == kMissingGirl ? 1 : girlId, 1));
        EXPECT_TRUE(sprite);
        engine::setPhysicsBody(*sprite, engine::PhysicsBody::createBox({30, 50}));
        sprite->setPosition(400, 300);
        m_scene->addChild(sprite);
        frames(1);
        return sprite.get();  // the scene owns it
    }

    static engine::PhysicsBody& body(const engine::Sprite* sprite)
    {
        return *engine::getPhysicsBody(*sprite);
    }

    // Which of girl `girlId`'s walk frames the sprite shows (1 to 3), 0 for another picture.
    static int walkFrameShown(const engine::Sprite* sprite, int girlId)
    {
        for (int k = 1; k <= 3; ++k) {
            if (sprite->getSpriteFrame() == frameNamed(AppInfo::getWalkGirlFileName(girlId, k))) {
                return k;
            }
        }
        return 0;
    }

    static constexpr int kMissingGirl = 999;  // no frames in the sheet
};

// The walk cycle: each of the three frames for 0.1 s (the first step already shows the first),
// then the first frame is back.
TEST_F(GirlAnimationTest, BaseAnimationShowsTheWalkFramesAndRestoresTheFirst)
{
    engine::Sprite* girl = addGirl(7);
    girl->setSpriteFrame(AppInfo::getRunGirlFileName(7, 2));  // whatever she showed before
    girl->runAction(GirlAnimation::getGirlBaseFrameAnim(7));
    const int expected[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 0, 0};
    std::vector<int> shown;
    for (size_t f = 0; f < std::size(expected); ++f) {
        frames(1);
        shown.push_back(walkFrameShown(girl, 7));
    }
    EXPECT_EQ(shown, std::vector<int>(std::begin(expected), std::end(expected)))
        << "after 0.3 s the frame she had before the cycle";
    EXPECT_FLOAT_EQ(GirlAnimation::getGirlBaseFrameAnim(7)->getDuration(), 0.3f);
    EXPECT_FLOAT_EQ(GirlAnimation::getGirlAnimationWalk(girl, 7)->getDuration(), 2.2f);
}

// Run forever, the pacing turns her round every 2.2 s and walks her the way she faces at 20 to
// 32 points per second; the body stops as soon as the pacing is made.
TEST_F(GirlAnimationTest, PacingTurnsHerEvery2Point2Seconds)
{
    engine::Sprite* girl = addGirl(3);
    body(girl).setVelocity({50, 0});
    auto pacing = GirlAnimation::getGirlAnimationWalk(girl, 3);
    EXPECT_EQ(body(girl).getVelocity(), engine::Vec2(0, 0));
    girl->runAction(engine::RepeatForever::create(pacing));
    std::vector<int> speeds;
    for (int leg = 0; leg < 8; ++leg) {
        SCOPED_TRACE(leg);
        frames(1);
        const bool mirrored = leg % 2 == 0;  // she turns on the first step of every leg
        EXPECT_EQ(girl->isFlippedX(), mirrored);
        const float vx = body(girl).getVelocity().x;
        EXPECT_EQ(vx < 0, mirrored);
        EXPECT_GE(std::abs(vx), 20.0f);
        EXPECT_LE(std::abs(vx), 32.0f);
        EXPECT_FLOAT_EQ(vx, std::round(vx)) << "whole points per second";
        speeds.push_back(int(vx));
        frames(kLegFrames - 2);
        EXPECT_EQ(girl->isFlippedX(), mirrored) << "until the leg is over";
        EXPECT_FLOAT_EQ(body(girl).getVelocity().x, vx);
        frames(1);
    }
    EXPECT_NE(walkFrameShown(girl, 3), 0);
}

// At an edge piece she faces away from the edge at once and keeps walking that way at one speed
// of 15 to 35 points per second, leg after leg, whichever way she faced before.
TEST_F(GirlAnimationTest, AtAnEdgeSheWalksAwayFromIt)
{
    const struct {
        bool left;
        bool mirroredBefore;
    } cases[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left ? "to the left" : "to the right") +
                     (c.mirroredBefore ? ", was mirrored" : ""));
        engine::Sprite* girl = addGirl(12);
        girl->setFlippedX(c.mirroredBefore);
        body(girl).setVelocity({c.left ? 30.0f : -30.0f, 0});
        auto turn = GirlAnimation::getGirlAnimationReturnWalk(girl, 12, c.left);
        EXPECT_EQ(girl->isFlippedX(), c.left);
        EXPECT_EQ(body(girl).getVelocity(), engine::Vec2(0, 0));
        EXPECT_FLOAT_EQ(turn->getDuration(), 2.2f);
        girl->runAction(engine::RepeatForever::create(turn));
        frames(1);
        const float vx = body(girl).getVelocity().x;
        EXPECT_EQ(vx < 0, c.left);
        EXPECT_GE(std::abs(vx), 15.0f);
        EXPECT_LE(std::abs(vx), 35.0f);
        frames(3 * kLegFrames);
        EXPECT_EQ(girl->isFlippedX(), c.left);
        EXPECT_FLOAT_EQ(body(girl).getVelocity().x, vx);
        girl->removeFromParent();
    }
}

// A small-girl stage object paces with its own sprite, girl and body; a body made again after
// the sprite was hidden and shown is the one the next leg moves.
TEST_F(GirlAnimationTest, AStageObjectPacesWithTheBodyItHasNow)
{
    auto object = PhysicsObject::create();
    object->setCategory(4);
    object->setGirlId(12);
    object->setSize({30, 50});
    auto sprite = engine::Sprite::createWithSpriteFrameName(AppInfo::getWalkGirlFileName(12, 1));
    object->setObjectSprite(sprite);
    m_scene->addChild(sprite);
    object->setPhysicsBodyForSprite();
    frames(1);

    sprite->runAction(
        engine::RepeatForever::create(GirlAnimation::getGirlAnimationWalk(object.get())));
    frames(1);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_LT(object->getPhysicsBody()->getVelocity().x, -19.0f);
    frames(3);
    EXPECT_EQ(walkFrameShown(sprite.get(), 12), 1);

    object->removePhysicsBodyForSprite();
    object->setPhysicsBodyForSprite();
    EXPECT_EQ(object->getPhysicsBody()->getVelocity().x, 0.0f);
    frames(kLegFrames - 4);
    EXPECT_FALSE(sprite->isFlippedX());
    EXPECT_GT(object->getPhysicsBody()->getVelocity().x, 19.0f);

    sprite->stopAllActions();
    auto turn = GirlAnimation::getGirlAnimationReturnWalk(object.get(), true);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_EQ(object->getPhysicsBody()->getVelocity().x, 0.0f);
    sprite->runAction(engine::RepeatForever::create(turn));
    frames(1);
    EXPECT_LT(object->getPhysicsBody()->getVelocity().x, -14.0f);
}

// The walk and run cycles load the girls' sheet when no one has.
TEST_F(GirlAnimationTest, TheCyclesLoadTheGirlsSheet)
{
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const bool walk : {true, false}) {
        cache->removeSpriteFramesFromFile(GirlAnimation::kSheetFile);
        ASSERT_FALSE(cache->isLoaded(GirlAnimation::kSheetFile));
        auto cycle =
            walk ? GirlAnimation::getGirlBaseFrameAnim(9) : GirlAnimation::getGirlRunFrameAnim(9);
        EXPECT_TRUE(cache->isLoaded(GirlAnimation::kSheetFile));
        EXPECT_NE(dynamic_cast<engine::Animate*>(cycle.get()), nullptr) << "frames, not a pause";
    }
}

// A girl whose frames are missing from the sheet keeps her picture and still paces in time.
TEST_F(GirlAnimationTest, MissingFramesKeepThePictureAndTheTiming)
{
    engine::Sprite* girl = addGirl(kMissingGirl);
    const engine::SpriteFrame* picture = girl->getSpriteFrame();
    EXPECT_FLOAT_EQ(GirlAnimation::getGirlBaseFrameAnim(kMissingGirl)->getDuration(), 0.3f);
    girl->runAction(
        engine::RepeatForever::create(GirlAnimation::getGirlAnimationWalk(girl, kMissingGirl)));
    frames(1);
    EXPECT_TRUE(girl->isFlippedX());
    frames(kLegFrames);
    EXPECT_FALSE(girl->isFlippedX());
    EXPECT_EQ(girl->getSpriteFrame(), picture);
}

}  // namespace
