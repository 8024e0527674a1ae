// The two runners drawn with the generated cast and the run's sheets: the boy dashing with a
// crowd, his aura and his dash words; the girl off the right edge, shown by the arrow and her
// icon. Kept in build/test-output for review.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/scene/layer.hpp"
#include "engine/scene/layer_color.hpp"
#include "game/chara/game_girls_layer.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/chara/player_base_test_support.hpp"
#include "tests/game/chara/runners_test_support.hpp"
#include "tests/support/pixels.hpp"

namespace {

constexpr engine::Color4B kSky{150, 190, 225, 255};

class RunnersScreenshot : public runners_test::RunnersTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RunnersTest::SetUp();
        m_renderer = runner_test::makeScreenshotRenderer();
        ASSERT_TRUE(m_renderer) << "no headless renderer";

        const std::string content = PLIMBO_CONTENT_DIR;
        engine::FileUtils::getInstance()->setSearchPaths({content, content + "/characters",
                                                          content + "/images",
                                                          content + "/images/girls_icon"});
        // The generated cast in place of the fixture's bare rig.
        engine::AnimationDataCache* cache = engine::AnimationDataCache::getInstance();
        for (int chara : {kBoyCharaId, kGirlCharaId}) {
            const std::string name = PlayerBase::ssbpFileNameFor(chara);
            cache->removeData(name);
            ASSERT_TRUE(cache->registerData(name + ".ssbp")) << cache->getLastError();
        }
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet :
             {"run_layer/common/run_layer_common.plist",
              "run_layer/string_image/strings_image.plist", "girls/small_girls.plist"}) {
            ASSERT_TRUE(frames->addSpriteFramesWithFile(sheet)) << sheet << ": build content";
        }
    }
    void TearDown() override
    {
        RunnersTest::TearDown();
        m_renderer.reset();
    }

    std::optional<engine::Image> draw(const std::string& file)
    {
        engine::Director* director = engine::Director::getInstance();
        std::optional<engine::Image> image;
        for (int i = 0; i < 2; ++i) {
            m_renderer->setViewFromDirector();
            m_renderer->beginFrame();
            director->drawScene(m_renderer.get(), runner_test::kFrame);
            if (i == 1) {
                EXPECT_TRUE(m_renderer->saveScreenshot(std::string(PLIMBO_BINARY_DIR) +
                                                       "/test-output/" + file));
                image = m_renderer->readPixels();
            }
            m_renderer->endFrame();
        }
        return image;
    }

    std::unique_ptr<engine::Renderer> m_renderer;
};

// Pixels of `image` inside the design rectangle that are not the sky.
int drawnIn(const engine::Image& image, const engine::Rect& design)
{
    int drawn = 0;
    for (int y = int(design.getMinY()); y < int(design.getMaxY()); y += 2) {
        for (int x = int(design.getMinX()); x < int(design.getMaxX()); x += 2) {
            if (x >= 0 && x < image.width && y >= 0 && y < image.height &&
                !test_support::near(image.pixelAt(x, image.height - 1 - y), kSky, 8)) {
                ++drawn;
            }
        }
    }
    return drawn;
}

TEST_F(RunnersScreenshot, ABoyWithHisCrowdAndAGirlOffTheRightEdge)
{
    m_scene->addChild(engine::LayerColor::create(kSky), -1);
    // The run layer at its run zoom.
    auto layer = engine::Layer::create();
    layer->setScale(runner_test::kRunScale);
    m_scene->addChild(layer);

    auto player = makeIdlePlayer();
    layer->addChild(engine::RefPtr<engine::Node>(player.get()), 10);
    auto girl = GirlPlayer::createGirlPlayer(0, player.get());
    ASSERT_TRUE(girl);
    bodyOf(*girl).setGravityEnable(false);
    layer->addChild(engine::RefPtr<engine::Node>(girl.get()), 9);

    for (int id = 1; id <= 12; ++id) {
        auto small = addSmallGirl(id, PhysicsObject::KindScore);
        player->getItem(nullptr, small.get());
    }
    GameManager::getInstance()->addSmallGirlCount(121 - 12);  // the fourth aura
    player->getPlayerSprite()->setPosition(300, 150);
    player->startDash(false);
    frames(40);

    // The camera as the run keeps it: the boy 251 points (the window's 2.5th minus half of it,
    // over the zoom) from the left edge of the view; the girl beyond the right edge.
    GameManager* run = GameManager::getInstance();
    const engine::Vec2 boy = player->getPlayerSprite()->getPosition();
    const float left = std::abs(run->getScreenOutWidthLeftFromPlayer());
    layer->setPosition(-left * runner_test::kRunScale, 0);
    girl->getPlayerSprite()->setPosition(boy.x + 2000, 200);
    frames(1);
    ASSERT_TRUE(girl->getCursor()->isVisible());
    run->setStatus(GameManager::Status::Prepare);  // hold the picture

    const auto image = draw("runners.png");
    ASSERT_TRUE(image);
    auto onScreen = [&](engine::Rect r) {
        return engine::Rect(
            (r.getMinX() - left) * runner_test::kRunScale, r.getMinY() * runner_test::kRunScale,
            r.size.width * runner_test::kRunScale, r.size.height * runner_test::kRunScale);
    };
    EXPECT_GT(drawnIn(*image, onScreen(player->getPlayerSprite()->getBoundingBox())), 200);
    EXPECT_GT(drawnIn(*image, onScreen(player->getAuraSprite()->getBoundingBox())), 200);
    EXPECT_GT(drawnIn(*image, onScreen(girl->getCursor()->getBoundingBox())), 20);
    EXPECT_GT(drawnIn(*image, onScreen(girl->getIcon()->getBoundingBox())), 50);
    EXPECT_EQ(player->getGirlsLayer()->getCrowd().size(), 12u);
}

}  // namespace
