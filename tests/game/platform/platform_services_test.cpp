/*
 * Drives the platform services from the game's calls down to what the desktop hosts launch, write
 * or answer, and back through the bridge. Settings text is loaded first, because the host
 * configuration is read from it. Game calls then go out to the registered hosts, and late answers
 * return on the main-thread queue, which a test drains before it looks at the outcome. Written
 * files are read back from the test's own data folder. Some tests leave the hosts out, or read the
 * configuration alone, to pin what holds without them.
 */
#include "game/platform/platform_services.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "game/desktop/desktop_platform.hpp"
#include "game/platform/analytics.hpp"
#include "game/platform/app_settings.hpp"
#include "game/platform/lobi.hpp"
#include "game/platform/notification.hpp"
#include "game/platform/platform_natives.hpp"
#include "game/platform/pratform_utils.hpp"
#include "game/platform/twitter.hpp"
#include "game/platform/uuid.hpp"
#include "game/save/ud_manager.hpp"
#include "host/bridge/host_bridge.hpp"
#include "host/desktop/desktop_hosts.hpp"
#include "host/desktop/desktop_ranking_host.hpp"
#include "tests/game/platform/platform_test_support.hpp"

namespace {

using host::HostBridge;
using platform_test::readLines;

class PlatformServicesTest : public platform_test::PlatformTest {
protected:
    // The desktop hosts as start-up registers them, with a launcher that starts nothing.
    void startWith(const std::string& settingsJson)
    {
        // The settings must be loaded before the hosts are installed, since both configurations
        // below are taken from them.
        ASSERT_TRUE(AppSettings::getInstance().loadFromText(settingsJson));
        DesktopPlatform::installHosts(AppSettings::getInstance());
        PlatformServices::start();
        // The same configuration is registered a second time with only the launcher changed, so an
        // opened address lands in the recorder instead of starting a browser.
        auto config = DesktopPlatform::hostConfig(AppSettings::getInstance());
        config.launcher = launcher;
        host::registerDesktopHosts(config);
    }

    // Shared with the host configuration, so the test can still read the recorded launches after
    // handing the launcher over.
    std::shared_ptr<platform_test::RecordingLauncher> launcher =
        std::make_shared<platform_test::RecordingLauncher>();
};

// Nothing is loaded or started here, so each call finds no host class: getters fall back to an
// empty text and the other calls return without effect.
TEST_F(PlatformServicesTest, WithoutAnyHostCallsDoNothingAndGettersAnswerEmpty)
{
    EXPECT_EQ(PratformUtils::getPackageName(), "");
    EXPECT_EQ(Uuid::get(), "");
    PratformUtils::openURL("https://plimbo.example/");
    Analytics::sendScreenName("StageSelect");
    Analytics::sendEvent("a", "b", "c", 1);
    Analytics::sendPurchase("gem", 120, "JPY");
    Notification::setNotification("text", 10, 1);
    // The callback fails the test if it runs, because without a host there is no user who could
    // have shared.
    Twitter().share("text", "images/twitter_1.png", [](int) { FAIL() << "nobody shared"; });
    // Gives any answer queued by mistake the chance to reach that callback before the test ends.
    drainMainThreadQueue();
    EXPECT_TRUE(readLines(dataFile("analytics.jsonl")).empty());
}

TEST_F(PlatformServicesTest, SettingsReachTheDesktopHostsAtStartUp)
{
    startWith(R"({"package_name":"com.example.plimbo.test"})");
    EXPECT_EQ(PratformUtils::getPackageName(), "com.example.plimbo.test");
    // Two calls must give two different identifiers, so the value is made per call and not stored.
    const std::string a = Uuid::get();
    EXPECT_TRUE(platform_test::isVersion4UuidText(a)) << a;
    EXPECT_NE(Uuid::get(), a);
}

TEST_F(PlatformServicesTest, MissingSettingsGiveTheSafeDefaults)
{
    // No settings have been loaded at this point: texts come out empty and both switches off, so
    // analytics lines and the share page each need an explicit setting.
    const auto config = DesktopPlatform::hostConfig(AppSettings::getInstance());
    EXPECT_EQ(config.packageName, "");
    EXPECT_FALSE(config.analyticsToFile);
    EXPECT_FALSE(config.shareOpensBrowser);
    EXPECT_EQ(config.sharePageUrl, "");
    EXPECT_EQ(config.dataDirectory, "");
    // A switch of the wrong type counts as off.
    ASSERT_TRUE(AppSettings::getInstance().loadFromText(
        R"({"analytics_to_file":"true","share_opens_browser":1})"));
    const auto typed = DesktopPlatform::hostConfig(AppSettings::getInstance());
    EXPECT_FALSE(typed.analyticsToFile);
    EXPECT_FALSE(typed.shareOpensBrowser);
}

TEST_F(PlatformServicesTest, OpenUrlOpensOnlyWebAddressesAndNeverThroughAShell)
{
    startWith("{}");
    // Covers other schemes, a scheme with no address behind it, a space inside the address, and
    // texts starting with '-', which an opener could take for an option. The launch list is never
    // cleared, so the check in each round covers the earlier addresses too.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "http", "http://",
                            "https://plimbo.example/a b", "-https://plimbo.example/", "--version",
                            "mailto:x@plimbo.example"}) {
        PratformUtils::openURL(url);
        EXPECT_TRUE(launcher->launched.empty()) << url;
    }
    // A shell would end the command at ';' and expand $IFS; here both must arrive as plain
    // characters of one argument.
    PratformUtils::openURL("https://plimbo.example/terms;rm$IFS-rf");
    ASSERT_EQ(launcher->launched.size(), 1u);
    // The opener gets the address as its only argument; no shell is in between.
    EXPECT_EQ(launcher->launched[0],
              (std::vector<std::string>{"xdg-open", "https://plimbo.example/terms;rm$IFS-rf"}));
}

