// The configuration text and the girls table: what they fill, and what bad input leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_test_support.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/data/app_info.hpp"

namespace {

using data_test::FreshState;

// Adds nothing to FreshState; the separate name only groups these tests into a suite of their own.
class Configuration : public FreshState {};

// Other tests lean on these numbers: the movie count of 5 and the three prices show that a later
// bad text changed nothing, and 30 + 70 gives the expected ad total of 100. The 200.5 shows that
// prices are not cut to whole numbers.
constexpr const char* kGoodConfig = R"({
    "ad_interstitial_show_count": 3,
    "ad_movie_show_count": 5,
    "exp_table": [1, 2, 3],
    "camouflage": false,
    "levelup_moneys": [100, 200.5, 300],
    "levelup_jump_moneys": [1000, 2000],
    "interstitial": {"nend": 30, "imobile": 70}
})";

TEST_F(Configuration, ReadsEveryKey)
{
    auto* info = AppInfo::getInstance();
    ASSERT_TRUE(info->parseJson(kGoodConfig));
    EXPECT_EQ(info->getAdInterstitialShowCount(), 3);
    EXPECT_EQ(info->getAdMovieShowCount(), 5);
    EXPECT_EQ(info->getLevelupMoneys(), (std::vector<double>{100, 200.5, 300}));
    EXPECT_EQ(info->getLevelupJumpMoneys(), (std::vector<double>{1000, 2000}));
    // The ad lists are AdManager's, filled by loadJson, not by parseJson.
    EXPECT_TRUE(AdManager::getInstance()->getInterstitialAds().empty());
}

TEST_F(Configuration, MissingKeysKeepTheirZeroDefaults)
{
    auto* info = AppInfo::getInstance();
    // An object without keys is valid input, so this succeeds; a missing key is not an error.
    ASSERT_TRUE(info->parseJson("{}"));
    EXPECT_EQ(info->getAdInterstitialShowCount(), 0);
    EXPECT_EQ(info->getAdMovieShowCount(), 0);
    EXPECT_TRUE(info->getLevelupMoneys().empty());
    EXPECT_TRUE(info->getLevelupJumpMoneys().empty());
    // A text saved with a byte-order mark still reads.
    EXPECT_TRUE(info->parseJson("\xEF\xBB\xBF{\"ad_movie_show_count\": 9}"));
    // EF BB BF is the UTF-8 byte-order mark, which some editors put in front of the text and which
    // JSON itself does not expect.
    EXPECT_EQ(info->getAdMovieShowCount(), 9);
}

