// Random and damaged texts fed to the configuration, ad and girls-table loaders: none may
// crash, and what they already hold may only grow by well-formed entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_test_support.hpp"
#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/data/app_info.hpp"

namespace {

using data_test::FreshState;

// The good text for both the configuration and the ad loader. Whole, decimal and exponent numbers
// (155, 124.5, 1e3) and nested objects stand side by side, so that one small edit can hit any of
// these forms.
constexpr const char* kConfig = R"({
  "camouflage": false, "camouflage_version": "1.0.0", "metaps_analytics": true, "share": true,
  "ad_interstitial_show_count": 3, "ad_movie_show_count": 3, "exp_table": [0, 10, 30],
  "levelup_moneys": [100, 112, 124.5, 139, 155, 1e3],
  "levelup_jump_moneys": [1000, 5000, 20000],
  "banner": {"house": 100},
  "interstitial": {"nend": 50, "imobile": 50.5},
  "movie": {"adclony": 40, "unity": 40, "maio": 20}
})";

// A heading and three rows of 16 columns. The Japanese texts take several bytes a character, so a
// cut or an edit at a random byte can leave half a character behind.
constexpr const char* kGirls =
    "stage_id,no,sub_id,chara_id,level,name,post,profile,stamina_level,stamina_recovery_level,"
    "speed_level,base_speed_rate,clear_money,acceleration,deceleration,max_speed_rate\n"
    "1,1,1,3001,3,春野さくら,学園 1年A組,新入生。,1,1,1,0.90,100,0,0,0\n"
    "1,2,2,3002,6,夏目ひなた,学級委員,委員長。,3,2,3,0.92,130,0,0,0\n"
    "6,32,6,3032,99,天王寺カオル,占い師,謎。,63,32,63,1.52,200000,0.02,0.02,4.84\n";

// Texts made from a seeded generator: random bytes, pieces of JSON or CSV, and the good texts
// cut short, with bytes changed, inserted or removed.
class TextMaker {
public:
    // The same seed gives the same run of texts, so a case number printed by a failure can be
    // reached again.
    explicit TextMaker(unsigned seed) : m_random(seed) {}

    // Draws from 0 to n - 1, both included. `n` must be at least 1, since 0 would ask for the
    // range 0 to -1.
    int below(int n) { return m_random.nextInt(0, n - 1); }

    // Gives 0 to 119 bytes of any value, so empty texts and embedded zero bytes occur too.
    std::string randomBytes()
    {
        std::string text(static_cast<size_t>(below(120)), '\0');
        for (char& c : text) {
            c = static_cast<char>(below(256));
        }
        return text;
    }

    // Joins 0 to 59 tokens with nothing between them, so neighbours can merge: "1" and "2.5"
    // become 12.5. The token list must not be empty.
    std::string tokenSoup(const std::vector<std::string>& tokens)
    {
        std::string text;
        for (int n = below(60); n > 0; --n) {
            text += tokens[static_cast<size_t>(below(static_cast<int>(tokens.size())))];
        }
        return text;
    }

    // Makes one to four edits, each on the result of the one before. The loop ends early once the
    // text is empty, because there is then no position left to draw.
    std::string damaged(const std::string& good)
    {
        std::string text = good;
        for (int edits = 1 + below(4); edits > 0 && !text.empty(); --edits) {
            const size_t at = static_cast<size_t>(below(static_cast<int>(text.size())));
            switch (below(4)) {
                case 0:
                    // Drawing position 0 empties the text and so ends the edits.
                    text.resize(at);
                    break;
                case 1:
                    text[at] = static_cast<char>(below(256));
                    break;
                case 2:
                    // The literal holds 14 characters, counting each escape as one, so the draw
                    // covers indexes 0 to 13. Adding a character means raising the 14 as well.
                    text.insert(at, 1, "{}[],:\"0-.e\n\r\\"[below(14)]);
                    break;
                default:
                    // Removes one to eight bytes; near the end, erase stops at the last byte by
                    // itself.
                    text.erase(at, 1 + static_cast<size_t>(below(8)));
                    break;
            }
        }
        return text;
    }

private:
    engine::Random m_random;
};

const std::vector<std::string> kJsonTokens = {
    "{",
    "}",
    "[",
    "]",
    ":",
    ",",
    "\"",
    "\"levelup_moneys\"",
    "\"levelup_jump_moneys\"",
    "\"ad_movie_show_count\"",
    "\"banner\"",
    "\"movie\"",
    "\"interstitial\"",
    "\"nend\"",
    "1",
    "-3",
    "2.5",
    "1e308",
    "-1e308",
    "1e999",
    "true",
    "null",
    "\"x\"",
    " ",
    "\\u0000",
    "\xff",
};

// Separators, both kinds of line end and numbers that strain a conversion: 1e40 is too large for a
// float and the row of nines for 64 bits. The zero byte is built with a count because the literal
// "\0" would give an empty string.
const std::vector<std::string> kCsvTokens = {
    ",",    "\n",
    "\r\n", "1",
    "-1",   "0.5",
    "nan",  "inf",
    "1e40", "99999999999999999999",
    "名前", "x",
    "",     " ",
    "\xff", std::string(1, '\0'),
};

// Returns void because the ASSERT macros leave the function they stand in.
void checkAds(const std::vector<AdInfo>& list, int total)
{
    // Wider than the ratios, so that adding up large ones does not overflow.
    long long sum = 0;
    for (const auto& ad : list) {
        ASSERT_GE(ad.ratio, 0);
        sum += ad.ratio;
    }
    // Each total is the integer part of the sum of the weights: never below the ratios' sum.
    ASSERT_GE(total, sum);
    // Leaves room for a fraction below 1 lost from each entry: weights 50.5 and 50.5 make a total
    // of 101 over ratios of 50 and 50, within 100 + 2.
    ASSERT_LE(total, sum + static_cast<long long>(list.size()));
    const std::string chosen = AdManager::choiceAd(total, list);
    // An empty choice is accepted, and for an empty list it is the only one that passes; any other
    // must name an entry.
    if (!chosen.empty()) {
        bool found = false;
        for (const auto& ad : list) {
            found = found || ad.name == chosen;
        }
        ASSERT_TRUE(found) << chosen;
    }
}

