/*
 * Keeps one best score per ranking id in the shared settings store, ranks it against fixed rival
 * scores and reports to the game through native callbacks. postRanking() writes the score, and for
 * daily rankings the day as well; hasScore() then decides whether a stored score still counts, and
 * both storedScore() and buildDocument() rely on it. Callbacks are posted to the main thread queue
 * and not invoked from within the host call.
 */
#include "host/desktop/desktop_ranking_host.hpp"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include "engine/base/main_thread_queue.hpp"
#include "engine/data/rapidjson_stack.hpp"
#include "engine/platform/settings_store.hpp"
#include "host/bridge/host_bridge.hpp"

namespace host {
namespace {

constexpr const char* kPostNextRanking = "postNextRanking";
constexpr const char* kSetTodayRankingJson = "setTodayRankingJson";
constexpr const char* kSetTotalRankingJson = "setTotalRankingJson";
constexpr const char* kVoidSignature = "()V";
constexpr const char* kDocumentSignature = "(Ljava/lang/String;)V";

// The host's own keys in the shared settings store; plain names under a prefix of their own.
std::string scoreKey(const std::string& id)
{
    return "desktop_ranking." + id + ".score";
}

std::string dayKey(const std::string& id)
{
    return "desktop_ranking." + id + ".day";
}

bool isDaily(const std::string& id)
{
    return id == DesktopRankingHost::kTodayGirl || id == DesktopRankingHost::kTodayJump;
}

// Also serves as the list of accepted ids: any other id is neither stored nor read, so it leaves
// no keys in the settings.
bool isKept(const std::string& id)
{
    return isDaily(id) || id == DesktopRankingHost::kTotalGirl ||
           id == DesktopRankingHost::kTotalJump;
}

}  // namespace

DesktopRankingHost::DesktopRankingHost(DesktopHostConfig config) : m_config(std::move(config))
{
    defineMethod("initLobi", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                 [](const ValueList&) { return Value(); });
    defineMethod("postRanking", "(Ljava/lang/String;D)V", [this](const ValueList& args) {
        postRanking(args[0].asString(), args[1].asDouble());
        return Value();
    });
    defineMethod("showRanking", kVoidSignature, [](const ValueList&) { return Value(); });
    defineMethod("asyncGetSelfRanking", kVoidSignature, [this](const ValueList&) {
        asyncGetSelfRanking();
        return Value();
    });
}

const std::vector<long long>& DesktopRankingHost::rivals(const std::string& id)
{
    // A neighbourhood of players to be ranked against, fixed so that ranks are reproducible.
    static const std::map<std::string, std::vector<long long>> kRivals = {
        {kTodayGirl, {180, 120, 75, 40, 22, 9, 3}},
        {kTotalGirl, {9600, 4200, 1800, 760, 300, 110, 25}},
        {kTodayJump, {650, 420, 260, 130, 60, 18, 5}},
        {kTotalJump, {38000, 16000, 7200, 2900, 1100, 380, 70}},
    };
    static const std::vector<long long> kNone;
    const auto it = kRivals.find(id);
    // Both branches name static objects, so the returned reference outlives the call. An unknown
    // id gets the empty list and would rank first.
    return it == kRivals.end() ? kNone : it->second;
}

// One plus the number of rivals strictly ahead, so a tie takes the better rank. Among today's girl
// rivals a score of 75 has 180 and 120 above it and ranks 3; a score of 2 ranks 8.
int DesktopRankingHost::rankAmong(long long score, const std::vector<long long>& rivals)
{
    int rank = 1;
    for (const long long r : rivals) {
        if (r > score) {
            ++rank;
        }
    }
    return rank;
}

std::string DesktopRankingHost::scoreText(double score)
{
    // NaN and infinity have to go before the cast, since converting a value outside the range of
    // long long is undefined. 12.9 becomes "12", and a negative score becomes "0".
    if (!std::isfinite(score) || score <= 0.0) {
        return "0";
    }
    // Scores are counts; anything past 2^53 has no exact whole value left anyway.
    return std::to_string(static_cast<long long>(std::floor(std::min(score, 9007199254740992.0))));
}

int DesktopRankingHost::today() const
{
    const std::time_t now = m_config.now();
    std::tm local{};
    localtime_r(&now, &local);
    // Packs the local day into one integer: tm_year counts from 1900 and tm_mon from 0, so 100, 0
    // and 1 give 20000101.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

bool DesktopRankingHost::hasScore(const std::string& id) const
{
    auto* store = engine::SettingsStore::getInstance();
    if (!isKept(id) || !store->hasKey(scoreKey(id))) {
        return false;
    }
    // A daily score counts only on the day stored with it. Nothing is deleted at midnight; the old
    // entry just stops matching. A missing day reads as 0, which is no day in this form.
    return !isDaily(id) || store->getIntegerForKey(dayKey(id), 0) == today();
}

double DesktopRankingHost::storedScore(const std::string& id) const
{
    return hasScore(id) ? engine::SettingsStore::getInstance()->getDoubleForKey(scoreKey(id)) : 0.0;
}

void DesktopRankingHost::postRanking(const std::string& id, double score)
{
    if (isKept(id) && std::isfinite(score) && score >= 0.0 &&
        (!hasScore(id) || score > storedScore(id))) {
        auto* store = engine::SettingsStore::getInstance();
        store->setDoubleForKey(scoreKey(id), score);
        if (isDaily(id)) {
            store->setIntegerForKey(dayKey(id), today());
        }
    }
    // Posted whether or not the score was kept, so the game hears back for refused scores too. The
    // lambda captures nothing and so does not depend on this host still existing.
    engine::MainThreadQueue::getInstance().post(
        [] { HostBridge::invokeNative(kClassPath, kPostNextRanking, kVoidSignature); });
}

// The parameter hides the today() method within this body; the day check happens inside
// hasScore().
std::string DesktopRankingHost::buildDocument(bool today) const
{
    const char* ids[2] = {today ? kTodayGirl : kTotalGirl, today ? kTodayJump : kTotalJump};
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& alloc = doc.GetAllocator();
    rapidjson::Value rankings(rapidjson::kArrayType);
    for (const char* id : ids) {
        rapidjson::Value ranking(rapidjson::kObjectType);
        ranking.AddMember("id", rapidjson::Value(id, alloc), alloc);
        rapidjson::Value order(rapidjson::kObjectType);
        // Without a valid score "order" stays an empty object, while the ranking's id is still
        // listed.
        if (hasScore(id)) {
            const std::string score = scoreText(storedScore(id));
            // std::stoll cannot fail here: scoreText() yields only digits, at most
            // 9007199254740992.
            const std::string rank = std::to_string(rankAmong(std::stoll(score), rivals(id)));
            // Score and rank are written as JSON strings. Passing the allocator copies the text
            // into the document, as both locals end with this block.
            order.AddMember("score", rapidjson::Value(score.c_str(), alloc), alloc);
            order.AddMember("rank", rapidjson::Value(rank.c_str(), alloc), alloc);
        }
        rapidjson::Value element(rapidjson::kObjectType);
        // AddMember moves its value and leaves the source null, so ranking and order must be
        // complete by now.
        element.AddMember("ranking", ranking, alloc);
        element.AddMember("order", order, alloc);
        rankings.PushBack(element, alloc);
    }
    doc.AddMember("rankings", rankings, alloc);
    engine::JsonStringBuffer buffer;
    engine::JsonWriter writer(buffer);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void DesktopRankingHost::asyncGetSelfRanking()
{
    // Both documents are built before either is posted, so they show the scores as of the request.
    // The lambdas carry the finished text and not this.
    const std::string todayDocument = buildDocument(true);
    const std::string totalDocument = buildDocument(false);
    auto& queue = engine::MainThreadQueue::getInstance();
    queue.post([todayDocument] {
        HostBridge::invokeNative(kClassPath, kSetTodayRankingJson, kDocumentSignature,
                                 {todayDocument});
    });
    queue.post([totalDocument] {
        HostBridge::invokeNative(kClassPath, kSetTotalRankingJson, kDocumentSignature,
                                 {totalDocument});
    });
}

}  // namespace host
