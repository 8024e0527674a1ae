/*
 * Checks how the settings service takes in JSON text and hands out typed values: strings, booleans
 * and numbers are kept, other kinds are left out, and text that cannot be parsed changes nothing.
 * The service is a singleton, so the fixture resets it around each test to keep loaded values from
 * leaking between them.
 */
#include "game/platform/app_settings.hpp"

#include <gtest/gtest.h>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ServiceRegistry::resetForTests<AppSettings>(); }
    void TearDown() override { engine::ServiceRegistry::resetForTests<AppSettings>(); }
};

TEST_F(AppSettingsTest, ReadsTypedValuesAndIgnoresOthers)
{
    auto& s = AppSettings::getInstance();
    ASSERT_TRUE(s.loadFromText(
        R"({"url":"http://x/a.json","on":true,"n":4.5,"list":[1],"obj":{},"nothing":null})"));
    EXPECT_EQ(s.getString("url"), "http://x/a.json");
    EXPECT_TRUE(s.getBool("on"));
    EXPECT_DOUBLE_EQ(s.getNumber("n"), 4.5);
    EXPECT_FALSE(s.has("list"));
    EXPECT_FALSE(s.has("obj"));
    // A null counts as absent, not as an empty value.
    EXPECT_FALSE(s.has("nothing"));
    // A value of another type gives the fallback rather than a conversion.
    EXPECT_EQ(s.getString("on", "fb"), "fb");
    EXPECT_FALSE(s.getBool("url", false));
}

TEST_F(AppSettingsTest, BadTextKeepsEarlierValues)
{
    auto& s = AppSettings::getInstance();
    ASSERT_TRUE(s.loadFromText(R"({"key":"kept"})"));
    // The trailing-text case is the telling one: its object is complete and sets "key" to "x"
    // before the error, so values may be stored only once the whole text has been accepted.
    for (const char* bad : {"", "[]", "\"text\"", "{\"key\":", "{\"key\":\"x\"} trailing", "42"}) {
        EXPECT_FALSE(s.loadFromText(bad)) << bad;
        EXPECT_EQ(s.getString("key"), "kept") << bad;
    }
    std::string error;
    EXPECT_FALSE(s.load("/nonexistent/settings.json", &error));
    EXPECT_EQ(error, "/nonexistent/settings.json: missing or unreadable");
    EXPECT_EQ(s.getString("key"), "kept");
    EXPECT_FALSE(s.loadFromText("{\n  \"key\" \"x\"}", &error, "my.json"));
    EXPECT_EQ(error, "my.json: not JSON: line 2, column 9: expected ':'");
    // Arrays nested far deeper than any settings file are read without running out of stack,
    // and ignored like any other array.
    const std::string deep =
        "{\"key\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    EXPECT_TRUE(s.loadFromText(deep));
    // A successful load adds to the earlier values: the ignored array leaves "key" as it was
    // instead of removing it.
    EXPECT_EQ(s.getString("key"), "kept");
}

TEST_F(AppSettingsTest, PackagedFileHasEveryServiceValue)
{
    auto& s = AppSettings::getInstance();
    ASSERT_TRUE(s.load(std::string(PLIMBO_SOURCE_DIR) + "/assets/settings.json"));
    const struct {
        const char* key;
        size_t length;  // 0: any non-empty text
    } cases[] = {
        {"config_url", 0},   {"ranking_client_key", 40},  {"share_short_link", 0},
        {"metaps_id", 50},   {"google_analytics_id", 14}, {"aws_app_id", 32},
        {"aws_pool_id", 46}, {"package_name", 0},
    };
    for (const auto& c : cases) {
        const std::string v = s.getString(c.key);
        EXPECT_FALSE(v.empty()) << c.key;
        if (c.length) {
            // An exact length catches a value that was cut short or gained a stray space.
            EXPECT_EQ(v.size(), c.length) << c.key;
        }
    }
}

}  // namespace
