/*
 * Checks how the ad manager reads its weighted lists from JSON and draws names from them. Parsing
 * tests compare the stored lists and totals, both for good text and for text that is refused or
 * partly skipped. Choice tests control the shared random generator, which choiceAd draws from,
 * either by searching for a seed that gives a wanted number or by replaying a fixed seed. The
 * manager is reset around each test, and between the cases of tables that parse.
 */
#include "game/ads/ad_manager.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"

namespace {

class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests<AdManager>();
        // The generator is not among the services reset here, so it gets a fixed seed to keep one
        // test's draws from changing the next one's.
        engine::Random::getInstance().seed(7);
    }
    void TearDown() override { engine::ServiceRegistry::resetForTests<AdManager>(); }

    // The instance is looked up on each call, because some tests reset the manager midway and a
    // kept pointer would go stale.
    static AdManager* ads() { return AdManager::getInstance(); }
};

// Seeds the shared generator so that its next nextInt(0, total - 1) draws exactly `r`.
void seedDrawing(int r, int total)
{
    auto& random = engine::Random::getInstance();
    for (unsigned seed = 1; seed < 200000; ++seed) {
        random.seed(seed);
        if (random.nextInt(0, total - 1) == r) {
            // The check above used up the draw, so seeding again rewinds the generator and the
            // caller's next draw is `r`. Nothing else may draw in between, and the caller must use
            // the same total.
            random.seed(seed);
            return;
        }
    }
    // FAIL() leaves only this helper; the calling test carries on with the failure recorded.
    FAIL() << "no seed draws " << r << " of " << total;
}

// Turns the ads into plain pairs, which can be compared and printed on failure, and keeps their
// order.
std::vector<std::pair<std::string, int>> entries(const std::vector<AdInfo>& list)
{
    std::vector<std::pair<std::string, int>> out;
    for (const auto& ad : list) {
        out.emplace_back(ad.name, ad.ratio);
    }
    return out;
}

using Entries = std::vector<std::pair<std::string, int>>;

TEST_F(AdManagerTest, ReadsTheThreeListsInMemberOrder)
{
    ASSERT_TRUE(ads()->parse(R"({
        "camouflage_version": "2.0",
        "banner": {"house": 100},
        "interstitial": {"nend": 30, "imobile": 70},
        "movie": {"maio": 20, "adclony": 40, "unity": 40}
    })"));
    EXPECT_EQ(entries(ads()->getBannerAds()), (Entries{{"house", 100}}));
    EXPECT_EQ(ads()->getBannerTotal(), 100);
    EXPECT_EQ(entries(ads()->getInterstitialAds()), (Entries{{"nend", 30}, {"imobile", 70}}));
    EXPECT_EQ(ads()->getInterstitialTotal(), 100);
    // Member order, not name order.
    EXPECT_EQ(entries(ads()->getMovieAds()),
              (Entries{{"maio", 20}, {"adclony", 40}, {"unity", 40}}));
    EXPECT_EQ(ads()->getMovieTotal(), 100);
}

// The total is cut to a whole number after each addition, not once at the end. For 1.7 and 2.6 it
// goes 0 + 1.7 -> 1, then 1 + 2.6 -> 3, where a single cut of 4.3 would give 4. In each row the
// total therefore equals the sum of the cut ratios, so the intervals used for choosing leave no
// gap.
TEST_F(AdManagerTest, FractionalWeightsTruncateTheRatioButAddUpInTheTotal)
{
    const struct {
        const char* banner;
        Entries list;
        int total;
    } cases[] = {
        {R"({"a": 1.7, "b": 2.6})", {{"a", 1}, {"b", 2}}, 3},
        {R"({"a": 0.5, "b": 0.5})", {{"a", 0}, {"b", 0}}, 0},  // 0 + 0.5 -> 0, 0 + 0.5 -> 0
        {R"({"a": 0.9, "b": 0.2, "c": 1})", {{"a", 0}, {"b", 0}, {"c", 1}}, 1},
        {R"({"a": 0})", {{"a", 0}}, 0},
        {R"({})", {}, 0},
    };
    for (const auto& c : cases) {
        engine::ServiceRegistry::resetForTests<AdManager>();
        ASSERT_TRUE(ads()->parse(std::string(R"({"banner": )") + c.banner + "}"));
        EXPECT_EQ(entries(ads()->getBannerAds()), c.list) << c.banner;
        EXPECT_EQ(ads()->getBannerTotal(), c.total) << c.banner;
    }
}

TEST_F(AdManagerTest, NotAnObjectChangesNothing)
{
    ASSERT_TRUE(ads()->parse(R"({"movie": {"unity": 10}})"));
    // Two of these texts hold a well-formed maio entry before they go wrong, one by a missing
    // brace and one by extra text after the object. The old list must survive them, so nothing may
    // be stored until the whole text is accepted.
    for (const char* bad : {"", "[]", "null", "5", "{\"movie\": {\"maio\": 3}", "{]",
                            "{\"movie\": {\"maio\": 3}} {}"}) {
        EXPECT_FALSE(ads()->parse(bad)) << bad;
        EXPECT_EQ(entries(ads()->getMovieAds()), (Entries{{"unity", 10}})) << bad;
        EXPECT_EQ(ads()->getMovieTotal(), 10) << bad;
    }
    std::string error;
    EXPECT_FALSE(ads()->parse("5", &error, "appinfo.json"));
    EXPECT_EQ(error, "appinfo.json: expected an object");
}

