// Questions that combine the tables with the saved progress: stages, next stage, prices, rates,
// the movie offer, the share text, the weighted choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_test_support.hpp"
#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/app_settings.hpp"
#include "game/save/ud_manager.hpp"

namespace {

using data_test::FreshState;
using data_test::seedDrawing;

// Adds nothing to FreshState beyond a suite name of its own; tempDir(), used by the release-flag
// test below, is inherited from it.
class StageQueries : public FreshState {};

TEST_F(StageQueries, UnknownStageIdsFallBackOrGiveNothing)
{
    auto* info = AppInfo::getInstance();
    // Known ids 1 to 6 map to index id - 1. An id outside that range reads as index 0 and stage
    // 1's record, yet its sub-stage count is 0. A loop bounded by the count therefore does nothing
    // for id 7, while code that reads the record directly gets stage 1.
    const struct {
        int stageId;
        int index, subStageCount, stageInfoId;
    } cases[] = {
        {1, 0, 4, 1}, {3, 2, 6, 3}, {6, 5, 6, 6}, {7, 0, 0, 1}, {0, 0, 0, 1}, {-1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info->getStageInfoIndex(c.stageId), c.index) << c.stageId;
        EXPECT_EQ(info->getSubStageCount(c.stageId), c.subStageCount) << c.stageId;
        EXPECT_EQ(info->getStageInfo(c.stageId).id, c.stageInfoId) << c.stageId;
    }
}

TEST_F(StageQueries, AbsentSubStageIsAnEmptyRecord)
{
    auto* info = AppInfo::getInstance();
    // 1-5 is one past the four sub-stages of stage 1, and 1-0 is one before the first. 7-1 and 0-1
    // show that a sub-stage lookup does not fall back to stage 1 the way getStageInfo does.
    for (const auto& [stage, sub] :
         std::vector<std::pair<int, int>>{{1, 5}, {1, 0}, {7, 1}, {0, 1}}) {
        const SubStageInfo record = info->getSubStageInfo(stage, sub);
        EXPECT_EQ(record.id, 0) << stage << "-" << sub;
        EXPECT_TRUE(record.smallGirlWeights.empty());
        EXPECT_TRUE(record.rivalWeights.empty());
        EXPECT_TRUE(record.clearMessages.empty());
        // With no weights to draw from, the choice reports -1 rather than an id, so callers have
        // to check for it before building a file name or looking up a score.
        EXPECT_EQ(info->getGirlsId(stage, sub), -1);
        EXPECT_EQ(info->getRivalsId(stage, sub), -1);
    }
}

TEST_F(StageQueries, NextStageAndSubStage)
{
    // A sub-stage before the last moves on by one; the last one moves to sub-stage 1 of the next
    // stage. 6-6 therefore goes back to 6-1, and a sub-stage missing from the table goes back to
    // 1-1. For 7-4 the last sub-stage is taken from stage 1, but the stage comes out as 6 and not
    // 2, so the step up starts from the id given.
    const struct {
        int stage, sub;
        int nextStage, nextSub;
    } cases[] = {
        {1, 1, 1, 2}, {1, 3, 1, 4}, {1, 4, 2, 1},  // the last of stage 1 leads to stage 2
        {2, 4, 3, 1}, {3, 5, 3, 6}, {3, 6, 4, 1},
        {5, 6, 6, 1}, {6, 5, 6, 6}, {6, 6, 6, 1},  // never above stage 6
        {3, 9, 1, 1}, {3, 0, 1, 1},                // a sub-stage not in the table
        {7, 4, 6, 1},  // an unknown stage reads as stage 1, whose last is 4
    };
    auto* info = AppInfo::getInstance();
    for (const auto& c : cases) {
        EXPECT_EQ(info->getNextStageId(c.stage, c.sub), c.nextStage) << c.stage << "-" << c.sub;
        EXPECT_EQ(info->getNextSubStageId(c.stage, c.sub), c.nextSub) << c.stage << "-" << c.sub;
    }
}

TEST_F(StageQueries, NewestStageFollowsTheReleaseFlags)
{
    // A stage counts as opened through its sub-stage 1, so 4-2 without 4-1 leaves the newest stage
    // at 1. Within a stage the highest released sub-stage wins, gaps or not: 1-4 without 1-3 gives
    // 4, and 3-6 alone gives 6. With nothing released both answers are 1.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> released;
        int newestStage;
        int newestSubOfStage1, newestSubOfStage3;
    } cases[] = {
        {"nothing released", {}, 1, 1, 1},
        {"only 1-1", {{1, 1}}, 1, 1, 1},
        {"1-1 to 1-3", {{1, 1}, {1, 2}, {1, 3}}, 1, 3, 1},
        {"a gap: 1-4 without 1-3", {{1, 1}, {1, 2}, {1, 4}}, 1, 4, 1},
        {"stage 3 opened", {{1, 1}, {2, 1}, {3, 1}, {3, 2}}, 3, 1, 2},
        {"a later sub-stage without its first", {{1, 1}, {4, 2}}, 1, 1, 1},
        {"stage 6 last", {{1, 1}, {6, 1}, {3, 6}}, 6, 1, 6},
    };
    int file = 0;
    for (const auto& c : cases) {
        // Each case starts from a saved state of its own.
        engine::ServiceRegistry::resetForTests<UDManager, engine::SettingsStore>();
        // The counter gives every row a database file of its own, newest1, newest2 and so on,
        // because flags released for an earlier row would otherwise still be set. AppInfo is not
        // among the services reset here, so it has to answer from the flags saved now and not from
        // something remembered.
        ASSERT_TRUE(engine::SettingsStore::open(tempDir() + "/newest" + std::to_string(++file) +
                                                ".sqlite"));
        for (const auto& [stage, sub] : c.released) {
            UDManager::getInstance()->setReleaseStageFlag(stage, sub, true);
        }
        auto* info = AppInfo::getInstance();
        EXPECT_EQ(info->getNewestStageId(), c.newestStage) << c.what;
        EXPECT_EQ(info->getNewestStageSubId(1), c.newestSubOfStage1) << c.what;
        EXPECT_EQ(info->getNewestStageSubId(3), c.newestSubOfStage3) << c.what;
    }
}

