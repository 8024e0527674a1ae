/*
 * Gives each platform test a clean process state and its own files, and plays the main-thread
 * queue for it.
 */
#include "tests/game/platform/platform_test_support.hpp"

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

namespace {

void resetAll()
{
    host::HostBridge::resetForTests();
    Twitter::resetForTests();
    engine::ServiceRegistry::resetForTests();
}

}  // namespace

// Runs the resets again although TearDown does so too, because a test with another fixture may
// have run in between.
void PlatformTest::SetUp()
{
    resetAll();
    // Whatever an earlier test left queued must not reach this one.
    engine::MainThreadQueue::getInstance().runPending();
    engine::FileUtils::getInstance()->setWritablePath(m_dir + "data");
    ASSERT_TRUE(engine::SettingsStore::open(m_dir + "settings.sqlite"));
}

void PlatformTest::TearDown()
{
    // Queued callbacks may still point into the fixture, so they run while it and the services
    // exist.
    drainMainThreadQueue();
    resetAll();
}

void PlatformTest::drainMainThreadQueue()
{
    auto& queue = engine::MainThreadQueue::getInstance();
    // A callback may queue another, hence the rounds; the limit turns an endless chain into a
    // failure instead of a hang.
    for (int round = 0; round < 100 && !queue.empty(); ++round) {
        queue.runPending();
    }
    EXPECT_TRUE(queue.empty()) << "the main-thread queue keeps refilling itself";
}

}  // namespace platform_test
