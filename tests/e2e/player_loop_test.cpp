// A new player's first session through the real binary, headless, with keys and taps only: the
// stage select into 1-1, the target card, the start, the tutorial pages, a first go that runs out
// of time, the result counting up and paying, a retry that catches the target girl, the next
// sub-stage, and the way back to the stage select with 1-2 released and glowing. A second launch
// on the next day pays the login bonus; the counters and the saved state show it all.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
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

// Where a player taps, in design points of the 1136 x 640 window (origin bottom-left).
constexpr const char* kSubStage1Button = "340 375";   // 1-1 on the first stage's card
constexpr const char* kResultOkButton = "568 140";    // the result dialog's OK
constexpr const char* kResultNextButton = "540 350";  // next, or retry when next is locked
constexpr const char* kClearTalkTap = "150 560";      // anywhere on the clear's wipe

// An input script written as a player plays: each command some frames after the one before,
// waits for what the screen shows (trace lines), and stretches of running with DASH held in
// bursts and JUMP pressed at a steady beat. This player cannot see: he presses at a rhythm, not
// at the enemies and blocks in front of him, so whether his retry catches the target girl is a
// matter of the stage and of every press before it (runs are exact for a seed and a script).
// When a change to 1-1 makes him miss her, the test names "hud: first clear" as missing; find
// a rhythm of run() that catches her again. That every sub-stage is fair to a player who sees
// is the bot's proof, not this test's.
class PlayerScript {
public:
    PlayerScript& after(int frames, const std::string& command)
    {
        m_frame += frames;
        m_text += std::to_string(m_frame) + " " + command + "\n";
        return *this;
    }
    PlayerScript& waitFor(const std::string& line) { return after(1, "wait-for " + line); }

    // DASH (left Shift) held `dash` frames and let go `rest` frames, so that stamina comes
    // back as the tutorial teaches; JUMP (Up) tapped every `beat` frames; for `frames` frames.
    PlayerScript& run(int frames, int dash = 45, int rest = 60, int beat = 45)
    {
        struct Press {
            int frame;
            std::string command;
        };
        std::vector<Press> presses;
        for (int t = 0; t + dash < frames; t += dash + rest) {
            presses.push_back({t, "key-down LeftShift"});
            presses.push_back({t + dash, "key-up LeftShift"});
        }
        for (int t = 5; t + 6 < frames; t += beat) {
            presses.push_back({t, "key-down Up"});
            presses.push_back({t + 6, "key-up Up"});
        }
        std::stable_sort(presses.begin(), presses.end(),
                         [](const Press& a, const Press& b) { return a.frame < b.frame; });
        for (const Press& p : presses) {
            m_text += std::to_string(m_frame + p.frame) + " " + p.command + "\n";
        }
        m_frame += frames;
        return *this;
    }

    const std::string& text() const { return m_text; }

private:
    int m_frame = 1;
    std::string m_text;
};

std::string firstSessionScript()
{
    PlayerScript s;
    s.waitFor("main layer: ready").after(30, std::string("tap ") + kSubStage1Button);
    // 1-1, first go: the target card, then the five tutorial pages, each answered the way the
    // page asks (JUMP, DASH, then OK on the three message boxes), running between them.
    s.waitFor("hud: target card").after(60, "key Enter");
    s.waitFor("hud: tutorial page 0").after(20, "key Space");
    s.waitFor("hud: tutorial page 1").after(20, "key-down LeftShift").after(60, "key-up LeftShift");
    s.run(60);
    for (int page = 2; page <= 4; ++page) {
        s.waitFor("hud: tutorial page " + std::to_string(page)).after(40, "key Enter");
        if (page < 4) {
            s.run(140);
        }
    }
    // He stops pressing anything and the time runs out; the result counts up, OK pays.
    s.waitFor("hud: time up");
    s.waitFor("result: counted up to").after(30, std::string("tap ") + kResultOkButton);
    s.waitFor("result: paid").after(60, std::string("tap ") + kResultNextButton);
    // The retry: he plays the whole 30 seconds; she is caught, the wipe and the couple's talk
    // come, and a tap (or a key still pressed by then) leads on to the result.
    s.waitFor("hud: target card").after(60, "key Enter");
    s.run(1900);
    s.waitFor("hud: first clear");
    s.waitFor("hud: clear talk, waiting for a tap").after(40, std::string("tap ") + kClearTalkTap);
    s.waitFor("result: counted up to").after(30, "key Enter");
    // Enter on the screen: next, now that 1-2 is released.
    s.waitFor("result: paid").after(60, "key Enter");
    // 1-2: he lets the time run out, takes his points and goes back with Escape.
    s.waitFor("hud: target card").after(60, "key Enter");
    s.waitFor("result: counted up to").after(30, "key Enter");
    s.waitFor("result: paid").after(60, "key Back");
    s.waitFor("main layer: ready").after(30, "quit");
    return s.text();
}

