/*
 * Passes ranking requests to the host's helper and keeps what comes back. Scores wait in a queue
 * and leave one at a time: queuing starts a post when none is in flight, and each answer from the
 * host releases the next. The two ranking documents are stored as raw text and parsed again each
 * time a rank text is built from them; the first total document also updates the saved totals,
 * which the texts for the player's own counts read.
 */
#include "game/platform/lobi.hpp"

#include <cstdio>
#include <memory>

#include "engine/base/service_registry.hpp"
#include "game/platform/lobi_ranking_document.hpp"
#include "game/save/ud_manager.hpp"
#include "host/bridge/host_bridge.hpp"

namespace {

constexpr const char* kInitLobi = "initLobi";
constexpr const char* kInitLobiSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kPostRanking = "postRanking";
constexpr const char* kPostRankingSignature = "(Ljava/lang/String;D)V";
constexpr const char* kShowRanking = "showRanking";
constexpr const char* kAsyncGetSelfRanking = "asyncGetSelfRanking";
constexpr const char* kVoidSignature = "()V";

// printf-style formatting of one argument into a text of any length.
template <typename Arg>
std::string formatText(const char* pattern, Arg arg)
{
    // The first pass only measures, without the closing zero, and the second writes: "%d" with 12
    // gives length 2, a buffer of 3 and a text cut back to 2.
    const int length = std::snprintf(nullptr, 0, pattern, arg);
    // A formatting error (negative) and an empty result both give an empty text, which
    // getSelfRankingText turns into kPendingText.
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, arg);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

Lobi* Lobi::getInstance()
{
    return &engine::ServiceRegistry::get<Lobi>();
}

void Lobi::initLobi(const std::string& clientKey, const std::string& text1,
                    const std::string& text2)
{
    host::HostBridge::callVoid(kHelperClassPath, kInitLobi, kInitLobiSignature,
                               {clientKey, text1, text2});
}

void Lobi::showRanking()
{
    host::HostBridge::callVoid(kHelperClassPath, kShowRanking, kVoidSignature);
}

void Lobi::asyncGetSelfRanking()
{
    host::HostBridge::callVoid(kHelperClassPath, kAsyncGetSelfRanking, kVoidSignature);
}

void Lobi::setPostRankingQueue(const std::string& id, double score)
{
    m_postQueue.emplace(id, score);
    // While a post is in flight the score just waits; postNextRanking sends it later.
    if (!m_posting) {
        postRanking();
    }
}

void Lobi::postRanking()
{
    if (m_postQueue.empty()) {
        return;
    }
    // Must be set before the host call: an answer arriving within that call clears the flag, and
    // setting it afterwards would mark a post in flight when none is, holding back later scores.
    m_posting = true;
    // Taken off the queue before the call: a host that answers within the call posts the next.
    const auto first = m_postQueue.begin();
    // Copied, because erasing the element ends the life of its key and value.
    const std::string id = first->first;
    const double score = first->second;
    m_postQueue.erase(first);
    host::HostBridge::callVoid(kHelperClassPath, kPostRanking, kPostRankingSignature, {id, score});
}

void Lobi::postNextRanking()
{
    // Cleared first, so that with an empty queue it stays false and the next queued score goes out
    // at once.
    m_posting = false;
    postRanking();
}

void Lobi::setTodayRankingJson(const std::string& document)
{
    m_todayRankingJson = document;
}

void Lobi::setTotalRankingJson(const std::string& document)
{
    // The stored text doubles as the mark that a total document has come: any text that is not
    // empty, even one that does not parse, ends the import of scores.
    if (m_totalRankingJson.empty()) {
        if (const auto entries = LobiRankingDocument::parse(document)) {
            auto* ud = UDManager::getInstance();
            for (const auto& entry : *entries) {
                if (!entry.score) {
                    continue;
                }
                const auto score = LobiRankingDocument::decimalScore(*entry.score);
                if (!score) {
                    continue;
                }
                if (entry.id == kRankingTotalGirl) {
                    ud->setRankingTotalGirl(*score);
                } else if (entry.id == kRankingTotalJump) {
                    ud->setRankingTotalJump(*score);
                }
            }
        }
    }
    // Stored only after the check above has looked at the old text; stored earlier, the saved
    // totals would never be replaced.
    m_totalRankingJson = document;
}

std::string Lobi::getSelfRankingText(const ShowRankingInfo& info) const
{
    std::string text;
    if (info.origin == LobiRankingOrigin::Service) {
        const std::string& document =
            info.type != LobiRankingType::Today ? m_totalRankingJson : m_todayRankingJson;
        if (const auto entries = LobiRankingDocument::parse(document)) {
            for (const auto& entry : *entries) {
                if (entry.id == info.id && entry.rank) {
                    // The loop runs on, so if an id appears twice the last entry with a rank wins.
                    text = formatText(kRankText, entry.rank->c_str());
                }
            }
        }
    } else if (info.origin == LobiRankingOrigin::Own) {
        // The id alone picks the day or the total count here; info.type plays no part.
        auto* ud = UDManager::getInstance();
        if (info.id == kRankingTodayGirl) {
            text = formatText(kGirlCountText, ud->getRankingDayGirl());
        } else if (info.id == kRankingTotalGirl) {
            text = formatText(kGirlCountText, ud->getRankingTotalGirl());
        } else if (info.id == kRankingTodayJump) {
            text = formatText(kJumpCountText, ud->getRankingDayJump());
        } else if (info.id == kRankingTotalJump) {
            text = formatText(kJumpCountText, ud->getRankingTotalJump());
        }
    }
    return text.empty() ? kPendingText : text;
}
