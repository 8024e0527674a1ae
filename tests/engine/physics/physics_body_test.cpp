#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/scene.hpp"
#include "tests/engine/physics/physics_test_support.hpp"

namespace engine::test {
namespace {

TEST(PhysicsBodyCreate, RefusesABoxWithoutAPositiveSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        Size size;
        Vec2 offset;
        bool made;
    } cases[] = {
        {{10, 20}, {}, true},   {{0, 20}, {}, false},        {{10, 0}, {}, false},
        {{-5, 20}, {}, false},  {{10, -1}, {}, false},       {{nan, 20}, {}, false},
        {{10, inf}, {}, false}, {{10, 20}, {nan, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<bool>(PhysicsBody::createBox(c.size, {}, c.offset)), c.made)
            << c.size.width << " x " << c.size.height;
    }
}

// A body is in the world exactly while its node runs in the physics scene.
TEST_F(PhysicsTest, ABodyIsInTheWorldWhileItsNodeRunsInTheScene)
{
    auto node = Node::create();
    node->setContentSize({10, 10});
    auto body = PhysicsBody::createBox({10, 10});
    setPhysicsBody(*node, body);
    EXPECT_EQ(getPhysicsBody(*node), body.get());
    EXPECT_EQ(body->getWorld(), nullptr) << "not in a scene yet";

    auto holder = Node::create();
    holder->addChild(node);
    EXPECT_EQ(body->getWorld(), nullptr) << "in a tree that does not run";
    scene->addChild(holder);
    EXPECT_EQ(body->getWorld(), &world());
    EXPECT_EQ(world().getBodies().size(), 1u);

    holder->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
    scene->addChild(holder);
    EXPECT_EQ(body->getWorld(), &world());

    auto replacement = PhysicsBody::createBox({5, 5});
    setPhysicsBody(*node, replacement);
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_EQ(body->getNode(), nullptr);
    EXPECT_EQ(replacement->getWorld(), &world());

    replacement->removeFromWorld();
    EXPECT_EQ(getPhysicsBody(*node), nullptr);
    EXPECT_TRUE(world().getBodies().empty());

    // A scene without a world leaves bodies alone.
    auto plain = Scene::create();
    auto other = Node::create();
    setPhysicsBody(*other, PhysicsBody::createBox({5, 5}));
    plain->addChild(other);
    plain->onEnter();
    EXPECT_EQ(getPhysicsBody(*other)->getWorld(), nullptr);
    plain->onExit();
}

// The box sits at the centre of the node's content box plus its offset, both scaled with the
// node; it rests on a floor at that scaled size.
TEST_F(PhysicsTest, TheBoxFollowsTheNodesContentBoxAndScale)
{
    const struct {
        const char* name;
        Vec2 anchor;
        float parentScale;
        Vec2 offset;
        Vec2 centre;  // of the body, in the world, with the node at (100, 200) in the parent
    } cases[] = {
        {"corner anchor", {0, 0}, 1.0f, {}, {110, 210}},
        {"middle anchor", {0.5f, 0.5f}, 1.0f, {}, {100, 200}},
        {"offset box", {0, 0}, 1.0f, {0, -5}, {110, 205}},
        {"doubled parent", {0, 0}, 2.0f, {0, -5}, {220, 410}},
    };
    for (const auto& c : cases) {
        auto parent = Node::create();
        parent->setScale(c.parentScale);
        scene->addChild(parent);
        auto node = Node::create();
        node->setContentSize({20, 20});
        node->setAnchorPoint(c.anchor);
        node->setPosition(100, 200);
        auto body = PhysicsBody::createBox({20, 10}, {}, c.offset);
        body->setGravityEnable(false);
        setPhysicsBody(*node, body);
        parent->addChild(node);
        runFrames(1);
        EXPECT_EQ(body->getPosition(), c.centre) << c.name;
        EXPECT_EQ(node->getPosition(), Vec2(100, 200)) << c.name << ": nothing moved it";
        scene->removeAllChildren();
    }

    // Scaled by 2, a 20 x 10 box offset 5 down rests with the box's bottom on the floor's top.
    world().setGravity({0, -200});
    auto parent = Node::create();
    parent->setScale(2.0f);
    scene->addChild(parent);
    addBox("floor", {0, 0}, {300, 10}, false, parent.get());
    auto node = Node::create();
    node->setContentSize({20, 20});
    node->setPosition(50, 100);
    setPhysicsBody(*node, PhysicsBody::createBox({20, 10}, {}, {0, -5}));
    parent->addChild(node);
    runFrames(120);
    EXPECT_NEAR(node->getPositionY(), 10.0f, 0.1f);
}

}  // namespace
}  // namespace engine::test
