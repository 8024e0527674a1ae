// The stamina gauge as drawn: the generated pictures and the seven bars layered over the trough.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/scene/layer_color.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/chara/player_base.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/chara/player_base_test_support.hpp"
#include "tests/support/pixels.hpp"

namespace {

using engine::Color4B;
using runner_test::RunnerTest;

TEST_F(RunnerTest, TheGaugePicturesShareOneBox)
{
    auto runner = addRunner();
    ASSERT_NE(runner->getStaminaBack()->getSpriteFrame(), nullptr) << "build the content target";
    const engine::Size box = runner->getStaminaBack()->getContentSize();
    EXPECT_EQ(runner->getStaminaFrame()->getContentSize().width, box.width);
    EXPECT_EQ(runner->getStaminaFrame()->getContentSize().height, box.height);
    for (int k = 1; k <= PlayerBase::kStaminaBarCount; ++k) {
        const engine::SpriteFrame* fill = runner->getStaminaBar(k)->getSpriteFrame();
        ASSERT_NE(fill, nullptr) << k;
        // Trimmed to the fill and centred in the box, so a bar at the box's centre fills the
        // frame's hole and its percent is the share of the fill shown.
        EXPECT_EQ(fill->getOffset(), engine::Vec2(0, 0)) << k;
        EXPECT_LT(fill->getRect().size.width, box.width) << k;
        EXPECT_EQ(fill->getRect().size.width,
                  runner->getStaminaBar(1)->getSpriteFrame()->getRect().size.width);
    }
}

class GaugeScreenshot : public RunnerTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RunnerTest::SetUp();
        m_renderer = runner_test::makeScreenshotRenderer();
        ASSERT_TRUE(m_renderer) << "no headless renderer";
    }
    void TearDown() override
    {
        RunnerTest::TearDown();
        m_renderer.reset();
    }

    std::unique_ptr<engine::Renderer> m_renderer;
};

// Three runners' gauges at three times their size: half of the first bar; the second bar over a
// full first; all seven full. Kept in build/test-output for review.
TEST_F(GaugeScreenshot, BarsLieOverOneAnother)
{
    m_scene->addChild(engine::LayerColor::create({150, 190, 225, 255}), -1);
    auto zoom = engine::Node::create();
    zoom->setScale(3.0f);
    m_scene->addChild(zoom);
    GameManager::getInstance()->setStatus(GameManager::Status::Prepare);  // nothing moves
    const struct {
        float stamina, maxStamina, y;
    } gauges[] = {{1.0f, 2.0f, -120}, {3.0f, 14.0f, -60}, {14.0f, 14.0f, 0}};
    for (const auto& g : gauges) {
        auto runner = addRunner();
        runner->removeFromParentAndCleanup(false);
        zoom->addChild(runner);
        runner->getPlayerSprite()->setPosition(150, g.y);
        runner->setMaxStamina(g.maxStamina);
        runner->setStamina(g.stamina);
    }
    engine::Director* director = engine::Director::getInstance();
    std::optional<engine::Image> image;
    for (int i = 0; i < 2; ++i) {
        m_renderer->setViewFromDirector();
        m_renderer->beginFrame();
        director->drawScene(m_renderer.get(), runner_test::kFrame);
        if (i == 1) {
            EXPECT_TRUE(m_renderer->saveScreenshot(std::string(PLIMBO_BINARY_DIR) +
                                                   "/test-output/stamina_gauge.png"));
            image = m_renderer->readPixels();
        }
        m_renderer->endFrame();
    }
    ASSERT_TRUE(image);
    // The gauges' centres sit at x 170 and y 60, 120, 180 of the zoomed node; the fill spans
    // 51 points either side.
    auto at = [&](float x, float y) { return image->pixelAt(int(x * 3), int(640 - y * 3)); };
    const Color4B mint{0x7f, 0xe3, 0xc4, 255};
    const Color4B sky{0x6c, 0xc8, 0xff, 255};
    const Color4B red{0xf2, 0x54, 0x6b, 255};
    const struct {
        float y;
        Color4B left;
        bool rightEmpty;
        Color4B right;
    } expected[] = {{60, mint, true, {}}, {120, sky, false, mint}, {180, red, false, red}};
    for (const auto& e : expected) {
        EXPECT_TRUE(test_support::near(at(140, e.y), e.left, 12))
            << e.y << ": " << test_support::describe(at(140, e.y));
        const Color4B right = at(200, e.y);
        if (e.rightEmpty) {
            EXPECT_LT(right.r + right.g + right.b, 3 * 110) << test_support::describe(right);
        } else {
            EXPECT_TRUE(test_support::near(right, e.right, 12))
                << e.y << ": " << test_support::describe(right);
        }
        // The frame's band, white, above the fill.
        EXPECT_TRUE(test_support::near(at(170, e.y + 7.1f), {255, 255, 255, 255}, 20))
            << test_support::describe(at(170, e.y + 7.1f));
    }
}

}  // namespace