// A bad weight drops its own entry and a bad list drops that list, but parse still succeeds. The
// total counts the kept entries only: with nend refused, imobile alone gives 70.
TEST_F(AdManagerTest, WrongTypesAndOutOfRangeWeightsAreLeftOut)
{
    const struct {
        const char* what;
        const char* text;
        Entries interstitial;
        int total;
    } cases[] = {
        {"list is an array", R"({"interstitial": [{"nend": 3}]})", {}, 0},
        {"list is a text", R"({"interstitial": "nend"})", {}, 0},
        {"weight is a text",
         R"({"interstitial": {"nend": "30", "imobile": 70}})",
         {{"imobile", 70}},
         70},
        {"weight is null or bool",
         R"({"interstitial": {"a": null, "b": true, "c": 5}})",
         {{"c", 5}},
         5},
        {"negative weight",
         R"({"interstitial": {"nend": -30, "imobile": 70}})",
         {{"imobile", 70}},
         70},
        {"huge weight",
         R"({"interstitial": {"nend": 1e300, "imobile": 70}})",
         {{"imobile", 70}},
         70},
        {"nested object", R"({"interstitial": {"nend": {"w": 3}}})", {}, 0},
    };
    for (const auto& c : cases) {
        engine::ServiceRegistry::resetForTests<AdManager>();
        EXPECT_TRUE(ads()->parse(c.text)) << c.what;
        EXPECT_EQ(entries(ads()->getInterstitialAds()), c.interstitial) << c.what;
        EXPECT_EQ(ads()->getInterstitialTotal(), c.total) << c.what;
    }
}

// 3000 weights of 1000000 add up to 3000000000, above the 2147483647 that a 32-bit int holds.
// Entries that would not fit have to be left out of the list as well as the total, so that the two
// still agree.
TEST_F(AdManagerTest, ManyLargeWeightsNeverOverflowTheTotal)
{
    std::string text = R"({"banner": {)";
    for (int i = 0; i < 3000; ++i) {
        text += (i ? ",\"n" : "\"n") + std::to_string(i) + "\": 1000000";
    }
    text += "}}";
    ASSERT_TRUE(ads()->parse(text));
    // The wide type keeps the check itself from overflowing if too many entries were kept.
    long long sum = 0;
    for (const auto& ad : ads()->getBannerAds()) {
        sum += ad.ratio;
    }
    EXPECT_EQ(sum, ads()->getBannerTotal());
    EXPECT_GT(ads()->getBannerTotal(), 2000000000);
    EXPECT_LT(ads()->getBannerAds().size(), 3000u);
}

// The ratios lay out intervals end to end: nend takes draws 0..29 and imobile 30..99. The cases
// test both ends of each, where an off-by-one would show.
TEST_F(AdManagerTest, ChoiceTakesTheEntryWhoseIntervalHoldsTheDraw)
{
    const std::vector<AdInfo> list = {{"nend", 30}, {"imobile", 70}};
    const struct {
        int r;
        const char* name;
    } cases[] = {{0, "nend"}, {29, "nend"}, {30, "imobile"}, {99, "imobile"}};
    for (const auto& c : cases) {
        seedDrawing(c.r, 100);
        EXPECT_EQ(AdManager::choiceAd(100, list), c.name) << c.r;
    }
}

TEST_F(AdManagerTest, ChoiceEdgeCases)
{
    const std::vector<AdInfo> one = {{"only", 1}};
    // A ratio of 0 gives an empty interval, so even a draw of 0 must pass over the first entry.
    // The loop repeats the choice because the draws vary.
    const std::vector<AdInfo> zeroFirst = {{"never", 0}, {"always", 5}};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(AdManager::choiceAd(1, one), "only");
        EXPECT_EQ(AdManager::choiceAd(5, zeroFirst), "always");
    }
    EXPECT_EQ(AdManager::choiceAd(0, one), "");
    EXPECT_EQ(AdManager::choiceAd(-3, one), "");
    EXPECT_EQ(AdManager::choiceAd(10, {}), "");
    // A total above the ratios' sum: draws past the last interval choose nothing.
    seedDrawing(9, 10);
    EXPECT_EQ(AdManager::choiceAd(10, {{"a", 5}}), "");
}

// A missing key leaves an empty list with a total of 0, for which choiceAd returns an empty name.
// The other lists work as usual.
TEST_F(AdManagerTest, WithoutAMovieKeyEveryMovieChoiceIsEmpty)
{
    ASSERT_TRUE(ads()->parse(R"({"interstitial": {"nend": 100}})"));
    EXPECT_TRUE(ads()->getMovieAds().empty());
    EXPECT_EQ(AdManager::choiceAd(ads()->getMovieTotal(), ads()->getMovieAds()), "");
    EXPECT_EQ(ads()->choiceInterstitialAd(), "nend");
}

TEST_F(AdManagerTest, ChoicesRepeatWithTheSeed)
{
    ASSERT_TRUE(ads()->parse(R"({"interstitial": {"a": 10, "b": 20, "c": 30, "d": 40}})"));
    std::vector<std::string> first, second;
    engine::Random::getInstance().seed(2024);
    for (int i = 0; i < 50; ++i) {
        first.push_back(ads()->choiceInterstitialAd());
    }
    engine::Random::getInstance().seed(2024);
    for (int i = 0; i < 50; ++i) {
        second.push_back(ads()->choiceInterstitialAd());
    }
    EXPECT_EQ(first, second);
    // All four names have to turn up in the 50 draws; otherwise two equal runs could just mean
    // that the same entry is picked each time.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()),
              (std::set<std::string>{"a", "b", "c", "d"}));
}

}  // namespace
