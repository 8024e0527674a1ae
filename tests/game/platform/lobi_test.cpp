/*
 * Checks the ranking service from both sides of the host bridge. A score goes out through a host
 * call and stays in flight until the host calls postNextRanking, which sends the next waiting
 * score in id order. In the other direction, the first non-empty total document replaces the
 * totals saved in UDManager, while the latest documents supply the rank texts. The queue, the
 * in-flight state and the first-document state live in the Lobi singleton, so tests that need a
 * new first document reset it.
 */
#include "game/platform/lobi.hpp"

#include <gtest/gtest.h>

#include "engine/base/service_registry.hpp"
#include "game/platform/platform_natives.hpp"
#include "game/save/ud_manager.hpp"
#include "host/bridge/host_bridge.hpp"
#include "tests/game/platform/platform_test_support.hpp"

namespace {

using host::HostBridge;
using host::Value;
using platform_test::RecordingHostClass;

using Posts = std::vector<std::pair<std::string, double>>;

class LobiTest : public platform_test::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Registers the native callbacks that invokeNative looks up; without them no answer from
        // the host would reach Lobi.
        PlatformNatives::registerAll();
    }

    // A ranking helper that records posts and never answers.
    void installSilentHost()
    {
        // Each pair is a method name and its JNI signature: (Ljava/lang/String;D)V takes a string
        // and a double and returns nothing.
        auto helper =
            std::make_unique<RecordingHostClass>(std::vector<std::pair<std::string, std::string>>{
                {"postRanking", "(Ljava/lang/String;D)V"},
                {"initLobi", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
                {"showRanking", "()V"},
                {"asyncGetSelfRanking", "()V"}});
        // Taken before the move below, which leaves helper null. The shared list goes on filling
        // as the bridge calls the helper.
        calls = helper->calls;
        HostBridge::registerHostClass(Lobi::kHelperClassPath, std::move(helper));
    }

    // Needs installSilentHost() first, since calls is null until then. Other recorded calls are
    // skipped because their arguments differ.
    Posts posts() const
    {
        Posts out;
        for (const auto& c : *calls) {
            if (c.method == "postRanking") {
                out.emplace_back(c.args[0].asString(), c.args[1].asDouble());
            }
        }
        return out;
    }

    // The host's answer to the last post, through the bridge as the host makes it.
    void answerPost()
    {
        ASSERT_TRUE(HostBridge::invokeNative(Lobi::kHelperClassPath, "postNextRanking", "()V"));
    }

    // Queues total_girl_get before today_jump, the reverse of their id order, so a test can tell
    // whether scores leave by id or by arrival.
    void queueFourScores()
    {
        auto* lobi = Lobi::getInstance();
        lobi->setPostRankingQueue("today_girl_get", 3);
        lobi->setPostRankingQueue("total_girl_get", 30);
        lobi->setPostRankingQueue("today_jump", 5);
        lobi->setPostRankingQueue("total_jump", 50);
    }

    std::shared_ptr<std::vector<RecordingHostClass::Call>> calls;
};

TEST_F(LobiTest, FourScoresGoOutOneAtATimeInIdOrder)
{
    installSilentHost();
    queueFourScores();
    // Nothing was in flight, so the first score went out within its own setPostRankingQueue call.
    // That leaves three of the four waiting.
    EXPECT_EQ(posts(), (Posts{{"today_girl_get", 3}}));
    EXPECT_TRUE(Lobi::getInstance()->isPosting());
    EXPECT_EQ(Lobi::getInstance()->getPostQueue().size(), 3u);

    answerPost();
    // today_jump overtakes total_girl_get, which was queued earlier, because the waiting scores
    // are kept in a map sorted by id.
    EXPECT_EQ(posts(), (Posts{{"today_girl_get", 3}, {"today_jump", 5}}));
    answerPost();
    answerPost();
    EXPECT_EQ(
        posts(),
        (Posts{
            {"today_girl_get", 3}, {"today_jump", 5}, {"total_girl_get", 30}, {"total_jump", 50}}));
    // Three answers have sent the three waiting scores, but the fourth post is itself still
    // unanswered.
    EXPECT_TRUE(Lobi::getInstance()->isPosting());
    // The answer to the last post leaves nothing in flight and posts nothing more.
    answerPost();
    EXPECT_EQ(posts().size(), 4u);
    EXPECT_FALSE(Lobi::getInstance()->isPosting());
    EXPECT_TRUE(Lobi::getInstance()->getPostQueue().empty());
}

