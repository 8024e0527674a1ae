// Runs started from the command line: `plimbo --stage S-U` straight into a run, its run log, and
// the input recording that plays a session back.
#include <gtest/gtest.h>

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
