#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/director.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tilemap/tile_map.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/stage/game_run_layer.hpp"
#include "tests/game/stage/run_layer_test_support.hpp"

namespace {

using run_layer_test::RecordingRunLayer;
using run_layer_test::RunLayerTest;

// The build's own maps and sheets, found as the game finds them.
class GeneratedStages : public RunLayerTest {
protected:
    void SetUp() override
    {
        RunLayerTest::SetUp();
        engine::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        const std::string content = PLIMBO_CONTENT_DIR;
        engine::FileUtils::getInstance()->setSearchPaths({content, content + "/stages"});
        // The game scene keeps the small girls' sheet loaded.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "girls/small_girls.plist"));
    }
};

// Every sub-stage of the configuration builds from its own map, with every piece drawn: no
// fault, no missing frame, small girls to collect and action points for the girl runner.
TEST_F(GeneratedStages, EverySubStageBuildsFromItsOwnMap)
{
    AppInfo* info = AppInfo::getInstance();
    int built = 0;
    for (int stage = 1; stage <= 6; ++stage) {
        for (int sub = 1; sub <= info->getSubStageCount(stage); ++sub) {
            const std::string name =
                "stage_" + std::to_string(stage) + "_" + std::to_string(sub) + ".tmx";
            SCOPED_TRACE(name);
            GameManager::getInstance()->init();
            setStage(stage, sub);
            testing::internal::CaptureStderr();
            engine::RefPtr<RecordingRunLayer> layer = RecordingRunLayer::create();
            const std::string said = testing::internal::GetCapturedStderr();
            ASSERT_TRUE(layer);
            EXPECT_EQ(layer->getMapFileName(), name);
            EXPECT_EQ(said.find("[stage]"), std::string::npos) << said;
            EXPECT_GT(GameManager::getInstance()->getGirlsMax(), 0);
            EXPECT_FALSE(layer->actions.empty());
            EXPECT_TRUE(layer->getSkySprite());
            EXPECT_FALSE(layer->getFrontNode()->getChildren().empty());
            EXPECT_FALSE(layer->getBackNode()->getChildren().empty());
            ++built;
        }
    }
    EXPECT_EQ(built, 32);

    const engine::RefPtr<engine::TileMap> debug = engine::TileMap::create("stage_debug.tmx");
    ASSERT_TRUE(debug);
    EXPECT_TRUE(GameRunLayer::checkStageMap(*debug, "stage_debug.tmx").empty());
}

// The start of three stages at the run's zoom, every object near the start shown in its place
// as the run shows them, kept as build/test-output/stage_S_U_start.png for review.
TEST_F(GeneratedStages, TheStartOfAStageIsDrawn)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::RendererOptions options;
    options.widthPixels = 1136;
    options.heightPixels = 640;
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create(options);
    ASSERT_TRUE(renderer) << "no headless renderer";
    const struct {
        int stage;
        int sub;
    } cases[] = {{1, 2}, {3, 3}, {6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << "-" << c.sub);
        GameManager::getInstance()->init();
        GameManager::getInstance()->changeScale(0.805f);
        setStage(c.stage, c.sub);
        engine::RefPtr<RecordingRunLayer> layer = RecordingRunLayer::create();
        ASSERT_TRUE(layer);
        int shown = 0;
        for (const auto& object : layer->getObjects()) {
            engine::Sprite* sprite = object->getObjectSprite();
            if (sprite->getPositionX() < 1800 && sprite->getPositionY() < 900) {
                layer->addChild(engine::RefPtr<engine::Node>(sprite), object->getObjectOrder());
                ++shown;
            }
        }
        EXPECT_GT(shown, 20);
        // The sky under the player, where the run's background step keeps it.
        layer->getSkySprite()->setPositionX(layer->getPlayerStartPosition().x);
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director* director = engine::Director::getInstance();
        director->replaceScene(scene, 0.0f);
        const std::string file = std::string(PLIMBO_BINARY_DIR) + "/test-output/stage_" +
                                 std::to_string(c.stage) + "_" + std::to_string(c.sub) +
                                 "_start.png";
        for (int frame = 0; frame < 3; ++frame) {
            renderer->setViewFromDirector();
            renderer->beginFrame();
            director->drawScene(renderer.get(), 1.0f / 60.0f);
            if (frame == 2) {
                EXPECT_TRUE(renderer->saveScreenshot(file));
            }
            renderer->endFrame();
        }
    }
}

}  // namespace
