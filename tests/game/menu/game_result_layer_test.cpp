/*
 * Checks the result screen against its rules and its saved effects: what a run earns, where the
 * buttons lead, which offers and tutorials appear, and how the parade and the ticker run in time.
 * The rule tests call static functions with tables of cases. The other tests open the screen with
 * a given run, usually after preparing the settings store, then close the dialog, tap nodes and
 * let time pass, and read the outcome from the nodes, the store and the counted events. The store
 * is read when the screen opens, so flags and levels have to be set before open(), and buttons
 * under the dialog answer once pressOk() has closed it.
 */
#include "game/menu/game_result_layer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/money_layer.hpp"
#include "game/data/app_common.hpp"
#include "game/data/app_info.hpp"
#include "game/save/ud_manager.hpp"
#include "tests/game/menu/result_test_support.hpp"

namespace {

using app_test::EventCounter;
using result_test::ResultTest;
using result_test::RunEnd;
using Status = GameManager::Status;
using L = GameResultLayer;

engine::TextAtlasWidget* atlasIn(const engine::Node* root, const char* name)
{
    return engine::findDescendantAs<engine::TextAtlasWidget>(root, name);
}

// The text of the counter on the screen, which is not the saved balance: during the count-up the
// two differ, and several tests compare both.
std::string moneyShown(const GameResultLayer* layer)
{
    return atlasIn(layer->getMoneyNode(), MoneyLayer::kMoneyText)->getString();
}

// Expected numbers go through the game's own formatter with one set of arguments, so the checks
// compare the text a player sees and still hold for large, shortened amounts.
std::string shown(double value)
{
    return AppCommon::digitOmission(value, false, true);
}

// The count-up from showing the dialog to its last step: 1 s, then 30 steps of 0.03 s.
constexpr float kCountUpSeconds = L::kCountUpDelay + L::kCountUpSteps * L::kCountUpStepSeconds;

// The screen finds its nodes by name, so a child renamed in the layout would not show up as a
// build error. Names are checked together with the node type where the type matters, and `<< name`
// tells which one is missing.
TEST_F(ResultTest, LayoutsHaveEveryChildTheScreenNames)
{
    auto screen = engine::LayoutReader::createNode(L::kLayoutFile);
    ASSERT_TRUE(screen);
    for (const char* name : {L::kRankingButton, L::kNextButton, L::kStageSelectButton,
                             L::kPowerUpButton, L::kCollectionButton, L::kNewBadge,
                             L::kMovieYesButton, L::kMovieNoButton, L::kShareButton}) {
        EXPECT_NE(engine::findDescendantAs<engine::Button>(screen.get(), name), nullptr) << name;
    }
    for (const char* name :
         {L::kMoneyNode, L::kMoneyFrame, L::kRankingNode, L::kMovieFrame, L::kMovieCharacter,
          L::kMovieVeil, "node_heart_point", L::kParadeNode, L::kTvIcon}) {
        EXPECT_NE(engine::findDescendantByName(screen.get(), name), nullptr) << name;
    }
    // Full paths also fix the parent, which a search by name through the whole tree would not
    // notice: a text moved out of its frame would no longer hide or move with it.
    for (const char* path : {"node_money/text_have_money", "node_money/text_have_jem",
                             "frame_movie_ad/node_heart_point/text_movie_ad_money"}) {
        EXPECT_NE(
            dynamic_cast<engine::TextAtlasWidget*>(engine::findNodeByPath(screen.get(), path)),
            nullptr)
            << path;
    }
    for (const char* path :
         {"ranking_node/text_ranking_name", "ranking_node/text_ranking_number"}) {
        EXPECT_NE(dynamic_cast<engine::Text*>(engine::findNodeByPath(screen.get(), path)), nullptr)
            << path;
    }
    for (const char* path : {"frame_movie_ad/present_yabe", "frame_movie_ad/bg_movie_ad_black",
                             "frame_movie_ad/btn_move_ad_yes", "frame_movie_ad/btn_move_ad_no"}) {
        EXPECT_NE(engine::findNodeByPath(screen.get(), path), nullptr) << path;
    }

    auto dialog = engine::LayoutReader::createNode(L::kDialogFile);
    ASSERT_TRUE(dialog);
    for (const char* name :
         {L::kSmallGirlText, L::kTargetText, L::kHeartBonusText, L::kTotalText}) {
        EXPECT_NE(atlasIn(dialog.get(), name), nullptr) << name;
    }
    for (const char* name : {L::kTargetItem, L::kHeartItem}) {
        EXPECT_NE(engine::findDescendantByName(dialog.get(), name), nullptr) << name;
    }
    // Each line's shelf belongs to its caption: a failed run hides the target line and lifts
    // the bonus line, and its shelf goes with it instead of staying behind empty.
    for (const char* path :
         {"item_small_girl/bg_line", "item_target/bg_line", "item_heart/bg_line"}) {
        EXPECT_NE(engine::findNodeByPath(dialog.get(), path), nullptr) << path;
    }
    EXPECT_NE(engine::findDescendantAs<engine::Sprite>(dialog.get(), L::kResultTitle), nullptr);
    EXPECT_NE(engine::findDescendantAs<engine::Button>(dialog.get(), L::kOkButton), nullptr);
}

TEST(GameResultLayerRules, ATapOnAGirlGivesAThousandthOfTheBalanceWithinBounds)
{
    // The balance is divided by 1000, cut to a whole number and held between 1 and 2000. So
    // 1999.99 gives 1, 12345 gives 12, an empty purse still gives 1, and 3500000 would give 3500
    // but stops at 2000.
    const struct {
        double balance;
        double reward;
    } cases[] = {
        {0, 1}, {500, 1}, {1999.99, 1}, {12345, 12}, {1999999, 1999}, {3500000, 2000}, {1e16, 2000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(L::girlTapReward(c.balance), c.reward) << c.balance;
    }
}

TEST(GameResultLayerRules, ParadeFramesRunOneThreeTwo)
{
    // Together the three steps close the cycle 1, 3, 2, 1, so a figure that starts on any of these
    // frames goes through the others and comes back.
    EXPECT_EQ(L::nextGirlFrame(1), 3);
    EXPECT_EQ(L::nextGirlFrame(3), 2);
    EXPECT_EQ(L::nextGirlFrame(2), 1);
}

TEST(GameResultLayerRules, ASpecialStoryFollowsOnlyItsOwnClearAndOnlyWhenDue)
{
    const auto due = [](int story) { return story != 1006; };  // 1006 already played
    // The predicate makes 1006 not due, so 1-3 gives 0 here and 1006 further down, where
    // everything is due. The other zeros are sub-stages with no story of their own, such as 3-5
    // just before 3-6.
    const struct {
        int stage;
        int sub;
        int story;
    } cases[] = {{1, 3, 0},    {1, 4, 1001}, {3, 6, 1002}, {5, 6, 1003}, {7, 8, 1004},
                 {8, 8, 1005}, {1, 1, 0},    {3, 5, 0},    {6, 6, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(L::findSpecialStory(c.stage, c.sub, due), c.story) << c.stage << "-" << c.sub;
    }
    EXPECT_EQ(L::findSpecialStory(1, 3, [](int) { return true; }), 1006);
    // A clear that has a story still gives 0 when the story is not due, so 0 always stands for no
    // story.
    EXPECT_EQ(L::findSpecialStory(1, 4, [](int) { return false; }), 0);
}

TEST(GameResultLayerRules, ThePictureSharedFollowsTheStage)
{
    // The index is the stage number. Entries 0 and 9 lie outside the stages 1 to 8 and fall back
    // to the first picture, so an unexpected stage still has something to share.
    const char* pictures[] = {"images/twitter_1.png", "images/twitter_1.png",
                              "images/twitter_1.png", "images/twitter_2.png",
                              "images/twitter_2.png", "images/twitter_3.png",
                              "images/twitter_3.png", "images/twitter_4.png",
                              "images/twitter_5.png", "images/twitter_1.png"};
    for (int stage = 0; stage <= 9; ++stage) {
        EXPECT_EQ(L::sharePictureForStage(stage), pictures[stage]) << stage;
    }
}

// The dialog adds up the run: the small girls' score, the target girl's reward on a clear, the
// rate of the coin level; it stores the whole points as the last run's and offers three times
// those.
TEST_F(ResultTest, TheDialogAddsUpTheRun)
{
    // Every case below is opened on 1-2, so the target reward comes from that stage's entry in the
    // table rather than from a number written here.
    const GirlInfo* girl = AppInfo::getInstance()->getGirlInfo(1, 2);
    ASSERT_NE(girl, nullptr);
    const auto target = static_cast<double>(girl->clearMoney);
    // The rate is a single-precision number widened to double, and the expected values are built
    // the same way, or the exact comparison would miss by the rounding of 1.2f. For 33 points at
    // coin level 4 the run earns about 39.6 and stores 39.
    const struct {
        Status status;
        double score;
        int coinLevel;
        double earned;
        int stored;
        const char* rate;
    } cases[] = {
        {Status::TimeUp, 10.5, 1, 10.5, 10, "1.00/"},
        {Status::GirlsLost, 33, 4, 33 * double(1.2f), 39, "1.20/"},
        {Status::Clear, 21.5, 2, (21.5 + target) * double(1.1f),
         int(std::trunc((21.5 + target) * double(1.1f))), "1.10/"},
        {Status::Clear, 0, 1, target, int(target), "1.00/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.status)) + " " + std::to_string(c.score));
        UDManager::getInstance()->setCoinLevel(c.coinLevel);
        GameResultLayer* result = open({c.status, 1, 2, c.score, {}});
        // A missing screen ends the test here, since everything below reads through this pointer.
        ASSERT_NE(result, nullptr);
        const engine::Node* dialog = result->getDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_DOUBLE_EQ(result->getEarnedHeartPoint(), c.earned);
        EXPECT_EQ(UDManager::getInstance()->getPreGetHeartPoint(), c.stored);
        // The offer is three times the stored whole number, not three times the earned amount: 39
        // gives 117, where 39.6 would give 118.8.
        EXPECT_EQ(atlasIn(result->getLayout(), L::kMovieMoneyText)->getString(),
                  shown(c.stored * 3.0));
        EXPECT_EQ(atlasIn(dialog, L::kSmallGirlText)->getString(), shown(c.score));
        EXPECT_EQ(atlasIn(dialog, L::kHeartBonusText)->getString(), c.rate);
        // The total still reads 0 at this point because the count-up has not taken its first step;
        // its end is checked in the next test.
        EXPECT_EQ(atlasIn(dialog, L::kTotalText)->getString(), "0");

        const bool clear = c.status == Status::Clear;
        const auto* title = engine::findDescendantAs<engine::Sprite>(dialog, L::kResultTitle);
        // Comparing the frame match with `!clear` covers both directions in one check: a failure
        // must show the lost title and a clear must not.
        EXPECT_EQ(
            title->getSpriteFrame() ==
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(L::kLostTitleFrame),
            !clear);
        // The caption and the number of the target line are separate nodes, so both have to be
        // hidden for the line to disappear.
        EXPECT_EQ(engine::findDescendantByName(dialog, L::kTargetItem)->isVisible(), clear);
        EXPECT_EQ(atlasIn(dialog, L::kTargetText)->isVisible(), clear);
        if (clear) {
            EXPECT_EQ(atlasIn(dialog, L::kTargetText)->getString(), shown(target));
        }
        // A failed run writes its two lines in blue, the bonus line lifted to the freed space.
        for (const char* name : {L::kSmallGirlText, L::kHeartBonusText}) {
            EXPECT_EQ(atlasIn(dialog, name)->getCharMapFile() == L::kBlueDigits, !clear) << name;
        }
        // A second, untouched copy of the dialog supplies the positions from the layout, so moving
        // the line in the layout file does not break the test; only the lift of 45 is fixed here.
        const auto fresh = engine::LayoutReader::createNode(L::kDialogFile);
        const float layoutY = atlasIn(fresh.get(), L::kHeartBonusText)->getPositionY();
        EXPECT_FLOAT_EQ(atlasIn(dialog, L::kHeartBonusText)->getPositionY(),
                        layoutY + (clear ? 0.0f : 45.0f));
        // On a failure the caption is set to the lifted height of the number beside it, so the
        // expected value starts from the text's layout position and not from the caption's own.
        EXPECT_FLOAT_EQ(
            engine::findDescendantByName(dialog, L::kHeartItem)->getPositionY(),
            clear ? engine::findDescendantByName(fresh.get(), L::kHeartItem)->getPositionY()
                  : layoutY + 45.0f);
        // The screen goes before the next case opens another, so that lookups and events reach one
        // screen at a time.
        result->removeFromParent();
    }
}

// The count-up ends on the total even where 30 single-precision steps fall short of it, and
// leaves the saved balance alone; OK pays the earned points, fraction included.
TEST_F(ResultTest, TheCountUpEndsOnTheTotalAndOkPaysIt)
{
    // The steps of 333 / 30 = 11.1 and 10 / 30 are not exact in single precision, which tries the
    // end of the count. The score 10.5 separates the two amounts: the total shows 10, and OK pays
    // 10.5.
    const struct {
        double score;
        double balance;
    } cases[] = {{10, 0}, {1000, 250}, {333, 12.5}, {10.5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        UDManager::getInstance()->setUserMoney(c.balance);
        GameResultLayer* result = open({Status::TimeUp, 1, 1, c.score, {}});
        ASSERT_NE(result, nullptr);
        const engine::TextAtlasWidget* total = atlasIn(result->getDialog(), L::kTotalText);
        // Half of the 30 steps, so the total is under way and not yet complete.
        runSeconds(L::kCountUpDelay + 15 * L::kCountUpStepSeconds);
        EXPECT_NE(total->getString(), "0") << "counting";
        EXPECT_NE(moneyShown(result), shown(c.balance)) << "the counter counts along";
        EXPECT_EQ(UDManager::getInstance()->getUserMoney(), c.balance);
        // A full count's time on top of the half already run goes well past the last step, so this
        // also shows that the total stays where it ended.
        runSeconds(kCountUpSeconds);
        EXPECT_EQ(total->getString(), shown(std::trunc(c.score)));
        EXPECT_EQ(UDManager::getInstance()->getUserMoney(), c.balance);

        tap(engine::findDescendantByName(result->getDialog(), L::kOkButton));
        // With a score of 10.5 on a balance of 4 the purse holds 14.5. The balance comes from the
        // store and not from the counter, whose count-up moved in whole points.
        EXPECT_DOUBLE_EQ(UDManager::getInstance()->getUserMoney(), c.balance + c.score);
        EXPECT_EQ(moneyShown(result), shown(c.balance + c.score));
        EXPECT_EQ(result->getDialog(), nullptr);
        // The veil is a child of its own beside the dialog; left behind, it would keep taking the
        // touches meant for the buttons.
        EXPECT_EQ(result->getChildByName(L::kDialogVeilName), nullptr);
        result->removeFromParent();
    }
}

// While the dialog is up nothing below it can be touched; re-entry starts its count again.
TEST_F(ResultTest, TheDialogHoldsTheScreenAndReentryCountsAgain)
{
    GameResultLayer* result = open({Status::Clear, 1, 1, 50, {}});
    ASSERT_NE(result, nullptr);
    EventCounter curtain(L::kCurtainShowEvent);
    runSeconds(0.5f);
    tap(result->getButton(L::kNextButton));
    tap(result->getButton(L::kStageSelectButton));
    // The buttons act partly after a delay, so time passes before the events are counted; a tap
    // that had slipped through would have shown by now.
    runSeconds(1.5f);
    EXPECT_EQ(curtain.count(), 0);

    const engine::TextAtlasWidget* total = atlasIn(result->getDialog(), L::kTotalText);
    runSeconds(kCountUpSeconds);
    const std::string full = total->getString();
    EXPECT_NE(full, "0");
    // The event reaches the layer during the dispatch, so the total is back at 0 without a frame
    // in between.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        L::kCallbackEnterEvent);
    EXPECT_EQ(total->getString(), "0");
    runSeconds(kCountUpSeconds + 0.1f);
    // The second count ends on the same text as the first, so re-entry does not add the run's
    // points to the total again.
    EXPECT_EQ(total->getString(), full);
}

// The next button: the next sub-stage once it is released, else a retry; the last sub-stage
// waits for its own clear, and the end of a stage (or of the game) leads to the stage select.
TEST_F(ResultTest, TheNextButtonLeadsOnOrRetries)
{
    enum class Goes { Start, StageSelect, Retry };
    // For 1-1 and 3-2 the release of the next sub-stage decides, and 3-2 leads on although it is
    // not marked as cleared itself. For 6-6 its own clear decides, whatever the release flag says.
    // The last two columns are the run's stage after a start, or the stage saved for the stage
    // select: 1-4 leads to 2-1, while 6-6 goes back to 6-1.
    const struct {
        int stage;
        int sub;
        bool nextReleased;
        bool selfCleared;
        Goes goes;
        int nextStage;
        int nextSub;
    } cases[] = {
        {1, 1, true, true, Goes::Start, 1, 2},       {1, 1, false, false, Goes::Retry, 1, 1},
        {1, 4, true, true, Goes::StageSelect, 2, 1}, {3, 2, true, false, Goes::Start, 3, 3},
        {6, 6, true, false, Goes::Retry, 6, 6},      {6, 6, true, true, Goes::StageSelect, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "-" + std::to_string(c.sub));
        // A new store for each case, or a stage released by an earlier row would turn a later
        // retry into a start.
        useFreshStore();
        UDManager* saved = UDManager::getInstance();
        const AppInfo* info = AppInfo::getInstance();
        // The flag belongs to the stage that follows, so the ids are asked from the table: after
        // 1-4 it is 2-1 that gets released, not 1-5.
        saved->setReleaseStageFlag(info->getNextStageId(c.stage, c.sub),
                                   info->getNextSubStageId(c.stage, c.sub), c.nextReleased);
        saved->setClearStageFlag(c.stage, c.sub, c.selfCleared);
        GameResultLayer* result = open({Status::Clear, c.stage, c.sub, 0, {}});
        ASSERT_NE(result, nullptr);
        const bool leadsOn = c.goes != Goes::Retry;
        // getFirstClear() holds whether the next button leads on, which is wider than a first
        // clear: the 3-2 row expects it without a clear flag.
        EXPECT_EQ(result->getFirstClear(), leadsOn);
        engine::Button* next = result->getButton(L::kNextButton);
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        EXPECT_EQ(next->getNormalFrame(),
                  frames->getSpriteFrameByName(leadsOn ? L::kNextFrame : L::kRetryFrame));
        // The disabled picture is swapped along with the normal one, or a retry button would
        // change its face while it is switched off.
        EXPECT_EQ(next->getDisabledFrame(),
                  frames->getSpriteFrameByName(leadsOn ? L::kNextOffFrame : L::kRetryOffFrame));

        pressOk();
        // The counters start after the dialog is closed, so they count what the next button sends
        // and nothing from opening the screen.
        EventCounter curtain(L::kCurtainShowEvent);
        EventCounter start(L::kGameStartEvent);
        EventCounter select(L::kMainStageSelectEvent);
        EventCounter hideAd(L::kGameHideAdEvent);
        EventCounter resume(L::kGameResumeEvent);
        // A retry takes the screen out of its parent, which could free it; this reference keeps it
        // alive for the checks after the tap.
        engine::RefPtr<GameResultLayer> keep(result);
        tap(next);
        EXPECT_EQ(curtain.count(), 1);
        tap(next);  // a second press on the way out changes nothing
        // The curtain comes with the press, the event that leaves the screen comes later; 1.1 s is
        // long enough for a start, a stage select or a retry.
        runSeconds(1.1f);
        EXPECT_EQ(curtain.count(), 1);
        // All of these counts are checked in every case, so a button that took two ways at once
        // would fail.
        EXPECT_EQ(start.count(), c.goes == Goes::Start ? 1 : 0);
        EXPECT_EQ(select.count(), c.goes == Goes::StageSelect ? 1 : 0);
        EXPECT_EQ(resume.count(), c.goes == Goes::Retry ? 1 : 0);
        EXPECT_EQ(hideAd.count(), c.goes == Goes::Retry ? 1 : 0);
        const GameManager* run = GameManager::getInstance();
        if (c.goes == Goes::Start) {
            EXPECT_EQ(run->getStageId(), c.nextStage);
            EXPECT_EQ(run->getStageSubId(), c.nextSub);
        }
        if (c.goes == Goes::StageSelect) {
            // On the way to the stage select the goal is written to the store as the last played
            // stage, whereas a start sets it in the run state.
            EXPECT_EQ(saved->getLastPlayStageId(), c.nextStage);
            EXPECT_EQ(saved->getLastPlayStageSubId(), c.nextSub);
        }
        if (c.goes == Goes::Retry) {
            EXPECT_EQ(run->getStatus(), Status::Targeting);
            EXPECT_EQ(result->getParent(), nullptr) << "a retry removes the screen";
        }
        result->removeFromParent();
    }
}

TEST_F(ResultTest, StageSelectWaitsForTheCurtain)
{
    GameResultLayer* result = open({Status::TimeUp, 2, 3, 5, {}});
    ASSERT_NE(result, nullptr);
    pressOk();
    EventCounter curtain(L::kCurtainShowEvent);
    EventCounter select(L::kMainStageSelectEvent);
    tap(result->getButton(L::kStageSelectButton));
    EXPECT_EQ(curtain.count(), 1);
    // Checked 0.05 s before the delay ends and again 0.05 s after it, so an event sent too early
    // fails as well as one sent too late.
    runSeconds(L::kStageSelectDelay - 0.05f);
    EXPECT_EQ(select.count(), 0);
    runSeconds(0.1f);
    EXPECT_EQ(select.count(), 1);
}

// While the movie offer shows, the buttons behind it do nothing; closing it frees them and
// lowers the movie counter by 2.
TEST_F(ResultTest, TheMovieOfferHoldsTheButtonsBehindIt)
{
    makeMovieDue();
    // Read from the game's table, because the counter is compared with it after the offer is
    // closed.
    const int threshold = AppInfo::getInstance()->getAdMovieShowCount();
    GameResultLayer* result = open({Status::TimeUp, 2, 1, 5, {}});
    ASSERT_NE(result, nullptr);
    pressOk();
    // The offer already counts as shown before its delay and fade have run, so the buttons are
    // held from the moment the dialog closes.
    ASSERT_TRUE(result->isMovieOfferShown());
    runSeconds(L::kOfferDelay + L::kOfferFadeInSeconds + 0.05f);
    EXPECT_EQ(result->getMovieFrame()->getOpacity(), 255);

    EventCounter curtain(L::kCurtainShowEvent);
    EventCounter shop(L::kShopLayerEvent);
    // The veil lies over them; even a press that reaches one is ignored.
    const char* const behind[] = {L::kNextButton,       L::kStageSelectButton, L::kPowerUpButton,
                                  L::kCollectionButton, L::kRankingButton,     L::kShareButton};
    // Lifting the buttons above the veil lets the taps reach them. The test then depends on the
    // buttons' own check of the offer, and not on the veil taking the touch.
    for (const char* name : behind) {
        result->getButton(name)->setLocalZOrder(100);
    }
    // One frame passes before the taps, so that they meet the nodes in their new order.
    runFrames(1);
    for (const char* name : behind) {
        tap(result->getButton(name));
        EXPECT_TRUE(result->isMovieOfferShown()) << name;
    }
    // Long enough for a delayed event, so a press that had started something would be counted
    // here.
    runSeconds(1.2f);
    EXPECT_EQ(curtain.count(), 0);
    EXPECT_EQ(shop.count(), 0);

    // The buttons go back down before the "no" button is tapped, so that none of them lies over it
    // and takes the touch.
    for (const char* name : behind) {
        result->getButton(name)->setLocalZOrder(2);
    }
    runFrames(1);
    tap(result->getButton(L::kMovieNoButton));
    EXPECT_FALSE(result->isMovieOfferShown());
    // Closing lowers the counter from the threshold and does not clear it, unlike "yes", which
    // sets it to 0 in the next test.
    EXPECT_EQ(UDManager::getInstance()->getAdMovieShowCount(), threshold - 2);
    tap(result->getButton(L::kStageSelectButton));
    EXPECT_EQ(curtain.count(), 1);
}

// With no movie network in this build, "yes" resets the counter, closes the offer and says so;
// a movie watched to the end (as the player will report it) pays three times the last run.
TEST_F(ResultTest, TheMovieOfferAnswersAndPays)
{
    makeMovieDue();
    UDManager* saved = UDManager::getInstance();
    GameResultLayer* result = open({Status::TimeUp, 2, 1, 10.5, {}});
    ASSERT_NE(result, nullptr);
    pressOk();
    // The offer is given time to fade in before it is answered.
    runSeconds(0.8f);
    tap(result->getButton(L::kMovieYesButton));
    runFrames(1);
    EXPECT_EQ(saved->getAdMovieShowCount(), 0);
    EXPECT_FALSE(result->isMovieOfferShown());
    auto* notice = dynamic_cast<CustomDialog*>(result->getChildByName(L::kCustomDialogName));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getMessageLabel()->getString(), L::kNoMovieMessage);
    // The notice is closed first, because the reward dialog below is looked up under the same
    // name.
    tap(notice->getOkButton());
    EXPECT_EQ(result->getChildByName(L::kCustomDialogName), nullptr);

    // OK has paid the 10.5 points of the run in full, so the balance starts from there.
    const double before = saved->getUserMoney();
    EXPECT_DOUBLE_EQ(before, 10.5);
    // The report itself pays nothing: it marks the reward as pending, a later frame opens the
    // dialog, and the dialog's OK adds the money. The three checks that follow take these stages
    // in order.
    result->onMovieResult(L::kMovieRewardEarned);
    EXPECT_TRUE(result->isRewardPending());
    runFrames(2);
    EXPECT_FALSE(result->isRewardPending());
    auto* reward = dynamic_cast<CustomDialog*>(result->getChildByName(L::kCustomDialogName));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getMessageLabel()->getString(), L::kRewardMessage);
    EXPECT_EQ(reward->getOkButton()->getTitleText(), L::kRewardOkText);
    tap(reward->getOkButton());
    // The reward is three times the stored 10 and not the earned 10.5, so the balance goes from
    // 10.5 to 40.5.
    EXPECT_DOUBLE_EQ(saved->getUserMoney(), before + 30);
    EXPECT_EQ(moneyShown(result), shown(before + 30));
}

// A share from a story multiplies the whole balance once its dialog's OK is pressed.
TEST_F(ResultTest, TheShareRewardMultipliesTheBalance)
{
    // The multiplier applies to the balance and not to the run's points. The row with 0.5 shows
    // that fractions are multiplied too and not cut off first.
    const struct {
        int multiplier;
        double balance;
        double after;
    } cases[] = {{3, 1000, 3000}, {2, 1000, 2000}, {2, 0.5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        GameResultLayer* result = open({Status::Clear, 1, 1, 0, {}});
        ASSERT_NE(result, nullptr);
        pressOk();
        // Set after pressOk(), because OK writes the balance as well. The share state comes next
        // and the enter event last, since that event makes the screen look at the state.
        UDManager::getInstance()->setUserMoney(c.balance);
        AppInfo::getInstance()->setShareRewardState(c.multiplier);
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            L::kCallbackEnterEvent);
        // The dialog waits for its delay, so nothing may be there right after the event.
        EXPECT_EQ(result->getChildByName(L::kCustomDialogName), nullptr);
        runSeconds(L::kShareRewardDialogDelay + 0.05f);
        auto* dialog = dynamic_cast<CustomDialog*>(result->getChildByName(L::kCustomDialogName));
        ASSERT_NE(dialog, nullptr);
        tap(dialog->getOkButton());
        EXPECT_DOUBLE_EQ(UDManager::getInstance()->getUserMoney(), c.after);
        EXPECT_EQ(moneyShown(result), shown(c.after));
        // Paying sets the state back to 0; were it left at 3, the next re-entry would multiply the
        // balance again.
        EXPECT_EQ(AppInfo::getInstance()->getShareRewardState(), 0);
        runSeconds(1.0f);
        EXPECT_EQ(result->getChildByName(L::kCustomDialogName), nullptr) << "paid once";
        result->removeFromParent();
    }
}

// The runner leads, the girls follow 0.15 s apart, each a target for taps exactly as large as
// her picture; with nobody gathered the runner comes alone every 3.8 s.
TEST_F(ResultTest, TheParadeRunsAndItsGirlsCanBeTapped)
{
    GameResultLayer* result = open({Status::Clear, 1, 1, 0, {4, 9}});
    ASSERT_NE(result, nullptr);
    pressOk();  // the dialog's veil would take the taps
    engine::Node* parade = result->getParadeNode();
    ASSERT_NE(parade, nullptr);
    // pressOk() has already used up the time of the dialog's pop, so it is taken off here. This
    // stops 0.1 s before the parade begins, and the next 0.15 s go just past its start.
    runSeconds(L::kParadeDelay - L::kDialogPopSeconds - 0.1f);
    EXPECT_TRUE(parade->getChildren().empty());
    runSeconds(0.15f);
    ASSERT_EQ(parade->getChildren().size(), 1u) << "the runner";
    // One gap after the first girl's delay the second girl sets out, which makes three figures
    // with the runner. The 0.05 s absorbs the rounding to whole frames.
    runSeconds(L::kParadeFirstGirlDelay + L::kParadeGirlGap + 0.05f);
    ASSERT_EQ(parade->getChildren().size(), 3u);
    // Figures are added in the order they set out, so index 1 is the first girl. Her tag lies in
    // the range that nextGirlFrame() cycles through.
    engine::Node* girl = parade->getChildren().at(1).get();
    EXPECT_GE(girl->getTag(), 1);
    EXPECT_LE(girl->getTag(), 3);
    runSeconds(1.0f);  // well on the screen

    UDManager* saved = UDManager::getInstance();
    saved->setUserMoney(12345);
    // Her box is read once for all five taps, so no real time may pass between them, or she would
    // walk out from under the later ones.
    const engine::Rect box = worldBox(girl);
    // The hits are her centre and two opposite corners half a point inside; the misses lie 1.5
    // points outside. A touch area larger or smaller than her picture would fail one of them.
    const struct {
        engine::Vec2 at;
        bool hit;
    } taps[] = {
        {{box.getMidX(), box.getMidY()}, true},
        {{box.getMinX() + 0.5f, box.getMinY() + 0.5f}, true},
        {{box.getMaxX() - 0.5f, box.getMaxY() - 0.5f}, true},
        {{box.getMinX() - 1.5f, box.getMidY()}, false},
        {{box.getMidX(), box.getMaxY() + 1.5f}, false},
    };
    double expected = 12345;
    for (const auto& t : taps) {
        tapAt(t.at);
        if (t.hit) {
            // Each reward is worked out from the balance the tap before it left: 12345, 12357 and
            // 12369 give 12 each, so the end is 12381.
            expected += L::girlTapReward(expected);
        }
        EXPECT_DOUBLE_EQ(saved->getUserMoney(), expected) << t.at.x << "," << t.at.y;
    }
    EXPECT_EQ(moneyShown(result), shown(expected));
    // The hearts are children of the parade node like the figures and are told apart by their
    // type. The two misses must not add one.
    int hearts = 0;
    for (const auto& child : parade->getChildren()) {
        hearts += dynamic_cast<engine::AnimationPlayer*>(child.get()) ? 1 : 0;
    }
    EXPECT_EQ(hearts, 3) << "a heart rises for each tap on her";
}

TEST_F(ResultTest, WithNobodyGatheredTheRunnerComesAloneEvery3_8Seconds)
{
    GameResultLayer* result = open({Status::TimeUp, 1, 1, 0, {}});
    ASSERT_NE(result, nullptr);
    engine::Node* parade = result->getParadeNode();
    runSeconds(L::kParadeDelay + 0.05f);
    ASSERT_EQ(parade->getChildren().size(), 1u);
    const engine::Node* first = parade->getChildren().at(0).get();
    // The clock stands 0.05 s past the first start, so this reaches 3.75 s after it and the next
    // 0.2 s reach 3.95 s, one check on each side of the 3.8 s.
    runSeconds(3.8f - 0.1f);
    ASSERT_EQ(parade->getChildren().size(), 1u);
    EXPECT_EQ(parade->getChildren().at(0).get(), first);
    runSeconds(0.2f);
    // Still one child: the first runner is removed by the time the second is there, so runners do
    // not pile up while the screen stays open.
    ASSERT_EQ(parade->getChildren().size(), 1u);
    EXPECT_NE(parade->getChildren().at(0).get(), first) << "a new runner";
}

TEST_F(ResultTest, TheTickerTakesTheRankingsInTurn)
{
    GameResultLayer* result = open({Status::TimeUp, 1, 1, 0, {}});
    ASSERT_NE(result, nullptr);
    const auto* name =
        engine::findDescendantAs<engine::Text>(result->getLayout(), L::kRankingNameText);
    const auto& views = L::rankingViews();
    ASSERT_EQ(views.size(), 8u);
    // The counter already stands at 1 when the first ranking shows, so it is one ahead of the
    // index of the view on the screen.
    EXPECT_EQ(result->getRankingCounter(), 1);
    // The name is changed during the fade, so it is read once that is over; the margin of 0.05 s
    // carries through all the turns below.
    runSeconds(L::kRankingFadeSeconds + 0.05f);
    EXPECT_EQ(name->getString(), views[0].name);
    for (int turn = 1; turn <= 9; ++turn) {
        runSeconds(L::kRankingInterval);
        EXPECT_EQ(result->getRankingCounter(), turn + 1);
        // The counter keeps growing while the view wraps around at 8: turn 8 shows view 0 again
        // with the counter at 9, and turn 9 shows view 1.
        EXPECT_EQ(name->getString(), views[static_cast<size_t>(turn) % 8].name) << turn;
    }
}

// The tutorials: 1-2 points at the collection until 1-3 has been started; the shop stays shut
// until 1-3 is cleared; the first clear of 1-3 leaves only the shop open until it is used.
TEST_F(ResultTest, TutorialHighlightsLeadToTheCollectionAndTheShop)
{
    UDManager* saved = UDManager::getInstance();
    GameResultLayer* result = open({Status::Clear, 1, 2, 0, {}});
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result->getButton(L::kCollectionButton)->getChildByTag(AppCommon::kLightEffectTag),
              nullptr);
    // Nothing has marked 1-3 as cleared in this store, so the shop is shut even after a clear of
    // 1-2.
    EXPECT_FALSE(result->getButton(L::kPowerUpButton)->isEnabled());
    result->removeFromParent();

    // The play count ends the hint at the collection and the clear flag opens the shop. Both are
    // written before open(), because the buttons are set up from them.
    saved->setStagePlayCount(1, 3, 1);
    saved->setClearStageFlag(1, 3, true);
    result = open({Status::Clear, 1, 3, 0, {}});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getButton(L::kCollectionButton)->getChildByTag(AppCommon::kLightEffectTag),
              nullptr);
    engine::Button* powerUp = result->getButton(L::kPowerUpButton);
    EXPECT_TRUE(powerUp->isEnabled());
    EXPECT_NE(powerUp->getChildByTag(AppCommon::kLightEffectTag), nullptr);
    // With these switched off the shop is the way on. This state has to end with the tap below, or
    // the player could not leave the screen.
    for (const char* name : {L::kStageSelectButton, L::kNextButton, L::kCollectionButton}) {
        EXPECT_FALSE(result->getButton(name)->isEnabled()) << name;
    }
    pressOk();
    EventCounter shop(L::kShopLayerEvent);
    tap(powerUp);
    // The shop event, the release of the other buttons and the end of the highlight all come with
    // the tap itself, so no time is run before the checks.
    EXPECT_EQ(shop.count(), 1);
    for (const char* name : {L::kStageSelectButton, L::kNextButton, L::kCollectionButton}) {
        EXPECT_TRUE(result->getButton(name)->isEnabled()) << name;
    }
    EXPECT_EQ(powerUp->getChildByTag(AppCommon::kLightEffectTag), nullptr);
    result->removeFromParent();

    // A failed 1-3 before its first clear keeps the shop shut and every other way out open.
    saved->setClearStageFlag(1, 3, false);
    result = open({Status::TimeUp, 1, 3, 0, {}});
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->getButton(L::kPowerUpButton)->isEnabled());
    for (const char* name : {L::kStageSelectButton, L::kNextButton, L::kCollectionButton}) {
        EXPECT_TRUE(result->getButton(name)->isEnabled()) << name;
    }
}

