#pragma once

#include <optional>
#include <string>
#include <vector>

// A ranking document as the ranking service's host sends it:
//   {"rankings":[{"ranking":{"id":"total_girl_get"},"order":{"score":"120","rank":"8"}}, ...]}
// Parsing never fails on content: elements of another shape are left out, so a document only
// ever yields the entries that have the described form.
class LobiRankingDocument {
public:
    struct Entry {
        std::string id;
        // "order"."score" and "order"."rank" when they are strings; absent otherwise.
        std::optional<std::string> score;
        std::optional<std::string> rank;
    };

    // The entries in document order; nullopt when the text is not a JSON object (including
    // text after the object, and nesting beyond the parser's limit). An object without a
    // "rankings" array gives no entries. An element is kept only when it is an object whose
    // "ranking" is an object with a string "id"; its "order", when an object, gives the score
    // and the rank. `error` says why a text gives no document.
    [[nodiscard]] static std::optional<std::vector<Entry>> parse(const std::string& text,
                                                                 std::string* error = nullptr);

    // A score as a saved count: only decimal digits, at least one, of a value that fits a
    // 32-bit signed integer; nullopt otherwise (signs, spaces, decimals, exponents, "").
    static std::optional<int> decimalScore(const std::string& text);
};
