/*
 * Checks where a following camera puts a world layer: the layer moves so that the followed node
 * appears in the middle of the view, then is held back so that the view does not leave the
 * boundary. Most cases go through one helper that builds a layer and a player, takes a single step
 * and returns the layer's position. The remaining tests cover a node deeper in the tree, the
 * reference held on the followed node, and the view taken from the director when none is given.
 */
#include "engine/action/follow.hpp"

#include <gtest/gtest.h>

#include "engine/core/director.hpp"
#include "tests/engine/action/action_test_support.hpp"

namespace engine::test {
namespace {

// The view's centre is (568, 320), the numbers that the expected positions start from.
const Rect kView(0, 0, 1136, 640);
const Rect kMap(0, 0, 4000, 1280);

// A world layer holding the followed node; returns where one step puts the layer.
Vec2 layerPositionAfterStep(Vec2 followed, const Rect& boundary, float layerScale = 1.0f)
{
    auto layer = Node::create();
    layer->setScale(layerScale);
    layer->setPosition(123, -45);  // wherever it was before: the camera does not depend on it
    auto player = Node::create();
    player->setPosition(followed);
    layer->addChild(player);
    auto follow = Follow::create(player, boundary, kView);
    follow->startWithTarget(layer);
    follow->step(kFrame);
    return layer->getPosition();
}

TEST(Follow, KeepsTheFollowedNodeCentredInsideTheBoundary)
{
    // Unclamped, the layer goes to centre minus followed. On kMap x may run from 1136 - 4000 =
    // -2864 to 0 and y from -640 to 0, so a player at x = 3900 asks for -3332 and gets -2864. A
    // map smaller than the view on one axis is centred there: (1136 - 800) / 2 = 168. An empty
    // boundary means no clamping.
    const struct {
        const char* name;
        Vec2 followed;
        Rect boundary;
        Vec2 layer;
    } cases[] = {
        {"middle of the map", {2000, 600}, kMap, {568 - 2000, 320 - 600}},
        {"no boundary", {100, 100}, Rect(), {468, 220}},
        {"near the bottom-left corner", {100, 100}, kMap, {0, 0}},
        {"near the top-right corner", {3900, 1250}, kMap, {1136 - 4000, 640 - 1280}},
        {"left edge only", {300, 700}, kMap, {0, 320 - 700}},
        {"exactly at the limit", {568, 320}, kMap, {0, 0}},
        {"map narrower than the view: x is pinned",
         {500, 600},
         Rect(0, 0, 800, 1280),
         {168, 320 - 600}},
        {"pinned whatever the followed x", {-900, 600}, Rect(0, 0, 800, 1280), {168, 320 - 600}},
        {"map lower than the view: y is pinned",
         {2000, 50},
         Rect(0, 0, 4000, 400),
         {568 - 2000, 120}},
        {"boundary not at the origin", {2000, 600}, Rect(1900, 0, 4000, 1280), {-1900, 320 - 600}},
    };
    for (const auto& c : cases) {
        const Vec2 p = layerPositionAfterStep(c.followed, c.boundary);
        EXPECT_NEAR(p.x, c.layer.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, c.layer.y, 1e-3f) << c.name;
    }
}

TEST(Follow, TakesTheLayerScaleIntoAccount)
{
    // Both the followed position and the map are multiplied by the scale before centring and
    // clamping. At 0.5 a player at x = 3950 asks for 568 - 1975 = -1407, while the scaled map
    // allows no less than 1136 - 2000 = -864.
    const struct {
        const char* name;
        Vec2 followed;
        float scale;
        Vec2 layer;
    } cases[] = {
        // Half size: the map is 2000 × 640 on screen, exactly the view's height.
        {"zoomed out, y fills the view", {2000, 600}, 0.5f, {568 - 1000, 0}},
        {"zoomed out, left edge", {200, 600}, 0.5f, {0, 0}},
        {"zoomed out, right edge", {3950, 600}, 0.5f, {1136 - 2000, 0}},
        {"zoomed in", {2000, 600}, 2.0f, {568 - 4000, 320 - 1200}},
        // Map 4000 × 1280 at 0.25 is 1000 × 320 on screen: both axes pinned, centred.
        {"zoomed far out", {2000, 600}, 0.25f, {68, 160}},
    };
    for (const auto& c : cases) {
        const Vec2 p = layerPositionAfterStep(c.followed, kMap, c.scale);
        EXPECT_NEAR(p.x, c.layer.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, c.layer.y, 1e-3f) << c.name;
    }
}

TEST(Follow, FollowsADeeperDescendant)
{
    auto layer = Node::create();
    auto runner = Node::create();
    runner->setPosition(1000, 0);
    auto sprite = Node::create();
    // The sprite's position is relative to the runner, so in the layer it stands at (2000, 600).
    // Using its own position alone would give a wrong x.
    sprite->setPosition(1000, 600);
    layer->addChild(runner);
    runner->addChild(sprite);
    auto follow = Follow::create(sprite, kMap, kView);
    follow->startWithTarget(layer);
    follow->step(kFrame);
    EXPECT_EQ(layer->getPosition(), Vec2(568 - 2000, 320 - 600));

    // It keeps following as the runner moves, and is never done.
    runner->setPosition(1100, 0);
    follow->step(kFrame);
    EXPECT_EQ(layer->getPosition(), Vec2(568 - 2100, 320 - 600));
    EXPECT_FALSE(follow->isDone());
}

TEST(Follow, KeepsTheFollowedNodeAlive)
{
    bool destroyed = false;
    auto layer = Node::create();
    RefPtr<Follow> follow;
    {
        auto player = WatchedNode::create(&destroyed);
        follow = Follow::create(player, kMap, kView);
    }
    // The test's own reference ended with the block above, so the follow action holds the one that
    // keeps the player alive. Letting go of the action must then destroy it.
    EXPECT_FALSE(destroyed);
    follow = nullptr;
    EXPECT_TRUE(destroyed);
}

using FollowDirectorTest = DirectorTest;

TEST_F(FollowDirectorTest, UsesTheDirectorsVisibleAreaByDefault)
{
    // A 960 × 640 window shows x from 88 to 1048 of the 1136-point design width.
    Director::getInstance()->setDesignResolutionSize(1136, 640);
    Director::getInstance()->setFrameSize(960, 640);
    const Rect visible(Director::getInstance()->getVisibleOrigin(),
                       Director::getInstance()->getVisibleSize());
    // The expected positions below rest on this area, so the test stops here if it differs.
    ASSERT_EQ(visible, Rect(88, 0, 960, 640));

    auto layer = Node::create();
    auto player = Node::create();
    layer->addChild(player);
    auto follow = Follow::create(player, kMap);
    follow->startWithTarget(layer);
    // Set after the follow action has started: the position is read at the step.
    player->setPosition(100, 100);
    follow->step(kFrame);
    // Centring would give 568 - 100 = 468. The clamp brings the layer back to 88, where the
    // visible area begins, and not to 0.
    EXPECT_EQ(layer->getPosition(), Vec2(88, 0)) << "the map's left edge at the view's left";
    player->setPosition(2000, 600);
    follow->step(kFrame);
    EXPECT_EQ(layer->getPosition(), Vec2(568 - 2000, 320 - 600)) << "the view's centre";
}

}  // namespace
}  // namespace engine::test
