/*
 * Calls the desktop host classes through HostBridge, by class path, method name and Java-style
 * signature, and checks what comes of it: JSON lines in the data folder, commands caught by a
 * recording launcher, or returned values. The fixture prepares a config with a fixed clock but
 * registers nothing, because a test may change the config before install() hands it over. The
 * share answer arrives through the main thread queue, so it has to be drained before the callback
 * count changes.
 */
#include "host/desktop/desktop_hosts.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "host/bridge/host_bridge.hpp"
#include "host/bridge/host_object.hpp"
#include "host/desktop/desktop_analytics_host.hpp"
#include "host/desktop/desktop_notification_host.hpp"
#include "host/desktop/desktop_platform_utils_host.hpp"
#include "host/desktop/desktop_ranking_host.hpp"
#include "host/desktop/desktop_share_host.hpp"
#include "host/desktop/desktop_uuid_host.hpp"
#include "host/desktop/web_url.hpp"
#include "tests/host/host_test_support.hpp"

namespace {

using host::HostBridge;
using host::Value;

// The hosts read this as the current time. The analytics expectations spell the number out in
// their text, so they have to change with it.
constexpr std::time_t kNow = 1700000000;

// A failed parse is reported with the line but does not stop the test, since an ASSERT cannot be
// used in a function that returns a value. Callers index the result, so they need a line that
// holds an object.
rapidjson::Document parseLine(const std::string& line)
{
    rapidjson::Document doc;
    doc.Parse(line.c_str());
    EXPECT_TRUE(doc.IsObject()) << line;
    return doc;
}

class DesktopHostsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostBridge::resetForTests();
        engine::ServiceRegistry::resetForTests<engine::FileUtils>();
        // With no data directory in the config, the hosts write below this path, which is where
        // dataFile() looks.
        engine::FileUtils::getInstance()->setWritablePath(dir / "data");
        launcher = std::make_shared<host_test::RecordingLauncher>();
        config.packageName = "com.example.desktop.test";
        // The launcher is shared with the config, so a test can read the commands a host asked
        // for; nothing is really started.
        config.launcher = launcher;
        config.clock = [] { return kNow; };
    }
    void TearDown() override
    {
        // Drained before the bridge is reset, so that callbacks still waiting run within this test
        // and not in the next one.
        host_test::drainMainThreadQueue();
        HostBridge::resetForTests();
        engine::ServiceRegistry::resetForTests<engine::FileUtils>();
    }

    void install() { host::registerDesktopHosts(config); }
    // The slash operator binds tighter than the plus, so the name is appended to text that already
    // ends in "data/". Without the slash inside the literal the two would run together.
    std::string dataFile(const char* name) const { return dir / "data/" + name; }

    host_test::ScratchDir dir;
    host::DesktopHostConfig config;
    std::shared_ptr<host_test::RecordingLauncher> launcher;
};

TEST_F(DesktopHostsTest, RegistersEveryHostClassAndRemovesThemAgain)
{
    // The list is kept by hand: a new host class has to be added here to be covered by both loops.
    const char* classes[] = {
        host::DesktopRankingHost::kClassPath,       host::DesktopAnalyticsHost::kClassPath,
        host::DesktopShareHost::kClassPath,         host::DesktopNotificationHost::kClassPath,
        host::DesktopPlatformUtilsHost::kClassPath, host::DesktopUuidHost::kClassPath};
    install();
    for (const char* c : classes) {
        EXPECT_TRUE(HostBridge::hasHostClass(c)) << c;
    }
    host::unregisterDesktopHosts();
    for (const char* c : classes) {
        EXPECT_FALSE(HostBridge::hasHostClass(c)) << c;
    }
}

// One call of each kind, shared by the disabled and the enabled test, so that the same calls give
// no file in one and three lines in the other. The quotes in the event label make the writer
// escape them.
void sendAllAnalytics()
{
    const char* cls = host::DesktopAnalyticsHost::kClassPath;
    HostBridge::callVoid(cls, "sendScreen", "(Ljava/lang/String;)V", {"StageSelect"});
    HostBridge::callVoid(cls, "sendEvent",
                         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                         {"dialog", "tap", "ok \"now\"", int32_t{3}});
    HostBridge::callVoid(cls, "sendPurchase", "(Ljava/lang/String;ILjava/lang/String;)V",
                         {"gem_pack_1", int32_t{120}, "JPY"});
}

// Relies on the config's default for analyticsToFile. The file must not even be created, so an
// empty one would fail too.
TEST_F(DesktopHostsTest, AnalyticsWriteNothingUnlessEnabled)
{
    install();
    sendAllAnalytics();
    EXPECT_FALSE(host_test::fileExists(dataFile(host::DesktopAnalyticsHost::kFileName)));
}