TEST_F(LobiTest, AnIdWaitingKeepsItsFirstScoreButCanBeQueuedAgainOncePosted)
{
    installSilentHost();
    auto* lobi = Lobi::getInstance();
    lobi->setPostRankingQueue("today_girl_get", 1);  // posted at once
    lobi->setPostRankingQueue("today_jump", 5);
    // The id is still waiting with 5, so the 9 is dropped.
    lobi->setPostRankingQueue("today_jump", 9);
    // Already posted, so waiting again with the newer score.
    lobi->setPostRankingQueue("today_girl_get", 2);
    // Waiting now are today_girl_get with 2 and today_jump with 5. The first answer sends
    // today_girl_get, which sorts first although it was queued last, and the second sends
    // today_jump.
    answerPost();
    answerPost();
    EXPECT_EQ(posts(), (Posts{{"today_girl_get", 1}, {"today_girl_get", 2}, {"today_jump", 5}}));
}

TEST_F(LobiTest, WithoutAHostTheFirstPostStaysInFlightAndTheRestWait)
{
    // No ranking helper is registered in this test, so nobody hears the post. The service still
    // counts it as in flight and holds the other three back.
    queueFourScores();
    auto* lobi = Lobi::getInstance();
    EXPECT_TRUE(lobi->isPosting());
    EXPECT_EQ(lobi->getPostQueue(),
              (std::map<std::string, double>{
                  {"today_jump", 5}, {"total_girl_get", 30}, {"total_jump", 50}}));
    answerPost();
    // The answer moved today_jump from the queue into flight, so two scores wait and posting goes
    // on.
    EXPECT_EQ(lobi->getPostQueue().size(), 2u);
    EXPECT_TRUE(lobi->isPosting());
}

TEST_F(LobiTest, AHostAnsweringWithinTheCallStillPostsEachScoreOnce)
{
    auto helper = std::make_unique<host::HostClass>();
    auto order = std::make_shared<std::vector<std::string>>();
    helper->defineMethod(
        "postRanking", "(Ljava/lang/String;D)V", [order](const host::ValueList& a) {
            order->push_back(a[0].asString());
            // Answers while Lobi is still inside its own host call. The in-flight state therefore
            // has to be set before that call; set afterwards, it would stay on with no answer left
            // to clear it.
            HostBridge::invokeNative(Lobi::kHelperClassPath, "postNextRanking", "()V");
            return Value();
        });
    HostBridge::registerHostClass(Lobi::kHelperClassPath, std::move(helper));
    // With each post answered at once, no score has to wait for another, so the order is that of
    // arrival and not of id.
    queueFourScores();
    // Each score is posted, and answered, within its own setPostRankingQueue.
    EXPECT_EQ(*order, (std::vector<std::string>{"today_girl_get", "total_girl_get", "today_jump",
                                                "total_jump"}));
    EXPECT_FALSE(Lobi::getInstance()->isPosting());
}

TEST_F(LobiTest, HostCallsCarryTheirArguments)
{
    installSilentHost();
    auto* lobi = Lobi::getInstance();
    lobi->initLobi("client-key", "モテ男", "リア充");
    lobi->showRanking();
    lobi->asyncGetSelfRanking();
    // ASSERT, because the indexing below needs the three calls to be there.
    ASSERT_EQ(calls->size(), 3u);
    EXPECT_EQ((*calls)[0].method, "initLobi");
    EXPECT_EQ((*calls)[0].args, (host::ValueList{"client-key", "モテ男", "リア充"}));
    EXPECT_EQ((*calls)[1].method, "showRanking");
    EXPECT_EQ((*calls)[2].method, "asyncGetSelfRanking");
}

// Builds a total document with a girl and a jump score, both as JSON strings. The texts go in
// unescaped, so they must not contain quotes or backslashes that would break the JSON.
std::string totals(const char* girlScore, const char* jumpScore)
{
    return std::string(R"({"rankings":[{"ranking":{"id":"total_girl_get"},"order":{"score":")") +
           girlScore + R"("}},{"ranking":{"id":"total_jump"},"order":{"score":")" + jumpScore +
           R"("}}]})";
}