class LoaderFuzz : public FreshState {};

// Four kinds of text take turns by `i % 4`. The singletons live on from case to case, so each text
// meets whatever the accepted ones before it left behind.
TEST_F(LoaderFuzz, ConfigurationAndAdTextsNeverCrashOrShrink)
{
    TextMaker maker(20240601);
    auto* info = AppInfo::getInstance();
    auto* ads = AdManager::getInstance();
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        switch (i % 4) {
            case 0:
                text = maker.randomBytes();
                break;
            case 1:
                text = maker.tokenSoup(kJsonTokens);
                break;
            case 2:
                // Cuts grow by one byte every fourth case. Lengths past the end give the whole
                // text, so the undamaged configuration is loaded as well.
                text = std::string(kConfig).substr(0, static_cast<size_t>(i / 4) % 600);
                break;
            default:
                text = maker.damaged(kConfig);
                break;
        }
        // Taken before the parse, as the measure for "nothing changed" and "nothing shrank" below.
        const size_t moneys = info->getLevelupMoneys().size();
        const size_t jumps = info->getLevelupJumpMoneys().size();
        const int movieCount = info->getAdMovieShowCount();
        const size_t movies = ads->getMovieAds().size();
        const int movieTotal = ads->getMovieTotal();

        const bool parsed = info->parseJson(text);
        const bool adsParsed = ads->parse(text);
        // Both loaders read the same text and must agree on whether it is acceptable.
        ASSERT_EQ(parsed, adsParsed) << "case " << i;
        // A refused text must leave no trace: an entry read before the error was met may not stay.
        if (!parsed) {
            ASSERT_EQ(info->getLevelupMoneys().size(), moneys) << "case " << i;
            ASSERT_EQ(info->getLevelupJumpMoneys().size(), jumps) << "case " << i;
            ASSERT_EQ(info->getAdMovieShowCount(), movieCount) << "case " << i;
            ASSERT_EQ(ads->getMovieAds().size(), movies) << "case " << i;
            ASSERT_EQ(ads->getMovieTotal(), movieTotal) << "case " << i;
        }
        ASSERT_GE(info->getLevelupMoneys().size(), moneys);
        for (double price : info->getLevelupMoneys()) {
            ASSERT_GE(price, 0.0);
        }
        checkAds(ads->getBannerAds(), ads->getBannerTotal());
        checkAds(ads->getInterstitialAds(), ads->getInterstitialTotal());
        checkAds(ads->getMovieAds(), ads->getMovieTotal());
        // Prices stay inside their lists whatever the lists hold now.
        for (int type = 0; type <= 4; ++type) {
            // The price itself is not checked; the call only has to get through for each type with
            // the present lists.
            info->getLevelupMoney(static_cast<ParamType>(type));
        }
        // The lists grow with every good text: start again now and then to keep cases small.
        if (i % 200 == 199) {
            // Drops both objects, so the two pointers must be fetched again before the next case
            // uses them.
            engine::ServiceRegistry::resetForTests<AppInfo, AdManager>();
            info = AppInfo::getInstance();
            ads = AdManager::getInstance();
        }
    }
}

TEST_F(LoaderFuzz, GirlsTablesNeverCrashAndAddOnlyWhatTheyCount)
{
    TextMaker maker(777);
    auto* info = AppInfo::getInstance();
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        switch (i % 4) {
            case 0:
                text = maker.randomBytes();
                break;
            case 1:
                // The first line of a table is its heading, so a line of its own goes first to let
                // the tokens land in the rows.
                text = "heading\n" + maker.tokenSoup(kCsvTokens);
                break;
            case 2:
                text = std::string(kGirls).substr(0, static_cast<size_t>(i / 4) % 500);
                break;
            default:
                text = maker.damaged(kGirls);
                break;
        }
        const size_t before = info->getGirls().size();
        const int added = info->parseGirlsInfo(text);
        ASSERT_GE(added, 0);
        if (i % 4 >= 2) {
            // Cut or damaged copies of a three-row table never gain a row.
            ASSERT_LE(added, 3) << "case " << i;
        }
        // The returned number must match the real growth, whatever the text was.
        ASSERT_EQ(info->getGirls().size(), before + static_cast<size_t>(added)) << "case " << i;
        if (i % 200 == 199) {
            engine::ServiceRegistry::resetForTests<AppInfo>();
            info = AppInfo::getInstance();
        }
    }
}

TEST_F(LoaderFuzz, DamagedGirlsFilesLoadThroughTheSearchPaths)
{
    TextMaker maker(4242);
    // Only the temporary folder is searched, so the table loaded is the one written here. The path
    // outlasts the resets below, which drop AppInfo alone.
    engine::FileUtils::getInstance()->setSearchPaths({tempDir()});
    for (int i = 0; i < 200; ++i) {
        writeFile(AppInfo::kGirlsInfoFileName, i % 2 ? maker.damaged(kGirls) : maker.randomBytes());
        engine::ServiceRegistry::resetForTests<AppInfo>();
        // Loading succeeds even for random or empty content: the result does not tell whether any
        // row was usable.
        ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
        ASSERT_LE(AppInfo::getInstance()->getGirls().size(), 3u);
    }
}

}  // namespace