TEST_F(DesktopHostsTest, AnalyticsAppendOneLinePerCallWhenEnabled)
{
    config.analyticsToFile = true;
    install();
    sendAllAnalytics();
    const auto lines = host_test::readLines(dataFile(host::DesktopAnalyticsHost::kFileName));
    ASSERT_EQ(lines.size(), 3u);
    // Lines are compared as exact text, so the order of the members and the absence of spaces
    // count as well as the values.
    EXPECT_EQ(lines[0], R"({"time":1700000000,"type":"screen","name":"StageSelect"})");
    EXPECT_EQ(lines[1], R"({"time":1700000000,"type":"event","category":"dialog","action":"tap",)"
                        R"("label":"ok \"now\"","value":3})");
    EXPECT_EQ(lines[2], R"({"time":1700000000,"type":"purchase","product_id":"gem_pack_1",)"
                        R"("price":120,"currency":"JPY"})");
}

// The native method is registered as a plain function pointer, which cannot capture a test's
// variables, hence a counter at file level that the test sets to zero itself.
int g_shareCallbacks = 0;
void onClickShareApp()
{
    ++g_shareCallbacks;
}

void share(const std::string& text, const std::string& image)
{
    HostBridge::callVoid(host::DesktopShareHost::kClassPath, "shareTwitter",
                         "(Ljava/lang/String;Ljava/lang/String;)V", {text, image});
}

TEST_F(DesktopHostsTest, ShareRecordsTheShareAndAnswersLaterOnTheMainThread)
{
    g_shareCallbacks = 0;
    install();
    HostBridge::registerNativeMethod(host::DesktopShareHost::kClassPath, "onClickShareApp", "()V",
                                     &onClickShareApp);
    share("女の子を 12 人 ゲット!", "images/twitter_1.png");
    // Still zero here: the callback is queued, not run inside the share call.
    EXPECT_EQ(g_shareCallbacks, 0);
    host_test::drainMainThreadQueue();
    EXPECT_EQ(g_shareCallbacks, 1);

    const auto lines = host_test::readLines(dataFile(host::DesktopShareHost::kFileName));
    ASSERT_EQ(lines.size(), 1u);
    const auto doc = parseLine(lines[0]);
    EXPECT_STREQ(doc["text"].GetString(), "女の子を 12 人 ゲット!");
    EXPECT_STREQ(doc["image"].GetString(), "images/twitter_1.png");
    EXPECT_EQ(doc["time"].GetInt64(), kNow);
    // Browser sharing is off by default.
    EXPECT_TRUE(launcher->launched.empty());
}

TEST_F(DesktopHostsTest, ShareOpensTheBrowserOnlyWhenAllowedAndConfigured)
{
    // Each of the first three rows breaks one condition: sharing switched off, no page configured,
    // a page that is not a web address. Only the last row meets them all and launches.
    const struct {
        bool opens;
        const char* page;
        bool launched;
    } cases[] = {
        {false, "https://share.example/post?text=", false},
        {true, "", false},
        {true, "javascript:alert(1)//", false},
        {true, "https://share.example/post?text=", true},
    };
    for (const auto& c : cases) {
        // Each row starts from an empty bridge, so install() registers the hosts with that row's
        // config, and the cleared list makes the launch count belong to that row alone.
        HostBridge::resetForTests();
        launcher->launched.clear();
        config.shareOpensBrowser = c.opens;
        config.sharePageUrl = c.page;
        install();
        share("a b&c", "images/twitter_2.png");
        host_test::drainMainThreadQueue();
        ASSERT_EQ(launcher->launched.size(), c.launched ? 1u : 0u) << c.opens << " " << c.page;
        if (c.launched) {
            // The text is percent-encoded before it joins the page address: "a b&c" becomes
            // a%20b%26c, as a bare & would start another query parameter. The image is not part of
            // the command.
            EXPECT_EQ(launcher->launched[0],
                      (std::vector<std::string>{host::WebUrl::kOpenerProgram,
                                                "https://share.example/post?text=a%20b%26c"}));
        }
    }
}

