/*
 * Checks the tables that AppInfo holds before any JSON or girls table is parsed: stages with their
 * weights and clear lines, girl scores, level curves, gem prices, collection titles and message
 * texts. Some tests compare chosen entries with literal values, others walk a whole table and
 * check a rule, such as weights adding up to 100. The tests only read, so they can run in any
 * order. A deliberate change to a table needs the matching change here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data_test_support.hpp"
#include "game/data/app_common.hpp"
#include "game/data/app_info.hpp"

namespace {

using data_test::FreshState;

class BuiltInTables : public FreshState {};

TEST_F(BuiltInTables, StagesHaveTheirCharactersTitlesAndSubStageCounts)
{
    // Characters change every two stages, and the rival id of each stage equals its character id.
    // The sub-stage counts are 4 for stages 1 and 2 and 6 from stage 3 on.
    const struct {
        int id, charaId;
        const char* name;
        int subStages;
        int rivalId;
    } cases[] = {
        {1, 1, "時代は壁ドンより頭ぽんぽん", 4, 1}, {2, 1, "スケバンデカは初代の由貴派", 4, 1},
        {3, 2, "バスケ通りって浸透してる？", 6, 2}, {4, 2, "原宿駅前留学NOBA", 6, 2},
        {5, 3, "眠らない街・・・歌舞伎町", 6, 3},   {6, 3, "2丁目での真実", 6, 3},
    };
    auto* info = AppInfo::getInstance();
    // Fatal on purpose: an unknown id reads as stage 1, so with a stage missing the checks below
    // would compare against the wrong record.
    ASSERT_EQ(info->getStageCount(), 6);
    for (const auto& c : cases) {
        const StageInfo& stage = info->getStageInfo(c.id);
        EXPECT_EQ(stage.id, c.id);
        EXPECT_EQ(stage.charaId, c.charaId) << c.id;
        EXPECT_EQ(stage.name, c.name) << c.id;
        EXPECT_FLOAT_EQ(stage.scoreRate, 1.0f) << c.id;
        EXPECT_EQ(info->getSubStageCount(c.id), c.subStages) << c.id;
        // Ties the count reported by the query to the real length of the list.
        ASSERT_EQ(static_cast<int>(stage.subStages.size()), c.subStages);
        for (size_t i = 0; i < stage.subStages.size(); ++i) {
            const SubStageInfo& sub = stage.subStages[i];
            // Sub-stage ids start at 1 and follow the list order without gaps, so entry i is
            // sub-stage i + 1.
            EXPECT_EQ(sub.id, static_cast<int>(i) + 1) << c.id;
            // The one rival has the full weight of 100, so each stage meets the same rival
            // whatever is drawn.
            EXPECT_EQ(sub.rivalWeights, (std::map<int, int>{{c.rivalId, 100}})) << c.id;
        }
    }
}

TEST_F(BuiltInTables, FirstStageWeightsAreAsWritten)
{
    // The order inside a row does not matter, since the map sorts by girl id: 1-3 is stored as 1,
    // 3, 4, which is also the order in which the weighted choice walks it.
    const struct {
        int sub;
        std::map<int, int> weights;
    } cases[] = {
        {1, {{3, 100}}},
        {2, {{1, 70}, {3, 30}}},
        {3, {{4, 55}, {1, 30}, {3, 15}}},
        {4, {{2, 45}, {4, 30}, {1, 15}, {3, 10}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppInfo::getInstance()->getSubStageInfo(1, c.sub).smallGirlWeights, c.weights)
            << "1-" << c.sub;
    }
}

// Each sub-stage from 2-1 on brings one new girl at weight 40 and moves the four before her
// down one step (40, 30, 15, 10, 5); the first of them follows on from 1-4's order.
TEST_F(BuiltInTables, LaterSubStagesShiftTheirGirlsDownOneStep)
{
    // The newcomer of every sub-stage from 2-1 to 6-6, in play order.
    const std::vector<int> newcomers = {5,  7,  9,  10, 13, 16, 18, 17, 11, 14, 19, 22, 20, 23,
                                        12, 25, 21, 24, 8,  6,  26, 31, 32, 34, 35, 37, 38, 33};
    // Starts with four girls; the first newcomer makes it five, and from then on the last one
    // drops out at each step.
    std::vector<int> order = {2, 4, 1, 3};  // 1-4, highest weight first
    const int weights[] = {40, 30, 15, 10, 5};
    // Runs on across the stages and is not reset, as the newcomers form one sequence.
    size_t n = 0;
    auto* info = AppInfo::getInstance();
    for (int stage = 2; stage <= 6; ++stage) {
        for (int sub = 1; sub <= info->getSubStageCount(stage); ++sub, ++n) {
            // Stops before reading past the list if a stage has gained a sub-stage.
            ASSERT_LT(n, newcomers.size());
            // For 2-1 the order becomes 5, 2, 4, 1, 3 with weights 40, 30, 15, 10, 5. For 2-2 girl
            // 7 goes in front, girl 5 moves down to 30, and girl 3 is cut off.
            order.insert(order.begin(), newcomers[n]);
            order.resize(5);
            std::map<int, int> expected;
            for (int i = 0; i < 5; ++i) {
                expected[order[static_cast<size_t>(i)]] = weights[i];
            }
            EXPECT_EQ(info->getSubStageInfo(stage, sub).smallGirlWeights, expected)
                << stage << "-" << sub;
        }
    }
    // All 28 newcomers must be used, 4 for stage 2 and 6 for each of stages 3 to 6; a missing
    // sub-stage would leave some over.
    EXPECT_EQ(n, newcomers.size());
}

TEST_F(BuiltInTables, EveryWeightedGirlHasAScoreAndWeightsAddUpTo100)
{
    auto* info = AppInfo::getInstance();
    int subStages = 0;
    for (const auto& stage : info->getStages()) {
        for (const auto& sub : stage.subStages) {
            ++subStages;
            int sum = 0;
            // The weighted choice draws out of 100, so a sum below that would leave draws that
            // match no girl. A girl without a score entry could be drawn but would have no listed
            // value.
            for (const auto& [girl, weight] : sub.smallGirlWeights) {
                sum += weight;
                EXPECT_EQ(info->getSmallGirlScores().count(girl), 1u)
                    << stage.id << "-" << sub.id << " girl " << girl;
            }
            EXPECT_EQ(sum, 100) << stage.id << "-" << sub.id;
        }
    }
    // 4 + 4 + 4 * 6. The count also keeps the test from passing on an empty table, where the loops
    // would check nothing.
    EXPECT_EQ(subStages, 32);
}

TEST_F(BuiltInTables, SmallGirlScores)
{
    const struct {
        int id, score;
    } cases[] = {
        {1, 3},     {2, 30},   {3, 1},    {5, 250},   {6, 3100},  {8, 2450}, {15, 110},
        {26, 3100}, {27, 110}, {30, 110}, {31, 3819}, {33, 4930}, {36, 110}, {38, 4790},
        {39, 110},  {40, 110}, {41, 100}, {42, 110},  {48, 110},
    };
    auto* info = AppInfo::getInstance();
    // The keys of a map are distinct integers, so 48 entries running from 1 to 48 leave no gap
    // between the ids.
    EXPECT_EQ(info->getSmallGirlScores().size(), 48u);
    EXPECT_EQ(info->getSmallGirlScores().begin()->first, 1);
    EXPECT_EQ(info->getSmallGirlScores().rbegin()->first, 48);
    for (const auto& c : cases) {
        EXPECT_EQ(info->getSmallGirlScore(c.id), c.score) << c.id;
    }
}

TEST_F(BuiltInTables, LevelTablesFollowTheirRuns)
{
    auto* info = AppInfo::getInstance();
    // The rows sit at both sides of the levels where the step changes. Max stamina rises by 0.2 up
    // to level 6 and by 0.1 after it, so level 100 is 3.0 + 94 * 0.1 = 12.4. Not every table is
    // monotonic: recovery goes from 0.0168 at level 47 to 0.016 at 48, and the heart bonus from
    // 1.25 at level 5 to 1.24 at 6. Regenerating a table from one formula would lose these values.
    const struct {
        const char* table;
        const std::vector<float>& values;
        int level;
        float expected;
    } cases[] = {
        {"max stamina", info->getMaxStaminaTable(), 1, 2.0f},
        {"max stamina", info->getMaxStaminaTable(), 2, 2.2f},
        {"max stamina", info->getMaxStaminaTable(), 6, 3.0f},
        {"max stamina", info->getMaxStaminaTable(), 7, 3.1f},
        {"max stamina", info->getMaxStaminaTable(), 100, 12.4f},
        {"recovery", info->getStaminaRecoveryTable(), 1, 0.007f},
        {"recovery", info->getStaminaRecoveryTable(), 4, 0.008f},
        {"recovery", info->getStaminaRecoveryTable(), 8, 0.009f},
        {"recovery", info->getStaminaRecoveryTable(), 9, 0.0092f},
        {"recovery", info->getStaminaRecoveryTable(), 47, 0.0168f},
        {"recovery", info->getStaminaRecoveryTable(), 48, 0.016f},
        {"recovery", info->getStaminaRecoveryTable(), 51, 0.0176f},
        {"recovery", info->getStaminaRecoveryTable(), 53, 0.017f},
        {"recovery", info->getStaminaRecoveryTable(), 60, 0.0184f},
        {"recovery", info->getStaminaRecoveryTable(), 61, 0.0196f},
        {"recovery", info->getStaminaRecoveryTable(), 100, 0.0274f},
        {"acceleration", info->getAccelerationTable(), 1, 0.0044f},
        {"acceleration", info->getAccelerationTable(), 5, 0.006f},
        {"acceleration", info->getAccelerationTable(), 6, 0.0062f},
        {"acceleration", info->getAccelerationTable(), 100, 0.025f},
        {"deceleration", info->getDecelerationTable(), 1, 0.035f},
        {"deceleration", info->getDecelerationTable(), 10, 0.0305f},
        {"deceleration", info->getDecelerationTable(), 11, 0.0304f},
        {"deceleration", info->getDecelerationTable(), 100, 0.0215f},
        {"max speed", info->getMaxSpeedRateTable(), 1, 1.99f},
        {"max speed", info->getMaxSpeedRateTable(), 2, 2.2f},
        {"max speed", info->getMaxSpeedRateTable(), 5, 2.5f},
        {"max speed", info->getMaxSpeedRateTable(), 15, 3.0f},
        {"max speed", info->getMaxSpeedRateTable(), 16, 3.04f},
        {"max speed", info->getMaxSpeedRateTable(), 40, 4.0f},
        {"max speed", info->getMaxSpeedRateTable(), 41, 4.03f},
        {"max speed", info->getMaxSpeedRateTable(), 100, 5.8f},
        {"heart bonus", info->getHeartBonusRateTable(), 1, 1.0f},
        {"heart bonus", info->getHeartBonusRateTable(), 5, 1.25f},
        {"heart bonus", info->getHeartBonusRateTable(), 6, 1.24f},
        {"heart bonus", info->getHeartBonusRateTable(), 7, 1.28f},
        {"heart bonus", info->getHeartBonusRateTable(), 10, 1.4f},
        {"heart bonus", info->getHeartBonusRateTable(), 11, 1.43f},
        {"heart bonus", info->getHeartBonusRateTable(), 63, 2.99f},
        {"heart bonus", info->getHeartBonusRateTable(), 64, 3.0f},
        {"heart bonus", info->getHeartBonusRateTable(), 65, 3.01f},
        {"heart bonus", info->getHeartBonusRateTable(), 100, 3.36f},
    };
    for (const auto& c : cases) {
        // Has to be fatal, as the next check indexes entry level - 1 without a bounds check.
        ASSERT_EQ(c.values.size(), 100u) << c.table;
        // Exactly the float of the decimal value, not a sum of steps that drifted.
        EXPECT_EQ(c.values[static_cast<size_t>(c.level) - 1], c.expected)
            << c.table << " level " << c.level;
    }
}

TEST_F(BuiltInTables, GemPricesChangeAtTheirLevelBoundaries)
{
    // Apart from the ends of the table, the rows pair the last level of one price with the first
    // level of the next: level 5 costs 3 and level 6 costs 5.
    const struct {
        int level, price;
    } cases[] = {
        {1, 3},   {5, 3},   {6, 5},   {10, 5},  {11, 8},  {15, 8},   {16, 10},
        {30, 10}, {31, 15}, {40, 15}, {41, 20}, {50, 20}, {51, 25},  {70, 25},
        {71, 30}, {80, 30}, {81, 35}, {90, 35}, {91, 40}, {100, 40},
    };
    const auto& diamonds = AppInfo::getInstance()->getLevelupDiamonds();
    ASSERT_EQ(diamonds.size(), 100u);
    for (const auto& c : cases) {
        EXPECT_EQ(diamonds[static_cast<size_t>(c.level) - 1], c.price) << c.level;
    }
    // Jumps have a gem list of their own, one entry per level, before any factor is applied; the
    // third entry, 60, is the one the jump price at level 3 starts from.
    EXPECT_EQ(AppInfo::getInstance()->getLevelupJumpDiamonds(),
              (std::vector<int>{15, 30, 60, 80, 100, 120, 140, 160, 180, 200}));
}

TEST_F(BuiltInTables, CollectionTitlesRiseFromTheClassToTheWholePrefecture)
{
    const auto& levels = AppInfo::getInstance()->getCollectionLevels();
    ASSERT_EQ(levels.size(), 20u);
    // The first threshold is -1, so a total of 0 already lies above it and has a title.
    EXPECT_EQ(levels.front(), (std::pair<std::string, int>{"クラスの人気者", -1}));
    EXPECT_EQ(levels[1], (std::pair<std::string, int>{"学年のモテ王", 100}));
    EXPECT_EQ(levels[7], (std::pair<std::string, int>{"HHKホールレベル", 2400}));
    EXPECT_EQ(levels[12], (std::pair<std::string, int>{"トーキョードームレベル", 30000}));
    EXPECT_EQ(levels.back(), (std::pair<std::string, int>{"グンマーレベル", 570000}));
    // Thresholds must rise strictly, so no two titles share one and each covers a range of its
    // own. The loop starts at 1 because each entry is compared with the one before.
    for (size_t i = 1; i < levels.size(); ++i) {
        EXPECT_LT(levels[i - 1].second, levels[i].second) << levels[i].first;
    }
}

TEST_F(BuiltInTables, ClearLinesAreOneShortLineOfAtMostThreeRows)
{
    const struct {
        int stage, sub;
        const char* line;
    } given[] = {
        {1, 1,
         "あっ、あなたのことがっ！\nしゅ・しゅ・・しゅ・・・しゅ・・・・\nしゅきーーーーーーー！"
         "！"},
        {2, 3, "お前と一緒にいると\nワクワクがとまんねぇよ♪♪\nこれからも、横にいてくれよなっ!!!"},
        {3, 5, "ふぁわあああああん\nキュンって!!キュンって!!!\n私の心ときめきメモリアリング"},
        {4, 6, "・・・・・・・・"},
    };
    auto* info = AppInfo::getInstance();
    for (const auto& c : given) {
        const auto sub = info->getSubStageInfo(c.stage, c.sub);
        // Guards the read of the first message below; an absent sub-stage would come back with an
        // empty list.
        ASSERT_EQ(sub.clearMessages.size(), 1u);
        EXPECT_EQ(sub.clearMessages[0], c.line) << c.stage << "-" << c.sub;
    }
    // Collects the lines of all stages, so a line repeated in a different stage is found too.
    std::set<std::string> seen;
    for (const auto& stage : info->getStages()) {
        for (const auto& sub : stage.subStages) {
            ASSERT_EQ(sub.clearMessages.size(), 1u) << stage.id << "-" << sub.id;
            const std::string& line = sub.clearMessages[0];
            EXPECT_FALSE(line.empty());
            // Two line breaks give three pieces, the most allowed; the line of 1-1 above is
            // already at that limit.
            EXPECT_LE(AppCommon::splitString(line, '\n').size(), 3u) << line;
            // insert reports false in second when the line is already in the set.
            EXPECT_TRUE(seen.insert(line).second) << "used twice: " << line;
        }
    }
}

TEST_F(BuiltInTables, ReminderAndShareTexts)
{
    auto* info = AppInfo::getInstance();
    // The order counts as well as the wording, because a seeded draw picks by position.
    EXPECT_EQ(info->getNotification3DayTexts(),
              (std::vector<std::string>{"モテ道ここで諦めます？もちょっとやりません？？",
                                        "プレゼント届いてまっせ!!",
                                        "女の子達があなたのお帰りをお待ちしております"}));
    // With a single entry, the reminder after seven days has the same text whatever is drawn.
    EXPECT_EQ(info->getNotification7DayTexts(),
              (std::vector<std::string>{"まだあいつ出てきてないよ？ゲスの極みに到達しよう"}));
    // The text is stored with its placeholders, the number of girls first and the link second;
    // getShareText fills them, so a new wording has to keep both.
    EXPECT_EQ(info->getShareTexts(),
              (std::vector<std::string>{
                  "今日までに%d人の女の子をメロメロにしたよ! #プリンボ 【Android】 %s"}));
}

}  // namespace