struct Launch {
    ProcessResult process;
    std::vector<TraceLine> trace;

    // The texts after `prefix` of every trace line that starts with it, in order.
    std::vector<std::string> after(const std::string& prefix) const
    {
        std::vector<std::string> texts;
        for (const TraceLine& line : trace) {
            if (line.text.rfind(prefix, 0) == 0) {
                texts.push_back(line.text.substr(prefix.size()));
            }
        }
        return texts;
    }
};

Launch launch(const std::string& dir, const std::string& name, const std::string& today,
              const std::string& script, const std::vector<std::string>& more = {})
{
    const std::string settings = dir + "/settings.json";
    writeTextFile(settings, "{\"config_url\": \"http://127.0.0.1:" +
                                std::to_string(network_test::closedLocalPort()) +
                                "/appinfo.json\"}");
    writeTextFile(dir + "/" + name + ".script", script);
    PlimboOptions options;
    options.environment = {{"PLIMBO_TODAY", today}};
    std::vector<std::string> arguments = {"--headless",
                                          "--no-render",
                                          "--trace",
                                          "--seed",
                                          "1",
                                          "--frames",
                                          "12000",
                                          "--data-dir",
                                          dir + "/data",
                                          "--settings",
                                          settings,
                                          "--script",
                                          dir + "/" + name + ".script"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    Launch run;
    run.process = runPlimbo(arguments, options);
    run.trace = traceLines(run.process.output);
    return run;
}

// What a run log says of each run: its sub-stage, the statuses it went through in order, the
// HUD's buttons it answered, and its result.
struct LoggedRun {
    std::string stage;
    std::vector<std::string> statuses;
    int dashStarts = 0;
    int jumpStarts = 0;
    std::string result;
};

std::vector<LoggedRun> readRuns(const std::string& path)
{
    std::vector<LoggedRun> runs;
    for (const std::string& line : readLines(path)) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (!d.IsObject()) {
            ADD_FAILURE() << line;
            continue;
        }
        if (d.HasMember("run")) {
            runs.push_back({d["stage"].GetString(), {}, 0, 0, ""});
        } else if (runs.empty()) {
            ADD_FAILURE() << "a line before the first run: " << line;
        } else if (d.HasMember("event")) {
            const std::string kind = d["event"].GetString();
            const std::string detail = d["detail"].GetString();
            LoggedRun& run = runs.back();
            if (kind == "result" && run.result.empty()) {
                run.result = detail;
            } else if (kind == "button" && run.result.empty()) {
                run.dashStarts += detail == "dash_start";
                run.jumpStarts += detail == "jump_start";
            }
        } else {
            std::vector<std::string>& statuses = runs.back().statuses;
            const std::string status = d["status"].GetString();
            if (statuses.empty() || statuses.back() != status) {
                statuses.push_back(status);
            }
        }
    }
    return runs;
}

double sumOf(const std::vector<std::string>& amounts)
{
    double sum = 0;
    for (const std::string& amount : amounts) {
        sum += std::stod(amount);
    }
    return sum;
}

template <typename Use>
void withSaved(const std::string& data, Use use)
{
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
    ASSERT_TRUE(engine::SettingsStore::open(data + "/settings.sqlite"));
    use(*UDManager::getInstance());
    engine::ServiceRegistry::resetForTests<engine::SettingsStore, UDManager, QuarnUserDefault>();
}

