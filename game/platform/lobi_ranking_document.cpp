#include "game/platform/lobi_ranking_document.hpp"

#include <rapidjson/document.h>

#include <limits>

namespace {

// Nesting deeper than this is no ranking document; the bound also keeps hostile text cheap.
constexpr unsigned kMaxDepth = 64;

// Counts the nesting depth of brackets outside strings, stopping once past the bound.
bool nestingWithinBound(const std::string& text)
{
    unsigned depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) {
                return false;
            }
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::optional<std::string> stringMember(const rapidjson::Value& object, const char* name)
{
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) {
        return std::nullopt;
    }
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

std::optional<std::vector<LobiRankingDocument::Entry>> LobiRankingDocument::parse(
    const std::string& text)
{
    // A raw zero byte is never valid JSON, but the parser would take it for the end of the text.
    if (text.find('\0') != std::string::npos || !nestingWithinBound(text)) {
        return std::nullopt;
    }
    rapidjson::Document doc;
    // Iterative parsing: no recursion on the text's nesting.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    const auto rankings = doc.FindMember("rankings");
    if (rankings == doc.MemberEnd() || !rankings->value.IsArray()) {
        return entries;
    }
    for (const auto& element : rankings->value.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        const auto ranking = element.FindMember("ranking");
        if (ranking == element.MemberEnd() || !ranking->value.IsObject()) {
            continue;
        }
        auto id = stringMember(ranking->value, "id");
        if (!id) {
            continue;
        }
        Entry entry;
        entry.id = std::move(*id);
        const auto order = element.FindMember("order");
        if (order != element.MemberEnd() && order->value.IsObject()) {
            entry.score = stringMember(order->value, "score");
            entry.rank = stringMember(order->value, "rank");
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
        if (value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(value);
}