// The NEW badge shows once the shop is open and the balance buys a level of something.
TEST_F(ResultTest, TheNewBadgeShowsWhatTheBalanceCanBuy)
{
    const AppInfo* info = AppInfo::getInstance();
    // The lowest price among Speed and the types 1 to 4, each at its present level. The badge
    // depends on the cheapest one, and taking it from the table keeps the test valid when prices
    // change.
    double cheapest = info->getLevelupMoney(ParamType::Speed);
    for (int type = 1; type <= 4; ++type) {
        cheapest = std::min(cheapest, info->getLevelupMoney(static_cast<ParamType>(type)));
    }
    // The first row has plenty of money but a closed shop. The other two stand on either side of
    // the price, so a balance equal to it is enough to buy.
    const struct {
        bool shopOpen;
        double balance;
        bool badge;
    } cases[] = {{false, 1e9, false}, {true, cheapest - 0.01, false}, {true, cheapest, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        // The clear flag of 1-3 is what opens the shop, whatever stage the run was on.
        UDManager::getInstance()->setClearStageFlag(1, 3, c.shopOpen);
        UDManager::getInstance()->setUserMoney(c.balance);
        GameResultLayer* result = open({Status::TimeUp, 2, 2, 0, {}});
        ASSERT_NE(result, nullptr);
        // The badge starts fully transparent even when it is due, and appears with
        // showPawerUpNewBatch(), which is called directly here instead of waiting for the screen
        // to do it.
        EXPECT_EQ(result->getNewBadge()->getOpacity(), 0);
        EXPECT_EQ(result->isPowerUpEnable(), c.badge);
        result->showPawerUpNewBatch();
        EXPECT_EQ(result->getNewBadge()->isVisible(), c.badge);
        if (c.badge) {
            EXPECT_EQ(result->getNewBadge()->getOpacity(), 255);
            // After one pulse time the scale is at its peak; the tolerance of 0.01 allows for the
            // rounding to whole frames.
            runSeconds(L::kBadgePulseSeconds);
            EXPECT_NEAR(result->getNewBadge()->getScale(), L::kBadgePulseScale, 0.01f);
        }
        result->removeFromParent();
    }
}

// Keys press the button in charge: OK on the dialog, then next (or retry); Escape the stage
// select.
TEST_F(ResultTest, EnterTakesTheDefaultButtonAndEscapeTheStageSelect)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    UDManager::getInstance()->setUserMoney(0);
    GameResultLayer* result = open({Status::TimeUp, 1, 1, 7, {}});
    ASSERT_NE(result, nullptr);
    // The dialog is given its pop time first, as for a tap on OK.
    runSeconds(L::kDialogPopSeconds);
    events->keyPressed(engine::KeyCode::Enter);
    events->keyReleased(engine::KeyCode::Enter);
    EXPECT_EQ(result->getDialog(), nullptr);
    // The key pays just as a tap on OK does: the balance of 0 becomes the 7 points of the run.
    EXPECT_DOUBLE_EQ(UDManager::getInstance()->getUserMoney(), 7);

    EventCounter resume(L::kGameResumeEvent);
    EventCounter select(L::kMainStageSelectEvent);
    // The way out may remove the screen while time runs below, so the test holds a reference of
    // its own.
    engine::RefPtr<GameResultLayer> keep(result);
    events->keyPressed(engine::KeyCode::Escape);
    events->keyReleased(engine::KeyCode::Escape);
    runSeconds(1.1f);
    EXPECT_EQ(select.count(), 1);
    // Enter closed the dialog and did nothing more: the same press must not also reach the retry
    // button underneath.
    EXPECT_EQ(resume.count(), 0);
}