TEST(PlayerLoop, ANewPlayersFirstSessionAndTheNextDaysLaunch)
{
    const std::string dir = makeTempDir("player_loop");
    const Launch first = launch(dir, "first", "2026-05-10", firstSessionScript(),
                                {"--run-log", dir + "/runs.jsonl"});
    ASSERT_EQ(first.process.exitCode, 0) << first.process.output;
    ASSERT_FALSE(first.process.outlived);
    const std::string output = first.process.output;

    // The screens came in a player's order.
    const std::vector<std::string> expectedScreens = {
        "main layer: ready on stage 1",
        "main layer: start 1-1",
        "hud: target card",
        "hud: tutorial page 0",
        "hud: tutorial page 1",
        "hud: tutorial page 2",
        "hud: tutorial page 3",
        "hud: tutorial page 4",
        "hud: time up",
        "game scene: game result",
        "result: counted up to",
        "result: paid",
        "game scene: run 1-1 again",
        "hud: target card",
        "hud: first clear",
        "hud: clear talk, waiting for a tap",
        "game scene: game result",
        "result: counted up to",
        "result: paid",
        "game scene: run 1-2",
        "hud: target card",
        "game scene: game result",
        "result: counted up to",
        "result: paid",
        "game scene: stage select",
        "main layer: 1-2 glows",
        "main layer: ready on stage 1",
    };
    size_t next = 0;
    for (const TraceLine& line : first.trace) {
        if (next < expectedScreens.size() && line.text.rfind(expectedScreens[next], 0) == 0) {
            ++next;
        }
    }
    ASSERT_EQ(next, expectedScreens.size())
        << "missing \"" << expectedScreens[std::min(next, expectedScreens.size() - 1)]
        << "\" after the lines before it:\n"
        << output;
    EXPECT_TRUE(first.after("main layer: login bonus").empty()) << "the first visit pays none";

    // Each result counted up to what OK then paid; the stage select's counter shows the sum.
    const std::vector<std::string> counted = first.after("result: counted up to ");
    const std::vector<std::string> paid = first.after("result: paid ");
    ASSERT_EQ(paid.size(), 3u) << output;
    EXPECT_EQ(counted, paid);
    EXPECT_GT(std::stod(paid[0]), 0) << "the first go's small girls";
    EXPECT_GT(std::stod(paid[1]), std::stod(paid[0])) << "a clear adds the target's reward";
    const double earned = sumOf(paid);
    const std::vector<std::string> counters = first.after("main layer: counters ");
    ASSERT_EQ(counters.size(), 2u) << output;
    EXPECT_EQ(counters.front(), "0 hearts, 0 gems");
    EXPECT_EQ(counters.back(), std::to_string(int(earned)) + " hearts, 0 gems");

    // The runs as the run layer saw them: three, the first with its tutorial pauses, each
    // through the card, the start and the running, DASH and JUMP pressed by keys.
    const std::vector<LoggedRun> runs = readRuns(dir + "/runs.jsonl");
    ASSERT_EQ(runs.size(), 3u);
    const struct {
        const char* stage;
        std::vector<std::string> results;
        bool played;
    } expectedRuns[] = {
        {"1-1", {"TimeUp"}, true},
        {"1-1", {"Clear"}, true},
        {"1-2", {"TimeUp", "GirlsLost"}, false},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        const LoggedRun& run = runs[i];
        SCOPED_TRACE("run " + std::to_string(i + 1));
        EXPECT_EQ(run.stage, expectedRuns[i].stage);
        ASSERT_GE(run.statuses.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(run.statuses.begin(), run.statuses.begin() + 3),
                  (std::vector<std::string>{"Targeting", "Starting", "Running"}));
        EXPECT_NE(
            std::find(expectedRuns[i].results.begin(), expectedRuns[i].results.end(), run.result),
            expectedRuns[i].results.end())
            << run.result;
        if (expectedRuns[i].played) {
            EXPECT_GT(run.dashStarts, 0);
            EXPECT_GT(run.jumpStarts, 0);
        }
    }
    EXPECT_EQ(std::count(runs[0].statuses.begin(), runs[0].statuses.end(), "Pause"), 5)
        << "one pause per tutorial page";
    EXPECT_EQ(std::count(runs[1].statuses.begin(), runs[1].statuses.end(), "Pause"), 0)
        << "the tutorial plays once";

    withSaved(dir + "/data", [&](UDManager& saved) {
        EXPECT_DOUBLE_EQ(saved.getUserMoney(), earned);
        EXPECT_TRUE(saved.getClearStageFlag(1, 1));
        EXPECT_FALSE(saved.getClearStageFlag(1, 2));
        EXPECT_TRUE(saved.getReleaseStageFlag(1, 2));
        EXPECT_FALSE(saved.getReleaseStageFlag(1, 3));
        EXPECT_EQ(saved.getStagePlayCount(1, 1), 2);
        EXPECT_EQ(saved.getStagePlayCount(1, 2), 1);
        EXPECT_EQ(saved.getLastPlayStageId(), 1);
        EXPECT_EQ(saved.getLastPlayStageSubId(), 2);
        for (int step = 0; step < 5; ++step) {
            EXPECT_TRUE(saved.getTutorialFlag(step)) << step;
        }
    });

    // The next day: the bonus dialog over the old balance, Enter takes it, and the counter
    // shows the new one, which is what the saved state holds.
    const Launch second = launch(dir, "second", "2026-05-11",
                                 "1 wait-for main layer: ready\n60 key Enter\n90 quit\n");
    ASSERT_EQ(second.process.exitCode, 0) << second.process.output;
    EXPECT_EQ(second.after("main layer: ").front(), "1-2 glows");
    const std::vector<std::string> bonus = second.after("main layer: login bonus ");
    ASSERT_EQ(bonus.size(), 1u) << second.process.output;
    const double total = earned + std::stod(bonus[0]);
    EXPECT_EQ(second.after("main layer: counters "),
              (std::vector<std::string>{std::to_string(int(earned)) + " hearts, 0 gems",
                                        std::to_string(int(total)) + " hearts, 0 gems"}));
    withSaved(dir + "/data", [&](UDManager& saved) {
        EXPECT_DOUBLE_EQ(saved.getUserMoney(), total);
        EXPECT_TRUE(saved.getReleaseStageFlag(1, 2));
        EXPECT_FALSE(saved.getReleaseStageFlag(1, 3));
    });
}

}  // namespace
