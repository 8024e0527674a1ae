/*
 * Turns a ranking document into a list of entries and checks score texts before they become saved
 * counts. Parsing stops with no result only when the text as a whole is not an object; below that,
 * each element is judged alone and a misshapen one is passed over. Scores stay texts in the
 * entries, and decimalScore converts them when a caller asks.
 */
#include "game/platform/lobi_ranking_document.hpp"

#include <limits>

#include "engine/data/data_reader.hpp"

namespace {

// Nesting deeper than this is no ranking document; the bound also keeps hostile text cheap.
constexpr int kMaxDepth = 64;

std::optional<std::string> stringMember(const engine::JsonValue& object, const char* name)
{
    const engine::JsonValue* value = object.find(name);
    if (!value || !value->isString()) {
        return std::nullopt;
    }
    return value->getString();
}

}  // namespace

std::optional<std::vector<LobiRankingDocument::Entry>> LobiRankingDocument::parse(
    const std::string& text, std::string* error)
{
    engine::JsonParseOptions options;
    options.maxDepth = kMaxDepth;
    engine::DataReader reader;
    const bool object = reader.parseObject(text, options);
    if (error) {
        *error = reader.error();
    }
    if (!object) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    const engine::JsonValue* rankings = reader.root()->find("rankings");
    // An empty list, unlike nullopt, tells the caller that the document itself was readable.
    if (!rankings || !rankings->isArray()) {
        return entries;
    }
    for (const engine::JsonValue& element : rankings->getItems()) {
        const engine::JsonValue* ranking = element.find("ranking");
        if (!ranking || !ranking->isObject()) {
            continue;
        }
        auto id = stringMember(*ranking, "id");
        if (!id) {
            continue;
        }
        // The id is enough to keep an entry; without a usable order, score and rank stay absent
        // and callers must test them.
        Entry entry;
        entry.id = std::move(*id);
        const engine::JsonValue* order = element.find("order");
        if (order && order->isObject()) {
            entry.score = stringMember(*order, "score");
            entry.rank = stringMember(*order, "rank");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<int> LobiRankingDocument::decimalScore(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checked after every digit, so value is at most 2147483647 before the next step and
        // cannot overflow a long long. "2147483648" is refused at its last digit, while "0120"
        // gives 120.
        if (value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(value);
}