TEST_F(ResultTest, EnterRetriesAFailedRun)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    GameResultLayer* result = open({Status::GirlsLost, 1, 1, 0, {}});
    ASSERT_NE(result, nullptr);
    pressOk();
    EventCounter resume(L::kGameResumeEvent);
    engine::RefPtr<GameResultLayer> keep(result);
    // The gamepad's A button stands for the same default action as Enter, and after a failed run
    // that is the retry.
    events->keyPressed(engine::KeyCode::GamepadA);
    events->keyReleased(engine::KeyCode::GamepadA);
    runSeconds(0.6f);
    EXPECT_EQ(resume.count(), 1);
}

// The screen borrows its keys: what they drove before (a run's pause) comes back when it goes.
TEST_F(ResultTest, LeavingGivesTheKeysBack)
{
    engine::InputBindings& bindings =
        engine::Director::getInstance()->getEventDispatcher()->getInputBindings();
    // Bound before the screen opens, so that there is an earlier binding to give back.
    bindings.bind(engine::KeyCode::Escape, "PAUSE");
    GameResultLayer* result = open({Status::TimeUp, 1, 1, 0, {}});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(bindings.getButtonForKey(engine::KeyCode::Escape), L::kBackInputButton);
    EXPECT_EQ(bindings.getButtonForKey(engine::KeyCode::Enter), L::kDefaultInputButton);
    result->removeFromParent();
    EXPECT_EQ(bindings.getButtonForKey(engine::KeyCode::Escape), "PAUSE");
    // Enter drove nothing before, so it has to end up unbound; a binding left over would press a
    // button of a screen that is gone.
    EXPECT_EQ(bindings.getButtonForKey(engine::KeyCode::Enter), std::nullopt);
}

