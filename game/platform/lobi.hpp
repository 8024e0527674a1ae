#pragma once

#include <map>
#include <string>

#include "game/platform/show_ranking_info.hpp"

// The game's side of the ranking service, reached only through the host's ranking helper: it
// starts the service, posts the four scores one at a time from a queue, opens the service's
// ranking screen, asks for the player's own ranks, keeps the documents the host sends back and
// builds the short texts the result screen shows.
//
// Main thread only: the host's callbacks (postNextRanking, setTodayRankingJson,
// setTotalRankingJson) arrive on it and act at once.
class Lobi {
public:
    static constexpr const char* kHelperClassPath = "jp/varenko/plexo/lobi/LobiHelper";

    static constexpr const char* kRankingTodayGirl = "today_girl_get";
    static constexpr const char* kRankingTotalGirl = "total_girl_get";
    static constexpr const char* kRankingTodayJump = "today_jump";
    static constexpr const char* kRankingTotalJump = "total_jump";

    // The texts of getSelfRankingText.
    static constexpr const char* kRankText = "全国 %s 位";
    static constexpr const char* kGirlCountText = "%d 人";
    static constexpr const char* kJumpCountText = "%d 回";
    static constexpr const char* kPendingText = "集計中";

    static Lobi* getInstance();

    // The host's "initLobi": the service's client key (a setting, never logged), then two texts
    // passed through unchanged.
    void initLobi(const std::string& clientKey, const std::string& text1, const std::string& text2);
    // The host's "showRanking": the service's own ranking screen.
    void showRanking();
    // The host's "asyncGetSelfRanking": the host answers later with the two documents.
    void asyncGetSelfRanking();

    // Queues a score for a ranking; an id already waiting keeps its earlier score. Posts at once
    // unless a post is in flight.
    void setPostRankingQueue(const std::string& id, double score);
    // Posts the first waiting score in id order and marks a post in flight; nothing when the
    // queue is empty. Without a host, the post goes nowhere and stays "in flight" until the
    // host's postNextRanking.
    void postRanking();
    // The host's answer to a post: the post is done, the next one goes out.
    void postNextRanking();

    void setTodayRankingJson(const std::string& document);
    // The first total document of the process also replaces the saved total girls and jumps
    // with the service's scores (scores that are not decimal numbers are skipped); a document
    // that is not a JSON object leaves them as they are. Later documents are only kept.
    void setTotalRankingJson(const std::string& document);

    // The text of one ticker view: "全国 %s 位" with the service's rank (origin Service, from
    // the total document unless the type is Today), or the saved count as "%d 人" for the girls
    // rankings and "%d 回" for the jump rankings (origin Own). "集計中" whenever that gives no
    // text: no document yet, a document that is not an object, no rank for the id, an unknown id.
    std::string getSelfRankingText(const ShowRankingInfo& info) const;

    const std::string& getTodayRankingJson() const { return m_todayRankingJson; }
    const std::string& getTotalRankingJson() const { return m_totalRankingJson; }
    const std::map<std::string, double>& getPostQueue() const { return m_postQueue; }
    bool isPosting() const { return m_posting; }

    // The game uses the instance of getInstance(); a separate object is for tests only.
    Lobi() = default;

private:
    std::string m_todayRankingJson;
    std::string m_totalRankingJson;
    // Scores waiting to be posted, by ranking id; posted in the map's (id) order.
    std::map<std::string, double> m_postQueue;
    bool m_posting = false;
};
