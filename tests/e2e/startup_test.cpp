// The start-up as a player meets it, through the real binary run headless: the splash and its
// configuration sources, the hand-over to the game scene, the trips to the background, the
// daily ranking reset and the back key on both scenes.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "picture_support.hpp"
#include "plimbo_process_support.hpp"
#include "tests/support/local_http_server.hpp"

namespace {

using network_test::CannedResponse;
using network_test::LocalHttpServer;

constexpr const char* kConfigPath = "/plimbo_runner/and/appinfo.json";

// A settings file for one run: the configuration's address, and analytics kept in a file.
std::string writeSettings(const std::string& dir, const std::string& configUrl)
{
    const std::string path = dir + "/settings.json";
    writeTextFile(path, "{\"config_url\": \"" + configUrl +
                            "\", \"analytics_to_file\": true, \"package_name\": \"e2e\"}");
    return path;
}

// A configuration address on which nothing listens: the download fails at once.
std::string unreachableConfigUrl()
{
    return "http://127.0.0.1:" + std::to_string(network_test::closedLocalPort()) + kConfigPath;
}

struct TracedRun {
    ProcessResult process;
    std::vector<TraceLine> trace;

    bool has(const std::string& prefix) const { return findTrace(trace, prefix).has_value(); }
    uint64_t frameOf(const std::string& prefix) const
    {
        const auto line = findTrace(trace, prefix);
        return line ? line->frame : 0;
    }
};

// Scripts wait for the screens they act on ("wait-for"), so no run depends on how fast the
// network answers; the frame limit only ends a run that has gone wrong.
constexpr uint64_t kFrameLimit = 3000;
constexpr const char* kUntilTheGameScene = "1 wait-for game scene: ready\n";

TracedRun runTraced(const std::string& dir, const std::string& configUrl, const std::string& script,
                    const PlimboOptions& options = {})
{
    const uint64_t frames = kFrameLimit;
    std::vector<std::string> args = {
        "--headless", "--trace",     "--frames",   std::to_string(frames),
        "--data-dir", dir + "/data", "--settings", writeSettings(dir, configUrl)};
    writeTextFile(dir + "/script.txt", script);
    args.push_back("--script");
    args.push_back(dir + "/script.txt");
    TracedRun run;
    run.process = runPlimbo(args, options);
    run.trace = traceLines(run.process.output);
    return run;
}

// The JSON lines of one of the desktop host's files in the data folder.
std::vector<rapidjson::Document> jsonLines(const std::string& path)
{
    std::vector<rapidjson::Document> documents;
    for (const std::string& line : readLines(path)) {
        documents.emplace_back();
        documents.back().Parse(line.c_str());
    }
    return documents;
}

TEST(Startup, WithoutANetworkThePackagedConfigurationLeadsToTheGameScene)
{
    const std::string dir = makeTempDir("startup_packaged");
    const TracedRun run =
        runTraced(dir, unreachableConfigUrl(), std::string(kUntilTheGameScene) + "1 quit\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;

    EXPECT_TRUE(run.has("splash: download failed (could-not-connect")) << run.process.output;
    ASSERT_TRUE(run.has("splash: configuration parsed from the packaged copy"))
        << run.process.output;
    ASSERT_TRUE(run.has("splash: next scene"));
    // Download callbacks are delivered at the start of a frame, before its updates; the
    // splash's first update after the parse (in the same frame) hands over, with no wait.
    EXPECT_EQ(run.frameOf("splash: next scene"), run.frameOf("splash: configuration parsed from"));
    EXPECT_TRUE(run.has("game scene: ready"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/appinfo.json"));

    // The analytics host saw the two screens, in order.
    std::vector<std::string> screens;
    for (const auto& line : jsonLines(dir + "/data/analytics.jsonl")) {
        if (line.IsObject() && std::string(line["type"].GetString()) == "screen") {
            screens.push_back(line["name"].GetString());
        }
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"SplashScene", "GameScene"}));
}

TEST(Startup, TheConfigurationComesFromTheDownloadThenTheLastGoodOneThenThePackagedCopy)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const std::string dir = makeTempDir("startup_download");
    const std::string downloaded = dir + "/data/appinfo.json";
    const std::string good = "{\"ad_interstitial_show_count\": 7, \"banner\": {\"e2e\": 1}}";
    const std::string newer = "{\"ad_interstitial_show_count\": 8, \"banner\": {\"e2e\": 2}}";
    CannedResponse endless;
    endless.behaviour = CannedResponse::Behaviour::EndlessBody;

    const struct {
        const char* name;
        CannedResponse response;
        const char* callback;  // the trace of the download's outcome
        std::string parsedFrom;
        std::string fileAfter;  // the download's file in the data folder afterwards
    } steps[] = {
        {"a good download is used",
         {CannedResponse::Behaviour::Respond, 200, good},
         "splash: download succeeded",
         downloaded,
         good},
        {"an HTTP error falls back to the last good download",
         {CannedResponse::Behaviour::Respond, 404, "gone"},
         "splash: download failed (http-status, status 404)",
         downloaded,
         good},
        {"a dropped connection does the same",
         {CannedResponse::Behaviour::CloseImmediately},
         "splash: download failed",
         downloaded,
         good},
        {"a 200 that is not a configuration is a failed download",
         {CannedResponse::Behaviour::Respond, 200, "<html>maintenance</html>"},
         "splash: download failed (bad-response, status 200)",
         downloaded,
         good},
        {"so the last good download is still there for the next failure",
         {CannedResponse::Behaviour::Respond, 500, "down"},
         "splash: download failed (http-status, status 500)",
         downloaded,
         good},
        {"an endless body is cut off at the size limit", endless,
         "splash: download failed (too-large, status 200)", downloaded, good},
        {"a good download replaces it",
         {CannedResponse::Behaviour::Respond, 200, newer},
         "splash: download succeeded",
         downloaded,
         newer},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE(step.name);
        server.setResponse(kConfigPath, step.response);
        const TracedRun run =
            runTraced(dir, server.url(kConfigPath), std::string(kUntilTheGameScene) + "1 quit\n");
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_TRUE(run.has(step.callback)) << run.process.output;
        EXPECT_TRUE(run.has("splash: configuration parsed from " + step.parsedFrom))
            << run.process.output;
        EXPECT_EQ(run.frameOf("splash: next scene"),
                  run.frameOf("splash: configuration parsed from"));
        EXPECT_EQ(readTextFile(downloaded), step.fileAfter);
        EXPECT_EQ(server.requestsFor(kConfigPath).size(), i + 1);
        for (const auto& entry : std::filesystem::directory_iterator(dir + "/data")) {
            EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos)
                << entry.path();
        }
    }
    EXPECT_EQ(server.requestsFor(kConfigPath)[0].method, "GET");
}