// After a clear of the table a shipped, unplayed special story follows OK; played, or without its
// script, the screen goes on to the movie offer.
TEST_F(ResultTest, ASpecialStoryFollowsItsClear)
{
    {
        // The inner block closes the file before the screen looks for it. An empty object is
        // enough, since the test follows the event and does not play the story.
        std::ofstream script(dir() + "story1001_1_special.json");
        script << "{}";
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    // The folder is appended, so the search paths set up before keep their precedence and the
    // layouts are still found.
    paths.push_back(dir());
    files->setSearchPaths(paths);
    // With an offer due, a clear without a story has something visible to go on to, which the last
    // check of each case relies on.
    makeMovieDue();
    // The first two rows differ in the played flag alone. For 1-3 the story would be 1006, but
    // only the script of 1001 has been written, so the screen goes on to the offer.
    const struct {
        int stage;
        int sub;
        bool played;
        int story;
    } cases[] = {{1, 4, false, 1001}, {1, 4, true, 0}, {1, 3, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "-" + std::to_string(c.sub));
        // Written in every case, as the store is shared between them and a flag from the row
        // before would otherwise remain.
        UDManager::getInstance()->setSpecialStoryFlag(1001, c.played);
        std::vector<int> stories;
        auto* listener =
            engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                L::kSpecialStoryEvent,
                [&stories](engine::EventCustom* e) { stories.push_back(e->getIntData()); });
        GameResultLayer* result = open({Status::Clear, c.stage, c.sub, 0, {}});
        ASSERT_NE(result, nullptr);
        pressOk();
        // The listener writes to the local `stories` by reference, so it is removed before that
        // vector goes out of scope at the end of the case.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        // Comparing the whole list also catches a story announced twice.
        EXPECT_EQ(stories, c.story ? std::vector<int>{c.story} : std::vector<int>{});
        EXPECT_EQ(result->isMovieOfferShown(), c.story == 0);
        result->removeFromParent();
    }
}

}  // namespace
