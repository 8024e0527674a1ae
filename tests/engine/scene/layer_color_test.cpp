/*
 * Checks the pixels that colour layers leave in a window, drawn through the director as in a
 * running program. A test opens a headless window of a chosen size, hands a scene to the director,
 * draws frames and looks at the image read back. Each drawn frame advances the director by a
 * sixtieth of a second, so the number of draws decides how far a cross-fade has come. The director
 * is shared and must be reset between window sizes.
 */
#include "engine/scene/layer_color.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/pixels.hpp"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

using test_support::describe;
using test_support::near;

// A headless window of the given size with the director's screen mapping set to match.
class LayerColorDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests<Director>();
        // The last argument 0 keeps a driver already chosen in the environment. This has to come
        // before open() creates the renderer.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    void TearDown() override
    {
        engine::ServiceRegistry::resetForTests<Director>();
        renderer.reset();
    }

    // Draws one director frame and reads it back.
    std::optional<Image> drawFrame()
    {
        renderer->setViewFromDirector();
        renderer->beginFrame();
        Director::getInstance()->drawScene(renderer.get(), kFrame);
        auto image = renderer->readPixels();
        renderer->endFrame();
        return image;
    }
    // Returns false when no renderer could be created, so a test can stop before drawing. The
    // opaque black clear colour is what the half-transparent box is later blended with.
    bool open(int width, int height)
    {
        Director::getInstance()->setFrameSize(float(width), float(height));
        RendererOptions options;
        options.widthPixels = width;
        options.heightPixels = height;
        renderer = Renderer::create(options);
        if (renderer) {
            renderer->setClearColor({0, 0, 0, 255});
        }
        return renderer != nullptr;
    }
    // The pixel of a world design point.
    static Color4B at(const Image& image, Vec2 world)
    {
        const Director* d = Director::getInstance();
        const float scale = d->getContentScaleFactor();
        const int x = int((world.x - d->getVisibleOrigin().x) * scale);
        // World y grows upwards while image rows count from the top, hence the flip. With scale 1
        // and visible origin (0, 0) in a 640-high image, world (250, 200) is pixel (250, 439).
        const int y = image.height - 1 - int((world.y - d->getVisibleOrigin().y) * scale);
        return image.pixelAt(x, y);
    }

    std::unique_ptr<Renderer> renderer;
};

TEST_F(LayerColorDrawing, AFullScreenLayerCoversTheWindowAtAnyAspectRatio)
{
    const struct {
        int width, height;
    } frames[] = {{1136, 640}, {1200, 540}, {480, 360}};
    for (const auto& f : frames) {
        ASSERT_TRUE(open(f.width, f.height)) << "no headless renderer";
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(LayerColor::create({200, 30, 60, 255}));
        Director::getInstance()->runWithScene(scene);
        const auto image = drawFrame();
        ASSERT_TRUE(image.has_value());
        const std::string what = std::to_string(f.width) + "x" + std::to_string(f.height);
        const Color4B expected{200, 30, 60, 255};
        // The corners are the places where a layer sized for another aspect ratio would let the
        // black clear colour show.
        for (auto [x, y] : {std::pair{0, 0},
                            {f.width - 1, 0},
                            {0, f.height - 1},
                            {f.width - 1, f.height - 1},
                            {f.width / 2, f.height / 2}}) {
            EXPECT_TRUE(near(image->pixelAt(x, y), expected))
                << what << " pixel " << x << "," << y << " is " << describe(image->pixelAt(x, y));
        }
        engine::ServiceRegistry::resetForTests<Director>();
    }
}

TEST_F(LayerColorDrawing, ASizedLayerFillsItsBoxWithTheDisplayedColour)
{
    ASSERT_TRUE(open(1136, 640)) << "no headless renderer";
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> holder = Node::create();
    holder->setOpacity(128);
    holder->setColor({255, 128, 255});
    holder->setPosition(100, 100);
    // The holder's position puts the box at (100, 100) to (400, 300) in the world, so (250, 200)
    // is its centre. The holder's colour multiplies in: green becomes 200 * 128 / 255 = 100, then
    // about 50 at opacity 128.
    RefPtr<LayerColor> box = LayerColor::create({200, 200, 100, 255}, 300, 200);
    holder->addChild(box);
    scene->addChild(holder);
    Director::getInstance()->runWithScene(scene);
    const auto image = drawFrame();
    ASSERT_TRUE(image.has_value());
    // (200, 100, 100) at half opacity over black.
    EXPECT_TRUE(near(at(*image, {250, 200}), {100, 50, 50, 255}, 3))
        << describe(at(*image, {250, 200}));
    EXPECT_TRUE(near(at(*image, {50, 50}), {0, 0, 0, 255})) << "outside the box";
    EXPECT_TRUE(near(at(*image, {450, 350}), {0, 0, 0, 255})) << "past the box's far corner";
    // The fill rectangle is in the box's own space, so the holder's position does not appear in
    // it.
    EXPECT_EQ(box->getFillRect(), Rect(0, 0, 300, 200));
}

TEST_F(LayerColorDrawing, DuringACrossFadeTheOldSceneIsBlendedOverTheNewOne)
{
    ASSERT_TRUE(open(568, 320)) << "no headless renderer";
    RefPtr<Scene> oldScene = Scene::create();
    oldScene->addChild(LayerColor::create({255, 0, 0, 255}));
    RefPtr<Scene> newScene = Scene::create();
    newScene->addChild(LayerColor::create({0, 0, 255, 255}));
    Director::getInstance()->runWithScene(oldScene);
    Director::getInstance()->replaceScene(newScene, 0.5f);
    std::optional<Image> image;
    // The fade lasts 0.5 s, which is 30 frames. Fifteen draws reach the middle, and the loop
    // further down draws the other fifteen to finish it.
    for (int frame = 1; frame <= 15; ++frame) {
        image = drawFrame();
    }
    ASSERT_TRUE(image.has_value());
    // Half way: red at 127/255 over blue.
    EXPECT_TRUE(near(image->pixelAt(284, 160), {127, 0, 128, 255}, 3))
        << describe(image->pixelAt(284, 160));
    for (int frame = 16; frame <= 30; ++frame) {
        image = drawFrame();
    }
    EXPECT_TRUE(near(image->pixelAt(284, 160), {0, 0, 255, 255}))
        << describe(image->pixelAt(284, 160));
}

}  // namespace
}  // namespace engine
