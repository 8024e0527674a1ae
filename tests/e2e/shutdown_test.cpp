// Stopping the real binary from outside: SIGTERM and SIGINT end it in every mode, also while the
// configuration download hangs, through its normal teardown, with the saved state committed.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "plimbo_process_support.hpp"
#include "tests/support/local_http_server.hpp"

namespace {

using network_test::CannedResponse;
using network_test::LocalHttpServer;

constexpr const char* kConfigPath = "/plimbo_runner/and/appinfo.json";

// The ranking day the launch saves, read from the store the program left.
int savedRankingDay(const std::string& store)
{
    EXPECT_TRUE(engine::SettingsStore::open(store)) << store;
    const int day = UDManager::getInstance()->getRankingPreDay();
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
    return day;
}

TEST(Shutdown, QuitSignalsEndTheProgramInEveryModeAndDuringAStalledDownload)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.setResponse(kConfigPath, {CannedResponse::Behaviour::NeverRespond});
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(network_test::closedLocalPort()) + kConfigPath;

    const struct {
        const char* name;
        int signal;
        std::vector<std::string> mode;
        bool stalledDownload;  // else the download fails at once and the game scene comes
    } cases[] = {
        {"SIGTERM, no drawing", SIGTERM, {"--headless", "--no-render"}, false},
        {"SIGINT, no drawing", SIGINT, {"--headless", "--no-render"}, false},
        {"SIGTERM, drawing off-screen", SIGTERM, {"--headless"}, false},
        {"SIGTERM, no drawing, stalled download", SIGTERM, {"--headless", "--no-render"}, true},
        {"SIGINT, drawing, stalled download", SIGINT, {"--headless"}, true},
    };
    size_t stalledRuns = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string dir = makeTempDir("shutdown_" + std::to_string(i));
        const std::string settings = dir + "/settings.json";
        writeTextFile(settings, "{\"config_url\": \"" +
                                    (c.stalledDownload ? server.url(kConfigPath) : unreachable) +
                                    "\"}");
        std::vector<std::string> args = c.mode;
        args.insert(args.end(), {"--trace", "--data-dir", dir + "/data", "--settings", settings});
        PlimboOptions options;
        options.environment = {{"PLIMBO_TODAY", "2031-07-19"}};

        RunningPlimbo plimbo(args, options);
        ASSERT_TRUE(plimbo.started());
        // Running its frames: past the game scene's start, or hanging on the download.
        if (c.stalledDownload) {
            ASSERT_TRUE(server.waitForRequests(kConfigPath, ++stalledRuns));
            ASSERT_TRUE(plimbo.waitForOutput("splash: downloading", std::chrono::seconds(30)));
        } else {
            ASSERT_TRUE(plimbo.waitForOutput("game scene: ready", std::chrono::seconds(30)));
        }
        plimbo.sendSignal(c.signal);
        const ProcessResult result = plimbo.finish(std::chrono::seconds(20));
        EXPECT_FALSE(result.outlived) << result.output;
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(savedRankingDay(dir + "/data/settings.sqlite"), 19);
    }
}

}  // namespace
