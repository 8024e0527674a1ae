// Draws a crowd of small girls running after the boy, headless at the run's zoom, and keeps the
// picture as build/test-output/crowd.png for review; the checks make sure the girls show, and
// behind him.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/scene/layer_color.hpp"
#include "game/chara/game_girls_layer.hpp"
#include "game/chara/player_base.hpp"
#include "tests/game/chara/crowd_test_support.hpp"
#include "tests/game/chara/player_base_test_support.hpp"

namespace {

constexpr float kRunScale = 0.805f;

class CrowdScreenshot : public crowd_test::CrowdTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        CrowdTest::SetUp();
        // The run's sheets and the boy's figure, as the game finds them.
        engine::FileUtils::getInstance()->setSearchPaths(
            {PLIMBO_CONTENT_DIR, std::string(PLIMBO_CONTENT_DIR) + "/characters"});
        auto* cache = engine::SpriteFrameCache::getInstance();
        cache->removeSpriteFrameByName(GameGirlsLayer::kHeartFrame);
        cache->removeSpriteFrameByName(GameGirlsLayer::kDashCharFrame);
        ASSERT_TRUE(cache->addSpriteFramesWithFile("run_layer/common/run_layer_common.plist"));
        ASSERT_TRUE(cache->addSpriteFramesWithFile("run_layer/string_image/strings_image.plist"));
        m_renderer = runner_test::makeScreenshotRenderer();
        ASSERT_TRUE(m_renderer) << "no headless renderer";
    }

    void TearDown() override
    {
        CrowdTest::TearDown();
        m_renderer.reset();
    }

    std::unique_ptr<engine::Renderer> m_renderer;
};

TEST_F(CrowdScreenshot, TwentyFourGirlsRunAfterTheBoy)
{
    m_scene->addChild(engine::LayerColor::create({255, 236, 244, 255}), -1);
    auto zoom = engine::Node::create();
    zoom->setScale(kRunScale);
    m_scene->addChild(zoom);
    // A plain node stands in for the player: the boy's figure, and the crowd behind it.
    auto player = engine::Node::create();
    zoom->addChild(player);
    auto boy = PlayerBase::createPlayer(0, 1, false);
    ASSERT_TRUE(boy);
    player->addChild(boy);
    boy->startAnimationRun();
    auto crowd = GameGirlsLayer::create();
    crowd->setAnchorPoint({0, 0});
    player->addChild(crowd, -1);

    engine::AnimationPlayer* figure = boy->getPlayerSprite();
    std::vector<engine::Rect> trail;
    engine::Director* director = engine::Director::getInstance();
    const int frames = 90;
    engine::Image image;
    for (int i = 0; i < frames; ++i) {
        if (i < 48 && i % 2 == 0) {
            crowd->addGirl(1 + i / 2);
        }
        figure->setPosition(260.0f + 6.0f * float(i), 200);
        trail.push_back(figure->getBoundingBox());
        crowd->setGirlsPosition(trail);
        m_renderer->setViewFromDirector();
        m_renderer->beginFrame();
        director->drawScene(m_renderer.get(), crowd_test::kFrame);
        if (i + 1 == frames) {
            EXPECT_TRUE(m_renderer->saveScreenshot(std::string(PLIMBO_BINARY_DIR) +
                                                   "/test-output/crowd.png"));
            image = m_renderer->readPixels().value_or(engine::Image{});
        }
        m_renderer->endFrame();
    }
    ASSERT_EQ(crowd->getCrowd().size(), 24u);
    ASSERT_EQ(image.width, 1136);

    // Each girl's box holds her drawing (boxes overlap, so a few may be mostly covered); every
    // girl is drawn before the boy, so he runs in front of the crowd.
    int drawn = 0;
    for (const GameGirlsLayer::GirlObject& girl : crowd->getCrowd()) {
        const engine::Rect box = girl.sprite->getBoundingBox();
        const engine::Vec2 a = crowd->convertToWorldSpace(box.origin);
        const engine::Vec2 b = crowd->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        int ink = 0;
        for (int y = int(a.y); y < int(b.y); ++y) {
            for (int x = int(a.x); x < int(b.x); ++x) {
                const engine::Color4B c = image.pixelAt(x, image.height - 1 - y);
                ink += (c.r != 255 || c.g != 236 || c.b != 244) ? 1 : 0;
            }
        }
        drawn += ink > 150 ? 1 : 0;
        EXPECT_LT(girl.sprite->getDrawOrder(), figure->getDrawOrder());
    }
    EXPECT_GE(drawn, 20);
}

}  // namespace
