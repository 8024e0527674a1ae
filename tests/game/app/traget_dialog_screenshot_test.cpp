#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app_test_support.hpp"
#include "dialog_test_support.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/text.hpp"
#include "game/app/game_scene.hpp"
#include "game/app/resource_paths.hpp"
#include "game/app/traget_dialog.hpp"
#include "game/chara/player_base.hpp"
#include "game/data/app_info.hpp"

// Draws the target girl's card headless over the real game scene, at the start of a run and as
// the collection shows it, and keeps the pictures as build/test-output/target_dialog_*.png for
// review; the checks make sure the card, its texts, the girl and the button really show.
namespace {

using engine::Color4B;

class TragetDialogScreenshotTest : public app_test::AppTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        AppTest::SetUp();
        ResourcePaths paths;
        paths.roots = {PLIMBO_CONTENT_DIR, std::string(PLIMBO_SOURCE_DIR) + "/assets"};
        engine::FileUtils::getInstance()->setSearchPaths(paths.searchPaths());
        engine::Director::getInstance()->setDesignResolutionSize(1136, 640);
        engine::Director::getInstance()->setFrameSize(1136, 640);
        ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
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

    // The game scene as the splash leaves it, once the cross-fade is over.
    GameScene* enterGameScene()
    {
        auto scene = GameScene::createScene();
        EXPECT_TRUE(scene);
        engine::Director::getInstance()->replaceScene(scene, 0.5f);
        runSeconds(1.0f);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene.get());
        return dynamic_cast<GameScene*>(scene->getChildren().at(0).get());
    }

    // Pixels inside the node's box (world points, one pixel per point) that pass `test`.
    static int countIn(const engine::Image& image, const engine::Node* node,
                       const std::function<bool(Color4B)>& test)
    {
        const engine::Rect box = node->getBoundingBox();
        const engine::Vec2 a = node->getParent()->convertToWorldSpace(box.origin);
        const engine::Vec2 b =
            node->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        int count = 0;
        for (int y = int(a.y); y < int(b.y); ++y) {
            for (int x = int(a.x); x < int(b.x); ++x) {
                count += test(image.pixelAt(x, image.height - 1 - y)) ? 1 : 0;
            }
        }
        return count;
    }

    static int areaOf(const engine::Node* node)
    {
        const engine::Rect box = node->getBoundingBox();
        const float scale = node->getParent()->getScale();
        return int(box.size.width * box.size.height * scale * scale);
    }

    // Shows the card of a sub-stage, waits until it has grown and its button is enabled, draws.
    engine::Image drawCard(GameScene* gameScene, int stageId, int subId, bool runStart,
                           const std::string& name)
    {
        TragetDialog::Builder builder;
        builder.stageId = stageId;
        builder.subId = subId;
        builder.runStart = runStart;
        m_dialog = builder.create();
        EXPECT_TRUE(m_dialog->show(gameScene, "TARGET"));
        runFrames(31);
        return dialog_test::drawFramesAndKeep(*m_renderer, 3, name);
    }

    void expectACard(const engine::Image& image)
    {
        ASSERT_EQ(image.width, 1136);
        // The name in its deep pink; the profile in plum ink; the button's pink face.
        const auto pinkDeep = [](Color4B c) {
            return std::abs(c.r - 232) < 30 && std::abs(c.g - 80) < 40 && std::abs(c.b - 143) < 40;
        };
        const auto ink = [](Color4B c) { return c.r < 110 && c.g < 90 && c.b < 120; };
        const auto pink = [](Color4B c) { return c.r > 180 && c.r - c.b > 40 && c.r - c.g > 60; };
        EXPECT_GT(countIn(image, m_dialog->getText(TragetDialog::kNameText), pinkDeep), 300);
        EXPECT_GT(countIn(image, m_dialog->getText(TragetDialog::kProfileText), ink), 1500);
        EXPECT_GT(countIn(image, m_dialog->getOkButton(), pink),
                  areaOf(m_dialog->getOkButton()) / 4);
        // The girl stands in the portrait: her outline and colours cover a good part of her box.
        const PlayerBase* girl = m_dialog->getFigure();
        ASSERT_NE(girl, nullptr);
        EXPECT_GT(countIn(image, girl->getPlayerSprite(), ink),
                  areaOf(girl->getPlayerSprite()) / 40);
    }

    std::unique_ptr<engine::Renderer> m_renderer;
    engine::RefPtr<TragetDialog> m_dialog;
};

TEST_F(TragetDialogScreenshotTest, TheCardAtTheStartOfARun)
{
    GameScene* gameScene = enterGameScene();
    ASSERT_TRUE(gameScene);
    expectACard(drawCard(gameScene, 1, 1, true, "target_dialog_run_start"));
}

TEST_F(TragetDialogScreenshotTest, TheCardInTheCollection)
{
    GameScene* gameScene = enterGameScene();
    ASSERT_TRUE(gameScene);
    expectACard(drawCard(gameScene, 6, 5, false, "target_dialog_collection"));
}

}  // namespace