TEST_F(StageQueries, WeightedChoiceTakesTheIntervalHoldingTheDraw)
{
    // 1-3 is {1: 30, 3: 15, 4: 55}, walked in increasing id order: [0, 30) gives 1,
    // [30, 45) gives 3, [45, 100) gives 4.
    const struct {
        // The draws are the first and last value of each interval, so an off-by-one at either end
        // of a boundary shows up. For example 44 still belongs to girl 3, as 30 + 15 = 45 is the
        // first draw past her.
        int r, girl;
    } cases[] = {{0, 1}, {29, 1}, {30, 3}, {44, 3}, {45, 4}, {99, 4}};
    auto* info = AppInfo::getInstance();
    for (const auto& c : cases) {
        // The second argument is the total of the 1-3 weights, 30 + 15 + 55, so the seeded draw
        // covers the same range as the choice.
        seedDrawing(c.r, 100);
        EXPECT_EQ(info->getGirlsId(1, 3), c.girl) << c.r;
    }
    // A single entry of weight 100 covers the whole range, so the result is the same whatever is
    // drawn. The seed is not set again here; the fifty rounds go on from wherever the generator
    // stands.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(info->getGirlsId(1, 1), 3);
        EXPECT_EQ(info->getRivalsId(5, 2), 3);
    }
}

TEST_F(StageQueries, FileNamesOfSmallGirlFrames)
{
    // The girl id is padded with zeros to three digits and the frame number to two, which has to
    // match the names of the image files.
    EXPECT_EQ(AppInfo::getWalkGirlFileName(7, 1), "girls/girl007_walk_01.png");
    EXPECT_EQ(AppInfo::getRunGirlFileName(48, 3), "girls/girl048_run_03.png");
    EXPECT_EQ(AppInfo::getRunGirlFileName(123, 12), "girls/girl123_run_12.png");
}