TEST_F(PlatformServicesTest, AnalyticsLinesAreWrittenOnlyWhenTheSettingAllowsIt)
{
    for (const bool enabled : {false, true}) {
        // Both rounds share one data folder, so the file is removed first and the count of lines
        // belongs to this round alone.
        std::remove(dataFile("analytics.jsonl").c_str());
        // Runs the whole start-up again in the second round, so the later registration has to take
        // over from the one with the switch off.
        startWith(enabled ? R"({"analytics_to_file":true})" : R"({"analytics_to_file":false})");
        Analytics::sendScreenName("GameScene");
        Analytics::sendEvent("result", "clear", "stage1_1", 12);
        Analytics::sendPurchase("plimbo_gem_120", 120, "JPY");
        const auto lines = readLines(dataFile("analytics.jsonl"));
        if (!enabled) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 3u);
        const char* types[] = {"screen", "event", "purchase"};
        // One line per call, in call order, and each line is a JSON object of its own, so the file
        // can be parsed line by line.
        for (size_t i = 0; i < 3; ++i) {
            rapidjson::Document doc;
            doc.Parse(lines[i].c_str());
            ASSERT_TRUE(doc.IsObject()) << lines[i];
            EXPECT_STREQ(doc["type"].GetString(), types[i]);
        }
        rapidjson::Document event;
        event.Parse(lines[1].c_str());
        EXPECT_STREQ(event["label"].GetString(), "stage1_1");
        EXPECT_EQ(event["value"].GetInt(), 12);
    }
}

TEST_F(PlatformServicesTest, NoSettingValueEndsUpInTheHostsFiles)
{
    const std::string secret = "5f7452c080abdcba6e2c1b9bc6e6d1b777d50678";
    // The raw string is closed and reopened around the secret, so the very same text can be
    // searched for afterwards.
    startWith(R"({"analytics_to_file":true,"ranking_client_key":")" + secret +
              R"(","metaps_id":"secret-metaps","package_name":"com.example.secret"})");
    // Uses the key the way the game does, so it has passed through the ranking code before the
    // files are searched.
    Lobi::getInstance()->initLobi(AppSettings::getInstance().getString("ranking_client_key"),
                                  "モテ男", "リア充");
    Analytics::sendScreenName("Splash");
    Notification::setNotification("また遊んでね", 259200, 1);
    Twitter().share("share text", "images/twitter_1.png", nullptr);
    // Lets the hosts' queued answers run first, so that anything they write is searched as well.
    drainMainThreadQueue();
    for (const char* file : {"analytics.jsonl", "notifications.jsonl", "shares.jsonl"}) {
        for (const auto& line : readLines(dataFile(file))) {
            EXPECT_EQ(line.find(secret), std::string::npos) << file;
            EXPECT_EQ(line.find("secret-metaps"), std::string::npos) << file;
            EXPECT_EQ(line.find("com.example.secret"), std::string::npos) << file;
        }
    }
    // Asks for an entry named by the secret; the loop above has covered the three files.
    EXPECT_FALSE(engine::SettingsStore::getInstance()->hasKey(secret));
}

