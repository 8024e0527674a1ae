// Ranking documents as the ranking host sends them: any text gives a document or none, and a
// score is either a saved count or nothing.
#include "fuzz/fuzz_target.hpp"
#include "game/platform/lobi_ranking_document.hpp"

PLIMBO_FUZZ_TARGET(ranking_document)
{
    const std::string text = plimbo_fuzz::text(data, size);
    std::string error;
    const auto entries = LobiRankingDocument::parse(text, &error);
    PLIMBO_FUZZ_CHECK(entries.has_value() == error.empty());
    if (!entries) {
        return;
    }
    for (const auto& entry : *entries) {
        if (entry.score) {
            const auto score = LobiRankingDocument::decimalScore(*entry.score);
            PLIMBO_FUZZ_CHECK(!score || *score >= 0);
        }
    }
    LobiRankingDocument::decimalScore(text);
}