TEST_F(DesktopHostsTest, RemindersAreRecordedWithTheirDueTime)
{
    install();
    const char* cls = host::DesktopNotificationHost::kClassPath;
    HostBridge::callVoid(cls, "setNotification", "(Ljava/lang/String;II)V",
                         {"3日ぶり", int32_t{259200}, int32_t{1}});
    HostBridge::callVoid(cls, "setNotification", "(Ljava/lang/String;II)V",
                         {"7日ぶり", int32_t{604800}, int32_t{2}});
    // Read without draining the queue, so the lines must be written within the calls themselves.
    const auto lines = host_test::readLines(dataFile(host::DesktopNotificationHost::kFileName));
    ASSERT_EQ(lines.size(), 2u);
    const struct {
        int id;
        int delay;
        const char* text;
    } expected[] = {{1, 259200, "3日ぶり"}, {2, 604800, "7日ぶり"}};
    for (size_t i = 0; i < 2; ++i) {
        const auto doc = parseLine(lines[i]);
        EXPECT_EQ(doc["id"].GetInt(), expected[i].id);
        EXPECT_EQ(doc["delay_seconds"].GetInt(), expected[i].delay);
        // The due time is the clock plus the delay: 1700000000 + 259200, three days, gives
        // 1700259200.
        EXPECT_EQ(doc["due"].GetInt64(), kNow + expected[i].delay);
        EXPECT_STREQ(doc["text"].GetString(), expected[i].text);
    }
}

TEST_F(DesktopHostsTest, FilesGoToTheConfiguredDataFolder)
{
    config.dataDirectory = dir / "elsewhere";
    install();
    HostBridge::callVoid(host::DesktopNotificationHost::kClassPath, "setNotification",
                         "(Ljava/lang/String;II)V", {"x", int32_t{1}, int32_t{1}});
    // The file name is written out here, so a change of the host's constant shows up as a failure.
    // The second check makes sure the default folder gets no copy.
    EXPECT_TRUE(host_test::fileExists(dir / "elsewhere/notifications.jsonl"));
    EXPECT_FALSE(host_test::fileExists(dataFile("notifications.jsonl")));
}

TEST_F(DesktopHostsTest, PlatformUtilsAnswerThePackageNameAndOpenOnlyWebAddresses)
{
    install();
    const char* cls = host::DesktopPlatformUtilsHost::kClassPath;
    EXPECT_EQ(HostBridge::callString(cls, "getPackageName", "()Ljava/lang/String;"),
              "com.example.desktop.test");
    // Other schemes, empty text, a scheme without an address, a space inside, and a leading dash
    // that a command line program could take for an option. None of them may reach the launcher.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "http",
                            "https://a.example/with space", "-https://a.example/"}) {
        HostBridge::callVoid(cls, "openURL", "(Ljava/lang/String;)V", {url});
    }
    // A null value is a case apart from the empty string above. The check that follows covers all
    // seven refused calls at once.
    HostBridge::callVoid(cls, "openURL", "(Ljava/lang/String;)V", {Value::null()});
    EXPECT_TRUE(launcher->launched.empty());
    HostBridge::callVoid(cls, "openURL", "(Ljava/lang/String;)V", {"https://a.example/terms"});
    ASSERT_EQ(launcher->launched.size(), 1u);
    EXPECT_EQ(launcher->launched[0],
              (std::vector<std::string>{host::WebUrl::kOpenerProgram, "https://a.example/terms"}));
}

TEST_F(DesktopHostsTest, UuidObjectsGiveRandomVersion4Texts)
{
    install();
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        // The class-level call gives an object value, and its text comes from a second call made
        // on that object. The kind is asserted first because asObject() is used right after.
        const Value uuid = HostBridge::call("java/util/UUID", "randomUUID", "()Ljava/util/UUID;");
        ASSERT_EQ(uuid.kind(), Value::Kind::Object);
        EXPECT_EQ(uuid.asObject()->classPath(), "java/util/UUID");
        const std::string text =
            HostBridge::callMethod(uuid, "toString", "()Ljava/lang/String;").asString();
        EXPECT_TRUE(host_test::isVersion4UuidText(text)) << text;
        seen.insert(text);
    }
    // A set keeps equal texts once, so 64 entries mean that no two draws matched.
    EXPECT_EQ(seen.size(), 64u);
}

// The UUID test above is only as good as this form check, so the check is tried on its own. In the
// accepted text the third group starts with the version digit 4 and the fourth with a; the last
// three refused texts have no dashes, no characters, and one digit too many.
TEST(UuidText, TheFormCheckRefusesNearMisses)
{
    EXPECT_TRUE(host_test::isVersion4UuidText("123e4567-e89b-42d3-a456-426614174000"));
    for (const char* text :
         {"123e4567-e89b-12d3-a456-426614174000",  // version 1
          "123e4567-e89b-42d3-c456-426614174000",  // variant 2
          "123E4567-E89B-42D3-A456-426614174000",  // upper case
          "123e4567e89b42d3a456426614174000", "", "123e4567-e89b-42d3-a456-4266141740001"}) {
        EXPECT_FALSE(host_test::isVersion4UuidText(text)) << text;
    }
}

}  // namespace