// Headless, a frame waits for the download the launch started before it runs, so the key comes
// in the first frame's input, ahead of that wait: quitting does not wait for the download.
TEST(Startup, TheBackKeyOnTheSplashQuitsWhileTheDownloadRuns)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.setResponse(kConfigPath, {CannedResponse::Behaviour::NeverRespond});
    const std::string dir = makeTempDir("startup_splash_back");
    const TracedRun run = runTraced(dir, server.url(kConfigPath), "1 key Back\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(run.frameOf("splash: back key, quitting"), 1u) << run.process.output;
    EXPECT_FALSE(run.has("splash: download failed"));
    EXPECT_FALSE(run.has("splash: next scene"));
    EXPECT_EQ(run.trace.back().frame, 1u);
}

TEST(Startup, EachTripToTheBackgroundSchedulesBothReminders)
{
    const std::string dir = makeTempDir("startup_reminders");
    const TracedRun run = runTraced(dir, unreachableConfigUrl(),
                                    "40 background\n"
                                    "70 foreground\n"
                                    "100 background\n"
                                    "130 foreground\n"
                                    "150 quit\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(run.trace.back().frame, 150u);

    const auto reminders = jsonLines(dir + "/data/notifications.jsonl");
    ASSERT_EQ(reminders.size(), 4u);
    const int ids[] = {1, 2, 1, 2};
    const int delays[] = {259200, 604800, 259200, 604800};
    for (size_t i = 0; i < reminders.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(reminders[i].IsObject());
        EXPECT_EQ(reminders[i]["id"].GetInt(), ids[i]);
        EXPECT_EQ(reminders[i]["delay_seconds"].GetInt(), delays[i]);
        EXPECT_GT(std::string(reminders[i]["text"].GetString()).size(), 0u);
    }
}

// The saved ranking counters, read from the program's settings file after it ended.
struct RankingDay {
    int preDay, dayGirl, dayJump, totalGirl;
    bool operator==(const RankingDay&) const = default;
};

RankingDay readRankingDay(const std::string& store)
{
    EXPECT_TRUE(engine::SettingsStore::open(store));
    UDManager* saved = UDManager::getInstance();
    const RankingDay day{saved->getRankingPreDay(), saved->getRankingDayGirl(),
                         saved->getRankingDayJump(), saved->getRankingTotalGirl()};
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
    return day;
}

void writeDayCounters(const std::string& store, int girls, int jumps)
{
    EXPECT_TRUE(engine::SettingsStore::open(store));
    UDManager* saved = UDManager::getInstance();
    saved->setRankingDayGirl(girls);
    saved->setRankingDayJump(jumps);
    saved->setRankingTotalGirl(500);
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
}

std::ostream& operator<<(std::ostream& out, const RankingDay& d)
{
    return out << "{" << d.preDay << ", " << d.dayGirl << ", " << d.dayJump << ", " << d.totalGirl
               << "}";
}

TEST(Startup, TheDayCountersResetOnANewDayOfTheMonthOnly)
{
    const std::string dir = makeTempDir("startup_ranking_day");
    const std::string store = dir + "/data/settings.sqlite";
    const struct {
        const char* today;
        const char* script;  // after the game scene is up
        RankingDay after;
    } launches[] = {
        {"2031-03-12", "", {12, 0, 0, 500}},    // the first launch stores the day
        {"2031-04-12", "", {12, 40, 70, 500}},  // the 12th of another month: kept
        {"2031-04-13", "", {13, 0, 0, 500}},    // a new day: reset
        {"2031-04-13", "", {13, 40, 70, 500}},  // the same day again: kept
        // The return from the background checks again; the date is the program's for its whole
        // run, so the check after the trip finds the day the launch stored.
        {"2031-05-13", "1 background\n10 foreground\n", {13, 40, 70, 500}},
        {"2031-05-14", "1 background\n10 foreground\n", {14, 0, 0, 500}},
    };
    for (const auto& launch : launches) {
        SCOPED_TRACE(launch.today);
        writeDayCounters(store, 40, 70);
        PlimboOptions options;
        options.environment = {{"PLIMBO_TODAY", launch.today}};
        const TracedRun run =
            runTraced(dir, unreachableConfigUrl(),
                      std::string(kUntilTheGameScene) + launch.script + "20 quit\n", options);
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_EQ(readRankingDay(store), launch.after);
        if (*launch.script) {
            EXPECT_TRUE(run.has("foreground")) << run.process.output;
        }
    }
}

TEST(Startup, TheBackKeyOnTheGameSceneAsksBeforeQuitting)
{
    // The dialog's buttons in design points: "キャンセル" left, "終了する" right, 244 points up.
    const std::string dir = makeTempDir("startup_game_back");
    const TracedRun run = runTraced(dir, unreachableConfigUrl(),
                                    std::string(kUntilTheGameScene) +
                                        "40 key Back\n"
                                        "50 tap 420 244\n"
                                        "60 key Back\n"
                                        "70 key Back\n"
                                        "80 key Back\n"
                                        "90 tap 716 244\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    // Frames counted from the game scene's first frame.
    const uint64_t start = run.frameOf("game scene: ready") + 1;
    std::vector<std::string> dialog;
    for (const TraceLine& line : run.trace) {
        if (line.text.rfind("end dialog: ", 0) == 0 || line.text == "app finish" ||
            line.text == "background: reminders scheduled") {
            dialog.push_back(std::to_string(line.frame - start) + " " + line.text);
        }
    }
    EXPECT_EQ(dialog, (std::vector<std::string>{
                          "39 end dialog: shown", "49 end dialog: cancel", "59 end dialog: shown",
                          "69 end dialog: cancel", "79 end dialog: shown", "89 end dialog: finish",
                          "89 app finish", "89 background: reminders scheduled"}))
        << run.process.output;
    // Quitting went through the background hook: the reminders are set.
    const auto reminders = jsonLines(dir + "/data/notifications.jsonl");
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(reminders[0]["id"].GetInt(), 1);
    EXPECT_EQ(reminders[1]["id"].GetInt(), 2);
    EXPECT_EQ(run.trace.back().frame, start + 89);
}

TEST(Startup, ScreenshotsOfTheCurtainAndOfTheClosingDialogOverIt)
{
    const std::string dir = makeTempDir("startup_screenshots");
    // Each picture is the frame on which the script quits, counted from the game scene's start.
    const auto shoot = [&](const std::string& name, const std::string& script) {
        writeTextFile(dir + "/script.txt", std::string(kUntilTheGameScene) + script);
        const auto r =
            runPlimbo({"--headless", "--frames", std::to_string(kFrameLimit), "--data-dir",
                       dir + "/data", "--settings", writeSettings(dir, unreachableConfigUrl()),
                       "--screenshot", dir + "/" + name, "--script", dir + "/script.txt"},
                      PlimboOptions{});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return dir + "/" + name;
    };

    // The curtain closed, half-way, and the dialog over the closed curtain.
    const Picture curtain(shoot("curtain.png", "40 event curtain_layer_show_event_key\n70 quit\n"));
    // The close takes 18 frames: the event's own frame and 8 more make half of it.
    const Picture half(
        shoot("curtain_half.png", "40 event curtain_layer_show_event_key\n48 quit\n"));
    const Picture dialog(
        shoot("dialog.png", "40 event curtain_layer_show_event_key\n70 key Back\n80 quit\n"));
    ASSERT_TRUE(curtain.loaded() && half.loaded() && dialog.loaded());

    // Closed, the curtain's pink covers the window from edge to edge.
    for (int x : {2, 300, 568, 900, 1100}) {
        const SDL_Color c = curtain.at(x, 320);
        EXPECT_GT(c.r, 150) << x;
        EXPECT_GT(c.r, c.g + 40) << x;
    }
    // Half-way, its right edge is near the middle: on the right the stage select's lawn still
    // shows where the closed curtain is pink.
    EXPECT_GT(half.at(200, 320).r, 150);
    const SDL_Color open = half.at(900, 140);
    const SDL_Color closed = curtain.at(900, 140);
    EXPECT_GT(
        std::abs(open.r - closed.r) + std::abs(open.g - closed.g) + std::abs(open.b - closed.b),
        120);

    // The dialog: the curtain dimmed around it, the light panel, the two buttons' faces in the
    // game's dialog pictures (sky blue for cancel, pink for quitting).
    const SDL_Color dimmed = dialog.at(100, 320);
    const SDL_Color bright = curtain.at(100, 320);
    EXPECT_LT(dimmed.r, bright.r * 0.7);
    EXPECT_GT(dimmed.r, 20);
    const SDL_Color panel = dialog.at(568, 215);
    EXPECT_GT(panel.r + panel.g + panel.b, 720);
    const SDL_Color cancel = dialog.at(310, 244);
    EXPECT_GT(cancel.b, cancel.r + 100);
    const SDL_Color finish = dialog.at(606, 244);
    EXPECT_GT(finish.r, finish.g + 100);
    EXPECT_GT(finish.r, finish.b + 50);
}

}  // namespace

namespace {

TEST(Startup, AScriptThatDoesNotReadIsRefusedBeforeAnythingStarts)
{
    const std::string dir = makeTempDir("startup_bad_script");
    writeTextFile(dir + "/script.txt", "1 wait-for game scene: ready\n5 press Back\n");
    const auto r = runPlimbo(
        {"--headless", "--trace", "--data-dir", dir + "/data", "--script", dir + "/script.txt"},
        PlimboOptions{});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("line 2: unknown command 'press'"), std::string::npos) << r.output;
    EXPECT_TRUE(traceLines(r.output).empty());
}

}  // namespace
