#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/director.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "game/app/traget_dialog.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/run/game_manager.hpp"
#include "game/stage/game_run_layer.hpp"
#include "tests/game/hud/hud_test_support.hpp"

// Draws the HUD headless over stage 1-1 in the default window and in a full-HD one, and keeps
// the pictures as build/test-output/hud_*.png for review: the target card, a tutorial page, a
// running frame with the warning and the bubbles, and three moments of the first clear. The
// checks only make sure that something was drawn where the HUD's pieces are.
namespace {

using Status = GameManager::Status;

struct Window {
    int width;
    int height;
};

class GameStatusLayerScreenshotTest : public hud_test::HudTest,
                                      public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        HudTest::SetUp();
        const Window window = GetParam();
        setWindow(float(window.width), float(window.height));
        engine::RendererOptions options;
        options.widthPixels = window.width;
        options.heightPixels = window.height;
        m_renderer = engine::Renderer::create(options);
        ASSERT_TRUE(m_renderer) << "no headless renderer";
        // The game scene holds the small girls' sheet; behind the HUD, stage 1-2 (where no
        // tutorial stops the run), zoomed as in a run.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "girls/small_girls.plist"));
        GameManager::getInstance()->setStageSubId(2);
        m_runLayer = GameRunLayer::create();
        ASSERT_TRUE(m_runLayer);
        m_runLayer->setScale(0.805f);
        GameManager::getInstance()->changeScale(0.805f);
        scene()->addChild(m_runLayer, 0, "game_run_layer");
    }

    void TearDown() override
    {
        m_runLayer = nullptr;
        HudTest::TearDown();
        m_renderer.reset();
    }

    // Draws `frames` frames of 1/60 s and keeps the last as hud_<name>_<w>x<h>.png.
    engine::Image draw(const std::string& name, int frames = 2)
    {
        const Window window = GetParam();
        const std::string file = std::string(PLIMBO_BINARY_DIR) + "/test-output/hud_" + name + "_" +
                                 std::to_string(window.width) + "x" +
                                 std::to_string(window.height) + ".png";
        std::optional<engine::Image> image;
        for (int i = 0; i < frames; ++i) {
            m_renderer->setViewFromDirector();
            m_renderer->beginFrame();
            engine::Director::getInstance()->drawScene(m_renderer.get(), 1.0f / 60.0f);
            if (i + 1 == frames) {
                EXPECT_TRUE(m_renderer->saveScreenshot(file));
                image = m_renderer->readPixels();
            }
            m_renderer->endFrame();
        }
        EXPECT_TRUE(image);
        return image.value_or(engine::Image{});
    }

    // Distinct colours in the window's box of a node (a blank or flat area has one or two).
    int coloursIn(const engine::Image& image, const engine::Node* node) const
    {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace({0, 0});
        const engine::Vec2 b = node->convertToWorldSpace({size.width, size.height});
        const float scale = float(GetParam().height) / 640.0f;
        const float left = GameStatusLayer::screenPoint(0, 0).x;
        std::set<uint32_t> colours;
        const int x0 = std::max(0, int((a.x - left) * scale));
        const int x1 = std::min(image.width, int((b.x - left) * scale));
        const int y0 = std::max(0, int(float(image.height) - b.y * scale));
        const int y1 = std::min(image.height, int(float(image.height) - a.y * scale));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const engine::Color4B c = image.pixelAt(x, y);
                colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        }
        return int(colours.size());
    }

    // The button faces, as closing the target card shows them.
    static void showFaces(GameStatusLayer& layer)
    {
        layer.getDashImage()->setVisible(true);
        layer.getJumpImage()->setVisible(true);
    }

    std::unique_ptr<engine::Renderer> m_renderer;
    engine::RefPtr<GameRunLayer> m_runLayer;
};

TEST_P(GameStatusLayerScreenshotTest, TargetCard)
{
    setRun(Status::Targeting, 30.0f);
    GameStatusLayer* layer = makeHud();
    for (int i = 0; i < 30; ++i) {
        dispatch(GameStatusLayer::kTargetShowEvent);
        frame();
    }
    const engine::Image image = draw("target");
    auto* card = dynamic_cast<TragetDialog*>(layer->getChildByName(TragetDialog::kChildName));
    ASSERT_NE(card, nullptr);
    EXPECT_GT(coloursIn(image, card->getLayout()), 50);
}

TEST_P(GameStatusLayerScreenshotTest, TutorialPage)
{
    setRun(Status::Pause, 30.0f);
    GameStatusLayer* layer = makeHud();
    showFaces(*layer);  // the card was closed before the first page comes
    layer->showTutorialPage(0);
    const engine::Image image = draw("tutorial");
    EXPECT_GT(coloursIn(image, layer->getChildByName(GameStatusLayer::kTutorialName)), 50);
    EXPECT_GT(coloursIn(image, layer->getJumpButton()), 20);
}

TEST_P(GameStatusLayerScreenshotTest, RunningWithTheWarningAndTheBubbles)
{
    // 1.3 s into the run both runners have called out their first line of the sub-stage's talk
    // file (the boy at once, the rival from 1 s).
    setRun(Status::Running, 30.0f);
    GameManager* run = GameManager::getInstance();
    run->addSmallGirlScore(1280.0);
    GameStatusLayer* layer = makeHud();
    showFaces(*layer);
    layer->onWarningShow();
    frame(77);
    const engine::Image image = draw("running");
    ASSERT_TRUE(layer->getPlayerBubble()->isVisible());
    ASSERT_TRUE(layer->getRivalBubble()->isVisible());
    EXPECT_GT(coloursIn(image, layer->getPlayerMessage()), 5);
    EXPECT_GT(coloursIn(image, layer->getRivalMessage()), 5);
    EXPECT_GT(coloursIn(image, layer->getDashButton()), 20);
    EXPECT_GT(coloursIn(image, layer->getTimerText()), 5);
    EXPECT_GT(coloursIn(image, layer->getGirlsCountText()), 5);
    EXPECT_GT(coloursIn(image, layer->getSpeedText()), 5);
}

TEST_P(GameStatusLayerScreenshotTest, FirstClear)
{
    setRun(Status::Clear, 8.0f);
    for (int i = 1; i <= 8; ++i) {
        GameManager::getInstance()->addGirl(i);
    }
    GameStatusLayer* layer = makeHud();
    showFaces(*layer);
    layer->stageClear();
    seconds(0.6f);
    draw("clear_1");
    seconds(2.3f);
    draw("clear_2");
    seconds(1.5f);
    const engine::Image image = draw("clear_3");
    ASSERT_NE(layer->getClearBoy(), nullptr);
    EXPECT_NE(layer->getChildByName(GameStatusLayer::kSuccessMessageName), nullptr);
    EXPECT_GT(coloursIn(image, layer->getChildByName(GameStatusLayer::kSuccessMessageName)), 5);
}

INSTANTIATE_TEST_SUITE_P(Windows, GameStatusLayerScreenshotTest,
                         ::testing::Values(Window{1136, 640}, Window{1920, 1080}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
