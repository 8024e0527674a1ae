/*
 * Checks the ranking document parser: which texts are refused, which elements of an accepted text
 * become entries, and which score strings count as integers. The parser returns an optional list,
 * so an object without usable entries gives an empty list and not a failure. The last test sends
 * generated texts through the parser and through Lobi's setters and rank lookup, which read the
 * same kind of document.
 */
#include "game/platform/lobi_ranking_document.hpp"

#include <gtest/gtest.h>

#include <random>

#include "engine/base/service_registry.hpp"
#include "game/platform/lobi.hpp"
#include "tests/game/platform/platform_test_support.hpp"

namespace {

using namespace std::string_literals;

using Entry = LobiRankingDocument::Entry;

// Writes entries as "id(score,rank) " with "-" for an absent part: id "a" with score "10" and no
// rank gives "a(10,-) ". An empty list gives an empty string, and the expected texts include the
// trailing space.
std::string describe(const std::vector<Entry>& entries)
{
    std::string out;
    for (const auto& e : entries) {
        out += e.id + "(" + (e.score ? *e.score : "-") + "," + (e.rank ? *e.rank : "-") + ") ";
    }
    return out;
}

TEST(LobiRankingDocument, TextsThatAreNoJsonObjectGiveNoDocument)
{
    // Two texts hold a NUL byte and pass their length, 8 and 17, because a plain literal would end
    // at the NUL and leave a valid object. They show that bytes after a NUL still count as
    // trailing text.
    for (const std::string& text :
         {std::string(), std::string(" "), std::string("null"), std::string("[]"),
          std::string("\"rankings\""), std::string("42"), std::string("{"),
          std::string(R"({"rankings":[)"), std::string("{} {}"), std::string("{}x"),
          std::string("{'rankings':[]}"), std::string(R"({"rankings":[],})"),
          std::string("{\"a\":\"\xFF\"}") + "trailing", std::string("{\"a\":1}\0", 8),
          std::string("{\"rankings\":[]}\0{", 17), std::string(100, '{'),
          "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}"}) {
        EXPECT_FALSE(LobiRankingDocument::parse(text).has_value()) << '"' << text << '"';
    }
    std::string error;
    EXPECT_FALSE(LobiRankingDocument::parse(std::string(65, '['), &error));
    // The 65th bracket is the first beyond the limit, so the error names column 65. Depth is
    // checked as brackets open, before the missing closing ones are noticed.
    EXPECT_EQ(error, "not JSON: line 1, column 65: nested too deep (more than 64 levels)");
    EXPECT_TRUE(LobiRankingDocument::parse(R"({"rankings": [1]})", &error));
    // The string still held the nesting error, so this shows that a successful parse clears it.
    EXPECT_EQ(error, "");
}

TEST(LobiRankingDocument, KeepsOnlyElementsOfTheDescribedShape)
{
    // An element needs a string id to become an entry. A score or rank that is not a string is
    // dropped on its own, so the numbers 1 and 2 still leave "a(-,-) ". An unusable element, such
    // as the 7 between two good ones, does not stop the rest from being read.
    const struct {
        const char* text;
        const char* entries;
    } cases[] = {
        {"{}", ""},
        {R"({"rankings":null})", ""},
        {R"({"rankings":{"0":{}}})", ""},
        {R"({"rankings":[]})", ""},
        {R"({"rankings":[1,"x",null,[],{}]})", ""},
        {R"({"rankings":[{"ranking":"total_jump"}]})", ""},
        {R"({"rankings":[{"ranking":{"id":5}}]})", ""},
        {R"({"rankings":[{"ranking":{"name":"x"}}]})", ""},
        {R"({"rankings":[{"ranking":{"id":"a"}}]})", "a(-,-) "},
        {R"({"rankings":[{"ranking":{"id":"a"},"order":"1"}]})", "a(-,-) "},
        {R"({"rankings":[{"ranking":{"id":"a"},"order":{"score":1,"rank":2}}]})", "a(-,-) "},
        {R"({"rankings":[{"ranking":{"id":"a"},"order":{"score":"10","rank":"2"}}]})", "a(10,2) "},
        {R"({"rankings":[{"ranking":{"id":"a"},"order":{"rank":"2"}},7,)"
         R"({"ranking":{"id":"b"},"order":{"score":"3"}}],"extra":true})",
         "a(-,2) b(3,-) "},
        // Member order inside the objects does not matter.
        {R"({"rankings":[{"order":{"rank":"1","score":"5"},"ranking":{"x":0,"id":"c"}}]})",
         "c(5,1) "},
    };
    for (const auto& c : cases) {
        const auto entries = LobiRankingDocument::parse(c.text);
        // ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(entries.has_value()) << c.text;
        EXPECT_EQ(describe(*entries), c.entries) << c.text;
    }
}

TEST(LobiRankingDocument, DecimalScoresAreWholeNonNegativeIntegers)
{
    // 2147483647 is the largest 32-bit int, and one more gives no value instead of wrapping round.
    // Leading zeros are allowed and read in base ten. An empty text gives no value, which keeps it
    // apart from a score of 0.
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"99999999999999999999", {}},
        {"", {}},
        {"-1", {}},
        {"+1", {}},
        {"1.0", {}},
        {"1e3", {}},
        {" 1", {}},
        {"1 ", {}},
        {"0x10", {}},
        {"١٢", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LobiRankingDocument::decimalScore(c.text), c.value) << '"' << c.text << '"';
    }
}

