/*
 * Runs the bot once in a child process and turns what it prints into a BotReport. playWithBot
 * picks the report line out of the output, and reportField then cuts single values from it by text
 * search, without a JSON parser.
 */
#include "tests/e2e/bot_run_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tests/e2e/plimbo_process_support.hpp"

std::string reportField(const std::string& line, const std::string& name)
{
    // The quotes and colon belong to the key, so a value spelled like the name does not match. In
    // {"stage":"1-1","score":12.5}, "score" gives 12.5, ended by the brace.
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        return {};
    }
    size_t from = at + key.size();
    if (line[from] == '"') {
        ++from;
        return line.substr(from, line.find('"', from) - from);
    }
    return line.substr(from, line.find_first_of(",}", from) - from);
}

BotReport playWithBot(const std::string& stage, const std::string& strategy,
                      const std::vector<std::string>& more, int seed)
{
    const std::string dir =
        makeTempDir("bot_" + stage + "_" + strategy + "_" + std::to_string(seed));
    std::vector<std::string> arguments = {
        "--headless",  "--no-render", "--seed", std::to_string(seed),    "--data-dir",
        dir + "/data", "--stage",     stage,    "--autoplay=" + strategy};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const ProcessResult run = runPlimbo(arguments);
    // EXPECT, not ASSERT, because ASSERT cannot leave a function that returns a value.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    BotReport report;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("{\"stage\":", 0) == 0) {
            EXPECT_TRUE(report.line.empty()) << "a second report: " << line;
            report.line = line;
        }
    }
    report.outcome = reportField(report.line, "outcome");
    // With no report line the field is empty and atof gives 0.
    report.score = std::atof(reportField(report.line, "score").c_str());
    return report;
}
