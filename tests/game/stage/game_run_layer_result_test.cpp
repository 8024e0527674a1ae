// What the end of a run records: the rewarded-movie counter, the next sub-stage's release, the
// rankings and their posts, analytics, the ending the HUD is told to play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "game/platform/analytics.hpp"
#include "game/platform/lobi.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"
#include "host/bridge/host_bridge.hpp"
#include "tests/game/stage/run_loop_test_support.hpp"
#include "tests/support/recording_host.hpp"

namespace {

using run_loop_test::RunLoopTest;
using Status = GameManager::Status;

// Pins the date for each test so the saved ranking day can be checked: PLIMBO_TODAY ends in 13,
// the value later expected from getRankingPreDay(). The variable belongs to the whole process, so
// TearDown removes it to keep later tests from inheriting it.
class RunResult : public RunLoopTest {
protected:
    void SetUp() override
    {
        RunLoopTest::SetUp();
        setenv("PLIMBO_TODAY", "2024-04-13", 1);
    }
    void TearDown() override
    {
        unsetenv("PLIMBO_TODAY");
        RunLoopTest::TearDown();
    }
};

GameManager& run()
{
    return *GameManager::getInstance();
}

// Plays stage 1-3 to its end once per case within one fixture, with the same girls and jumps, so
// the cases differ just in the ending and in whether 1-4 was already open. Saved data outlives a
// case, so each pass writes its starting figures again or compares with values read just before
// the run.
TEST_F(RunResult, TheEndOfARunRecordsItsCountersAndTellsTheHud)
{
    const struct {
        Status status;
        bool nextReleased;  // 1-4 released before the run
        const char* label;
        const char* hudEvent;
        // A clear that finds 1-4 already open sends no progress event, and neither does a failure,
        // so one case of the four sets this.
        bool progress;  // the progress event of a first clear
    } cases[] = {
        {Status::Clear, false, "クリア回数", GameRunLayer::kStageClearEvent, true},
        {Status::Clear, true, "クリア回数", GameRunLayer::kStageClearEvent, false},
        {Status::TimeUp, false, "タイムアップ失敗回数", GameRunLayer::kShowTimeupEvent, false},
        {Status::GirlsLost, false, "ガールズロスト失敗回数", GameRunLayer::kShowRunAwayEvent,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << GameManager::statusName(c.status) << " " << c.nextReleased);
        UDManager* saved = UDManager::getInstance();
        saved->setReleaseStageFlag(1, 4, c.nextReleased);
        saved->setAdMovieShowCount(2);
        // Day 1 differs from the pinned 13, so finding 13 afterwards proves that the run wrote the
        // day.
        saved->setRankingPreDay(1);
        saved->setRankingDayGirl(10);
        saved->setRankingTotalGirl(100);
        saved->setRankingDayJump(2);
        saved->setRankingTotalJump(50);
        // These two counts are read rather than seeded: they keep growing from case to case, so
        // the checks ask for one more than the value here.
        const int plays = saved->getPlayCount();
        const int stagePlays = saved->getStagePlayCount(1, 3);
        // Drops posts still queued by the previous case. The host is reset before the recorders
        // are installed below, so the reset cannot disturb them.
        engine::ServiceRegistry::resetForTests<Lobi>();
        host::HostBridge::resetForTests();
        run().init();
        setStage(1, 3);
        m_hudEvents.clear();
        auto analytics = test_support::recordHostCalls(
            Analytics::kHelperClassPath,
            {{"sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"}});
        auto posts = test_support::recordHostCalls(Lobi::kHelperClassPath,
                                                   {{"postRanking", "(Ljava/lang/String;D)V"}});

        auto layer = makeRun();
        layer->gameStart();
        startRunning(*layer);
        // Girl 5 comes twice on purpose: the rankings count girls collected, not different ids, so
        // this adds 3 and not 2.
        for (int girl : {5, 7, 5}) {
            run().addGirl(girl);
        }
        // Four presses of JUMP, three of them in the air and refused: all count.
        for (int press = 0; press < 4; ++press) {
            engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                GameRunLayer::kJumpStartEvent);
        }
        // Forgets whatever was sent while the run started and played, leaving just the events of
        // gameResult() to compare.
        analytics->clear();
        layer->gameResult(c.status);

        EXPECT_EQ(run().getStatus(), c.status);
        EXPECT_EQ(saved->getAdMovieShowCount(), 3);
        EXPECT_EQ(saved->getPlayCount(), plays + 1);
        EXPECT_EQ(saved->getStagePlayCount(1, 3), stagePlays + 1);
        // A clear opens 1-4. A failure leaves the flag as it was, so it must neither open the
        // sub-stage nor close one that was open.
        EXPECT_EQ(saved->getReleaseStageFlag(1, 4), c.status == Status::Clear || c.nextReleased);
        EXPECT_FALSE(saved->getReleaseStageFlag(2, 1));
        EXPECT_EQ(saved->getRankingPreDay(), 13);
        // Seed plus three girls: 10 + 3 = 13 for the day and 100 + 3 = 103 in total. That the day
        // figure equals the pinned day of the month is a coincidence.
        EXPECT_EQ(saved->getRankingDayGirl(), 13);
        EXPECT_EQ(saved->getRankingTotalGirl(), 103);
        // Seed plus four presses: 2 + 4 = 6 and 50 + 4 = 54.
        EXPECT_EQ(saved->getRankingDayJump(), 6);
        EXPECT_EQ(saved->getRankingTotalJump(), 54);

        // The four posts: the first goes out at once, the others wait for the host's answer.
        std::map<std::string, double> posted = Lobi::getInstance()->getPostQueue();
        // The post already sent is no longer in the queue, so it is merged back in before
        // comparing. The map makes the check independent of which ranking goes first. The
        // assertion is fatal because the next line reads element 0.
        ASSERT_EQ(posts->size(), 1u);
        posted[(*posts)[0].args[0].asString()] = (*posts)[0].args[1].asDouble();
        EXPECT_EQ(posted, (std::map<std::string, double>{{"today_girl_get", 13},
                                                         {"total_girl_get", 103},
                                                         {"today_jump", 6},
                                                         {"total_jump", 54}}));

        std::vector<std::vector<std::string>> sent;
        for (const auto& call : *analytics) {
            sent.push_back({call.args[0].asString(), call.args[1].asString(),
                            call.args[2].asString(), std::to_string(call.args[3].asInt())});
        }
        std::vector<std::vector<std::string>> expected;
        // Order matters in this comparison: the progress event must come before the play event.
        if (c.progress) {
            expected.push_back({"ステージ進捗", "ステージ1-3 突破人数", "", "5"});
        }
        expected.push_back({"ステージプレイ情報", "ステージ1-3", c.label, "5"});
        EXPECT_EQ(sent, expected);

        EXPECT_EQ(countHudEvents(c.hudEvent), 1);
        // The three endings together must have been sent once, so no second ending went out beside
        // the expected one.
        EXPECT_EQ(countHudEvents(GameRunLayer::kStageClearEvent) +
                      countHudEvents(GameRunLayer::kShowTimeupEvent) +
                      countHudEvents(GameRunLayer::kShowRunAwayEvent),
                  1);
        EXPECT_GT(layer->getNumberOfRunningActions(), 1u) << "the music fades out";
        layer->removeFromParent();
    }
}

}  // namespace
