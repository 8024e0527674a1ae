#include "host/desktop/json_line.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <limits>

#include "tests/host/host_test_support.hpp"

namespace {

using host::JsonLine;

TEST(JsonLine, EveryTextMakesOneLineOfValidJson)
{
    const struct {
        std::string text;
        std::string readBack;
    } cases[] = {
        {"plain", "plain"},
        {"quote \" and backslash \\", "quote \" and backslash \\"},
        {"two\nlines\r\n", "two\nlines\r\n"},
        {"全国 3 位", "全国 3 位"},
        // Bytes that are not UTF-8 are replaced, one replacement character per byte.
        {"bad \xFF\xFE end", "bad \xEF\xBF\xBD\xEF\xBF\xBD end"},
        {"cut \xE3\x81", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
    };
    for (const auto& c : cases) {
        JsonLine line;
        line.add("text", c.text).add("n", int32_t{-4});
        const std::string out = line.text();
        EXPECT_EQ(out.find('\n'), std::string::npos) << out;
        rapidjson::Document doc;
        doc.Parse(out.c_str(), out.size());
        ASSERT_FALSE(doc.HasParseError()) << out;
        EXPECT_EQ(std::string(doc["text"].GetString(), doc["text"].GetStringLength()), c.readBack);
        EXPECT_EQ(doc["n"].GetInt(), -4);
    }
}

TEST(JsonLine, KeepsMemberOrderAndWritesNonFiniteNumbersAsNull)
{
    JsonLine line;
    line.add("b", 1.5).add("a", int64_t{1} << 40).add("c", std::numeric_limits<double>::infinity());
    EXPECT_EQ(line.text(), R"({"b":1.5,"a":1099511627776,"c":null})");
}

TEST(JsonLine, AppendsLinesAndCreatesTheFolder)
{
    host_test::ScratchDir dir;
    const std::string path = dir / "deeper/journal.jsonl";
    JsonLine first;
    first.add("k", "1");
    JsonLine second;
    second.add("k", "2");
    ASSERT_TRUE(first.appendTo(path));
    ASSERT_TRUE(second.appendTo(path));
    EXPECT_EQ(host_test::readLines(path),
              (std::vector<std::string>{R"({"k":"1"})", R"({"k":"2"})"}));
    EXPECT_FALSE(first.appendTo(dir / "deeper"));  // a folder is no journal
}

}  // namespace
