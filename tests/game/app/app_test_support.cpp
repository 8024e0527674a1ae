/*
 * Builds the small game world in which the app tests run and takes it down again. SetUp and
 * TearDown both go through resetEverything, so a test neither inherits state nor leaves it behind.
 * Time moves only when a test asks: runSeconds turns seconds into frames and runFrames steps the
 * director by a fixed amount, independent of the real clock.
 */
#include "app_test_support.hpp"

#include <cmath>
#include <filesystem>

#include "engine/audio/audio_engine.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/app/animation_registry.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/app_settings.hpp"
#include "game/platform/lobi.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "host/bridge/host_bridge.hpp"
#include "tests/support/test_output.hpp"

namespace app_test {
namespace {

void resetEverything()
{
    // The scene and the music first, while the services they use are still there.
    engine::ServiceRegistry::resetForTests<engine::Director, SoundManager>();
    engine::AudioEngine::end();
    engine::AudioEngine::setDeviceEnabled(false);
    engine::AudioEngine::setFileResolver(nullptr);
    // A task may post further tasks while it runs, so the queue is drained until a pass finds
    // nothing to do.
    while (engine::MainThreadQueue::getInstance().runPending() > 0) {
    }
    host::HostBridge::resetForTests();
    // The call without a type list comes last and clears the services that the earlier steps still
    // needed.
    engine::ServiceRegistry::resetForTests();
}

}  // namespace

void AppTest::SetUp()
{
    resetEverything();
    const std::filesystem::path dir = test_support::freshTestOutputDirectory(
        std::filesystem::path(PLIMBO_BINARY_DIR) / "test-output" / "game-app");
    // The "data" folder must exist before the settings store creates its file there.
    std::filesystem::create_directories(dir / "data");
    m_dir = dir.string() + "/";

    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Set before the sprite sheet is loaded, because its relative name is resolved through these
    // paths.
    files->setSearchPaths({PLIMBO_CONTENT_DIR, std::string(PLIMBO_SOURCE_DIR) + "/assets",
                           std::string(PLIMBO_SOURCE_DIR) + "/assets/jsons"});
    files->setWritablePath(m_dir + "data");
    ASSERT_TRUE(engine::SettingsStore::open(m_dir + "data/settings.sqlite"));
    ASSERT_TRUE(
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/common.plist"));

    // The game's screen, as the launch sets it up in a window of the design size.
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640);
    director->setFrameSize(1136, 640);
    m_scene = engine::Scene::create();
    director->runWithScene(m_scene);
}

void AppTest::useFreshStore()
{
    // The store goes together with the singletons that keep saved state. Pointers to them taken
    // earlier are stale after this call. The counter gives names such as "settings-1.sqlite" and
    // "settings-2.sqlite", so a used file is not opened again.
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
    ASSERT_TRUE(engine::SettingsStore::open(m_dir + "data/settings-" + std::to_string(++m_stores) +
                                            ".sqlite"));
}

void AppTest::TearDown()
{
    // Gives up the fixture's reference first, so that the scene can die with the director while
    // its services still exist.
    m_scene = nullptr;
    resetEverything();
}

void AppTest::runFrames(int frames)
{
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        director->drawScene(nullptr, 1.0f / 60.0f);
    }
}

void AppTest::runSeconds(float seconds)
{
    // 0.3 s gives 18 frames. Rounding matters because a float product just under 18 would lose a
    // frame if it were truncated.
    runFrames(static_cast<int>(std::lround(seconds * 60.0f)));
}

EventCounter::EventCounter(std::string eventName) : m_name(std::move(eventName))
{
    // The callback holds its own share of the counter instead of a pointer to this object.
    m_listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        m_name, [count = m_count](engine::EventCustom*) { ++*count; });
}

EventCounter::~EventCounter()
{
    // The director may already be gone when the counter dies; peeking allows for null, and then
    // there is no listener to remove.
    const engine::Director* director = engine::Director::peekInstance();
    if (engine::EventDispatcher* events = director ? director->getEventDispatcher() : nullptr) {
        events->removeEventListener(m_listener);
    }
}

}  // namespace app_test