TEST_F(Configuration, ListsAreAppendedToNeverCleared)
{
    auto* info = AppInfo::getInstance();
    ASSERT_TRUE(info->parseJson(R"({"levelup_moneys": [1, 2]})"));
    // Counts are replaced by each text, but list entries are added after the old ones. Parsing the
    // same configuration twice would therefore double the prices, so a reload needs a fresh
    // AppInfo.
    ASSERT_TRUE(info->parseJson(R"({"levelup_moneys": [3], "ad_movie_show_count": 2})"));
    EXPECT_EQ(info->getLevelupMoneys(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(info->getAdMovieShowCount(), 2);
}

TEST_F(Configuration, TextThatIsNotAnObjectChangesNothing)
{
    auto* info = AppInfo::getInstance();
    // Good values go in first, so that "unchanged" can be told apart from the zero defaults.
    ASSERT_TRUE(info->parseJson(kGoodConfig));
    // Several of these carry a readable 9 before the fault, so the whole text has to be checked
    // before anything is stored.
    const char* bad[] = {
        "",
        "   ",
        "[]",
        "[{\"ad_movie_show_count\": 9}]",
        "\"text\"",
        "42",
        "null",
        "{\"ad_movie_show_count\": 9",            // cut short
        "{\"ad_movie_show_count\": 9} trailing",  // text after the object
        "{\"ad_movie_show_count\": 9, }",         // trailing comma
        "{'ad_movie_show_count': 9}",             // not JSON quotes
        "{\"levelup_moneys\": [1, 2,]}",          // bad array
    };
    for (const char* text : bad) {
        EXPECT_FALSE(info->parseJson(text)) << text;
        EXPECT_EQ(info->getAdMovieShowCount(), 5) << text;
        EXPECT_EQ(info->getLevelupMoneys().size(), 3u) << text;
    }
}

TEST_F(Configuration, KeysOfTheWrongTypeAreIgnored)
{
    // A list is taken whole or not at all: in [100, "200", 300] one bad entry costs the other two
    // as well. A bad key does not affect the good ones beside it, as the first case shows.
    const struct {
        const char* what;
        const char* text;
        int interstitial, movie;
        size_t moneys, jumpMoneys;
    } cases[] = {
        {"count as text", R"({"ad_movie_show_count": "3", "ad_interstitial_show_count": 2})", 2, 0,
         0, 0},
        {"count as fraction", R"({"ad_movie_show_count": 2.5})", 0, 0, 0, 0},
        {"count as bool", R"({"ad_interstitial_show_count": true})", 0, 0, 0, 0},
        {"count beyond int", R"({"ad_movie_show_count": 4294967296})", 0, 0, 0, 0},
        {"count as array", R"({"ad_movie_show_count": [3]})", 0, 0, 0, 0},
        {"prices as object", R"({"levelup_moneys": {"1": 100}})", 0, 0, 0, 0},
        {"prices as number", R"({"levelup_moneys": 100, "levelup_jump_moneys": [5]})", 0, 0, 0, 1},
        {"price as text", R"({"levelup_moneys": [100, "200", 300]})", 0, 0, 0, 0},
        {"price null", R"({"levelup_jump_moneys": [100, null]})", 0, 0, 0, 0},
        {"negative price", R"({"levelup_moneys": [100, -1]})", 0, 0, 0, 0},
        {"nested list", R"({"levelup_moneys": [[100]]})", 0, 0, 0, 0},
        {"empty lists", R"({"levelup_moneys": [], "levelup_jump_moneys": []})", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Lists grow with each parse, so every case needs an AppInfo of its own for the sizes to
        // mean anything.
        engine::ServiceRegistry::resetForTests<AppInfo>();
        auto* info = AppInfo::getInstance();
        // A key of the wrong type still counts as a successful parse; callers can't learn about it
        // from the result.
        EXPECT_TRUE(info->parseJson(c.text)) << c.what;
        EXPECT_EQ(info->getAdInterstitialShowCount(), c.interstitial) << c.what;
        EXPECT_EQ(info->getAdMovieShowCount(), c.movie) << c.what;
        EXPECT_EQ(info->getLevelupMoneys().size(), c.moneys) << c.what;
        EXPECT_EQ(info->getLevelupJumpMoneys().size(), c.jumpMoneys) << c.what;
    }
}

TEST_F(Configuration, DeeplyNestedTextIsRefusedWithoutExhaustingTheStack)
{
    // The brackets are balanced and sit under a key nobody reads, so this is valid and must be
    // accepted. A parser that called itself for each bracket would need 200000 nested calls here.
    const std::string deep = "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    EXPECT_TRUE(AppInfo::getInstance()->parseJson(deep));
    // After the first brace a member name has to follow, so a second brace is already an error.
    const std::string open = std::string(200000, '{');
    EXPECT_FALSE(AppInfo::getInstance()->parseJson(open));
}

TEST_F(Configuration, LoadJsonParsesTheConfigurationAndTheAds)
{
    const std::string path = writeFile("appinfo.json", kGoodConfig);
    ASSERT_TRUE(AppInfo::getInstance()->loadJson(path));
    EXPECT_EQ(AppInfo::getInstance()->getAdMovieShowCount(), 5);
    // The sum of the two interstitial weights, 30 + 70, which shows that loadJson hands the same
    // text on to AdManager.
    EXPECT_EQ(AdManager::getInstance()->getInterstitialTotal(), 100);
    ASSERT_EQ(AdManager::getInstance()->getInterstitialAds().size(), 2u);
}

TEST_F(Configuration, LoadJsonFailsOnAFileThatIsMissingEmptyOrNotAnObject)
{
    const struct {
        const char* what;
        const char* content;  // null: no file
        // Lines and columns count from 1 and point at where reading stopped. The cut-short text is
        // 26 characters long, so its fault is at column 27, just past the end. In the last case
        // the stray x is the third character of the third line.
        const char* says;     // after the file's path
    } cases[] = {
        {"missing", nullptr, ": cannot be read"},
        {"empty", "", ": not JSON: line 1, column 1: the text is empty"},
        {"array", "[1, 2]", ": expected an object"},
        {"cut short", "{\"ad_movie_show_count\": 7,",
         ": not JSON: line 1, column 27: expected a member name in quotes"},
        {"ads cut short", "{\"movie\": {\"maio\": 3}\n\n  x}",
         ": not JSON: line 3, column 3: expected ',' or '}'"},
    };
    for (const auto& c : cases) {
        // The absent file is looked for inside the test's own folder, so no file from elsewhere
        // can turn up under that name.
        const std::string path =
            c.content ? writeFile("config.json", c.content) : tempDir() + "/absent.json";
        std::string error;
        EXPECT_FALSE(AppInfo::getInstance()->loadJson(path, &error)) << c.what;
        EXPECT_EQ(error, path + c.says) << c.what;
        EXPECT_EQ(AppInfo::getInstance()->getAdMovieShowCount(), 0) << c.what;
        // In the last case the movie list is complete before the fault, yet it must not reach
        // AdManager: a failed load leaves both singletons untouched, which is why the cases can
        // share them.
        EXPECT_TRUE(AdManager::getInstance()->getMovieAds().empty()) << c.what;
    }
}

TEST_F(Configuration, DataCharReadsTheBytesWithAZeroInTextMode)
{
    // The length is given because a string built from the literal alone would end at the zero byte
    // and hold just "a".
    const std::string path = writeFile("bytes.bin", std::string("a\0b", 3));
    const auto binary = AppInfo::getDataChar(path, false);
    ASSERT_TRUE(binary.has_value());
    EXPECT_EQ(*binary, (std::vector<char>{'a', '\0', 'b'}));
    const auto text = AppInfo::getDataChar(path, true);
    ASSERT_TRUE(text.has_value());
    // Text mode adds one zero at the end, so the buffer can be used as a C string; a zero inside
    // the file stays where it is.
    EXPECT_EQ(*text, (std::vector<char>{'a', '\0', 'b', '\0'}));

    // An empty file gives a buffer with just the closing zero, while an absent file gives no
    // value, so callers can tell the two apart.
    const auto empty = AppInfo::getDataChar(writeFile("empty.txt", ""), true);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, std::vector<char>{'\0'});
    EXPECT_FALSE(AppInfo::getDataChar(tempDir() + "/absent", true).has_value());
}

// --- the girls table

class GirlsTable : public FreshState {};

// Sixteen columns, in the order the parser reads them, since it goes by position and skips this
// line without looking at the names.
constexpr const char* kHeading =
    "stage_id,no,sub_id,chara_id,level,name,post,profile,stamina_level,stamina_recovery_level,"
    "speed_level,base_speed_rate,clear_money,acceleration,deceleration,max_speed_rate\n";

TEST_F(GirlsTable, ReadsEveryColumnOfARow)
{
    auto* info = AppInfo::getInstance();
    const std::string text = std::string(kHeading) +
                             "2,6,3,3007,22,赤城ジュン,夕陽ヶ丘高校,元気娘。,13,7,15,1.25,"
                             "9876543210,0.004,0,2.5\n";
    ASSERT_EQ(info->parseGirlsInfo(text), 1);
    // The row begins 2,6,3: the lookup key is the first and third columns, and the 6 in the second
    // plays no part in it.
    const GirlInfo* girl = info->getGirlInfo(2, 3);
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->stageId, 2);
    EXPECT_EQ(girl->subId, 3);
    EXPECT_EQ(girl->charaId, 3007);
    EXPECT_EQ(girl->level, 22);
    EXPECT_EQ(girl->name, "赤城ジュン");
    EXPECT_EQ(girl->post, "夕陽ヶ丘高校");
    EXPECT_EQ(girl->profile, "元気娘。");
    EXPECT_EQ(girl->staminaLevel, 13);
    // The tenth column is kept in a field named `reserved`, not under its name in the heading.
    EXPECT_EQ(girl->reserved, 7);
    EXPECT_EQ(girl->speedLevel, 15);
    EXPECT_FLOAT_EQ(girl->baseSpeedRate, 1.25f);
    // Larger than 4294967295, the most that 32 unsigned bits can hold.
    EXPECT_EQ(girl->clearMoney, 9876543210LL);  // beyond 32 bits
    EXPECT_FLOAT_EQ(girl->acceleration, 0.004f);
    EXPECT_FLOAT_EQ(girl->deceleration, 0.0f);
    EXPECT_FLOAT_EQ(girl->maxSpeedRate, 2.5f);
    EXPECT_EQ(info->getGirlInfo(2, 4), nullptr);
}

TEST_F(GirlsTable, SkipsTheHeadingAndMalformedRowsOnly)
{
    const std::string good = "1,1,1,3001,3,名前,所属,紹介,1,1,1,0.9,100,0,0,0";
    // Numbers must fill their column exactly, with no spaces, letters or fractions for whole
    // numbers. In the last case the extra comma pushes 介 into the ninth column, where a number is
    // needed, and so the row is refused.
    const struct {
        const char* what;
        std::string row;
    } bad[] = {
        {"empty line", ""},
        {"fifteen columns", "1,1,1,3001,3,名前,所属,紹介,1,1,1,0.9,100,0,0"},
        {"text stage id", "x,1,1,3001,3,名前,所属,紹介,1,1,1,0.9,100,0,0,0"},
        {"empty sub id", "1,1,,3001,3,名前,所属,紹介,1,1,1,0.9,100,0,0,0"},
        {"trailing letters", "1,1,1,3001a,3,名前,所属,紹介,1,1,1,0.9,100,0,0,0"},
        {"fraction level", "1,1,1,3001,3.5,名前,所属,紹介,1,1,1,0.9,100,0,0,0"},
        {"space before a number", "1,1,1,3001,3,名前,所属,紹介, 1,1,1,0.9,100,0,0,0"},
        {"text float", "1,1,1,3001,3,名前,所属,紹介,1,1,1,fast,100,0,0,0"},
        {"infinite float", "1,1,1,3001,3,名前,所属,紹介,1,1,1,inf,100,0,0,0"},
        {"nan float", "1,1,1,3001,3,名前,所属,紹介,1,1,1,0.9,100,nan,0,0"},
        {"int beyond 32 bits", "1,1,1,3001,99999999999,名前,所属,紹介,1,1,1,0.9,100,0,0,0"},
        {"money beyond 64 bits",
         "1,1,1,3001,3,名前,所属,紹介,1,1,1,0.9,99999999999999999999,0,0,0"},
        {"comma in a text shifts columns", "1,1,1,3001,3,名前,所属,紹,介,1,1,1,0.9,100,0,0,0"},
    };
    for (const auto& c : bad) {
        engine::ServiceRegistry::resetForTests<AppInfo>();
        auto* info = AppInfo::getInstance();
        // A good row stands on both sides of the bad one, so a count of 2 shows that the bad row
        // was dropped and that reading went on after it.
        const std::string text = std::string(kHeading) + good + "\n" + c.row + "\n" + good + "\n";
        EXPECT_EQ(info->parseGirlsInfo(text), 2) << c.what;
        EXPECT_EQ(info->getGirls().size(), 2u) << c.what;
    }
}

TEST_F(GirlsTable, LineEndsAndHeadingEdgeCases)
{
    const std::string row = "1,1,1,3001,3,名前,所属,紹介,1,1,1,0.9,100,0,0,0";
    // With Windows line ends a \r follows the last number and must be removed, or the strict
    // number check would refuse the row. The first line is dropped whatever it holds, so a table
    // without a heading loses its first girl. Extra columns at the end are ignored.
    const struct {
        const char* what;
        std::string text;
        int rows;
    } cases[] = {
        {"no final newline", std::string(kHeading) + row, 1},
        {"windows line ends", "heading\r\n" + row + "\r\n" + row + "\r\n", 2},
        {"heading only", kHeading, 0},
        {"an extra column after the sixteen", std::string(kHeading) + row + ",later\n", 1},
        {"empty text", "", 0},
        {"a row in the first line is a heading", row + "\n", 0},
    };
    for (const auto& c : cases) {
        engine::ServiceRegistry::resetForTests<AppInfo>();
        EXPECT_EQ(AppInfo::getInstance()->parseGirlsInfo(c.text), c.rows) << c.what;
    }
}

TEST_F(GirlsTable, TheFirstRecordOfASubStageWinsAndRecordsStayPut)
{
    auto* info = AppInfo::getInstance();
    // Both rows count as read: a repeated sub-stage is stored too, and only the lookup prefers the
    // earlier one.
    ASSERT_EQ(info->parseGirlsInfo(std::string(kHeading) +
                                   "1,1,1,3001,3,一人目,a,b,1,1,1,0.9,100,0,0,0\n"
                                   "1,2,1,3002,3,二人目,a,b,1,1,1,0.9,100,0,0,0\n"),
              2);
    const GirlInfo* first = info->getGirlInfo(1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "一人目");
    // Records are owned one by one: more rows do not move the ones others point at.
    std::string many = kHeading;
    // Enough rows to make a growing container move its contents. If the records lay directly in
    // it, `first` would be left dangling.
    for (int i = 0; i < 100; ++i) {
        many += "3,1,2,3010,3,x,a,b,1,1,1,0.9,100,0,0,0\n";
    }
    info->parseGirlsInfo(many);
    // Compares addresses, not contents: code elsewhere may keep a girl's pointer while more rows
    // are read.
    EXPECT_EQ(info->getGirlInfo(1, 1), first);
    EXPECT_EQ(first->name, "一人目");
}

TEST_F(GirlsTable, LoadGirlsInfoReadsThroughTheSearchPaths)
{
    // Nothing has been written yet, so this must fail before the same call can be shown to
    // succeed.
    EXPECT_FALSE(AppInfo::getInstance()->loadGirlsInfo());
    writeFile(AppInfo::kGirlsInfoFileName,
              std::string(kHeading) + "1,1,1,3001,3,名前,所属,紹介,1,1,1,0.9,100,0,0,0\n");
    // The first folder does not exist, so the lookup has to move on to the second instead of
    // giving up.
    engine::FileUtils::getInstance()->setSearchPaths({tempDir() + "/absent", tempDir()});
    ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
    EXPECT_EQ(AppInfo::getInstance()->getGirls().size(), 1u);
}

}  // namespace