// --- prices and rates

class Prices : public FreshState {
protected:
    // The base set-up runs first, since the price lists are loaded into the state it prepares.
    // Level n costs n * 1000, so a wrong price tells at once which entry was read.
    void SetUp() override
    {
        FreshState::SetUp();
        std::string moneys = "[";
        // Writes [1000,2000,...,100000] as JSON text; the hundredth entry is followed by the
        // closing bracket instead of a comma.
        for (int i = 1; i <= 100; ++i) {
            moneys += std::to_string(i * 1000) + (i < 100 ? "," : "]");
        }
        // A fatal failure in SetUp makes gtest skip the test body, so no price is checked against
        // lists that failed to load. The jump list has ten entries although a jump level reads 6
        // at most.
        ASSERT_TRUE(AppInfo::getInstance()->parseJson(
            R"({"levelup_moneys": )" + moneys +
            R"(, "levelup_jump_moneys": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100]})"));
    }
    UDManager* ud() { return UDManager::getInstance(); }
};

TEST_F(Prices, EachPowerUpUsesItsLevelAndFactor)
{
    // Money is the list price at the level times a factor for the type: recovery at level 6 costs
    // 1.02f * 6000. Gems take the factor too for recovery and jumps, 1.02f * 5 and 1.03f * 60, but
    // stamina and coins pay the plain gem price (3 and 40) although their money factors are below
    // 1. The gem products are computed in float and then widened, so the expected values must be
    // written the same way for the exact comparison.
    const struct {
        ParamType type;
        // A pointer to the setter lets one loop save the level of any of the five types.
        void (UDManager::*set)(int);
        int level;
        double money, gems;
    } cases[] = {
        {ParamType::Speed, &UDManager::setSpeedLevel, 1, 1000.0, 3.0},
        {ParamType::Speed, &UDManager::setSpeedLevel, 16, 16000.0, 10.0},
        {ParamType::Stamina, &UDManager::setStaminaLevel, 5, static_cast<double>(0.89f) * 5000.0,
         3.0},
        {ParamType::StaminaRecovery, &UDManager::setStaminaRecoveryLevel, 6,
         static_cast<double>(1.02f) * 6000.0, static_cast<double>(1.02f * 5.0f)},
        {ParamType::Coin, &UDManager::setCoinLevel, 100, static_cast<double>(0.83f) * 100000.0,
         40.0},
        {ParamType::Jump, &UDManager::setJumpCount, 3, static_cast<double>(1.03f) * 30.0,
         static_cast<double>(1.03f * 60.0f)},
        // Stored above the limit: the level reads 100 (6 for jumps).
        {ParamType::Speed, &UDManager::setSpeedLevel, 150, 100000.0, 40.0},
        {ParamType::Jump, &UDManager::setJumpCount, 9, static_cast<double>(1.03f) * 60.0,
         static_cast<double>(1.03f * 120.0f)},
        // A level of 0 reads 0, and prices as level 1 rather than reading before the list.
        {ParamType::Coin, &UDManager::setCoinLevel, 0, static_cast<double>(0.83f) * 1000.0, 3.0},
    };
    // Each row puts its level back to 1 at the end, so a row does not depend on levels left by
    // those before it.
    for (const auto& c : cases) {
        (ud()->*c.set)(c.level);
        // Exact: the single-precision factor times the price, in double, without rounding.
        EXPECT_EQ(AppInfo::getInstance()->getLevelupMoney(c.type), c.money)
            << static_cast<int>(c.type) << " level " << c.level;
        EXPECT_EQ(AppInfo::getInstance()->getLevelupDiamond(c.type), c.gems)
            << static_cast<int>(c.type) << " level " << c.level;
        (ud()->*c.set)(1);
    }
}

