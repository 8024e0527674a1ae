#include "host/desktop/web_url.hpp"

#include <gtest/gtest.h>

#include "tests/host/host_test_support.hpp"

namespace {

using host::WebUrl;

TEST(WebUrl, OpensHttpAndHttpsAddressesOnly)
{
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://plimbo.example/terms.html", true},
        {"http://plimbo.example", true},
        {"HTTPS://Plimbo.Example/a?b=c&d=%E3%81%82#top", true},
        {"http://127.0.0.1:8080/x", true},
        {"https://[::1]:443/", true},
        {"https://example.com/a;b,c!$'()*+=", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {"http", false},
        {"http:", false},
        {"http://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"https://example.com:/", false},
        {"https://example.com:80a/", false},
        {"https://example.com/with space", false},
        {"https://example.com/\ttab", false},
        {" https://example.com/", false},
        {"-https://example.com/", false},
        {"--help", false},
        {"https://-flag.example/", false},
        {"https://user:pass@example.com/", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/<script>", false},
        {"https://example.com/`id`", false},
        {"https://example.com/a|b", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/\xE3\x81\x82", false},
        {"https://exa_mple.com/", false},
        {"https://example.com/\n", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebUrl::isOpenable(c.url), c.openable) << '"' << c.url << '"';
    }
}

TEST(WebUrl, EncodesEverythingButUnreservedCharacters)
{
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"abc-._~XYZ019", "abc-._~XYZ019"},
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"#/?%", "%23%2F%3F%25"},
        {"\xE3\x81\x82", "%E3%81%82"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebUrl::encodeComponent(c.text), c.encoded) << c.text;
    }
}

TEST(WebUrl, OpenHandsTheAddressAsOneArgumentOrStartsNothing)
{
    host_test::RecordingLauncher launcher;
    EXPECT_TRUE(WebUrl::open(launcher, "https://plimbo.example/a?x=1;y=$(id)"));
    EXPECT_FALSE(WebUrl::open(launcher, "file:///etc/passwd"));
    EXPECT_FALSE(WebUrl::open(launcher, "-https://plimbo.example/"));
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(
        launcher.launched[0],
        (std::vector<std::string>{WebUrl::kOpenerProgram, "https://plimbo.example/a?x=1;y=$(id)"}));
}

}  // namespace
