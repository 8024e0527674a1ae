// The end of a run: what it records (the rewarded-movie counter, the release of the next
// sub-stage, the rankings and their posts, analytics) and which ending the HUD plays.
#include <cstdio>
#include <string>

#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/analytics.hpp"
#include "game/platform/lobi.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/local_date.hpp"
#include "game/save/ud_manager.hpp"
#include "game/stage/game_run_layer.hpp"

namespace {

constexpr float kMusicFadeOutSeconds = 2.0f;

}  // namespace

// The run is paused first, the manager then takes the final status, and only after that are the
// totals stored and the ending reported. Each call adds one to the movie counter and this run's
// girls and jumps to the saved sums, so it has to be called once for a run: a second call would
// count the same run twice.
void GameRunLayer::gameResult(GameManager::Status status)
{
    gamePause();
    UDManager* saved = UDManager::getInstance();
    saved->setAdMovieShowCount(saved->getAdMovieShowCount() + 1);
    GameManager::getInstance()->setStatus(status);
    runAction(SoundManager::getInstance()->getFadeOutVolumeOfBGM(kMusicFadeOutSeconds));
    saveRankings();
    sendResultAnalytics(status);
    // The observer hears of the result last, when the totals are already updated and any ending
    // event has gone out.
    notify(kRunEventResult, nullptr, 0, GameManager::statusName(status));
}

void GameRunLayer::saveRankings()
{
    UDManager* saved = UDManager::getInstance();
    const int girls = GameManager::getInstance()->getGirlSize();
    // Overwrites the stored day, so a check for a change of day has to read the old value before
    // this line.
    saved->setRankingPreDay(LocalDate::getDayOfMonth());
    saved->setRankingDayGirl(saved->getRankingDayGirl() + girls);
    saved->setRankingTotalGirl(saved->getRankingTotalGirl() + girls);
    saved->setRankingDayJump(saved->getRankingDayJump() + m_jumpCount);
    saved->setRankingTotalJump(saved->getRankingTotalJump() + m_jumpCount);
    Lobi* rankings = Lobi::getInstance();
    // The sums are read back after the additions, so the posts include this run: with 12 girls
    // saved for the day and 5 in this run, 17 is posted.
    rankings->setPostRankingQueue(Lobi::kRankingTodayGirl, saved->getRankingDayGirl());
    rankings->setPostRankingQueue(Lobi::kRankingTotalGirl, saved->getRankingTotalGirl());
    rankings->setPostRankingQueue(Lobi::kRankingTodayJump, saved->getRankingDayJump());
    rankings->setPostRankingQueue(Lobi::kRankingTotalJump, saved->getRankingTotalJump());
}

void GameRunLayer::sendResultAnalytics(GameManager::Status status)
{
    const GameManager* run = GameManager::getInstance();
    const AppInfo* info = AppInfo::getInstance();
    const int stageId = run->getStageId();
    const int subId = run->getStageSubId();
    const int nextStageId = info->getNextStageId(stageId, subId);
    const int nextSubId = info->getNextSubStageId(stageId, subId);
    const int levels = info->getAnalyticsLevelInfo();
    const std::string action = formatStage(kAnalyticsPlayAction, stageId, subId);
    // The endings share category, action and levels; only the label tells them apart.
    const auto sendPlay = [&](const char* label) {
        Analytics::sendEvent(kAnalyticsPlayCategory, action, label, levels);
    };
    switch (status) {
        case GameManager::Status::TimeUp:
            dispatch(kShowTimeupEvent);
            sendPlay(kAnalyticsTimeUpLabel);
            break;
        case GameManager::Status::Clear: {
            UDManager* saved = UDManager::getInstance();
            // The flag makes the release a one-time step. The first clear sets it and sends the
            // progress event, which carries the sub-stage just cleared, not the one released; a
            // later clear finds the flag set and sends only the play event.
            if (!saved->getReleaseStageFlag(nextStageId, nextSubId)) {
                saved->setReleaseStageFlag(nextStageId, nextSubId, true);
                Analytics::sendEvent(kAnalyticsProgressCategory,
                                     formatStage(kAnalyticsProgressAction, stageId, subId), "",
                                     levels);
            }
            dispatch(kStageClearEvent);
            sendPlay(kAnalyticsClearLabel);
            break;
        }
        case GameManager::Status::GirlsLost:
            dispatch(kShowRunAwayEvent);
            sendPlay(kAnalyticsGirlsLostLabel);
            break;
        // Any other status plays no ending and sends nothing.
        default:
            break;
    }
}
