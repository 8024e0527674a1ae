#include "game/bot/run_view.hpp"

#include <gtest/gtest.h>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/app/game_scene.hpp"
#include "game/chara/player_base.hpp"
#include "game/run/physics_category.hpp"

namespace {

// A run's scene as the bot finds it: a game scene node holding a run layer at the run's zoom
// (0.805), moved by a camera; in it the boy (a runner node whose sprite carries his body, two
// gauge bars) and stage objects with bodies, some inside the 1136 × 640 window and some not.
class RunViewTest : public ::testing::Test {
protected:
    static constexpr float kZoom = 0.805f;

    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests();
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1136, 640);
        director->setFrameSize(1136, 640);
        m_scene = engine::PhysicsScene::create();
        m_scene->getPhysicsWorld()->setGravity({0.0f, -100.0f});
        m_scene->getPhysicsWorld()->setSpeed(4.0f);
        auto game = engine::Node::create();
        m_scene->addChild(game);
        m_layer = engine::Node::create();
        m_layer->setScale(kZoom);
        m_layer->setPosition(-1000.0f * kZoom, 0.0f);  // the camera: x 1000 at the left edge
        game->addChild(m_layer, 0, GameScene::kRunLayerName);

        auto runner = engine::Node::create();
        m_layer->addChild(runner, 10);
        auto sprite = engine::Node::create();
        sprite->setContentSize({110.0f, 180.0f});
        sprite->setPosition(1600.0f, 162.0f);
        engine::setPhysicsBody(*sprite, body(CategoryPlayer, {56.0f, 138.0f}));
        runner->addChild(sprite);
        for (const float percent : {100.0f, 40.0f}) {
            auto bar = engine::LoadingBar::create();
            bar->setPercent(percent);
            runner->addChild(bar);
        }
        m_runner = runner.get();
    }
    void TearDown() override
    {
        m_scene = nullptr;
        engine::ServiceRegistry::resetForTests();
    }

    static engine::RefPtr<engine::PhysicsBody> body(uint32_t category, engine::Size size)
    {
        auto b = engine::PhysicsBody::createBox(size);
        b->setDynamic(false);
        b->setCategoryBitmask(category);
        return b;
    }
    // A 64-point object at (x, y) of the stage.
    engine::Node* object(uint32_t category, float x, float y)
    {
        auto sprite = engine::Node::create();
        sprite->setContentSize({64.0f, 64.0f});
        sprite->setPosition(x, y);
        engine::setPhysicsBody(*sprite, body(category, {64.0f, 64.0f}));
        m_layer->addChild(sprite, 5);
        return sprite.get();
    }
    std::optional<RunSight> look() const { return RunView::look(*m_scene, *m_layer); }

    engine::RefPtr<engine::PhysicsScene> m_scene;
    engine::RefPtr<engine::Node> m_layer;
    engine::Node* m_runner = nullptr;
};

TEST_F(RunViewTest, FindsTheRunLayerAndSeesTheWindowInTheStagesPoints)
{
    EXPECT_EQ(RunView::findRunLayer(*m_scene), m_layer.get());
    const std::optional<RunSight> sight = look();
    ASSERT_TRUE(sight);
    EXPECT_NEAR(sight->screen.getMinX(), 1000.0f, 0.01f);
    EXPECT_NEAR(sight->screen.size.width, 1136.0f / kZoom, 0.01f);
    EXPECT_NEAR(sight->screen.size.height, 640.0f / kZoom, 0.01f);
    // The boy's body's box, in the stage's points.
    EXPECT_NEAR(sight->boy.getMidX(), 1655.0f, 0.01f);
    EXPECT_NEAR(sight->boy.size.width, 56.0f, 0.01f);
    // The gauge: a full bar and 40 % of the next, two units a bar.
    EXPECT_NEAR(sight->stamina, 2.8f, 1e-4f);
    EXPECT_FALSE(sight->tired);
    // The laws in the stage's points: a world unit is 1 / 0.805 of them, time runs 4 times.
    EXPECT_NEAR(sight->laws.gravity, 100.0f * 16.0f / kZoom, 0.01f);
    EXPECT_NEAR(sight->laws.jumpSpeed, 255.0f * 4.0f, 0.01f);
    EXPECT_FALSE(sight->girlInView);
}

TEST_F(RunViewTest, SeesOnlyTheObjectsDrawnInsideTheWindow)
{
    object(CategoryBlock, 1700.0f, 180.0f);     // ahead, on screen
    object(CategoryEnemy, 2370.0f, 180.0f);     // its left edge just inside the right edge
    object(CategoryEnemy, 2500.0f, 180.0f);     // beyond the right edge
    object(CategorySmallGirl, 900.0f, 180.0f);  // behind the left edge
    object(CategoryDamageFloor, 1800.0f, 180.0f)->setVisible(false);  // taken
    auto bare = engine::Node::create();                               // a picture without a body
    bare->setContentSize({64.0f, 64.0f});
    bare->setPosition(1750.0f, 180.0f);
    m_layer->addChild(bare);

    const std::optional<RunSight> sight = look();
    ASSERT_TRUE(sight);
    ASSERT_EQ(sight->objects.size(), 2u);
    EXPECT_EQ(sight->objects[0].category, uint32_t(CategoryBlock));
    EXPECT_NEAR(sight->objects[0].box.getMinX(), 1700.0f, 0.01f);
    EXPECT_EQ(sight->objects[1].category, uint32_t(CategoryEnemy));
    EXPECT_NEAR(sight->objects[1].box.getMinX(), 2370.0f, 0.01f);
}

TEST_F(RunViewTest, SeesTheTargetGirlOnlyInsideTheWindow)
{
    auto girl = engine::Node::create();
    m_layer->addChild(girl, 9);
    auto sprite = engine::Node::create();
    sprite->setContentSize({110.0f, 180.0f});
    engine::setPhysicsBody(*sprite, body(CategoryGirlRunner, {44.0f, 108.0f}));
    girl->addChild(sprite);
    const struct {
        float x;
        bool seen;
    } cases[] = {{2000.0f, true}, {2500.0f, false}, {850.0f, false}, {900.0f, true}};
    for (const auto& c : cases) {
        sprite->setPosition(c.x, 170.0f);
        const std::optional<RunSight> sight = look();
        ASSERT_TRUE(sight);
        EXPECT_EQ(sight->girlInView, c.seen) << c.x;
        if (c.seen) {
            EXPECT_NEAR(sight->girl.getMidX(), c.x + 55.0f, 0.01f);
        }
    }
}

TEST_F(RunViewTest, SeesHimTiredByHisPicture)
{
    m_runner->addChild(engine::Node::create(), 10, PlayerBase::kTiredAnimTag);
    const std::optional<RunSight> sight = look();
    ASSERT_TRUE(sight);
    EXPECT_TRUE(sight->tired);
}

TEST_F(RunViewTest, SeesNothingWithoutTheBoy)
{
    m_runner->removeFromParent();
    EXPECT_FALSE(look());
}

}  // namespace
