#include "game/bot/fair_levels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/data/app_info.hpp"
#include "game/data/girl_info.hpp"

namespace {

class FairLevelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests();
        AppInfo* info = AppInfo::getInstance();
        // The prices as the packaged configuration sets them.
        std::ifstream config(std::string(PLIMBO_SOURCE_DIR) + "/assets/jsons/appinfo.json");
        std::stringstream text;
        text << config.rdbuf();
        ASSERT_TRUE(info->parseJson(text.str()));
    }
    void TearDown() override { engine::ServiceRegistry::resetForTests(); }
};

// 100 heart points a level for the first prices: 1-1, 1-2 and 1-3 pay before the shop opens,
// then each clear is spent at once on the cheapest levels, in the power-ups' order on ties.
TEST_F(FairLevelsTest, SpendsEachClearOnTheCheapestLevelsOnceTheShopOpens)
{
    // Nothing before 1-3's clear; 1-3's clear opens the shop with 300 × 1.0 in hand.
    const std::vector<FairLevels::Clear> clears = {
        {100.0, 0.0}, {100.0, 0.0}, {100.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
    const std::vector<FairLevels::Step> steps = FairLevels::chain(clears);
    ASSERT_EQ(steps.size(), clears.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[size_t(i)].levels, (FairLevels::Levels{1, 1, 1, 1, 1})) << i;
    }
    EXPECT_DOUBLE_EQ(steps[2].balance, 200.0);
    // 300: coin (83) and stamina (89), then coin again (0.83 × 112 = 92.96); 35.04 left.
    EXPECT_EQ(steps[3].levels, (FairLevels::Levels{1, 2, 1, 3, 1}));
    EXPECT_NEAR(steps[3].balance, 300.0 - 83.0 - 89.0 - 0.83 * 112.0, 1e-3);
    // The heart bonus of coin level 3 (1.15) pays the next clears; nothing more is bought here.
    EXPECT_EQ(steps[4].levels, steps[3].levels);
}

TEST_F(FairLevelsTest, BuysNothingPastTheTopLevels)
{
    FairLevels::Levels levels{100, 100, 100, 100, 6};
    EXPECT_DOUBLE_EQ(FairLevels::spend(1e12, levels), 1e12);
    EXPECT_EQ(levels, (FairLevels::Levels{100, 100, 100, 100, 6}));
}

// The fairness table (tests/e2e/fair_stages.csv) holds, for each sub-stage, the levels its run
// is played with and the least small-girl score its clear must bring. Those levels must be what
// the earlier clears buy, each paying its least score and its girl's reward.
TEST_F(FairLevelsTest, TheFairnessTableHoldsTheLevelsTheEarlierClearsBuy)
{
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PLIMBO_SOURCE_DIR) + "/assets"});
    ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
    std::ifstream table(std::string(PLIMBO_SOURCE_DIR) + "/tests/e2e/fair_stages.csv");
    ASSERT_TRUE(table);
    struct Row {
        std::string stage;
        FairLevels::Levels levels{};
        double scoreFloor = 0.0;
    };
    std::vector<Row> rows;
    std::vector<FairLevels::Clear> clears;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream in(line);
        Row row;
        in >> row.stage;
        for (int& level : row.levels) {
            in >> level;
        }
        in >> row.scoreFloor;
        ASSERT_FALSE(in.fail()) << line;
        int stageId = 0;
        int subId = 0;
        ASSERT_EQ(std::sscanf(row.stage.c_str(), "%d-%d", &stageId, &subId), 2) << line;
        const GirlInfo* girl = AppInfo::getInstance()->getGirlInfo(stageId, subId);
        ASSERT_NE(girl, nullptr) << row.stage;
        clears.push_back({row.scoreFloor, static_cast<double>(girl->clearMoney)});
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 32u);
    const std::vector<FairLevels::Step> steps = FairLevels::chain(clears);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].levels, steps[i].levels) << rows[i].stage;
    }
}

}  // namespace
