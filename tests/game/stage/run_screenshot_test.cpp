// Runs drawn with the build's own maps, sheets and cast, headless: each stage at its start zoom
// while the target is presented, and at the run's zoom once the player, dashing and jumping,
// has a crowd of small girls (and, where she has not run away, the girl runner in view). Kept as
// build/test-output/run_S_U_start.png and run_S_U_zoomed.png for review.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "game/chara/girl_animation.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/stage/game_run_layer.hpp"
#include "tests/game/stage/run_layer_test_support.hpp"

namespace {

using run_layer_test::RunLayerTest;

// Colours are counted on every seventh pixel (bytes of RGBA).
constexpr size_t kEverySeventhPixel = 28;

class RunScreenshot : public RunLayerTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RunLayerTest::SetUp();
        engine::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        const std::string content = PLIMBO_CONTENT_DIR;
        engine::FileUtils::getInstance()->setSearchPaths(
            {content, content + "/stages", content + "/characters", content + "/images",
             content + "/images/girls_icon", std::string(PLIMBO_SOURCE_DIR) + "/assets"});
        ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
        GirlAnimation::loadGirlsSheet();

        engine::RendererOptions options;
        options.widthPixels = 1136;
        options.heightPixels = 640;
        m_renderer = engine::Renderer::create(options);
        ASSERT_TRUE(m_renderer) << "no headless renderer";
    }
    void TearDown() override
    {
        engine::Director::destroyInstance();
        RunLayerTest::TearDown();
        m_renderer.reset();
    }

    // Draws two frames and keeps the second; the number of distinct colours in it.
    size_t draw(const std::string& file)
    {
        engine::Director* director = engine::Director::getInstance();
        size_t colours = 0;
        for (int i = 0; i < 2; ++i) {
            m_renderer->setViewFromDirector();
            m_renderer->beginFrame();
            director->drawScene(m_renderer.get(), 1.0f / 60.0f);
            if (i == 1) {
                EXPECT_TRUE(m_renderer->saveScreenshot(std::string(PLIMBO_BINARY_DIR) +
                                                       "/test-output/" + file));
                if (std::optional<engine::Image> image = m_renderer->readPixels()) {
                    std::set<uint32_t> seen;
                    for (size_t p = 0; p + 3 < image->rgba.size(); p += kEverySeventhPixel) {
                        seen.insert(uint32_t(image->rgba[p]) << 16 |
                                    uint32_t(image->rgba[p + 1]) << 8 | image->rgba[p + 2]);
                    }
                    colours = seen.size();
                }
            }
            m_renderer->endFrame();
        }
        return colours;
    }

    std::unique_ptr<engine::Renderer> m_renderer;
};

TEST_F(RunScreenshot, AStageAtItsStartZoomAndAtTheRunsZoom)
{
    const struct {
        int stage;
        int sub;
    } cases[] = {{1, 2}, {3, 3}, {6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << "-" << c.sub);
        GameManager* run = GameManager::getInstance();
        run->init();
        setStage(c.stage, c.sub);
        engine::RefPtr<engine::PhysicsScene> scene = engine::PhysicsScene::create();
        scene->getPhysicsWorld()->setGravity({0, -100});
        scene->getPhysicsWorld()->setSpeed(4);
        engine::Director* director = engine::Director::getInstance();
        director->replaceScene(scene, 0.0f);
        engine::RefPtr<GameRunLayer> layer = GameRunLayer::create();
        ASSERT_TRUE(layer);
        ASSERT_TRUE(layer->getGirlPlayer());
        scene->addChild(layer);
        const std::string name = "run_" + std::to_string(c.stage) + "_" + std::to_string(c.sub);

        layer->gameStart();
        for (int frame = 0; frame < 10; ++frame) {
            director->drawScene(nullptr, 1.0f / 60.0f);
        }
        EXPECT_GT(draw(name + "_start.png"), 200u);

        // The HUD closes the presentation; the run zooms in; DASH is held and JUMP pressed now
        // and then, until the player has a crowd with the girl runner in view ahead of him, or
        // a crowd of six (she is faster and may be out of view by then).
        run->setStatus(GameManager::Status::Starting);
        director->getEventDispatcher()->dispatchCustomEvent(GameRunLayer::kDashStartEvent);
        const GirlPlayer* girl = layer->getGirlPlayer();
        for (int frame = 0; frame < 900; ++frame) {
            if (frame % 40 == 39) {
                director->getEventDispatcher()->dispatchCustomEvent(GameRunLayer::kJumpStartEvent);
            }
            director->drawScene(nullptr, 1.0f / 60.0f);
            const float apart = girl->getPlayerSprite()->getPositionX() -
                                layer->getPlayer()->getPlayerSprite()->getPositionX();
            const double crowd = run->getSmallGirlCount();
            if (run->isGameStart() &&
                ((crowd >= 1 && apart > 50.0f && apart < 650.0f) || crowd >= 6)) {
                break;
            }
        }
        EXPECT_TRUE(run->isGameStart());
        EXPECT_GE(run->getSmallGirlCount(), 1);
        EXPECT_FLOAT_EQ(layer->getScale(), GameRunLayer::kRunScale);
        EXPECT_GT(draw(name + "_zoomed.png"), 200u);
        layer->removeFromParent();
    }
}

}  // namespace
