/*
 * Feeds small JSON texts to parseJson and compares what comes back with tables of expected
 * results. Accepted values are flattened by a recursive helper into one short string, so a whole
 * tree is checked with a single comparison. Refused texts are checked through the message left in
 * the error string. The remaining tests cover comments as an option, the nesting limit on both
 * sides of its boundary, and the lookup methods of a parsed value.
 */
#include "engine/data/json_parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

// The value in a compact form of its own: numbers as %g with an 'i' when written as an
// integer, texts in quotes with control bytes as \xNN.
std::string describe(const JsonValue& v)
{
    switch (v.kind()) {
        case JsonValue::Kind::Null:
            return "null";
        case JsonValue::Kind::Bool:
            return v.getBool() ? "true" : "false";
        case JsonValue::Kind::Number: {
            char text[40];
            // 17 significant digits are enough to tell any two doubles apart. The suffix separates
            // spellings of equal numbers: 2.0 gives "2" while an integer 2 would give "2i".
            std::snprintf(text, sizeof text, "%.17g%s", v.getNumber(), v.isInteger() ? "i" : "");
            return text;
        }
        case JsonValue::Kind::String: {
            std::string out = "\"";
            // Reading bytes as unsigned matters: as a signed char, 0xE3 would be negative, compare
            // below 0x20 and be escaped by mistake.
            for (unsigned char c : v.getString()) {
                if (c < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += char(c);
                }
            }
            return out + "\"";
        }
        case JsonValue::Kind::Array: {
            std::string out = "[";
            for (const JsonValue& item : v.getItems()) {
                // A size above 1 means an item already follows the opening bracket. This works
                // because no item is described by an empty string.
                out += (out.size() > 1 ? "," : "") + describe(item);
            }
            return out + "]";
        }
        case JsonValue::Kind::Object: {
            std::string out = "{";
            for (const JsonMember& m : v.getMembers()) {
                // Names are written without quotes or escapes, so the tables should use plain
                // names; one holding ':' or ',' would make the result ambiguous.
                out += (out.size() > 1 ? "," : "") + m.name + ":" + describe(m.value);
            }
            return out + "}";
        }
    }
    // Reached only when the kind matches none of the cases above.
    return "?";
}

