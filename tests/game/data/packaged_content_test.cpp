// The configuration and girls table that ship with the game load completely and make sense
// together with the built-in stage table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data_test_support.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/data/app_common.hpp"
#include "game/data/app_info.hpp"

namespace {

using data_test::assetsDir;
using data_test::FreshState;

class PackagedContent : public FreshState {
protected:
    void SetUp() override
    {
        // Must come first: it drops FileUtils, and search paths set earlier would go with it.
        FreshState::SetUp();
        // The game's own order: the content root and the assets root, then their sub-folders.
        engine::FileUtils::getInstance()->setSearchPaths({assetsDir(), assetsDir() + "/jsons"});
    }
};

// Only AppInfo is told to load, yet the ad lists are checked too: loading the configuration has to
// fill AdManager from the same file.
TEST_F(PackagedContent, ConfigurationHasEveryKeyWithSensibleValues)
{
    auto* info = AppInfo::getInstance();
    ASSERT_TRUE(info->loadJson("appinfo.json"));
    EXPECT_GE(info->getAdInterstitialShowCount(), 1);  // the interstitial rhythm divides by it
    EXPECT_GE(info->getAdMovieShowCount(), 1);

    const auto& moneys = info->getLevelupMoneys();
    // An ASSERT, since front() below needs a list that is not empty.
    ASSERT_EQ(moneys.size(), 100u);
    EXPECT_GT(moneys.front(), 0.0);
    for (size_t i = 1; i < moneys.size(); ++i) {
        // Prices rise strictly: after 100 the next must be above 100 and at most 125. Index i is
        // reported as level i + 1.
        EXPECT_GT(moneys[i], moneys[i - 1]) << "level " << i + 1;
        // Smooth: no level costs more than a quarter more than the one before.
        EXPECT_LE(moneys[i], moneys[i - 1] * 1.25) << "level " << i + 1;
    }
    const auto& jumps = info->getLevelupJumpMoneys();
    ASSERT_EQ(jumps.size(), 10u);
    // Jump prices only have to rise; their steps have no upper bound.
    for (size_t i = 1; i < jumps.size(); ++i) {
        EXPECT_GT(jumps[i], jumps[i - 1]) << "jump " << i + 1;
    }

    auto* ads = AdManager::getInstance();
    EXPECT_GT(ads->getBannerTotal(), 0);
    // The lists are references into AdManager, so they show what the load above put there.
    const struct {
        const std::vector<AdInfo>& list;
        std::set<std::string> names;
    } kinds[] = {
        {ads->getInterstitialAds(), {"nend", "imobile"}},
        {ads->getMovieAds(), {"adclony", "unity", "maio"}},
    };
    for (const auto& kind : kinds) {
        std::set<std::string> names;
        for (const auto& ad : kind.list) {
            names.insert(ad.name);
            EXPECT_GT(ad.ratio, 0) << ad.name;
        }
        // Comparing sets ignores the order of the entries but fails on a missing or an unexpected
        // name.
        EXPECT_EQ(names, kind.names);
    }

    // The raw text is searched because these keys are not checked through the getters above, or
    // not by name. Only the quoted name is looked for, not its place or value.
    const auto text = engine::FileUtils::getInstance()->getStringFromFile("appinfo.json");
    ASSERT_TRUE(text.has_value());
    for (const char* key : {"camouflage", "camouflage_version", "metaps_analytics", "share",
                            "exp_table", "banner", "interstitial", "movie"}) {
        EXPECT_NE(text->find(std::string("\"") + key + "\""), std::string::npos) << key;
    }
}

// Walks the built-in stage table and looks up a girl for each sub-stage, so a gap in the girls
// table shows up as a null pointer with its stage and sub-stage.
TEST_F(PackagedContent, GirlsTableHasOneGirlForEachSubStage)
{
    auto* info = AppInfo::getInstance();
    ASSERT_TRUE(info->loadGirlsInfo());
    ASSERT_EQ(info->getGirls().size(), 32u);

    std::set<std::string> names;
    std::set<int> charaIds;
    // Null only for the first girl. It is carried over from stage to stage, so the first girl of a
    // stage is also compared with the last of the stage before.
    const GirlInfo* previous = nullptr;
    for (const auto& stage : info->getStages()) {
        for (const auto& sub : stage.subStages) {
            const GirlInfo* girl = info->getGirlInfo(stage.id, sub.id);
            ASSERT_NE(girl, nullptr) << stage.id << "-" << sub.id;
            const std::string where = std::to_string(stage.id) + "-" + std::to_string(sub.id);
            EXPECT_FALSE(girl->name.empty()) << where;
            EXPECT_FALSE(girl->post.empty()) << where;
            EXPECT_FALSE(girl->profile.empty()) << where;
            // insert() reports false in `second` when the value was already there, which is how
            // repeats are found.
            EXPECT_TRUE(names.insert(girl->name).second) << "name used twice: " << girl->name;
            EXPECT_TRUE(charaIds.insert(girl->charaId).second) << where;
            // Target girls use the girls' character ids (runner animations, pictures).
            EXPECT_GT(girl->charaId, 2000) << where;
            EXPECT_LE(girl->charaId, 4000) << where;
            // Levels count from 1, and the table size is itself a valid level.
            EXPECT_GE(girl->staminaLevel, 1) << where;
            EXPECT_LE(girl->staminaLevel, AppInfo::kLevelTableSize) << where;
            EXPECT_GE(girl->speedLevel, 1) << where;
            EXPECT_LE(girl->speedLevel, AppInfo::kLevelTableSize) << where;
            EXPECT_GT(girl->baseSpeedRate, 0.0f) << where;
            EXPECT_GT(girl->clearMoney, 0) << where;
            for (float o : {girl->acceleration, girl->deceleration, girl->maxSpeedRate}) {
                EXPECT_GE(o, 0.0f) << where;
            }
            if (previous) {
                // Later girls are harder to catch and pay more.
                EXPECT_GT(girl->level, previous->level) << where;
                // Stamina, speed level and base speed may stay equal from one girl to the next;
                // only the level and the money must rise each time.
                EXPECT_GE(girl->staminaLevel, previous->staminaLevel) << where;
                EXPECT_GE(girl->speedLevel, previous->speedLevel) << where;
                EXPECT_GE(girl->baseSpeedRate, previous->baseSpeedRate) << where;
                EXPECT_GT(girl->clearMoney, previous->clearMoney) << where;
            }
            previous = girl;
        }
    }
    // The steps above would also accept speeds that never change, so the last girl must be faster
    // than the first overall.
    EXPECT_GT(previous->baseSpeedRate, info->getGirlInfo(1, 1)->baseSpeedRate);
    EXPECT_GT(previous->speedLevel, info->getGirlInfo(1, 1)->speedLevel);
}

TEST_F(PackagedContent, GirlsTableHasAHeadingAndNoTextWithAComma)
{
    const auto text =
        engine::FileUtils::getInstance()->getStringFromFile(AppInfo::kGirlsInfoFileName);
    ASSERT_TRUE(text.has_value());
    const auto lines = AppCommon::splitString(*text, '\n');
    // One heading and 32 girls.
    ASSERT_EQ(lines.size(), 33u);
    // rfind() with position 0 can match only at the very start, so this means "begins with".
    EXPECT_EQ(lines[0].rfind("stage_id,", 0), 0u);
    for (size_t i = 1; i < lines.size(); ++i) {
        // A comma inside a name or profile would split it in two, giving 17 fields and moving
        // every later column by one.
        EXPECT_EQ(AppCommon::splitString(lines[i], ',').size(), 16u) << lines[i];
    }
}

}  // namespace
