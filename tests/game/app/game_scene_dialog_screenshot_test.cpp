#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_test_support.hpp"
#include "dialog_test_support.hpp"
#include "engine/core/director.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/renderer.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/game_scene.hpp"
#include "game/app/resource_paths.hpp"

// Draws a message box over the real game scene, headless, and keeps the picture as
// build/test-output/custom_dialog_game_scene.png for review; the checks make sure the dialog's
// message and both buttons really show over whatever the scene draws.
namespace {

using engine::Color4B;

class GameSceneDialogScreenshotTest : public app_test::AppTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        AppTest::SetUp();
        // The files are found as the game finds them: both roots, then their folders (the
        // dialog's font lives in the content's "fonts").
        ResourcePaths paths;
        paths.roots = {PLIMBO_CONTENT_DIR, std::string(PLIMBO_SOURCE_DIR) + "/assets"};
        engine::FileUtils::getInstance()->setSearchPaths(paths.searchPaths());
        engine::Director::getInstance()->setDesignResolutionSize(1136, 640);
        engine::Director::getInstance()->setFrameSize(1136, 640);
        engine::RendererOptions options;
        options.widthPixels = 1136;
        options.heightPixels = 640;
        m_renderer = engine::Renderer::create(options);
        ASSERT_TRUE(m_renderer) << "no headless renderer";
    }

    void TearDown() override
    {
        AppTest::TearDown();
        m_renderer.reset();
    }

    engine::Image draw(const std::string& name, int frames)
    {
        return dialog_test::drawFramesAndKeep(*m_renderer, frames, name);
    }

    // Pixels inside the node's box (world points, one pixel per point) that pass `test`.
    static int countIn(const engine::Image& image, const engine::Node* node,
                       const std::function<bool(Color4B)>& test)
    {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace({0, 0});
        const engine::Vec2 b = node->convertToWorldSpace({size.width, size.height});
        int count = 0;
        for (int y = int(a.y); y < int(b.y); ++y) {
            for (int x = int(a.x); x < int(b.x); ++x) {
                count += test(image.pixelAt(x, image.height - 1 - y)) ? 1 : 0;
            }
        }
        return count;
    }

    static int area(const engine::Node* node)
    {
        return int(node->getContentSize().width * node->getContentSize().height);
    }

    std::unique_ptr<engine::Renderer> m_renderer;
};

TEST_F(GameSceneDialogScreenshotTest, OkCancelDialogOverTheGameScene)
{
    // The scene change the splash makes, then time for the cross-fade and the curtain.
    auto scene = GameScene::createScene();
    ASSERT_TRUE(scene);
    engine::Director::getInstance()->replaceScene(scene, 0.5f);
    runSeconds(1.0f);
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene.get());
    ASSERT_FALSE(engine::Director::getInstance()->isInTransition());
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* gameScene = dynamic_cast<GameScene*>(scene->getChildren()[0].get());
    ASSERT_TRUE(gameScene);

    CustomDialog::Builder builder;
    builder.type = CustomDialog::kTypeOkCancel;
    builder.cancelText = "キャンセル";
    auto dialog = builder.create();
    ASSERT_TRUE(dialog);
    dialog->show(gameScene, "ゲームを終了しますか？\n集めたハートは保存されています。");
    ASSERT_EQ(gameScene->getChildByName(CustomDialog::kChildName), dialog.get());

    const engine::Image image = draw("custom_dialog_game_scene", 3);
    ASSERT_EQ(image.width, 1136);
    ASSERT_EQ(image.height, 640);

    // Both lines of the message in its blue: far more ink than one line would leave.
    const Color4B blue = CustomDialog::kMessageColor;
    const int ink = countIn(image, dialog->getMessageLabel(), [blue](Color4B c) {
        return std::abs(c.r - blue.r) <= 40 && std::abs(c.g - blue.g) <= 40 &&
               std::abs(c.b - blue.b) <= 40;
    });
    EXPECT_GT(ink, 800);
    EXPECT_GT(dialog->getMessageLabel()->getContentSize().height,
              1.6f * CustomDialog::kMessageFontSize)
        << "two lines";

    // Each button's picture fills most of its box in its own colour and none of the other's:
    // pink for OK on the right, blue for Cancel on the left.
    const auto pink = [](Color4B c) { return c.r > 180 && c.r - c.b > 40 && c.r - c.g > 60; };
    const auto sky = [](Color4B c) { return c.b > 180 && c.b - c.r > 80; };
    const engine::Button* ok = dialog->getOkButton();
    const engine::Button* cancel = dialog->getCancelButton();
    ASSERT_TRUE(ok);
    ASSERT_TRUE(cancel);
    EXPECT_GT(countIn(image, ok, pink), area(ok) / 3);
    EXPECT_LT(countIn(image, ok, sky), area(ok) / 50);
    EXPECT_GT(countIn(image, cancel, sky), area(cancel) / 3);
    EXPECT_LT(countIn(image, cancel, pink), area(cancel) / 50);
    EXPECT_GT(ok->getBoundingBox().getMinX(), cancel->getBoundingBox().getMaxX());
}

}  // namespace
