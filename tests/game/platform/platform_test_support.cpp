#include "tests/game/platform/platform_test_support.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/base/main_thread_queue.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/platform/app_settings.hpp"
#include "game/platform/lobi.hpp"
#include "game/platform/twitter.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "host/bridge/host_bridge.hpp"

namespace platform_test {

namespace fs = std::filesystem;

namespace {

void resetAll()
{
    host::HostBridge::resetForTests();
    Twitter::resetForTests();
    engine::ServiceRegistry::resetForTests();
}

}  // namespace

void PlatformTest::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "plimbo-game-platform-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern + "/";
    resetAll();
    // Whatever an earlier test left queued must not reach this one.
    engine::MainThreadQueue::getInstance().runPending();
    engine::FileUtils::getInstance()->setWritablePath(m_dir + "data");
    ASSERT_TRUE(engine::SettingsStore::open(m_dir + "settings.sqlite"));
}

void PlatformTest::TearDown()
{
    drainMainThreadQueue();
    resetAll();
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

void PlatformTest::drainMainThreadQueue()
{
    auto& queue = engine::MainThreadQueue::getInstance();
    for (int round = 0; round < 100 && !queue.empty(); ++round) {
        queue.runPending();
    }
    EXPECT_TRUE(queue.empty()) << "the main-thread queue keeps refilling itself";
}

RecordingHostClass::RecordingHostClass(
    const std::vector<std::pair<std::string, std::string>>& methods)
{
    for (const auto& [name, signature] : methods) {
        defineMethod(name, signature, [calls = calls, name = name](const host::ValueList& args) {
            calls->push_back({name, args});
            return host::Value();
        });
    }
}

}  // namespace platform_test