TEST_F(LobiTest, TheFirstTotalDocumentReplacesTheSavedTotals)
{
    // Each case starts from saved totals of 11 and 22, so those numbers in a row mean that the
    // total was left alone. For the scores "12a" and "80", the girls stay at 11 while the jumps
    // become 80.
    const struct {
        std::string document;
        int girls;
        int jumps;
    } cases[] = {
        {totals("120", "4500"), 120, 4500},
        {totals("0", "7"), 0, 7},
        // Scores that are not decimal numbers are skipped, each on its own.
        {totals("12a", "80"), 11, 80},
        {totals("-3", "+4"), 11, 22},
        {totals("1.5", " 9"), 11, 22},
        {totals("", "99999999999"), 11, 22},
        {R"({"rankings":[{"ranking":{"id":"total_girl_get"},"order":{"score":15}}]})", 11, 22},
        // Other ids, and elements without a score, touch nothing.
        {R"({"rankings":[{"ranking":{"id":"today_girl_get"},"order":{"score":"77"}}]})", 11, 22},
        {R"({"rankings":[{"ranking":{"id":"total_girl_get"},"order":{"rank":"1"}}]})", 11, 22},
        {R"({"rankings":[{"ranking":{"id":"total_girl_get"}}]})", 11, 22},
        // The last of two elements of the same id wins.
        {R"({"rankings":[{"ranking":{"id":"total_jump"},"order":{"score":"5"}},)"
         R"({"ranking":{"id":"total_jump"},"order":{"score":"6"}}]})",
         11, 6},
        // Not a ranking document: the totals stay.
        {"not json", 11, 22},
        {R"([{"ranking":{"id":"total_girl_get"},"order":{"score":"5"}}])", 11, 22},
        {R"({"rankings":{"ranking":{"id":"total_girl_get"},"order":{"score":"5"}}})", 11, 22},
    };
    for (const auto& c : cases) {
        // Only a first document replaces the totals, so without a new instance the later cases
        // would show no change.
        engine::ServiceRegistry::resetForTests<Lobi>();
        auto* ud = UDManager::getInstance();
        // Saved before the document is handed over, because the replacement happens within
        // setTotalRankingJson.
        ud->setRankingTotalGirl(11);
        ud->setRankingTotalJump(22);
        Lobi::getInstance()->setTotalRankingJson(c.document);
        EXPECT_EQ(ud->getRankingTotalGirl(), c.girls) << c.document;
        EXPECT_EQ(ud->getRankingTotalJump(), c.jumps) << c.document;
        // The text is kept exactly as given, even when it is not a ranking document.
        EXPECT_EQ(Lobi::getInstance()->getTotalRankingJson(), c.document);
    }
}

TEST_F(LobiTest, LaterTotalDocumentsAreKeptButTouchNoSavedTotal)
{
    auto* ud = UDManager::getInstance();
    auto* lobi = Lobi::getInstance();
    lobi->setTotalRankingJson(totals("100", "200"));
    ud->setRankingTotalGirl(101);  // a run since then
    lobi->setTotalRankingJson(totals("500", "900"));
    // The saved 101 is newer than the first document and outlives the second one's 500. The jumps
    // stay at 200, the value from the first document.
    EXPECT_EQ(ud->getRankingTotalGirl(), 101);
    EXPECT_EQ(ud->getRankingTotalJump(), 200);
    EXPECT_EQ(lobi->getTotalRankingJson(), totals("500", "900"));

    // A malformed first document also counts as the first: later ones replace nothing either.
    engine::ServiceRegistry::resetForTests<Lobi>();
    lobi = Lobi::getInstance();
    lobi->setTotalRankingJson("{broken");
    lobi->setTotalRankingJson(totals("7", "8"));
    // Still 101 and not 7: the broken text used up the one replacement.
    EXPECT_EQ(ud->getRankingTotalGirl(), 101);
    // An empty document leaves the first replacement still to come.
    engine::ServiceRegistry::resetForTests<Lobi>();
    lobi = Lobi::getInstance();
    lobi->setTotalRankingJson("");
    lobi->setTotalRankingJson(totals("7", "8"));
    EXPECT_EQ(ud->getRankingTotalGirl(), 7);
}

TEST_F(LobiTest, TheRankingCallbacksReachLobiThroughTheBridge)
{
    const std::string today = R"({"rankings":[]})";
    // The bridge finds a callback by class path, method name and signature, so these strings have
    // to match the registered ones exactly.
    HostBridge::invokeNative(Lobi::kHelperClassPath, "setTodayRankingJson", "(Ljava/lang/String;)V",
                             {today});
    HostBridge::invokeNative(Lobi::kHelperClassPath, "setTotalRankingJson", "(Ljava/lang/String;)V",
                             {totals("42", "43")});
    EXPECT_EQ(Lobi::getInstance()->getTodayRankingJson(), today);
    // The total callback does more than store the text: the score of 42 has also reached the saved
    // totals.
    EXPECT_EQ(UDManager::getInstance()->getRankingTotalGirl(), 42);
}