TEST_F(PlatformServicesTest, TheHostAsksTheGameForTheAnalyticsIdentifiers)
{
    ASSERT_TRUE(AppSettings::getInstance().loadFromText(
        R"({"metaps_id":"m-id","google_analytics_id":"UA-1-2","aws_app_id":"abc",)"
        R"("aws_pool_id":"region:uuid"})"));
    DesktopPlatform::installHosts(AppSettings::getInstance());
    PlatformServices::start();
    // The values differ from one another, so a method answering with its neighbour's setting would
    // be noticed.
    const struct {
        const char* method;
        const char* value;
    } cases[] = {{"getMetapsId", "m-id"},
                 {"getGoogleAnalyticsId", "UA-1-2"},
                 {"getAWSAppId", "abc"},
                 {"getAWSPoolId", "region:uuid"}};
    for (const auto& c : cases) {
        // This is the opposite direction to the other tests: the host calls into the game. The
        // signature is part of the lookup and stands for no arguments and a string result.
        const auto answer =
            HostBridge::invokeNative(Analytics::kHelperClassPath, c.method, "()Ljava/lang/String;");
        ASSERT_TRUE(answer.has_value()) << c.method;
        EXPECT_EQ(answer->asString(), c.value) << c.method;
    }
    // After the stop and the removal neither direction is left: the game's method gives no answer
    // and the ranking host class is gone.
    PlatformServices::stop();
    DesktopPlatform::removeHosts();
    EXPECT_FALSE(HostBridge::invokeNative(Analytics::kHelperClassPath, "getMetapsId",
                                          "()Ljava/lang/String;"));
    EXPECT_FALSE(HostBridge::hasHostClass(Lobi::kHelperClassPath));
}

// A run's four posts, then the result screen's request for ranks, through the desktop ranking
// host and the bridge, with the frames between host answers played by the main-thread queue.
TEST_F(PlatformServicesTest, RankingRoundTripThroughTheDesktopHost)
{
    startWith("{}");
    auto* ud = UDManager::getInstance();
    // Four different values, so that a score posted under the wrong ranking would change a text in
    // the table below.
    ud->setRankingDayGirl(6);
    ud->setRankingTotalGirl(900);
    ud->setRankingDayJump(15);
    ud->setRankingTotalJump(3000);

    auto* lobi = Lobi::getInstance();
    lobi->setPostRankingQueue("today_girl_get", ud->getRankingDayGirl());
    lobi->setPostRankingQueue("total_girl_get", ud->getRankingTotalGirl());
    lobi->setPostRankingQueue("today_jump", ud->getRankingDayJump());
    lobi->setPostRankingQueue("total_jump", ud->getRankingTotalJump());
    // The answers to the posts wait in the main-thread queue, so posting is still under way until
    // the drain has played them all and emptied the post queue.
    EXPECT_TRUE(lobi->isPosting());
    drainMainThreadQueue();
    EXPECT_FALSE(lobi->isPosting());
    EXPECT_TRUE(lobi->getPostQueue().empty());

    // The device's totals are replaced by the service's once: make them differ first.
    ud->setRankingTotalGirl(1);
    ud->setRankingTotalJump(1);
    lobi->asyncGetSelfRanking();
    // The request returns before its answer: the text stays empty until the queue has run.
    EXPECT_EQ(lobi->getTodayRankingJson(), "");
    drainMainThreadQueue();
    // 900 and 3000 can only have come back from the ranking service, as the device held 1 for both
    // just before.
    EXPECT_EQ(ud->getRankingTotalGirl(), 900);
    EXPECT_EQ(ud->getRankingTotalJump(), 3000);

    using host::DesktopRankingHost;
    // Works out the expected place with the host's own rivals and rank function, so the table does
    // not depend on how the rivals' scores are chosen.
    const auto rank = [](const char* id, long long score) {
        return "全国 " +
               std::to_string(
                   DesktopRankingHost::rankAmong(score, DesktopRankingHost::rivals(id))) +
               " 位";
    };
    // Own rows show the device's number with its unit, such as "6 人" for girls or "3000 回" for
    // jumps; Service rows show the place in the national ranking for the score posted above.
    const struct {
        const char* id;
        LobiRankingType type;
        LobiRankingOrigin origin;
        std::string text;
    } cases[] = {
        {"today_girl_get", LobiRankingType::Today, LobiRankingOrigin::Own, "6 人"},
        {"today_girl_get", LobiRankingType::Today, LobiRankingOrigin::Service,
         rank("today_girl_get", 6)},
        {"today_jump", LobiRankingType::Today, LobiRankingOrigin::Service, rank("today_jump", 15)},
        {"total_girl_get", LobiRankingType::Total, LobiRankingOrigin::Own, "900 人"},
        {"total_girl_get", LobiRankingType::Total, LobiRankingOrigin::Service,
         rank("total_girl_get", 900)},
        {"total_jump", LobiRankingType::Total, LobiRankingOrigin::Own, "3000 回"},
        {"total_jump", LobiRankingType::Total, LobiRankingOrigin::Service,
         rank("total_jump", 3000)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lobi->getSelfRankingText({c.id, "", c.type, c.origin}), c.text) << c.id;
    }
}

}  // namespace
