/*
 * Exercises the ranking host from a posted score to the JSON documents the game gets back. Posts
 * and fetches enter through HostBridge, scores rest in a settings store in the test's folder, and
 * answers wait in the main thread queue until a drain delivers them to g_received. The host's
 * clock reads the fixture's now, so a test changes the day by assigning to it. The rank and score
 * text rules are checked at the end by direct calls, with no bridge or store.
 */
#include "host/desktop/desktop_ranking_host.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <map>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_store.hpp"
#include "host/bridge/host_bridge.hpp"
#include "tests/host/host_test_support.hpp"

namespace {

using host::DesktopRankingHost;
using host::HostBridge;
using host::Value;

constexpr const char* kClass = DesktopRankingHost::kClassPath;

// Noon, local time, on the given date: far from midnight whatever the time zone.
std::time_t localNoon(int year, int month, int day)
{
    std::tm t{};
    // The tm structure counts years from 1900 and months from 0, so 10 May 2024 is stored as 124,
    // 4 and 10.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // A negative value leaves it to mktime to find out whether daylight saving applies on that
    // date.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// What the native callbacks have delivered so far. They are plain functions without access to the
// fixture, so they write to one global, which SetUp clears for each test.
struct Received {
    int nextCalls = 0;
    std::vector<std::string> today;
    std::vector<std::string> total;
};
Received g_received;

void onPostNextRanking()
{
    ++g_received.nextCalls;
}
void onToday(const std::string& document)
{
    g_received.today.push_back(document);
}
void onTotal(const std::string& document)
{
    g_received.total.push_back(document);
}

// id → (score, rank) as the document says; "" where the order has none.
std::map<std::string, std::pair<std::string, std::string>> readDocument(const std::string& text)
{
    std::map<std::string, std::pair<std::string, std::string>> out;
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_TRUE(doc.IsObject() && doc.HasMember("rankings") && doc["rankings"].IsArray()) << text;
    // The expectation above only reports, so the shape is tested again before indexing; a
    // malformed document gives an empty map.
    if (!doc.IsObject() || !doc.HasMember("rankings") || !doc["rankings"].IsArray()) {
        return out;
    }
    // Score and rank are read as strings, so a document that wrote them as numbers would not do.
    // If an id came twice, the later entry would win.
    for (const auto& e : doc["rankings"].GetArray()) {
        const std::string id = e["ranking"]["id"].GetString();
        const auto& order = e["order"];
        out[id] = {order.HasMember("score") ? order["score"].GetString() : "",
                   order.HasMember("rank") ? order["rank"].GetString() : ""};
    }
    return out;
}

class DesktopRankingHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostBridge::resetForTests();
        engine::ServiceRegistry::resetForTests<engine::SettingsStore>();
        // The store has to be open before any score is posted, and the reset before it keeps an
        // earlier test's store out.
        ASSERT_TRUE(engine::SettingsStore::open(dir / "settings.sqlite"));
        g_received = {};
        now = localNoon(2024, 5, 10);
        registerHost();
        HostBridge::registerNative(HostBridge::exportedName(kClass, "postNextRanking"),
                                   &onPostNextRanking);
        HostBridge::registerNative(HostBridge::exportedName(kClass, "setTodayRankingJson"),
                                   &onToday);
        HostBridge::registerNative(HostBridge::exportedName(kClass, "setTotalRankingJson"),
                                   &onTotal);
    }
    void TearDown() override
    {
        // Answers still queued are delivered now, or they would add to the counts of the next
        // test.
        host_test::drainMainThreadQueue();
        HostBridge::resetForTests();
        engine::ServiceRegistry::resetForTests<engine::SettingsStore>();
    }

    void registerHost()
    {
        host::DesktopHostConfig config;
        // The clock captures the fixture and reads now at each call, so a date set after
        // registration takes effect. The bridge is reset in TearDown, before the fixture is gone.
        config.clock = [this] { return now; };
        HostBridge::registerHostClass(kClass, std::make_unique<DesktopRankingHost>(config));
    }