// Uses a fixed name, as none of the expected texts depends on it.
ShowRankingInfo view(const char* id, LobiRankingType type, LobiRankingOrigin origin)
{
    return ShowRankingInfo{id, "name", type, origin};
}

TEST_F(LobiTest, ServiceTextsShowTheRankOfTheirDocument)
{
    const auto today = LobiRankingType::Today;
    const auto total = LobiRankingType::Total;
    const auto service = LobiRankingOrigin::Service;
    auto* lobi = Lobi::getInstance();
    // No document yet.
    EXPECT_EQ(lobi->getSelfRankingText(view("today_girl_get", today, service)), "集計中");
    EXPECT_EQ(lobi->getSelfRankingText(view("total_jump", total, service)), "集計中");

    // today_girl_get appears three times, with rank 3, then rank 2, then no rank, so its text
    // shows 2. today_jump has a score but no rank, and a score alone gives no rank text.
    lobi->setTodayRankingJson(
        R"({"rankings":[{"ranking":{"id":"today_girl_get"},"order":{"score":"9","rank":"3"}},)"
        R"({"ranking":{"id":"today_jump"},"order":{"score":"1"}},)"
        R"({"ranking":{"id":"today_girl_get"},"order":{"rank":"2"}},)"
        R"({"ranking":{"id":"today_girl_get"},"order":{}}]})");
    lobi->setTotalRankingJson(
        R"({"rankings":[{"ranking":{"id":"total_jump"},"order":{"rank":"12345"}}]})");
    const struct {
        ShowRankingInfo info;
        const char* text;
    } cases[] = {
        // The last element with a rank wins; one without a rank changes nothing.
        {view("today_girl_get", today, service), "全国 2 位"},
        {view("today_jump", today, service), "集計中"},
        {view("total_jump", total, service), "全国 12345 位"},
        // The type chooses the document: a today id looked up in the total one has no rank.
        {view("today_girl_get", total, service), "集計中"},
        {view("total_jump", today, service), "集計中"},
        // Any type other than today reads the total document.
        {view("total_jump", static_cast<LobiRankingType>(1), service), "全国 12345 位"},
        {view("unknown", today, service), "集計中"},
        // An origin that is neither gives no text.
        {view("total_jump", total, static_cast<LobiRankingOrigin>(5)), "集計中"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lobi->getSelfRankingText(c.info), c.text)
            << c.info.id << " type " << static_cast<int>(c.info.type);
    }

    // Rank texts follow the newest document. An array holds no rankings, so the earlier rank 2 is
    // gone and not kept as a fallback.
    lobi->setTodayRankingJson("[1,2]");
    EXPECT_EQ(lobi->getSelfRankingText(view("today_girl_get", today, service)), "集計中");
}

TEST_F(LobiTest, OwnTextsShowTheSavedCounts)
{
    // Own texts come from these saved counts, so no ranking document is set in this test.
    auto* ud = UDManager::getInstance();
    ud->setRankingDayGirl(4);
    ud->setRankingTotalGirl(120);
    ud->setRankingDayJump(0);
    // A negative count is shown as it is, not raised to 0. The zero above is likewise shown as a
    // count and not replaced by the placeholder.
    ud->setRankingTotalJump(-2);
    const auto own = LobiRankingOrigin::Own;
    // The id picks both the saved count and the unit, one for girls and another for jumps. That is
    // why total_girl_get asked for under the today type still shows 120, and why an unknown or
    // empty id gives the placeholder.
    const struct {
        ShowRankingInfo info;
        const char* text;
    } cases[] = {
        {view("today_girl_get", LobiRankingType::Today, own), "4 人"},
        {view("total_girl_get", LobiRankingType::Total, own), "120 人"},
        {view("today_jump", LobiRankingType::Today, own), "0 回"},
        {view("total_jump", LobiRankingType::Total, own), "-2 回"},
        // The id decides, not the type.
        {view("total_girl_get", LobiRankingType::Today, own), "120 人"},
        {view("weekly_jump", LobiRankingType::Today, own), "集計中"},
        {view("", LobiRankingType::Today, own), "集計中"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lobi::getInstance()->getSelfRankingText(c.info), c.text) << c.info.id;
    }
}

}  // namespace
