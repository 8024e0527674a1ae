/*
 * Prepares a small, repeatable world in which a stage layer can be built from fixture maps,
 * without real artwork or sound. The fixture clears the shared services, points them at a
 * temporary settings store and the fixture folder, selects stage 1-1 and registers plain white
 * frames under the names the maps need. A test may then choose another stage, and must do so
 * before it creates a layer, since the layer is built from the current stage. The two layer
 * classes replace the real runners, one with nothing and the other with a record of what it was
 * given.
 */
#include "tests/game/stage/run_layer_test_support.hpp"

#include <cstdint>

#include "engine/audio/audio_engine.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/lobi.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "game/talk/character_word.hpp"
#include "host/bridge/host_bridge.hpp"

namespace run_layer_test {

namespace {

// Called at both ends of a test, so a test starts fresh even if something that ran earlier in the
// process left services behind.
void resetServices()
{
    engine::ServiceRegistry::resetForTests<GameManager, AppInfo, engine::SpriteFrameCache,
                                           engine::TextureCache, engine::FileUtils,
                                           engine::Director>();
    engine::ServiceRegistry::resetForTests<CharacterWord, Lobi, SoundManager, UDManager,
                                           QuarnUserDefault, engine::SettingsStore>();
    host::HostBridge::resetForTests();
}

// Girl ids the configuration may draw for a small girl.
constexpr int kGirlIdCount = 48;
// The id is appended to "enemy_0", giving enemy_01 to enemy_03; the pattern holds for single
// digits, as 10 would give enemy_010.
constexpr int kRivalIdCount = 3;

}  // namespace

// Built from the source directory fixed at compile time, so the tests find their maps from
// whatever working directory they are started in.
std::string fixtureDirectory()
{
    return std::string(PLIMBO_SOURCE_DIR) + "/tests/game/stage/fixtures";
}

// A derived fixture calls this first and then changes what it needs, such as the search paths. A
// fatal failure here or in addFrame() makes GoogleTest skip the test body, but TearDown still
// runs.
void RunLayerTest::SetUp()
{
    resetServices();
    m_dir = std::make_unique<test_support::TempDir>("run-layer");
    ASSERT_TRUE(engine::SettingsStore::open(*m_dir / "settings.sqlite"));
    engine::AudioEngine::setDeviceEnabled(false);
    // No sound file is found: every effect is a silent, finished sound.
    engine::AudioEngine::setFileResolver([](const std::string&) { return std::string(); });
    engine::Director* director = engine::Director::getInstance();
    // Design and frame size are equal, so one point is one pixel and expected positions need no
    // scaling.
    director->setDesignResolutionSize(1136, 640);
    director->setFrameSize(1136, 640);
    engine::FileUtils::getInstance()->setSearchPaths({fixtureDirectory()});
    // The run state is reset first and the stage chosen after it, so the reset cannot undo the
    // choice. Tests that switch stage keep the same order.
    GameManager::getInstance()->init();
    setStage(1, 1);

    for (const char* piece : {"left", "center", "right"}) {
        addFrame(std::string("run_layer/stage1/ground1_") + piece + ".png", kGroundFrameSize);
        addFrame(std::string("run_layer/stage1/step1_") + piece + ".png", kStepFrameSize);
    }
    for (int rival = 1; rival <= kRivalIdCount; ++rival) {
        addFrame("run_layer/common/enemy_0" + std::to_string(rival) + ".png", kEnemyFrameSize);
    }
    // Every id gets a frame because a test cannot know which girl will be drawn. The names come
    // from AppInfo, so they follow the game's own naming.
    for (int girl = 1; girl <= kGirlIdCount; ++girl) {
        addFrame(AppInfo::getWalkGirlFileName(girl, 1), kGirlFrameSize);
    }
    addFrame("run_layer/common/block_2.png", kBlockFrameSize);
    addFrame("run_layer/common/jump_1.png", kJumpFrameSize);
    addFrame("run_layer/common/step_dash_1.png", kDashItemFrameSize);
    addFrame("run_layer/common/yabe_dash.png", kYabeDashFrameSize);
    addFrame("run_layer/common/ground_damage3.png", kDamageFrameSize);
    addFrame("run_layer/stage1/bg1_front.png", kFrontFrameSize);
    addFrame("run_layer/stage1/bg1_back.png", kBackFrameSize);
    addFrame("run_layer/stage1/bg1_top.png", kSkyFrameSize);
}

void RunLayerTest::TearDown()
{
    // The services go before the directory does, because the settings store was opened on a file
    // inside it.
    resetServices();
    engine::AudioEngine::end();
    engine::AudioEngine::setFileResolver(nullptr);
    m_dir.reset();
}

// Makes an opaque white picture of the given size and registers it under the name. Four bytes a
// pixel: a 64 x 48 step takes 12288 bytes. The casts cut off fractions while the frame keeps the
// full size, so sizes should be whole numbers or the frame would reach beyond its texture.
void RunLayerTest::addFrame(const std::string& name, engine::Size size)
{
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
                                      0xFF);
    engine::RefPtr<engine::Texture> texture =
        engine::Texture::createWithPixels(pixels.data(), width, height);
    ASSERT_TRUE(texture);
    engine::RefPtr<engine::SpriteFrame> frame =
        engine::SpriteFrame::create(texture.get(), engine::Rect({}, size));
    ASSERT_TRUE(frame);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(std::move(frame), name);
}

void RunLayerTest::setStage(int stageId, int subId)
{
    GameManager::getInstance()->setStageId(stageId);
    GameManager::getInstance()->setStageSubId(subId);
}

// The result of init() goes to makeRef, and callers check the returned pointer before using the
// layer.
engine::RefPtr<BareRunLayer> BareRunLayer::create()
{
    return engine::makeRef<BareRunLayer>([](BareRunLayer& layer) { return layer.init(); });
}

engine::RefPtr<RecordingRunLayer> RecordingRunLayer::create()
{
    return engine::makeRef<RecordingRunLayer>(
        [](RecordingRunLayer& layer) { return layer.init(); });
}

// Keeps the arguments for the test to read; a mode still at -1 means this was never called. The
// player's node is held by the member as well as by the layer, so getPlayerSpriteNode() has a node
// to return from here on. The girl runner gets no node, just her start position.
void RecordingRunLayer::createRunners(int runnerMode, engine::Vec2 player, engine::Vec2 girl)
{
    mode = runnerMode;
    playerStart = player;
    girlStart = girl;
    playerSprite = engine::Node::create();
    playerSprite->setPosition(player);
    addChild(playerSprite, kPlayerZOrder);
}

}  // namespace run_layer_test