    void post(const std::string& id, double score)
    {
        HostBridge::callVoid(kClass, "postRanking", "(Ljava/lang/String;D)V", {id, score});
    }

    // Asks for the documents and returns (today, total) as the game receives them.
    std::pair<std::string, std::string> fetch()
    {
        // Cleared first so that fetch() can be used repeatedly in a test and still expect exactly
        // one document of each kind. The drain below also delivers the answers of earlier posts.
        g_received.today.clear();
        g_received.total.clear();
        HostBridge::callVoid(kClass, "asyncGetSelfRanking", "()V");
        EXPECT_TRUE(g_received.today.empty()) << "answered inside the call";
        host_test::drainMainThreadQueue();
        EXPECT_EQ(g_received.today.size(), 1u);
        EXPECT_EQ(g_received.total.size(), 1u);
        // Without exactly one of each, an empty pair is returned in place of indexing a vector
        // that may be empty.
        if (g_received.today.size() != 1 || g_received.total.size() != 1) {
            return {};
        }
        return {g_received.today[0], g_received.total[0]};
    }

    host_test::ScratchDir dir;
    std::time_t now = 0;
};

TEST_F(DesktopRankingHostTest, EachPostIsAnsweredOnceThroughTheMainThreadQueue)
{
    post(DesktopRankingHost::kTodayGirl, 3);
    EXPECT_EQ(g_received.nextCalls, 0) << "the answer must not come inside the call";
    host_test::drainMainThreadQueue();
    EXPECT_EQ(g_received.nextCalls, 1);
    // An id the service does not keep, or a score it refuses, is still answered.
    post("weekly_girl_get", 3);
    post(DesktopRankingHost::kTotalJump, std::nan(""));
    post(DesktopRankingHost::kTotalJump, -1);
    host_test::drainMainThreadQueue();
    // One answer from the first post and three from the batch, which holds an unknown id, a NaN
    // and a negative score.
    EXPECT_EQ(g_received.nextCalls, 4);
}

TEST_F(DesktopRankingHostTest, DocumentsCarryScoresAndRanksAmongTheRivals)
{
    // No score yet: each ranking is listed with an empty order.
    auto [today, total] = fetch();
    EXPECT_EQ(readDocument(today), (std::map<std::string, std::pair<std::string, std::string>>{
                                       {"today_girl_get", {"", ""}}, {"today_jump", {"", ""}}}));
    EXPECT_EQ(readDocument(total), (std::map<std::string, std::pair<std::string, std::string>>{
                                       {"total_girl_get", {"", ""}}, {"total_jump", {"", ""}}}));

    post(DesktopRankingHost::kTodayGirl, 30);
    post(DesktopRankingHost::kTodayJump, 7);
    post(DesktopRankingHost::kTotalGirl, 800);
    post(DesktopRankingHost::kTotalJump, 40000);
    std::tie(today, total) = fetch();
    // Expected ranks come from the host's own rival lists, so those can be changed without
    // touching most of this test.
    const auto rank = [](const char* id, long long score) {
        return std::to_string(DesktopRankingHost::rankAmong(score, DesktopRankingHost::rivals(id)));
    };
    EXPECT_EQ(readDocument(today), (std::map<std::string, std::pair<std::string, std::string>>{
                                       {"today_girl_get", {"30", rank("today_girl_get", 30)}},
                                       {"today_jump", {"7", rank("today_jump", 7)}}}));
    // The rank of total_jump is a literal 1, so this holds only while no rival in that list is
    // above 40000.
    EXPECT_EQ(readDocument(total), (std::map<std::string, std::pair<std::string, std::string>>{
                                       {"total_girl_get", {"800", rank("total_girl_get", 800)}},
                                       {"total_jump", {"40000", "1"}}}));
}