// The price from a level given is the price the shop asks when that level is saved.
TEST_F(Prices, APriceAtALevelIsThePriceWithThatLevelSaved)
{
    const struct {
        ParamType type;
        void (UDManager::*set)(int);
    } kinds[] = {
        {ParamType::Speed, &UDManager::setSpeedLevel},
        {ParamType::Stamina, &UDManager::setStaminaLevel},
        {ParamType::StaminaRecovery, &UDManager::setStaminaRecoveryLevel},
        {ParamType::Coin, &UDManager::setCoinLevel},
        {ParamType::Jump, &UDManager::setJumpCount},
    };
    for (const auto& k : kinds) {
        // All four levels are within the jump limit of 6, so the same list serves every type
        // without a saved level being cut down and differing from the one passed in.
        for (const int level : {1, 2, 5, 6}) {
            (ud()->*k.set)(level);
            EXPECT_EQ(AppInfo::getInstance()->getLevelupMoneyAt(k.type, level),
                      AppInfo::getInstance()->getLevelupMoney(k.type))
                << static_cast<int>(k.type) << " level " << level;
        }
        (ud()->*k.set)(1);
    }
}

TEST_F(Prices, StaminaLevelFiveCostsTheFifthPriceTimes089AndThreeGems)
{
    ud()->setStaminaLevel(5);
    // 0.89 in single precision is a little below 0.89.
    EXPECT_NEAR(AppInfo::getInstance()->getLevelupMoney(ParamType::Stamina), 4450.0, 1e-3);
    // The product is about 4449.99993: near enough for the tolerance above, but an implementation
    // that rounded to whole coins would fail here.
    EXPECT_LT(AppInfo::getInstance()->getLevelupMoney(ParamType::Stamina), 4450.0);
    // The gem price stays 3 and is not scaled to 2.67 by the 0.89 factor.
    EXPECT_EQ(AppInfo::getInstance()->getLevelupDiamond(ParamType::Stamina), 3.0);
}

TEST_F(Prices, AnotherParamTypePricesLevelOneAtFactorOne)
{
    // Speed also has factor 1, so its level is raised to tell the cases apart: falling back to the
    // speed price would give 50000 and 20 gems instead of 1000 and 3.
    ud()->setSpeedLevel(50);
    EXPECT_EQ(AppInfo::getInstance()->getLevelupMoney(static_cast<ParamType>(7)), 1000.0);
    EXPECT_EQ(AppInfo::getInstance()->getLevelupDiamond(static_cast<ParamType>(-1)), 3.0);
}

TEST_F(Prices, AShortListPricesHigherLevelsAtItsLastEntry)
{
    // Replaces the AppInfo filled by SetUp, so the hundred prices are gone. The saved levels
    // belong to UDManager and are left alone.
    engine::ServiceRegistry::resetForTests<AppInfo>();
    ASSERT_TRUE(AppInfo::getInstance()->parseJson(
        R"({"levelup_moneys": [5, 7], "levelup_jump_moneys": [11]})"));
    ud()->setSpeedLevel(60);
    ud()->setJumpCount(4);
    // Level 60 is past the two entries, so it takes the second, 7. Jump level 4 takes the single
    // entry 11, and the 1.03 factor still applies to it.
    EXPECT_EQ(AppInfo::getInstance()->getLevelupMoney(ParamType::Speed), 7.0);
    EXPECT_EQ(AppInfo::getInstance()->getLevelupMoney(ParamType::Jump),
              static_cast<double>(1.03f) * 11.0);
}

TEST_F(Prices, NoPriceListMeansNoLevelCanBeBought)
{
    engine::ServiceRegistry::resetForTests<AppInfo>();
    // The money list is empty and the jump list is not given at all; both must lead to the same
    // answer.
    ASSERT_TRUE(AppInfo::getInstance()->parseJson(R"({"levelup_moneys": []})"));
    for (int type = 0; type <= 5; ++type) {
        const double price = AppInfo::getInstance()->getLevelupMoney(static_cast<ParamType>(type));
        // The equality holds for the types with a factor as well, so the factor leaves this value
        // unchanged.
        EXPECT_EQ(price, AppInfo::kUnavailablePrice) << type;
        // Because the price lies above kMaxUserMoney, a plain comparison of balance and price
        // already refuses the purchase.
        EXPECT_GT(price, UDManager::kMaxUserMoney) << type;
    }
}

