// Runs started from the command line: `plimbo --stage S-U` straight into a run, its run log, and
// the input recording that plays a session back.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "plimbo_process_support.hpp"
#include "tests/support/local_http_server.hpp"

namespace {

// Settings whose configuration download is refused at once, so the packaged copy is used.
std::string writeOfflineSettings(const std::string& dir)
{
    const std::string path = dir + "/settings.json";
    writeTextFile(path, "{\"config_url\": \"http://127.0.0.1:" +
                            std::to_string(network_test::closedLocalPort()) + "/appinfo.json\"}");
    return path;
}

// The saved state a run left in `data`, read as the game reads it.
template <typename Read>
auto readSaved(const std::string& data, Read read)
{
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
    EXPECT_TRUE(engine::SettingsStore::open(data + "/settings.sqlite"));
    const auto value = read(*UDManager::getInstance());
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
    return value;
}

size_t lineCount(const std::string& text)
{
    size_t n = 0;
    for (const char c : text) {
        n += c == '\n';
    }
    return n;
}

TEST(StageRun, AnUnknownSubStageIsRefusedWithOneLine)
{
    const struct {
        const char* stage;
        const char* says;
    } cases[] = {
        {"9-9", "plimbo: --stage 9-9: no such stage (stages 1 to 6)\n"},
        {"1-5", "plimbo: --stage 1-5: no such sub-stage (stage 1 has sub-stages 1 to 4)\n"},
        {"1_2", "plimbo: --stage 1_2: not a sub-stage; write STAGE-SUB, for example 1-2\n"},
        {"", "plimbo: invalid value for --stage:  (see plimbo --help)\n"},
    };
    const std::string dir = makeTempDir("stage_run_refused");
    for (const auto& c : cases) {
        const auto r = runPlimbo(
            {"--headless", "--frames", "5", "--data-dir", dir + "/data", "--stage", c.stage});
        EXPECT_EQ(r.exitCode, 2) << c.stage;
        EXPECT_EQ(r.output, c.says);
        EXPECT_EQ(lineCount(r.output), 1u);
    }
    const auto help = runPlimbo({"--help"});
    for (const char* option : {"--stage S-U", "--run-log FILE", "--record FILE"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << help.output;
    }
}

// No menu comes: the game scene builds the run of the sub-stage at once, saves it as the last
// played one, and the run log names it.
TEST(StageRun, TheGameSceneStartsStraightIntoTheRun)
{
    const std::string dir = makeTempDir("stage_run_start");
    const auto r = runPlimbo({"--headless", "--trace", "--frames", "30", "--data-dir",
                              dir + "/data", "--settings", writeOfflineSettings(dir), "--stage",
                              "2-3", "--run-log", dir + "/run.jsonl"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto trace = traceLines(r.output);
    EXPECT_TRUE(findTrace(trace, "game scene: run 2-3")) << r.output;
    EXPECT_FALSE(findTrace(trace, "game scene: stage select")) << r.output;
    const std::vector<std::string> log = readLines(dir + "/run.jsonl");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], R"({"run":1,"stage":"2-3","map":"stage_2_3.tmx"})");
    EXPECT_EQ(readSaved(dir + "/data",
                        [](UDManager& saved) {
                            return std::to_string(saved.getLastPlayStageId()) + "-" +
                                   std::to_string(saved.getLastPlayStageSubId());
                        }),
              "2-3");
}

}  // namespace

namespace {

struct Session {
    ProcessResult process;
    std::vector<std::string> trace;  // without the waits' own lines, which a recording drops
    std::string runLog;
};

Session runSession(const std::string& dir, const std::string& script,
                   const std::vector<std::string>& more)
{
    std::vector<std::string> arguments = {
        "--headless", "--trace",     "--frames",   "900",
        "--seed",     "7",           "--stage",    "1-2",
        "--data-dir", dir + "/data", "--settings", writeOfflineSettings(dir),
        "--script",   script,        "--run-log",  dir + "/run.jsonl"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    Session session;
    session.process = runPlimbo(arguments);
    for (const TraceLine& line : traceLines(session.process.output)) {
        if (line.text.find("script: wait-for ") != 0) {
            session.trace.push_back(std::to_string(line.frame) + ": " + line.text);
        }
    }
    session.runLog = readTextFile(dir + "/run.jsonl");
    return session;
}

// What --record writes of a scripted session plays back as the same session: the same commands
// on the same frames, the same trace and the same run log.
TEST(StageRun, ARecordedSessionPlaysBackTheSame)
{
    const std::string recordedDir = makeTempDir("stage_run_recorded");
    writeTextFile(recordedDir + "/script.txt",
                  "1 wait-for game scene: ready\n"
                  "20 event game_run_layer_dash_start\n"
                  "25 key-down Space\n"
                  "31 key-up Space\n"
                  "40 event game_run_layer_jump_start\n"
                  "41 tap 568.25 320.75\n"
                  "50 event game_run_layer_dash_end\n"
                  "60 touch-down 10 20 3\n"
                  "61 touch-up 10 20 3\n"
                  "70 background\n"
                  "75 foreground\n"
                  "120 quit\n");
    const Session recorded = runSession(recordedDir, recordedDir + "/script.txt",
                                        {"--record", recordedDir + "/recorded.txt"});
    ASSERT_EQ(recorded.process.exitCode, 0) << recorded.process.output;
    const std::vector<std::string> script = readLines(recordedDir + "/recorded.txt");
    ASSERT_GE(script.size(), 12u);
    EXPECT_EQ(script.back().substr(script.back().find(' ')), " quit");

    const std::string playedDir = makeTempDir("stage_run_played");
    const Session played = runSession(playedDir, recordedDir + "/recorded.txt", {});
    ASSERT_EQ(played.process.exitCode, 0) << played.process.output;
    EXPECT_EQ(played.trace, recorded.trace);
    EXPECT_FALSE(recorded.runLog.empty());
    EXPECT_EQ(played.runLog, recorded.runLog);
}

}  // namespace

namespace {

// A run of 1-2 played by a script that holds DASH for stretches and presses JUMP often, through
// the run layer's own button events; `firstJump` moves the presses.
std::string dashAndJumpScript(int firstJump = 140)
{
    // Enter closes the target girl's card (its OK takes presses from 0.5 s on), which starts the
    // run.
    std::string script = "1 wait-for game scene: run 1-2\n40 key Enter\n";
    const struct {
        int frame;
        const char* button;
    } dashes[] = {{130, "dash_start"},
                  {700, "dash_end"},
                  {820, "dash_start"},
                  {1400, "dash_end"},
                  {1500, "dash_start"}};
    for (const auto& d : dashes) {
        script += std::to_string(d.frame) + " event game_run_layer_" + d.button + "\n";
    }
    for (int frame = firstJump; frame <= 2100; frame += 45) {
        script += std::to_string(frame) + " event game_run_layer_jump_start\n";
    }
    return script + "2300 quit\n";
}

struct PlayedRun {
    ProcessResult process;
    std::string dir;
    std::vector<std::string> lines;  // the run log
};

PlayedRun playRun(const std::string& name, const std::string& script, uint32_t seed)
{
    PlayedRun run;
    run.dir = makeTempDir(name);
    writeTextFile(run.dir + "/script.txt", script);
    PlimboOptions options;
    options.environment = {{"PLIMBO_TODAY", "2024-06-09"}};
    run.process = runPlimbo(
        {"--headless", "--no-render", "--frames", "2400", "--seed", std::to_string(seed), "--stage",
         "1-2", "--data-dir", run.dir + "/data", "--settings", writeOfflineSettings(run.dir),
         "--script", run.dir + "/script.txt", "--run-log", run.dir + "/run.jsonl"},
        options);
    run.lines = readLines(run.dir + "/run.jsonl");
    return run;
}

// FNV-1a, 64 bits, over the log's lines.
uint64_t hashLines(const std::vector<std::string>& lines)
{
    uint64_t hash = 14695981039346656037ull;
    for (const std::string& line : lines) {
        for (const char c : line + "\n") {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
    }
    return hash;
}

}  // namespace

namespace {

// What a test reads of a run log.
struct RunLogSummary {
    int runs = 0;
    int frames = 0;
    int runningFrames = 0;
    int dashingFrames = 0;
    int playerGirls = 0;     // small girls the player collected before the result
    int jumpPresses = 0;     // JUMP presses the run answered before the result
    int groundContacts = 0;  // the player's contacts with ground
    bool landed = false;     // a frame in the air, then a later one running on the ground
    int lastSmallGirls = 0;
    std::vector<std::string> results;  // the result events' statuses
    std::string lastStatus;
};

RunLogSummary summarise(const std::vector<std::string>& lines)
{
    RunLogSummary s;
    bool inTheAir = false;
    for (const std::string& line : lines) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        EXPECT_TRUE(d.IsObject()) << line;
        if (!d.IsObject()) {
            continue;
        }
        if (d.HasMember("run")) {
            ++s.runs;
        } else if (d.HasMember("event")) {
            const std::string kind = d["event"].GetString();
            const std::string detail = d["detail"].GetString();
            const bool player = std::string(d["runner"].GetString()) == "player";
            const bool beforeResult = s.results.empty();
            if (kind == "result") {
                s.results.push_back(detail);
            } else if (kind == "girl" && player && beforeResult) {
                ++s.playerGirls;
            } else if (kind == "button" && detail == "jump_start" && beforeResult) {
                ++s.jumpPresses;
            } else if (kind == "contact" && player && (d["category"].GetInt() & 2) != 0) {
                ++s.groundContacts;
            }
        } else {
            ++s.frames;
            s.lastStatus = d["status"].GetString();
            s.runningFrames += s.lastStatus == "Running";
            s.lastSmallGirls = d["small_girls"].GetInt();
            if (d["player"].IsObject()) {
                const auto& p = d["player"];
                s.dashingFrames += p["dash"].GetBool();
                const std::string status = p["status"].GetString();
                if (status == "Jump") {
                    inTheAir = true;
                } else if (inTheAir && status == "Run" && s.lastStatus == "Running") {
                    s.landed = true;
                }
            }
        }
    }
    return s;
}

// The player dashes and jumps through 1-2: he collects small girls, lands on ground after his
// jumps, and the run ends once in Clear, TimeUp or GirlsLost with the records a run's end
// writes, read back from the data folder.
TEST(StageRun, APlayedRunCollectsGirlsLandsAndEndsWithItsRecords)
{
    const PlayedRun run = playRun("stage_run_played_1_2", dashAndJumpScript(), 11);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    const RunLogSummary s = summarise(run.lines);
    EXPECT_EQ(s.runs, 1);
    EXPECT_GT(s.runningFrames, 60 * 10);
    EXPECT_GT(s.dashingFrames, 0);
    EXPECT_GT(s.playerGirls, 0);
    EXPECT_GT(s.lastSmallGirls, 0);
    EXPECT_GT(s.groundContacts, 0);
    EXPECT_TRUE(s.landed);
    ASSERT_EQ(s.results.size(), 1u);
    const std::string result = s.results[0];
    EXPECT_TRUE(result == "Clear" || result == "TimeUp" || result == "GirlsLost") << result;
    EXPECT_EQ(s.lastStatus, result);
    EXPECT_GT(s.jumpPresses, 0);

    struct Saved {
        int plays, stagePlays, adMovies, rankingDay, dayGirls, totalGirls, dayJumps, totalJumps;
        bool nextReleased;
    };
    const Saved saved = readSaved(run.dir + "/data", [](UDManager& ud) {
        return Saved{
            ud.getPlayCount(),      ud.getStagePlayCount(1, 2), ud.getAdMovieShowCount(),
            ud.getRankingPreDay(),  ud.getRankingDayGirl(),     ud.getRankingTotalGirl(),
            ud.getRankingDayJump(), ud.getRankingTotalJump(),   ud.getReleaseStageFlag(1, 3)};
    });
    EXPECT_EQ(saved.plays, 1);
    EXPECT_EQ(saved.stagePlays, 1);
    EXPECT_EQ(saved.adMovies, 1);
    EXPECT_EQ(saved.rankingDay, 9);
    EXPECT_EQ(saved.dayGirls, s.playerGirls);
    EXPECT_EQ(saved.totalGirls, s.playerGirls);
    EXPECT_EQ(saved.dayJumps, s.jumpPresses);
    EXPECT_EQ(saved.totalJumps, s.jumpPresses);
    EXPECT_EQ(saved.nextReleased, result == "Clear");
}

// The same seed and script give the same run log byte for byte; another seed or another script
// give another run.
TEST(StageRun, TheSameSeedAndScriptGiveTheSameRunLog)
{
    const PlayedRun first = playRun("stage_run_same_a", dashAndJumpScript(), 11);
    const PlayedRun second = playRun("stage_run_same_b", dashAndJumpScript(), 11);
    ASSERT_EQ(first.process.exitCode, 0) << first.process.output;
    ASSERT_EQ(second.process.exitCode, 0) << second.process.output;
    ASSERT_GT(first.lines.size(), 1000u);
    EXPECT_EQ(hashLines(first.lines), hashLines(second.lines));
    EXPECT_EQ(first.lines, second.lines);

    const PlayedRun otherSeed = playRun("stage_run_other_seed", dashAndJumpScript(), 12);
    const PlayedRun otherScript = playRun("stage_run_other_script", dashAndJumpScript(163), 11);
    EXPECT_NE(hashLines(otherSeed.lines), hashLines(first.lines));
    EXPECT_NE(hashLines(otherScript.lines), hashLines(first.lines));
}

}  // namespace
