/*
 * Sets up and drives a HUD with no renderer: fresh services, a scene, a run on stage 1-1, and
 * helpers that draw frames, send events and touch nodes. Time moves only when a test asks for
 * frames, each a fixed 1/60 s, so results do not depend on the machine's speed. Touches and custom
 * events go through the director's dispatcher, the one that EventCounter listens on. Most state
 * sits in process-wide singletons, so it is reset both before and after a test.
 */
#include "tests/game/hud/hud_test_support.hpp"

#include <cmath>
#include <filesystem>

#include "engine/audio/audio_engine.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/render/label.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "host/bridge/host_bridge.hpp"
#include "tests/support/test_output.hpp"

namespace hud_test {
namespace {

void resetEverything()
{
    // The scene and the music first, while the services they use are still there.
    engine::ServiceRegistry::resetForTests<engine::Director, SoundManager>();
    engine::AudioEngine::end();
    engine::AudioEngine::setDeviceEnabled(false);
    // Repeated until nothing is left, since a task that runs may queue another.
    while (engine::MainThreadQueue::getInstance().runPending() > 0) {
    }
    host::HostBridge::resetForTests();
    engine::LayoutReader::purgeCache();
    engine::ServiceRegistry::resetForTests();
}

engine::EventDispatcher& events()
{
    // Looked up on each call, because a reset drops the director and its dispatcher with it.
    return *engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

void HudTest::SetUp()
{
    resetEverything();
    const std::filesystem::path dir = test_support::freshTestOutputDirectory(
        std::filesystem::path(PLIMBO_BINARY_DIR) / "test-output" / "game-hud");
    // The settings database is opened in this directory, and SQLite creates a missing file but not
    // a missing directory.
    std::filesystem::create_directories(dir / "data");
    m_dir = dir.string() + "/";

    const std::string content = PLIMBO_CONTENT_DIR;
    const std::string assets = std::string(PLIMBO_SOURCE_DIR) + "/assets";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Set before the girls' data and the HUD's layouts are loaded by relative names.
    files->setSearchPaths({content, assets, content + "/images", content + "/fonts",
                           content + "/sounds", assets + "/jsons", content + "/animations",
                           content + "/stages", content + "/characters"});
    files->setWritablePath(m_dir + "data");
    ASSERT_TRUE(engine::SettingsStore::open(m_dir + "data/settings.sqlite"));
    ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());

    setWindow(1136, 640);
    m_scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(m_scene);

    GameManager* run = GameManager::getInstance();
    run->setStageId(1);
    run->setStageSubId(1);
    run->init();
}

void HudTest::TearDown()
{
    // Lets go of the nodes first, so that they do not outlive the services they use.
    m_hud = nullptr;
    m_scene = nullptr;
    resetEverything();
}

void HudTest::setWindow(float widthPixels, float heightPixels)
{
    engine::Director* director = engine::Director::getInstance();
    // The design size stays the same and only the window changes: 2560 x 1080 shows 2560 * 640 /
    // 1080, about 1517 points across.
    director->setDesignResolutionSize(1136, 640);
    director->setFrameSize(widthPixels, heightPixels);
}

GameStatusLayer* HudTest::makeHud()
{
    m_hud = GameStatusLayer::create();
    // An ASSERT would not compile in a function that returns a value, so a failure is recorded
    // here and the caller gets null.
    EXPECT_TRUE(m_hud);
    if (!m_hud) {
        return nullptr;
    }
    m_scene->addChild(m_hud, 1, "game_status_layer");
    frame();
    return m_hud.get();
}

void HudTest::frame(int count)
{
    for (int i = 0; i < count; ++i) {
        // The null renderer means that the scene is updated but no picture is made.
        engine::Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f);
    }
}

void HudTest::seconds(float seconds)
{
    // Rounded, not cut, so that 0.7 s is 42 frames even if the product falls just below.
    frame(static_cast<int>(std::lround(seconds * 60.0f)));
}

void HudTest::dispatch(const std::string& eventName)
{
    events().dispatchCustomEvent(eventName);
}

void HudTest::dispatch(const std::string& eventName, int value)
{
    events().dispatchCustomEvent(eventName, value);
}

void HudTest::dispatch(const std::string& eventName, void* object)
{
    events().dispatchCustomEvent(eventName, object);
}

engine::Vec2 HudTest::centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    // Converted from the node's own space, so its anchor, scale and parents are all taken into
    // account.
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void HudTest::touchDown(const engine::Node* node)
{
    events().touchesBegan(engine::EventDispatcher::kMouseTouchId, centreOf(node));
}

void HudTest::touchUp(const engine::Node* node)
{
    events().touchesEnded(engine::EventDispatcher::kMouseTouchId, centreOf(node));
}

void HudTest::tap(const engine::Node* node)
{
    touchDown(node);
    touchUp(node);
    // Lets the scene act on the tap before the test looks.
    frame();
}

void HudTest::setRun(GameManager::Status status, float secondsLeft)
{
    GameManager* run = GameManager::getInstance();
    run->init();
    // Takes the difference off a fresh run, which leaves `secondsLeft` on the clock.
    run->takeTime(GameManager::kRunSeconds - secondsLeft);
    run->setStatus(status);
}

EventCounter::EventCounter(std::string eventName)
{
    // The callback keeps its own copy of the pointer to the count, and not `this`.
    m_listener = events().addCustomEventListener(
        eventName, [count = m_count](engine::EventCustom*) { ++*count; });
}

EventCounter::~EventCounter()
{
    // Only peeks, so a counter that outlives the director does not bring a new one to life just to
    // unregister.
    const engine::Director* director = engine::Director::peekInstance();
    if (engine::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr) {
        dispatcher->removeEventListener(m_listener);
    }
}

}  // namespace hud_test
