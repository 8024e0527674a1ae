// The fairness of every sub-stage, played by the bot (plimbo --autoplay) on the real binary,
// headless and without drawing. Each sub-stage, played with the power-up levels the
// fairness table gives it (what the clears before it buy, game/bot/fair_levels.hpp), must be
// cleared by the bot, and not by holding DASH alone nor by doing nothing. A chase is chaotic (a
// change of a point somewhere moves every later moment), so a sub-stage is clearable when the
// bot clears it with one of the seeds 1, 2 and 3, tried in turn; DASH alone and doing nothing
// are played with seed 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/bot_run_support.hpp"

namespace {

// One sub-stage of tests/e2e/fair_stages.csv.
struct FairStage {
    std::string stage;   // "S-U"
    std::string levels;  // --power-levels speed=N,stamina=N,...
    double scoreFloor = 0.0;
};

// gtest names each case by it.
void PrintTo(const FairStage& s, std::ostream* out)
{
    *out << s.stage << " " << s.levels;
}

std::vector<FairStage> readFairStages()
{
    std::vector<FairStage> stages;
    std::ifstream table(std::string(PLIMBO_SOURCE_DIR) + "/tests/e2e/fair_stages.csv");
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream in(line);
        FairStage s;
        int speed = 0, stamina = 0, recovery = 0, coin = 0, jump = 0;
        in >> s.stage >> speed >> stamina >> recovery >> coin >> jump >> s.scoreFloor;
        s.levels = "speed=" + std::to_string(speed) + ",stamina=" + std::to_string(stamina) +
                   ",recovery=" + std::to_string(recovery) + ",coin=" + std::to_string(coin) +
                   ",jump=" + std::to_string(jump);
        stages.push_back(s);
    }
    return stages;
}

constexpr int kSeedsTried = 3;

class BotFairness : public ::testing::TestWithParam<FairStage> {};

TEST_P(BotFairness, ClearedByTheBotButNotByDashAloneNorByStandingBy)
{
    const FairStage& s = GetParam();
    std::string tried;
    bool cleared = false;
    for (int seed = 1; seed <= kSeedsTried && !cleared; ++seed) {
        const BotReport fair = playWithBot(s.stage, "fair", {"--power-levels", s.levels}, seed);
        // A clear must bring what the later sub-stages' levels were bought with.
        cleared = fair.outcome == "Clear" && fair.score >= s.scoreFloor;
        tried += "\n" + fair.line;
    }
    EXPECT_TRUE(cleared) << "the bot did not clear it with the score floor " << s.scoreFloor
                         << tried;
    for (const char* strategy : {"dash-only", "idle"}) {
        const BotReport other = playWithBot(s.stage, strategy, {"--power-levels", s.levels});
        EXPECT_TRUE(other.outcome == "TimeUp" || other.outcome == "GirlsLost") << other.line;
    }
}

INSTANTIATE_TEST_SUITE_P(EverySubStage, BotFairness, ::testing::ValuesIn(readFairStages()),
                         [](const ::testing::TestParamInfo<FairStage>& info) {
                             std::string name = info.param.stage;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return "stage_" + name;
                         });

}  // namespace
