#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app_test_support.hpp"
#include "dialog_test_support.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/game_scene.hpp"
#include "game/app/pause_layer.hpp"
#include "game/app/resource_paths.hpp"
#include "game/run/game_manager.hpp"
#include "game/stage/game_run_layer.hpp"

// The pause screen over stage 2-1's run layer, headless, in windows of three shapes, kept as
// build/test-output/pause_<W>x<H>.png (and the run alone as run_<W>x<H>.png) for review.
namespace {

using engine::Color4B;

int brightness(Color4B c)
{
    return c.r + c.g + c.b;
}

class PauseScreenshotTest : public app_test::AppTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        AppTest::SetUp();
        ResourcePaths paths;
        paths.roots = {PLIMBO_CONTENT_DIR, std::string(PLIMBO_SOURCE_DIR) + "/assets"};
        engine::FileUtils::getInstance()->setSearchPaths(paths.searchPaths());
        ControlBindings::install(
            engine::Director::getInstance()->getEventDispatcher()->getInputBindings());
    }
};

TEST_F(PauseScreenshotTest, TheRunDimsUnderThePanelInWindowsOfEveryShape)
{
    const struct {
        int width, height;
        int bar;  // pixels above and below the picture
    } cases[] = {{1136, 640, 0}, {1920, 1080, 0}, {800, 800, 174}};
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1136, 640,
                                          engine::ResolutionPolicy::FixedHeightOrFitWidth);
        director->setFrameSize(float(c.width), float(c.height));
        engine::RendererOptions options;
        options.widthPixels = c.width;
        options.heightPixels = c.height;
        auto renderer = engine::Renderer::create(options);
        ASSERT_TRUE(renderer) << "no headless renderer";

        auto scene = engine::Scene::create();
        auto gameScene = GameScene::create();
        ASSERT_TRUE(gameScene);
        scene->addChild(gameScene);
        director->replaceScene(scene, 0.0f);
        // A run replaces the stage select the scene opens on, as a start from it does.
        gameScene->removeAllChildrenExceptCurtain();
        // The stage at the run's zoom with the sky under the player, as the run shows it (2-1:
        // 1-1 would open with its tutorial).
        GameManager::getInstance()->setStageId(2);
        GameManager::getInstance()->setStageSubId(1);
        GameManager::getInstance()->changeScale(0.805f);
        auto run = GameRunLayer::create();
        ASSERT_TRUE(run);
        run->getSkySprite()->setPositionX(run->getPlayerStartPosition().x);
        gameScene->addChild(run, GameScene::kRunLayerZ, GameScene::kRunLayerName);
        gameScene->setRunLayer(run.get());
        GameManager::getInstance()->setStatus(GameManager::Status::Running);
        const engine::Image before = dialog_test::drawFramesAndKeep(*renderer, 2, "run_" + size);

        director->getEventDispatcher()->keyPressed(engine::KeyCode::P);
        director->getEventDispatcher()->keyReleased(engine::KeyCode::P);
        auto* pause =
            dynamic_cast<PauseLayer*>(gameScene->getChildByName(GameScene::kPauseLayerName));
        ASSERT_TRUE(pause);
        const engine::Image after = dialog_test::drawFramesAndKeep(*renderer, 3, "pause_" + size);
        ASSERT_EQ(after.width, c.width);
        ASSERT_EQ(after.height, c.height);

        // The run shows through the dim at every corner of the picture, about half as bright.
        for (int x : {4, c.width - 5}) {
            for (int y : {c.bar + 4, c.height - c.bar - 5}) {
                const int was = brightness(before.pixelAt(x, y));
                const int is = brightness(after.pixelAt(x, y));
                EXPECT_GT(was, 60) << x << "," << y;
                EXPECT_LT(is, was * 0.65) << x << "," << y;
                EXPECT_GT(is, was * 0.35) << x << "," << y;
            }
        }
        // The bars stay black.
        if (c.bar > 0) {
            EXPECT_EQ(brightness(after.pixelAt(c.width / 2, c.bar / 2)), 0);
            EXPECT_EQ(brightness(after.pixelAt(c.width / 2, c.height - c.bar / 2)), 0);
        }
        // The resume button, pink, in the middle of the window's lower half.
        const engine::Node* button = pause->getDialog()->getOkButton();
        const engine::Size box = button->getContentSize();
        const engine::Vec2 centre =
            renderer->worldToPixels(button->convertToWorldSpace({box.width / 2, box.height / 4}));
        const Color4B pink = after.pixelAt(int(centre.x), int(centre.y));
        EXPECT_GT(pink.r, 180);
        EXPECT_GT(pink.r - pink.g, 60);
        EXPECT_NEAR(centre.x, c.width / 2.0f, 2.0f);
        EXPECT_GT(centre.y, c.height / 2.0f);

        scene->removeAllChildren();
        director->replaceScene(engine::Scene::create(), 0.0f);
        director->drawScene(nullptr, 1.0f / 60.0f);
    }
}

}  // namespace
