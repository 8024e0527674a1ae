/*
 * Checks how AnimationDataCache turns a given name into a key and a file path, and how it
 * registers, returns and removes data sets. The lookups run on the singleton cache, so that test
 * first makes a FreshState, which gives it an empty cache and search paths on the fixture folder.
 */
#include "engine/anim/animation_data_cache.hpp"

#include <gtest/gtest.h>

#include <string>

#include "anim_test_support.hpp"

namespace engine {
namespace {

TEST(AnimationDataCache, NamesResolveToTheAnimationsFolder)
{
    // The folder prefix and the .ssbp or .json ending are dropped from the key. A dot inside a
    // folder name, as in v1.2/heart, starts no ending and must survive.
    const struct {
        const char* given;
        const char* name;
        const char* path;
    } cases[] = {
        {"chara_anime_normal_player.ssbp", "chara_anime_normal_player",
         "animations/chara_anime_normal_player.json"},
        {"heart", "heart", "animations/heart.json"},
        {"animations/heart.json", "heart", "animations/heart.json"},
        {"v1.2/heart", "v1.2/heart", "animations/v1.2/heart.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnimationDataCache::dataName(c.given), c.name) << c.given;
        EXPECT_EQ(AnimationDataCache::resolvePath(c.given), c.path) << c.given;
    }
}

TEST(AnimationDataCache, RegistersOnceAndRefusesWhatItCannotRead)
{
    anim_test::FreshState state;
    AnimationDataCache* cache = AnimationDataCache::getInstance();
    ASSERT_TRUE(cache->registerData("sample_chara.ssbp")) << cache->getLastError();
    AnimationData* data = cache->getData("sample_chara");
    ASSERT_TRUE(data);
    // Both spellings reduce to the key sample_chara, so they share one entry.
    EXPECT_EQ(cache->getData("sample_chara.ssbp"), data);
    EXPECT_TRUE(cache->registerData("sample_chara"));
    EXPECT_EQ(cache->getData("sample_chara"), data);  // not read again

    // A missing file, and files that are no data set: nothing registered, the file named.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"missing.ssbp", "animations/missing.json: not found"},
        {"not_json.ssbp", "animations/not_json.json: not JSON: line 1"},
        {"cycle.ssbp", "animations/cycle.json: parts[1].parent: the parents form a cycle"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(cache->registerData(c.name)) << c.name;
        EXPECT_EQ(cache->getData(c.name), nullptr) << c.name;
        EXPECT_NE(cache->getLastError().find(c.message), std::string::npos)
            << cache->getLastError();
        // A player cannot be made from a name whose data fails to load.
        EXPECT_FALSE(AnimationPlayer::create(c.name)) << c.name;
    }

    // Removal reduces its name too: the .ssbp spelling removes what the bare name finds.
    cache->removeData("sample_chara.ssbp");
    EXPECT_EQ(cache->getData("sample_chara"), nullptr);
}

}  // namespace
}  // namespace engine
