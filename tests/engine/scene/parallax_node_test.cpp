#include "engine/scene/parallax_node.hpp"

#include <gtest/gtest.h>

#include "engine/action/follow.hpp"
#include "engine/core/director.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace engine::test {
namespace {

Vec2 worldPosition(const Node& node)
{
    return node.getParent()->convertToWorldSpace(node.getPosition());
}

// A child's place in the world: ratio times the parallax node's origin, plus the offset at the
// parallax node's scale.
TEST(ParallaxNode, PlacesEachChildAtItsRatioOfTheNodesPosition)
{
    const struct {
        const char* name;
        float holderScale;
        Vec2 holderPosition, parallaxPosition, ratio, offset, world;
    } cases[] = {
        {"fixed on screen", 1, {-500, -40}, {}, {0, 0}, {10, 20}, {10, 20}},
        {"with the world", 1, {-500, -40}, {}, {1, 1}, {10, 20}, {-490, -20}},
        {"front background", 1, {-500, -40}, {}, {0.4f, 1}, {}, {-200, -40}},
        {"moved parallax node", 1, {-500, 0}, {100, 0}, {0.5f, 1}, {}, {-200, 0}},
        {"zoomed holder", 0.5f, {-500, -40}, {}, {0.2f, 1}, {10, 20}, {-95, -30}},
    };
    for (const auto& c : cases) {
        auto holder = Node::create();
        holder->setScale(c.holderScale);
        holder->setPosition(c.holderPosition);
        auto parallax = ParallaxNode::create();
        parallax->setPosition(c.parallaxPosition);
        holder->addChild(parallax);
        auto child = Node::create();
        parallax->addChild(child, 1, c.ratio, c.offset);
        parallax->updateChildPositions();
        const Vec2 world = worldPosition(*child);
        EXPECT_NEAR(world.x, c.world.x, 1e-3f) << c.name;
        EXPECT_NEAR(world.y, c.world.y, 1e-3f) << c.name;
        EXPECT_EQ(parallax->getRatio(child.get()), c.ratio) << c.name;
    }
}

// The run's camera: a Follow on the world layer keeps the runner centred until the map's edge;
// the background layers drift at their ratios and stop with the camera.
TEST_F(SceneGraphTest, FollowWithABoundaryMovesParallaxLayersAtTheirRatios)
{
    const Rect map(0, 0, 4000, 1280);
    Director::getInstance()->setDesignResolutionSize(1136, 640);
    Director::getInstance()->setFrameSize(1136, 640);
    for (float zoom : {1.0f, 0.805f}) {
        auto world = Node::create();
        world->setScale(zoom);
        scene->addChild(world);
        auto runner = Node::create();
        runner->setPosition(300, 400);
        world->addChild(runner);
        auto parallax = ParallaxNode::create();
        world->addChild(parallax, 2);
        auto front = Node::create();
        auto back = Node::create();
        parallax->addChild(front, 2, {0.4f, 1.0f}, {});
        parallax->addChild(back, 1, {0.2f, 1.0f}, {});
        world->runAction(Follow::create(runner.get(), map));

        float lastCamera = 0.0f;
        for (int frame = 0; frame < 200; ++frame) {
            runner->setPositionX(runner->getPositionX() + 40.0f);
            runFrames(1);
            const Vec2 camera = world->getPosition();  // the world layer's origin on screen
            EXPECT_NEAR(worldPosition(*front).x, 0.4f * camera.x, 1e-2f) << zoom << " " << frame;
            EXPECT_NEAR(worldPosition(*back).x, 0.2f * camera.x, 1e-2f) << zoom << " " << frame;
            EXPECT_NEAR(worldPosition(*front).y, camera.y, 1e-2f) << zoom << " " << frame;
            EXPECT_LE(camera.x, lastCamera) << "the camera only goes right";
            lastCamera = camera.x;
        }
        // Past the map's right edge the camera stands at the edge, and so does the scenery.
        const float edge = 1136.0f - 4000.0f * zoom;
        EXPECT_NEAR(world->getPositionX(), edge, 1e-2f) << zoom;
        EXPECT_NEAR(worldPosition(*front).x, 0.4f * edge, 1e-2f) << zoom;
        EXPECT_NEAR(world->convertToWorldSpace(runner->getPosition()).x - world->getPositionX(),
                    runner->getPositionX() * zoom, 1e-2f);
        scene->removeAllChildren();
    }
}

}  // namespace
}  // namespace engine::test
