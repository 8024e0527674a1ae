#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/director.hpp"
#include "engine/render/renderer.hpp"
#include "tests/engine/physics/physics_test_support.hpp"

namespace engine::test {
namespace {

constexpr Color4B kClear{0, 0, 0, 255};

// An off-screen renderer of the design size, cleared to kClear.
std::unique_ptr<Renderer> makeRenderer()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RendererOptions options;
    options.widthPixels = 1136;
    options.heightPixels = 640;
    std::unique_ptr<Renderer> renderer = Renderer::create(options);
    if (renderer) {
        Director::getInstance()->setDesignResolutionSize(1136, 640);
        Director::getInstance()->setFrameSize(1136, 640);
        renderer->setClearColor(kClear);
        renderer->setViewFromDirector();
    }
    return renderer;
}

// The boxes' outlines are drawn over the scene when the world's debug drawing is on (the
// --debug-physics option turns it on for every world), in colours by kind.
TEST_F(PhysicsTest, DebugDrawingOutlinesTheBoxesOverTheScene)
{
    std::unique_ptr<Renderer> renderer = makeRenderer();
    ASSERT_TRUE(renderer);

    addBox("floor", {100, 50}, {400, 40}, false);
    addBox("box", {200, 300}, {60, 60}, true);
    Node* resting = addBox("resting", {700, 300}, {60, 60}, true);
    getPhysicsBody(*resting)->setResting(true);

    for (bool debug : {true, false}) {
        world().setDebugDraw(debug);
        renderer->beginFrame();
        Director::getInstance()->drawScene(renderer.get(), kFrame);
        if (debug) {
            const std::string png =
                std::string(PLIMBO_BINARY_DIR) + "/test-output/physics_debug_draw.png";
            EXPECT_TRUE(renderer->saveScreenshot(png));
        }
        const auto image = renderer->readPixels();
        renderer->endFrame();
        ASSERT_TRUE(image);
        auto at = [&](float x, float y) { return image->pixelAt(int(x), int(640 - y)); };
        const struct {
            const char* what;
            Vec2 world;
            Color4B drawn;
        } checks[] = {
            {"the floor's left side", {100.5f, 70}, PhysicsWorld::kDebugStatic},
            {"the box's top", {230, 359.5f}, PhysicsWorld::kDebugDynamic},
            {"the resting box's right side", {759.5f, 330}, PhysicsWorld::kDebugResting},
            {"away from every box", {600, 500}, kClear},
        };
        for (const auto& c : checks) {
            const Color4B expected = debug ? c.drawn : kClear;
            EXPECT_EQ(at(c.world.x, c.world.y), expected) << c.what << (debug ? "" : ", off");
        }
    }
}

// A world that follows a layer draws each box where its node is in the scene, wherever the layer
// has been panned to.
TEST_F(PhysicsTest, DebugDrawingOfAFramedWorldStaysOnTheNodes)
{
    std::unique_ptr<Renderer> renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    auto layer = Node::create();
    scene->addChild(layer);
    world().setFrameNode(layer.get());
    world().setDebugDraw(true);
    addBox("box", {200, 300}, {60, 60}, true, layer.get());
    for (const Vec2 pan : {Vec2(0, 0), Vec2(150, -40), Vec2(-120, 85)}) {
        layer->setPosition(pan);
        renderer->beginFrame();
        Director::getInstance()->drawScene(renderer.get(), kFrame);
        const auto image = renderer->readPixels();
        renderer->endFrame();
        ASSERT_TRUE(image);
        auto at = [&](Vec2 p) { return image->pixelAt(int(p.x + pan.x), int(640 - p.y - pan.y)); };
        EXPECT_EQ(at({230, 359.5f}), PhysicsWorld::kDebugDynamic) << "top, panned " << pan.x;
        EXPECT_EQ(at({200.5f, 330}), PhysicsWorld::kDebugDynamic) << "left, panned " << pan.x;
        EXPECT_EQ(at({400, 330}), kClear) << "beside, panned " << pan.x;
    }
}

// A world made after the default is switched on starts with debug drawing.
TEST(PhysicsWorldDebugDraw, FollowsTheDefaultWhenMade)
{
    EXPECT_FALSE(PhysicsWorld().isDebugDraw());
    PhysicsWorld::setDebugDrawByDefault(true);
    EXPECT_TRUE(PhysicsWorld().isDebugDraw());
    PhysicsWorld::setDebugDrawByDefault(false);
}

}  // namespace
}  // namespace engine::test
