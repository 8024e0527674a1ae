#pragma once

#include <string>
#include <vector>

#include "host/bridge/host_class.hpp"
#include "host/desktop/desktop_host_config.hpp"

namespace host {

// The ranking service's host class on the desktop: the player's four scores are kept in the
// engine's settings store (best score per ranking; a daily ranking only counts scores posted
// on the current local date), and the player's rank in each ranking is their place among a
// small fixed table of rivals.
//
//   "initLobi" (client key, two texts)  accepted; nothing is kept (the key is never stored or
//                                        written anywhere).
//   "postRanking" (id, score)           keeps the score when it beats the stored one, then answers
//                                        with the game's "postNextRanking" callback, posted to
//                                        engine::MainThreadQueue (a service answers later, never
//                                        inside the call).
//   "showRanking"                        the desktop has no ranking screen: nothing.
//   "asyncGetSelfRanking"                builds today's and the total ranking documents at once and
//                                        posts "setTodayRankingJson" then "setTotalRankingJson"
//                                        to engine::MainThreadQueue.
class DesktopRankingHost : public HostClass {
public:
    static constexpr const char* kClassPath = "jp/varenko/plexo/lobi/LobiHelper";

    // The four rankings the service keeps; other ids are answered but not kept.
    static constexpr const char* kTodayGirl = "today_girl_get";
    static constexpr const char* kTotalGirl = "total_girl_get";
    static constexpr const char* kTodayJump = "today_jump";
    static constexpr const char* kTotalJump = "total_jump";

    explicit DesktopRankingHost(DesktopHostConfig config);

    // The ranking document of the two daily rankings (today = true) or the two total ones:
    //   {"rankings":[{"ranking":{"id":"today_girl_get"},"order":{"score":"12","rank":"4"}},...]}
    // A ranking without a score yet has an empty "order".
    std::string buildDocument(bool today) const;

    // The stored score of a ranking (0 when none), the way the documents report it.
    double storedScore(const std::string& id) const;
    // Whether the ranking has a score that counts now (posted today for a daily ranking).
    bool hasScore(const std::string& id) const;

    // The rivals' scores of a ranking, best first; empty for an unknown id.
    static const std::vector<long long>& rivals(const std::string& id);
    // 1 + the number of rivals with a strictly higher score: ties share the place.
    static int rankAmong(long long score, const std::vector<long long>& rivals);
    // A score as the documents write it: the whole number, in decimal digits.
    static std::string scoreText(double score);

private:
    void postRanking(const std::string& id, double score);
    void asyncGetSelfRanking();
    // The local calendar date of now, as YYYYMMDD.
    int today() const;

    DesktopHostConfig m_config;
};

}  // namespace host