TEST_F(Prices, HeartBonusRateOutsideTheLevelsIsTheLastEntry)
{
    // Levels 1 to 100 read entry level - 1. Below the range the result is also the last entry,
    // 3.36, and not the first, so a level of 0 gives the highest rate.
    const struct {
        int level;
        float rate;
    } cases[] = {{1, 1.0f},  {6, 1.24f},   {64, 3.0f}, {100, 3.36f},
                 {0, 3.36f}, {101, 3.36f}, {-5, 3.36f}};
    for (const auto& c : cases) {
        EXPECT_EQ(AppInfo::getInstance()->calcHeartBounsRate(c.level), c.rate) << c.level;
    }
}

TEST_F(Prices, TableValueRule)
{
    // Level 3 reads index 2; level 4 is past the end and gives 3.0, as do 0 and -1. This differs
    // from the price lookup, where level 0 counts as level 1.
    const std::vector<float> table = {1.0f, 2.0f, 3.0f};
    const struct {
        int level;
        float value;
    } cases[] = {{1, 1.0f}, {3, 3.0f}, {4, 3.0f}, {0, 3.0f}, {-1, 3.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(AppInfo::getTableValue(table, c.level), c.value) << c.level;
    }
    // An empty table has no last entry to fall back on, so the result is 0.
    EXPECT_EQ(AppInfo::getTableValue({}, 1), 0.0f);
}

TEST_F(Prices, AnalyticsLevelIsTheSumOfTheFiveLevels)
{
    // Each of the five levels starts at 1 in a fresh save.
    EXPECT_EQ(AppInfo::getInstance()->getAnalyticsLevelInfo(), 5);
    ud()->setSpeedLevel(10);
    ud()->setStaminaLevel(20);
    ud()->setStaminaRecoveryLevel(30);
    ud()->setCoinLevel(200);  // reads 100
    ud()->setJumpCount(3);
    // 10 + 20 + 30 + 100 + 3; the coin level enters the sum as read, limited to 100, and not as
    // the 200 that was set.
    EXPECT_EQ(AppInfo::getInstance()->getAnalyticsLevelInfo(), 163);
}

TEST_F(Prices, IncrementDtIsHalfWayToSixteenMilliseconds)
{
    // The result is (dt + 0.016) / 2: a slow frame of 0.032 gives 0.024, and a dt of 0 still gives
    // 0.008.
    const struct {
        float dt, expected;
    } cases[] = {{0.016f, 0.016f}, {0.032f, 0.024f}, {0.0f, 0.008f}, {1.0f / 60.0f, 0.0163333f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(AppInfo::getIncrementDt(c.dt), c.expected, 1e-6f) << c.dt;
    }
}

// --- login bonus, movie offer, share text

class Rewards : public FreshState {};

TEST_F(Rewards, LoginBonusIsTwiceTheNewestGirlsClearReward)
{
    auto* info = AppInfo::getInstance();
    auto* ud = UDManager::getInstance();
    EXPECT_EQ(info->getLoginBounsMoney(), 0.0);  // no girls table yet
    // The heading line is skipped. The first column is the stage, the third the sub-stage and the
    // thirteenth the reward, so the rows give 100 for 1-1, 130 for 1-2 and 270 for 2-1.
    info->parseGirlsInfo(
        "heading\n"
        "1,1,1,3001,3,a,b,c,1,1,1,0.9,100,0,0,0\n"
        "1,2,2,3002,3,a,b,c,1,1,1,0.9,130,0,0,0\n"
        "2,5,1,3005,3,a,b,c,1,1,1,0.9,270,0,0,0\n");
    EXPECT_EQ(info->getLoginBounsMoney(), 200.0);  // nothing released reads 1-1
    ud->setReleaseStageFlag(1, 1, true);
    ud->setReleaseStageFlag(1, 2, true);
    EXPECT_EQ(info->getLoginBounsMoney(), 260.0);
    ud->setReleaseStageFlag(2, 1, true);
    EXPECT_EQ(info->getLoginBounsMoney(), 540.0);
    // The newest sub-stage is now 2-2, and the missing row gives 0 instead of falling back to the
    // 540 of 2-1.
    ud->setReleaseStageFlag(2, 2, true);  // 2-2 has no girl row
    EXPECT_EQ(info->getLoginBounsMoney(), 0.0);
}

TEST_F(Rewards, MovieOfferNeedsSubStage21StartedAndEnoughRuns)
{
    ASSERT_TRUE(AppInfo::getInstance()->parseJson(R"({"ad_movie_show_count": 3})"));
    // Both conditions have to hold. The first two rows have plenty of runs but no play of 2-1, the
    // third is one run short of the 3 set above, and the fourth shows that reaching exactly 3 is
    // enough.
    const struct {
        int playCount21, movieCounter;
        bool offer;
    } cases[] = {
        {0, 10, false}, {-1, 10, false}, {1, 2, false}, {1, 3, true}, {5, 4, true},
    };
    auto* ud = UDManager::getInstance();
    for (const auto& c : cases) {
        ud->setStagePlayCount(2, 1, c.playCount21);
        ud->setAdMovieShowCount(c.movieCounter);
        EXPECT_EQ(AppInfo::getInstance()->isMovieAd(), c.offer)
            << c.playCount21 << " " << c.movieCounter;
    }
}

TEST_F(Rewards, ShareTextCarriesTheTotalGirlsAndTheShortLink)
{
    AppSettings::getInstance().setString(AppInfo::kShareShortLinkSetting, "https://s.example/x");
    // The number in the text comes from the saved ranking total, the link from the settings.
    UDManager::getInstance()->setRankingTotalGirl(1234);
    EXPECT_EQ(AppInfo::getInstance()->getShareText(),
              "今日までに1234人の女の子をメロメロにしたよ! #プリンボ 【Android】 "
              "https://s.example/x");
    // A link with printf directives is copied as it stands.
    AppSettings::getInstance().setString(AppInfo::kShareShortLinkSetting, "https://x/%s%d%n");
    UDManager::getInstance()->setRankingTotalGirl(0);
    EXPECT_EQ(AppInfo::getInstance()->getShareText(),
              "今日までに0人の女の子をメロメロにしたよ! #プリンボ 【Android】 https://x/%s%d%n");
}

TEST_F(Rewards, ChoiceTextIsUniformAndRepeatsWithTheSeed)
{
    const std::vector<std::string> list = {"a", "b", "c"};
    // An empty list gives an empty string rather than an index out of range.
    EXPECT_EQ(AppInfo::choiceText({}), "");
    EXPECT_EQ(AppInfo::choiceText({"only"}), "only");
    for (int r = 0; r < 3; ++r) {
        // A draw of r out of 3 must pick entry r, so the order of a text list is part of the
        // result.
        seedDrawing(r, 3);
        EXPECT_EQ(AppInfo::choiceText(list), list[static_cast<size_t>(r)]);
    }
    std::vector<std::string> first, second;
    engine::Random::getInstance().seed(99);
    for (int i = 0; i < 20; ++i) {
        first.push_back(AppInfo::getInstance()->getNotification3DayText());
    }
    // Without seeding again the second run would go on from where the first stopped. Twenty picks
    // from three texts make an accidental match practically impossible.
    engine::Random::getInstance().seed(99);
    for (int i = 0; i < 20; ++i) {
        second.push_back(AppInfo::getInstance()->getNotification3DayText());
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(AppInfo::getInstance()->getNotification7DayText(),
              "まだあいつ出てきてないよ？ゲスの極みに到達しよう");
}

}  // namespace
