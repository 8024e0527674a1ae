// The saved state on a disk that refuses, through the real binary run headless: a read-only data
// folder, a store that cannot be read, and a second copy of the game on a store another holds.
// Each time the store file is left exactly as it was, the player is told (stderr and a notice on
// the splash), and the game plays on to its first screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_database.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "plimbo_process_support.hpp"
#include "tests/support/local_http_server.hpp"

namespace {

namespace fs = std::filesystem;

// A saved ranking day no real day of the month has: the trace "ranking day 0 reset to ..." shows
// that the game read the saved state, "ranking day -1 ..." (the default) that it did not.
constexpr int kSavedRankingDay = 0;

// Every entry under a folder with its mode, size and a hash of its bytes, read with the test's
// own rights: two equal snapshots show that nothing was touched.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        const auto mode = entry.symlink_status(ec).permissions();
        std::string state = "mode " + std::to_string(static_cast<int>(mode));
        if (entry.is_regular_file(ec)) {
            fs::permissions(entry.path(), fs::perms::owner_read, fs::perm_options::add, ec);
            const std::string bytes = readTextFile(entry.path().string());
            fs::permissions(entry.path(), mode, ec);
            state += ", " + std::to_string(bytes.size()) + " bytes, hash " +
                     std::to_string(std::hash<std::string>{}(bytes));
        }
        entries[entry.path().filename().string()] = state;
    }
    return entries;
}

// A store holding a saved ranking day, as an earlier run would have left it.
void saveProgress(const std::string& storePath)
{
    engine::ServiceRegistry::resetForTests<engine::SettingsStore>();
    ASSERT_TRUE(engine::SettingsStore::open(storePath));
    UDManager::getInstance()->setRankingPreDay(kSavedRankingDay);
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
}

struct GameRun {
    ProcessResult process;
    std::vector<TraceLine> trace;
    bool has(const std::string& prefix) const { return findTrace(trace, prefix).has_value(); }
};

GameRun runGame(const std::string& dir, bool unprivileged)
{
    const std::string settings = dir + "/settings.json";
    writeTextFile(settings, "{\"config_url\": \"http://127.0.0.1:" +
                                std::to_string(network_test::closedLocalPort()) +
                                "/appinfo.json\"}");
    writeTextFile(dir + "/script.txt", "1 wait-for game scene: ready\n1 quit\n");
    PlimboOptions options;
    options.unprivileged = unprivileged;
    GameRun run;
    run.process =
        runPlimbo({"--headless", "--trace", "--frames", "3000", "--data-dir", dir + "/data",
                   "--settings", settings, "--script", dir + "/script.txt"},
                  options);
    run.trace = traceLines(run.process.output);
    return run;
}

TEST(SavedState, ADiskThatRefusesLeavesTheStoreAloneSaysSoAndPlaysOn)
{
    const struct {
        const char* name;
        // Takes rights away, as the owner of the folder; the game runs as someone they bind.
        std::function<void(const std::string& data, const std::string& store)> refuse;
        const char* said;  // on stderr
        bool readsTheProgress;
    } cases[] = {
        {"a read-only data folder",
         [](const std::string& data, const std::string&) { ::chmod(data.c_str(), 0555); },
         "nothing will be saved", true},
        // The folder is the game's own, so it could move the file aside; it must not.
        {"a store that cannot be read",
         [](const std::string& data, const std::string& store) {
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(data.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
             }
             ::chmod(store.c_str(), 0);
         },
         "cannot be read", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = makeTempDir("saved_state_refused");
        const std::string data = dir + "/data";
        const std::string store = data + "/settings.sqlite";
        fs::create_directories(data);
        ::chmod(dir.c_str(), 0755);
        saveProgress(store);
        ::chmod(store.c_str(), 0644);
        c.refuse(data, store);
        const auto before = snapshot(data);

        const GameRun run = runGame(dir, true);
        EXPECT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_NE(run.process.output.find("[settings] " + store), std::string::npos)
            << run.process.output;
        EXPECT_NE(run.process.output.find(c.said), std::string::npos) << run.process.output;
        EXPECT_TRUE(run.has("splash: notice shown (progress will not be kept)"))
            << run.process.output;
        EXPECT_TRUE(run.has("game scene: ready")) << run.process.output;
        EXPECT_TRUE(run.has(c.readsTheProgress ? "ranking day 0 reset" : "ranking day -1 reset"))
            << run.process.output;
        EXPECT_EQ(snapshot(data), before) << "the data folder was changed";

        fs::permissions(data, fs::perms::owner_all);
        fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST(SavedState, ASecondCopyWaitsForTheStoreThenSaysAnotherHoldsItAndPlaysOn)
{
    const std::string dir = makeTempDir("saved_state_held");
    const std::string data = dir + "/data";
    const std::string store = data + "/settings.sqlite";
    fs::create_directories(data);
    saveProgress(store);
    // The first copy, holding the store as the game does.
    engine::SettingsDatabase first;
    engine::SettingsValues values;
    ASSERT_TRUE(first.open(store, values).persistent);
    const auto before = snapshot(data);

    const GameRun run = runGame(dir, false);
    EXPECT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_NE(run.process.output.find("another process holds the file (waited 2000 ms"),
              std::string::npos)
        << run.process.output;
    EXPECT_TRUE(run.has("splash: notice shown (another copy holds the saved state)"))
        << run.process.output;
    EXPECT_TRUE(run.has("game scene: ready")) << run.process.output;
    EXPECT_TRUE(run.has("ranking day 0 reset")) << "it plays on from what the first saved";
    EXPECT_EQ(snapshot(data), before) << "the second copy wrote into the store";
    first.close();
}

}  // namespace
