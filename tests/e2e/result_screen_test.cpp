// The result screen in the real program: a run's end brings it, Enter closes its dialog and then
// retries, Escape leads back to the stage select, and what it saved is there for the next launch.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "plimbo_process_support.hpp"
#include "tests/support/local_http_server.hpp"

namespace {

std::string writeOfflineSettings(const std::string& dir)
{
    // The settings name a port on this machine, so a run does not depend on an outside server.
    const std::string path = dir + "/settings.json";
    writeTextFile(path, "{\"config_url\": \"http://127.0.0.1:" +
                            std::to_string(network_test::closedLocalPort()) + "/appinfo.json\"}");
    return path;
}

// Opens the saved state of `data` as the game does and hands it to `use`.
template <typename Use>
void withSaved(const std::string& data, Use use)
{
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
    // A failed ASSERT leaves only this helper: `use` is skipped and the calling test goes on,
    // marked as failed.
    ASSERT_TRUE(engine::SettingsStore::open(data + "/settings.sqlite"));
    use(*UDManager::getInstance());
    // Flushed before the services are reset, as the game, a separate process, sees only what is in
    // the file.
    engine::SettingsStore::getInstance()->flush();
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
}

ProcessResult playScript(const std::string& dir, const std::string& name, const std::string& text)
{
    const std::string script = dir + "/" + name + ".script";
    writeTextFile(script, text);
    // The data folder is the one withSaved opens for `dir`, so a test can save state before the
    // run and check it afterwards.
    return runPlimbo({"--headless", "--trace", "--frames", "600", "--data-dir", dir + "/data",
                      "--settings", writeOfflineSettings(dir), "--stage", "1-1", "--script",
                      script});
}

// The run is ended from the script the way the HUD ends it; the screen's keys do the rest.
TEST(ResultScreen, EnterClosesTheDialogAndRetriesThroughTheRealProgram)
{
    const std::string dir = makeTempDir("result_screen_retry");
    // A known sum saved before the launch, so the check at the end can tell that the run kept it.
    withSaved(dir + "/data", [](UDManager& saved) { saved.setUserMoney(1500); });
    const auto r = playScript(dir, "retry",
                              "1 wait-for game scene: run 1-1\n"
                              "30 event gamescene_gameresult_event_key\n"
                              "120 key Enter\n"
                              "150 key Enter\n"
                              "240 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto trace = traceLines(r.output);
    const auto result = findTrace(trace, "game scene: game result");
    const auto resume = findTrace(trace, "game scene: game resume");
    // Asserted rather than expected, because both are dereferenced below and an empty optional has
    // no frame to compare.
    ASSERT_TRUE(result) << r.output;
    ASSERT_TRUE(resume) << "Enter on the screen retries: " << r.output;
    EXPECT_LT(result->frame, resume->frame);
    // Counts the starts of the sub-stage: one from the launch and one from the retry make 2.
    // Comparing the prefix lets a line carry more text after it.
    int runs = 0;
    for (const TraceLine& line : trace) {
        runs += line.text.rfind("game scene: run 1-1", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(runs, 2) << "the same sub-stage again";
    // The retry must go straight back into the run, without passing through the stage select.
    EXPECT_FALSE(findTrace(trace, "game scene: stage select"));
    // runPlimbo returns only once the game has been reaped, so the store is no longer held by it
    // when opened here.
    withSaved(dir + "/data", [](UDManager& saved) {
        EXPECT_EQ(saved.getPreGetHeartPoint(), 0) << "the run gathered nothing";
        EXPECT_DOUBLE_EQ(saved.getUserMoney(), 1500);
    });
}

TEST(ResultScreen, EscapeLeadsBackToTheStageSelect)
{
    const std::string dir = makeTempDir("result_screen_back");
    // Same steps as the retry script up to the second key, which is Back instead of Enter, so that
    // key alone decides where the screen leads.
    const auto r = playScript(dir, "back",
                              "1 wait-for game scene: run 1-1\n"
                              "30 event gamescene_gameresult_event_key\n"
                              "120 key Enter\n"
                              "150 key Back\n"
                              "300 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto trace = traceLines(r.output);
    const auto result = findTrace(trace, "game scene: game result");
    ASSERT_TRUE(result) << r.output;
    int selects = 0;
    for (const TraceLine& line : trace) {
        // Only lines from frames after the result count, so a stage select shown earlier could not
        // pass for the one the key brings. The text must match whole, not just as a prefix.
        selects += line.frame > result->frame && line.text == "game scene: stage select" ? 1 : 0;
    }
    EXPECT_EQ(selects, 1) << r.output;
    // A back key handled by the game scene itself would leave this trace line.
    EXPECT_FALSE(findTrace(trace, "game scene: back key")) << "the key went to the screen";
}

}  // namespace
