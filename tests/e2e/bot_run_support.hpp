#pragma once

#include <string>
#include <vector>

// A run of the bot (plimbo --headless --no-render --autoplay=STRATEGY --stage S-U --seed N) on a
// fresh data folder, and its report: the one JSON line it prints.
struct BotReport {
    std::string line;
    std::string outcome;
    double score = 0.0;
};

BotReport playWithBot(const std::string& stage, const std::string& strategy,
                      const std::vector<std::string>& more = {}, int seed = 1);

// The value of a field of the report's line: a text without its quotes, a number as written;
// "" when the line has no such field.
std::string reportField(const std::string& line, const std::string& name);
