// The stage select through the real binary run headless: where a launch ends, the login bonus
// over several launches on chosen days (the saved state read back after each), and a sub-stage
// chosen with the keyboard, whose stage the next launch opens on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "plimbo_process_support.hpp"
#include "tests/support/local_http_server.hpp"

namespace {

struct Launch {
    ProcessResult process;
    std::vector<TraceLine> trace;
    bool has(const std::string& prefix) const { return findTrace(trace, prefix).has_value(); }
};

// One launch on `today` with the script's lines after the stage select is ready; the
// configuration's download fails at once, as it does off-line.
Launch launch(const std::string& dir, const std::string& today, const std::string& script)
{
    const std::string settings = dir + "/settings.json";
    writeTextFile(settings, "{\"config_url\": \"http://127.0.0.1:" +
                                std::to_string(network_test::closedLocalPort()) +
                                "/appinfo.json\"}");
    writeTextFile(dir + "/script.txt", "1 wait-for main layer: ready\n" + script);
    PlimboOptions options;
    options.environment = {{"PLIMBO_TODAY", today}};
    Launch run;
    run.process =
        runPlimbo({"--headless", "--trace", "--frames", "3000", "--data-dir", dir + "/data",
                   "--settings", settings, "--script", dir + "/script.txt"},
                  options);
    run.trace = traceLines(run.process.output);
    return run;
}

// Opens the store the game left, for `use`, and closes it again before the next launch.
template <typename Use>
void withStore(const std::string& dir, Use use)
{
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
    std::filesystem::create_directories(dir + "/data");
    ASSERT_TRUE(engine::SettingsStore::open(dir + "/data/settings.sqlite"));
    use(*UDManager::getInstance());
    engine::SettingsStore::getInstance()->flush();
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
}

TEST(StageSelect, ALaunchEndsThereOnTheLastPlayedStagesPage)
{
    const std::string dir = makeTempDir("stage_select_launch");
    const Launch first = launch(dir, "2026-05-10", "10 quit\n");
    ASSERT_EQ(first.process.exitCode, 0) << first.process.output;
    EXPECT_TRUE(first.has("main layer: ready on stage 1")) << first.process.output;

    // A player who last played stage 3.
    withStore(dir, [](UDManager& saved) {
        for (int stage = 1; stage <= 3; ++stage) {
            saved.setReleaseStageFlag(stage, 1, true);
        }
        saved.setLastPlayStageId(3);
        saved.setLastPlayStageSubId(1);
    });
    const Launch later = launch(dir, "2026-05-10", "10 quit\n");
    ASSERT_EQ(later.process.exitCode, 0) << later.process.output;
    EXPECT_TRUE(later.has("main layer: ready on stage 3")) << later.process.output;
}

TEST(StageSelect, TheLoginBonusIsPaidOnceOnEachNewDayAndKept)
{
    const std::string dir = makeTempDir("stage_select_bonus");
    const struct {
        const char* today;
        bool paid;
    } days[] = {
        {"2026-05-10", false},  // the first visit only remembers the day
        {"2026-05-10", false}, {"2026-05-11", true},
        {"2026-05-11", false}, {"2026-06-11", false},  // the same day number a month later
        {"2026-06-12", true},
    };
    double money = 0;
    double bonus = 0;
    for (const auto& day : days) {
        SCOPED_TRACE(day.today);
        const Launch run = launch(dir, day.today, "10 quit\n");
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_EQ(run.has("main layer: login bonus"), day.paid) << run.process.output;
        withStore(dir, [&](UDManager& saved) {
            EXPECT_EQ(saved.getPreLoginBounusDay(), std::stoi(std::string(day.today).substr(8)));
            if (day.paid) {
                bonus = bonus > 0 ? bonus : saved.getUserMoney() - money;
                EXPECT_GT(bonus, 0);
                money += bonus;
            }
            EXPECT_DOUBLE_EQ(saved.getUserMoney(), money);
        });
    }
}

TEST(StageSelect, KeysChooseASubStageAndTheNextLaunchOpensOnItsStage)
{
    const std::string dir = makeTempDir("stage_select_keys");
    withStore(dir, [](UDManager& saved) {
        for (int sub = 1; sub <= 4; ++sub) {
            saved.setReleaseStageFlag(1, sub, true);
        }
        saved.setReleaseStageFlag(2, 1, true);
        saved.setReleaseStageFlag(2, 2, true);
        saved.setPreLoginBounusDay(10);  // no bonus dialog in the way
    });
    // Right turns to stage 2, Up rings 2-1 (the newest there is 2-2), Enter starts it.
    const Launch run = launch(dir, "2026-05-10",
                              "30 key Right\n"
                              "60 key Up\n"
                              "61 key Enter\n"
                              "62 wait-for game scene: game start\n"
                              "63 quit\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    const auto chosen = findTrace(run.trace, "main layer: start 2-1");
    const auto started = findTrace(run.trace, "game scene: game start");
    ASSERT_TRUE(chosen && started) << run.process.output;
    // The music's fade and the curtain take a second.
    EXPECT_NEAR(double(started->frame - chosen->frame), 60.0, 1.0);
    withStore(dir, [](UDManager& saved) {
        EXPECT_EQ(saved.getLastPlayStageId(), 2);
        EXPECT_EQ(saved.getLastPlayStageSubId(), 1);
    });

    const Launch next = launch(dir, "2026-05-10", "10 quit\n");
    EXPECT_TRUE(next.has("main layer: ready on stage 2")) << next.process.output;
}

}  // namespace