TEST_F(DesktopRankingHostTest, KeepsTheBestScoreAndDailyScoresOnlyForTheirDay)
{
    // In both pairs the lower score comes second, so a host that kept the latest score would show
    // 20 and 9.
    post(DesktopRankingHost::kTotalGirl, 50);
    post(DesktopRankingHost::kTotalGirl, 20);
    post(DesktopRankingHost::kTodayGirl, 12);
    post(DesktopRankingHost::kTodayGirl, 9);
    auto [today, total] = fetch();
    EXPECT_EQ(readDocument(total)["total_girl_get"].first, "50");
    EXPECT_EQ(readDocument(today)["today_girl_get"].first, "12");

    // The next day the daily ranking starts again; a lower score now counts.
    now = localNoon(2024, 5, 11);
    // Nothing has been posted since the date changed, so yesterday's 12 must vanish on reading
    // alone. The 2 posted next would lose to it if it were still kept.
    std::tie(today, total) = fetch();
    EXPECT_EQ(readDocument(today)["today_girl_get"].first, "");
    post(DesktopRankingHost::kTodayGirl, 2);
    std::tie(today, total) = fetch();
    EXPECT_EQ(readDocument(today)["today_girl_get"].first, "2");
    EXPECT_EQ(readDocument(total)["total_girl_get"].first, "50");
    // The same day of another month is another day.
    now = localNoon(2024, 6, 11);
    std::tie(today, total) = fetch();
    EXPECT_EQ(readDocument(today)["today_girl_get"].first, "");
}

TEST_F(DesktopRankingHostTest, ScoresSurviveARestartInTheSettingsStore)
{
    post(DesktopRankingHost::kTotalJump, 321);
    post(DesktopRankingHost::kTodayJump, 12);
    // The answers to the posts are delivered before the store they worked with is dropped.
    host_test::drainMainThreadQueue();
    // Stands in for a restart: the store is reopened from the same file and a new host is
    // registered, so the scores can come only from disk. The date stays the same, which is why the
    // daily score is still expected.
    engine::ServiceRegistry::resetForTests<engine::SettingsStore>();
    ASSERT_TRUE(engine::SettingsStore::open(dir / "settings.sqlite"));
    registerHost();
    const auto [today, total] = fetch();
    EXPECT_EQ(readDocument(total)["total_jump"].first, "321");
    EXPECT_EQ(readDocument(today)["today_jump"].first, "12");
}

TEST(DesktopRankingRules, RankIsOnePlusTheRivalsStrictlyAhead)
{
    // The repeated 50 tests ties. A score of 50 has only 100 ahead and ranks 2, while 49 has 100,
    // 50 and 50 ahead and ranks 4.
    const std::vector<long long> rivals = {100, 50, 50, 10};
    const struct {
        long long score;
        int rank;
    } cases[] = {{1000, 1}, {100, 1}, {99, 2}, {50, 2}, {49, 4}, {10, 4}, {0, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopRankingHost::rankAmong(c.score, rivals), c.rank) << c.score;
    }
    // With no rivals nobody is ahead, so even a score of 0 ranks first.
    EXPECT_EQ(DesktopRankingHost::rankAmong(0, {}), 1);
}

TEST(DesktopRankingRules, ScoresAreWrittenAsWholeDecimalNumbers)
{
    // Fractions are cut off, not rounded, so 12.9 gives 12. Negative scores and NaN give 0, and
    // huge ones stop at 9007199254740992, which is 2 to the power 53, the end of the range where a
    // double holds every whole number exactly.
    const struct {
        double score;
        const char* text;
    } cases[] = {
        {0, "0"},           {12, "12"}, {12.9, "12"}, {-3, "0"}, {1e300, "9007199254740992"},
        {std::nan(""), "0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopRankingHost::scoreText(c.score), c.text) << c.score;
    }
}

}  // namespace
