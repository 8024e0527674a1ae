// The bot (plimbo --autoplay) on the real binary, headless and without drawing: its report, its
// repeatability and the options it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/bot_run_support.hpp"
#include "tests/e2e/plimbo_process_support.hpp"

namespace {

// Plays one stage with two raised levels, checks the report field by field, then plays it again to
// check that the result repeats.
TEST(Autoplay, ReportsOneLineWithTheRunsFiguresAndTheLevelsItPlayedWith)
{
    const BotReport report = playWithBot("1-2", "fair", {"--power-levels", "speed=3,jump=2"});
    EXPECT_EQ(reportField(report.line, "stage"), "1-2");
    EXPECT_EQ(reportField(report.line, "strategy"), "fair");
    EXPECT_EQ(report.outcome, "Clear") << report.line;
    // atof and atoi give 0 for text that is not a number, so an unreadable figure fails these
    // checks too.
    EXPECT_GT(std::atof(reportField(report.line, "time_left").c_str()), 0.0);
    EXPECT_GT(std::atoi(reportField(report.line, "girls").c_str()), 0);
    // Powers left out of the option are reported at level 1, and the order is the report's own,
    // not that of the option.
    EXPECT_NE(report.line.find("\"levels\":{\"speed\":3,\"stamina\":1,\"recovery\":1,\"coin\":1,"
                               "\"jump\":2}"),
              std::string::npos)
        << report.line;
    // The frame clock and the seed alone decide the run.
    EXPECT_EQ(playWithBot("1-2", "fair", {"--power-levels", "speed=3,jump=2"}).line, report.line);
}

TEST(Autoplay, RefusesWhatItCannotRead)
{
    const std::string dir = makeTempDir("bot_refusals");
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--autoplay=jumpy"},
         "plimbo: --autoplay=jumpy: no such strategy (fair, dash-only or idle)\n"},
        {{"--power-levels", "fast"},
         "plimbo: --power-levels fast: \"fast\" is not a power-up (speed, stamina, recovery, coin, "
         "jump), nor a level\n"},
    };
    for (const auto& c : cases) {
        // The base options are the same for each case, and the refused one is added at the end.
        std::vector<std::string> arguments = {"--headless",  "--no-render", "--data-dir",
                                              dir + "/data", "--stage",     "1-1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = runPlimbo(arguments);
        // A refused option ends with code 2. The output is compared whole, so any extra line would
        // fail the test.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, c.says);
    }
}

}  // namespace