// Random, truncated and mutated texts through the parser and through Lobi's two document paths:
// nothing may crash, and a document that parses must give back only well-formed entries.
class LobiRankingDocumentFuzz : public platform_test::PlatformTest {};

TEST_F(LobiRankingDocumentFuzz, RandomAndTruncatedTextsNeverBreakTheParser)
{
    const std::string valid =
        R"({"rankings":[{"ranking":{"id":"total_girl_get"},"order":{"score":"120","rank":"8"}},)"
        R"({"ranking":{"id":"total_jump"},"order":{"score":"4500","rank":"31"}}]})";
    // Characters are drawn byte by byte, so the three-byte UTF-8 character gets split and 0xFF,
    // which UTF-8 never uses, turns up on its own.
    const std::string alphabet =
        "{}[]:,\"\\ 0123456789.-+eEtruefalsnl rankingsidorderscore"
        "total_girl_getjump\xE3\x81\x82\xFF\x00\n\t"s;  // a std::string keeps the NUL
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(20240510u);
    std::vector<std::string> texts;
    // Every prefix of a valid document.
    for (size_t n = 0; n <= valid.size(); ++n) {
        texts.push_back(valid.substr(0, n));
    }
    for (int i = 0; i < 1500; ++i) {
        std::string t;
        // Gives 500 texts of each kind.
        const int kind = i % 3;
        if (kind == 0) {
            // Random characters of the JSON alphabet.
            const size_t length = rng() % 120;
            for (size_t k = 0; k < length; ++k) {
                t += alphabet[rng() % alphabet.size()];
            }
        } else if (kind == 1) {
            // The valid document with a few bytes replaced, inserted or removed.
            t = valid;
            const int edits = 1 + static_cast<int>(rng() % 4);
            // The empty check protects the modulo by t.size() below, since an edit can remove a
            // byte.
            for (int e = 0; e < edits && !t.empty(); ++e) {
                const size_t at = rng() % t.size();
                switch (rng() % 3) {
                    case 0:
                        t[at] = alphabet[rng() % alphabet.size()];
                        break;
                    case 1:
                        t.insert(t.begin() + static_cast<std::ptrdiff_t>(at),
                                 alphabet[rng() % alphabet.size()]);
                        break;
                    default:
                        t.erase(at, 1);
                        break;
                }
            }
        } else {
            // Raw bytes.
            const size_t length = rng() % 64;
            for (size_t k = 0; k < length; ++k) {
                t += static_cast<char>(rng() % 256);
            }
        }
        texts.push_back(std::move(t));
    }

    size_t parsed = 0;
    for (const auto& text : texts) {
        const auto entries = LobiRankingDocument::parse(text);
        if (entries) {
            ++parsed;
            for (const auto& e : *entries) {
                if (e.score) {
                    // An entry keeps its score as the text found, which may be no number at all;
                    // only a score that converts has to be non-negative.
                    const auto score = LobiRankingDocument::decimalScore(*e.score);
                    EXPECT_TRUE(!score || *score >= 0) << text;
                }
            }
        }
        // Lobi lets only its first non-empty total document replace the saved totals. Without a
        // fresh instance, later texts would skip that path.
        engine::ServiceRegistry::resetForTests<Lobi>();
        auto* lobi = Lobi::getInstance();
        lobi->setTotalRankingJson(text);
        lobi->setTodayRankingJson(text);
        // Both ids are looked up under both types, so the today and the total document are each
        // searched for an id they may not hold.
        for (const char* id : {"total_girl_get", "today_jump"}) {
            for (const auto type : {LobiRankingType::Today, LobiRankingType::Total}) {
                const std::string shown =
                    lobi->getSelfRankingText({id, "", type, LobiRankingOrigin::Service});
                EXPECT_FALSE(shown.empty()) << text;
            }
        }
    }
    // The full document, and only the strict prefixes that never close the object, are there.
    EXPECT_TRUE(LobiRankingDocument::parse(valid).has_value());
    // The outer object closes with the very last character, so each shorter prefix is incomplete.
    for (size_t n = 0; n < valid.size(); ++n) {
        EXPECT_FALSE(LobiRankingDocument::parse(valid.substr(0, n)).has_value()) << n;
    }
    // If no text had parsed, the entry checks in the loop would have passed without running.
    EXPECT_GT(parsed, 0u);
}

}  // namespace