TEST(JsonParser, ReadsEveryKindOfValue)
{
    // Some rows sit on the edge of what a double holds. 9007199254740993 is 2^53 + 1, which has no
    // double of its own and rounds to the even neighbour ending in 992. Numbers too small become
    // zero and keep their sign, so -1e-999 gives -0.
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"null", "null"},
        {" true ", "true"},
        {"\t\r\nfalse\n", "false"},
        {"0", "0i"},
        {"-0", "-0i"},
        {"12", "12i"},
        {"-3.5", "-3.5"},
        {"2.0", "2"},
        {"1e2", "100"},
        {"1E+2", "100"},
        {"25e-1", "2.5"},
        {"1e-999", "0"},
        {"-1e-999", "-0"},
        {"0.000000000000000000001e-400", "0"},
        {"9007199254740993", "9007199254740992i"},
        {"99999999999999999999", "1e+20i"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {R"("")", R"("")"},
        {R"("a\"b\\c\/d")", R"("a"b\c/d")"},
        {R"("\b\f\n\r\t")", R"("\x08\x0c\x0a\x0d\x09")"},
        {R"("\u0041\u00e9\u3042")", "\"Aé\xE3\x81\x82\""},
        {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
        {R"("\u0000x")", "\"\\x00x\""},
        // Bytes that are no UTF-8 pass as they stand.
        {"\"\xFF\xFE\"", "\"\xFF\xFE\""},
        {"\xEF\xBB\xBF[]", "[]"},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[1, [2, []], {}]", "[1i,[2i,[]],{}]"},
        {R"({"a": 1, "b": {"c": [true]}})", "{a:1i,b:{c:[true]}}"},
        // Duplicates are kept in order.
        {R"({"a": 1, "a": 2})", "{a:1i,a:2i}"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto value = parseJson(c.text, {}, &error);
        // The assertion leaves the test at the first refused text, because the next line
        // dereferences the value.
        ASSERT_TRUE(value) << c.text << ": " << error;
        EXPECT_EQ(describe(*value), c.value) << c.text;
        EXPECT_EQ(error, "");
    }
}

TEST(JsonParser, RefusesMalformedTextsSayingWhere)
{
    const struct {
        // A std::string rather than a pointer, since the rows with a zero byte need an explicit
        // length; a C string would end at that byte.
        std::string text;
        // Columns start at 1 and count bytes. In the last row one byte order mark is skipped and
        // takes three bytes, so the second is refused at column 4. Size is judged by the number's
        // value and not by its exponent alone: 0.001e312 is 1e309, past the largest double of
        // about 1.8e308.
        const char* error;  // a part of the message
    } cases[] = {
        {"", "line 1, column 1: the text is empty"},
        {"  \n ", "line 2, column 2: the text is empty"},
        {"{", "line 1, column 2: expected a member name"},
        {"[", "line 1, column 2: expected a value"},
        {"[1,]", "column 4: expected a value"},
        {R"({"a":1,})", "column 8: expected a member name"},
        {R"({"a" 1})", "column 6: expected ':'"},
        {R"({a: 1})", "column 2: expected a member name in quotes"},
        {"[1 2]", "column 4: expected ',' or ']'"},
        {R"({"a":1 "b":2})", "column 8: expected ',' or '}'"},
        {"{}\n  x", "line 2, column 3: more after the end of the value"},
        {"{} {}", "more after the end"},
        {std::string("{}\0", 3), "column 3: a zero byte"},
        {std::string("[\0]", 3), "column 2: a zero byte"},
        {std::string("\"a\0\"", 4), "column 3: a zero byte"},
        {"\"a\nb\"", "a control character"},
        {"\"abc", "column 5: a text that never ends"},
        {"\"ab\\", "a text that never ends"},
        {R"("\x")", "column 2: an unknown escape"},
        {R"("\u12")", "four hexadecimal digits"},
        {R"("\ud800")", "a high surrogate without its low one"},
        {R"("\ud800\u0041")", "a high surrogate without its low one"},
        {R"("\udc00")", "a low surrogate"},
        {"tru", "expected a value"},
        {"nul", "expected a value"},
        {"True", "expected a value"},
        {"'a'", "expected a value"},
        {"NaN", "expected a value"},
        {"Infinity", "expected a value"},
        {"-Infinity", "expected a digit"},
        {"+1", "expected a value"},
        {".5", "expected a value"},
        {"01", "more after the end"},
        {"1.", "expected a digit after the decimal point"},
        {"1e", "expected a digit in the exponent"},
        {"1e+", "expected a digit in the exponent"},
        {"-", "expected a digit"},
        {"1e999", "column 1: a number too big for a double"},
        {"-12e400", "too big"},
        {"123456789e301", "too big"},
        {"0.001e312", "too big"},
        {"// note\n{}", "expected a value"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", "column 4: expected a value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseJson(c.text, {}, &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix.
        EXPECT_EQ(error.rfind("not JSON: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos)
            << "\"" << c.text << "\": \"" << error << "\" lacks \"" << c.error << "\"";
    }
}

TEST(JsonParser, CommentsWhereWhiteSpaceMayStandWhenAsked)
{
    JsonParseOptions withComments;
    // Comments are off by default; the table of malformed texts has a row that is refused for
    // starting with one.
    withComments.comments = true;
    const struct {
        const char* text;
        // A line comment may run to the end of the text, but a block comment has to be closed.
        // Slashes inside quotes stay part of the text.
        const char* value;  // null: refused
    } cases[] = {
        {"// a note\n{\"a\": /* one */ 1 // end\n}", "{a:1i}"},
        {"[1, /* two\n lines */ 2]/**/", "[1i,2i]"},
        {"{} // to the end without a new line", "{}"},
        {"\"// not a comment\"", "\"// not a comment\""},
        {"[1 /* never closed ]", nullptr},
        {"[1 / 2]", nullptr},
        {"/", nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto value = parseJson(c.text, withComments, &error);
        // A refused row has no value to describe, so it ends here.
        if (!c.value) {
            EXPECT_FALSE(value) << c.text;
            continue;
        }
        ASSERT_TRUE(value) << c.text << ": " << error;
        EXPECT_EQ(describe(*value), c.value);
    }
}

// Nesting is refused past the limit however it is built, and a text far deeper than any limit
// is refused without following it down the machine stack.
TEST(JsonParser, RefusesNestingPastTheLimit)
{
    JsonParseOptions options;
    options.maxDepth = 64;
    // Wraps a single 0 in `depth` containers: depth 2 gives [[0]] or {"a":{"a":0}}. The number
    // adds no level, which is why 64 containers fit a limit of 64.
    auto nested = [](int depth, bool objects) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += objects ? "{\"a\":" : "[";
        }
        text += "0";
        for (int i = 0; i < depth; ++i) {
            text += objects ? "}" : "]";
        }
        return text;
    };
    for (bool objects : {false, true}) {
        std::string error;
        EXPECT_TRUE(parseJson(nested(64, objects), options, &error)) << error;
        EXPECT_FALSE(parseJson(nested(65, objects), options, &error));
        EXPECT_NE(error.find("nested too deep (more than 64 levels)"), std::string::npos) << error;
        // Empty options show the default limit, which the message below names as 512.
        EXPECT_FALSE(parseJson(nested(300000, objects), {}, &error));
        EXPECT_NE(error.find("nested too deep (more than 512 levels)"), std::string::npos);
    }
    // Without a limit, any depth is read and taken apart without recursion.
    options.maxDepth = 0;
    // The parsed value is a temporary destroyed at the end of the statement, so this line covers
    // taking apart 300000 levels as well as reading them.
    EXPECT_TRUE(parseJson(nested(300000, true), options));
    EXPECT_TRUE(parseJson(nested(300000, false), options));
    options.maxDepth = 64;
    // Wide is not deep.
    std::string wide = "[";
    // 100000 items here and one after the loop make 100001, each just two levels deep. A parser
    // that counted opened brackets without counting closed ones would fail at 64.
    for (int i = 0; i < 100000; ++i) {
        wide += "[],";
    }
    wide += "[]]";
    const auto value = parseJson(wide, options);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->size(), 100001u);
}

TEST(JsonValue, LooksUpMembersItemsAndIntegers)
{
    const auto value = parseJson(R"({"a": 1, "b": [true, "x"], "a": 2, "c": 3.0,
        "big": 3000000000, "neg": -2147483648})");
    ASSERT_TRUE(value);
    // Both members named "a" count.
    EXPECT_EQ(value->size(), 6u);
    ASSERT_NE(value->find("a"), nullptr);
    EXPECT_EQ(value->find("a")->getNumber(), 1.0);  // the first of two
    EXPECT_EQ(value->find("z"), nullptr);
    EXPECT_EQ(value->find("b")->size(), 2u);
    EXPECT_EQ(value->find("b")->find("a"), nullptr);  // an array has no members
    EXPECT_EQ(value->find("b")->getItems()[1].getString(), "x");
    EXPECT_EQ(value->find("a")->getInt(), 1);
    EXPECT_EQ(value->find("c")->getInt(), std::nullopt);  // written with a fraction
    // 3000000000 is above 2147483647, so it has no int even though it was written as an integer.
    EXPECT_EQ(value->find("big")->getInt(), std::nullopt);
    // The smallest int is written as a subtraction because 2147483648 does not fit a 32-bit int
    // before the minus sign is applied.
    EXPECT_EQ(value->find("neg")->getInt(), -2147483647 - 1);
    EXPECT_EQ(value->find("b")->getInt(), std::nullopt);
}

}  // namespace
}  // namespace engine
