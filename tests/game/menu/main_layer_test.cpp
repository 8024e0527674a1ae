/*
 * Opens the stage select on a prepared save and checks what it shows, what it starts and what it
 * writes back. Apart from one check of pure placement arithmetic, a test sets the save, the day or
 * the key bindings, calls openMainLayer(), acts by touch, key, wheel or event, lets frames pass
 * and then looks at the layer, the singletons and the counted events. The setup has to come first,
 * because the layer takes in the released stages and settles the login bonus as it opens. The
 * singletons outlive a layer, so tests that open one per case call restart() before each. Stages
 * and sub-stages count from 1, pages and buttons from 0: 3-1 is button 0 of page 2.
 */
#include "game/menu/main_layer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/input_bindings.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/curtain_layer.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/game_scene.hpp"
#include "game/app/money_layer.hpp"
#include "game/chara/player_base.hpp"
#include "game/data/app_common.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"
#include "tests/game/menu/menu_test_support.hpp"

namespace {

using app_test::EventCounter;
using engine::Vec2;

// 0.3 s, the page view's turn, and a frame to spare.
constexpr int kTurnFrames = 19;

// Adds to the menu fixture two lookups that give a readable or null result when the node is
// absent, so a test can also check that something is not there.
class MainLayerTest : public menu_test::MenuTest {
protected:
    // Looks the text up by name below the money node. A missing node or one of another type gives
    // "(missing)", which makes a comparison fail with a clear message instead of crashing.
    static std::string counter(engine::Node* money, const char* name)
    {
        auto* text =
            dynamic_cast<engine::TextAtlasWidget*>(engine::findDescendantByName(money, name));
        return text ? text->getString() : "(missing)";
    }

    // Null when the layer has no child under the dialog's name or when that child is not a
    // CustomDialog; tests use the null to tell that no bonus was paid or that the dialog has been
    // closed.
    static CustomDialog* dialogOn(engine::Node* layer)
    {
        return dynamic_cast<CustomDialog*>(layer->getChildByName(CustomDialog::kChildName));
    }
};

// Columns split the width evenly, with a gap at both ends: four in a row give 760 / 5 = 152
// between centres, three give 760 / 4 = 190. Two rows sit half a button above and below the
// middle, 180 + 58 = 238 and 180 - 58 = 122, so they touch without overlapping. Indices run from
// left to right, upper row first. Counts without a layout, here 5 and 1, hand back the position
// passed in.
TEST(MainLayerButtons, SitByTheStagesNumberOfSubStages)
{
    // A 760-point card whose middle is at 180, buttons 116 high; (7, 9) stands for where a new
    // button would be.
    const Vec2 unset{7, 9};
    const struct {
        int count;
        std::vector<Vec2> expected;
    } cases[] = {
        {4, {{152, 180}, {304, 180}, {456, 180}, {608, 180}}},
        {6, {{190, 238}, {380, 238}, {570, 238}, {190, 122}, {380, 122}, {570, 122}}},
        {8,
         {{152, 238},
          {304, 238},
          {456, 238},
          {608, 238},
          {152, 122},
          {304, 122},
          {456, 122},
          {608, 122}}},
        {5, {unset, unset, unset, unset, unset}},
        {1, {unset}},
    };
    for (const auto& c : cases) {
        for (int j = 0; j < int(c.expected.size()); ++j) {
            const Vec2 at = MainLayer::subStageButtonPosition(c.count, j, 760, 180, 58, unset);
            EXPECT_FLOAT_EQ(at.x, c.expected[size_t(j)].x) << c.count << " sub-stages, " << j;
            EXPECT_FLOAT_EQ(at.y, c.expected[size_t(j)].y) << c.count << " sub-stages, " << j;
        }
    }
}

// The places are those of the plain layout raised by 35 points: 180 becomes 215, 238 becomes 273
// and 122 becomes 157. They are relative to the page, which is why the parent is checked along
// with the position.
TEST_F(MainLayerTest, ReleasedStagesShowTheirCardWithButtonsRaisedOverIt)
{
    release(1, 4);
    release(2, 4);
    release(3, 2);
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer && layer->getPageView());
    ASSERT_EQ(layer->getPageView()->getPageCount(), 6u);
    // Stage 1 has four sub-stages in a row, stage 3 six in two rows; the card is 760 x 360.
    const struct {
        int page;
        std::vector<Vec2> places;
    } cases[] = {
        {0, {{152, 215}, {304, 215}, {456, 215}, {608, 215}}},
        {2, {{190, 273}, {380, 273}, {570, 273}, {190, 157}, {380, 157}, {570, 157}}},
    };
    for (const auto& c : cases) {
        const auto& buttons = layer->getSubStageButtons(c.page);
        // Stops here on a wrong number of buttons, since the loop below indexes the expected
        // places by button.
        ASSERT_EQ(buttons.size(), c.places.size()) << "page " << c.page;
        for (size_t j = 0; j < buttons.size(); ++j) {
            EXPECT_EQ(buttons[j]->getPosition(), c.places[j]) << "page " << c.page << ", " << j;
            EXPECT_EQ(buttons[j]->getParent(), layer->getPageView()->getPage(c.page));
            EXPECT_EQ(buttons[j]->getLocalZOrder(), MainLayer::kButtonZ);
        }
    }
    // Stage 3: 3-1 and 3-2 are open, the rest show the lock and take no touch.
    const auto& third = layer->getSubStageButtons(2);
    // Stage 3 was released up to 3-2, so indices 0 and 1 are enabled and 2 to 5 are not.
    for (size_t j = 0; j < third.size(); ++j) {
        EXPECT_EQ(third[j]->isEnabled(), j < 2) << j;
    }
    EXPECT_EQ(third[5]->getShownFrame(), third[5]->getDisabledFrame());
}

// Stage 2 is never released here, so page 1 is the locked one. Its parts have no accessors and are
// picked out of the page's children by type and z-order.
TEST_F(MainLayerTest, ALockedStageShowsItsSilhouetteUnderTheVeilAndNoButtons)
{
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer);
    engine::Panel* page = layer->getPageView()->getPage(1);
    ASSERT_TRUE(page);
    EXPECT_TRUE(layer->getSubStageButtons(1).empty());
    engine::Sprite* silhouette = nullptr;
    engine::NineSliceSprite* veil = nullptr;
    for (const auto& child : page->getChildren()) {
        // The nine-slice type is tried first, so the veil cannot be taken for the silhouette even
        // if its class is a kind of Sprite. Sprites at a z-order other than 0 are passed over.
        if (auto* nine = dynamic_cast<engine::NineSliceSprite*>(child.get())) {
            veil = nine;
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
                   sprite && sprite->getLocalZOrder() == 0) {
            silhouette = sprite;
        }
    }
    ASSERT_TRUE(silhouette && veil);
    // The silhouette is a small picture scaled up: for a page of 760 x 360 its own size has to be
    // 76 x 36. The content size leaves the scale out, hence the factor in the next check.
    EXPECT_FLOAT_EQ(silhouette->getScale(), 10.0f);
    // The silhouette, ten times larger, covers the page, which is the card's size.
    EXPECT_EQ(silhouette->getContentSize() * 10.0f, page->getContentSize());
    EXPECT_EQ(veil->getOpacity(), 130);
    EXPECT_EQ(veil->getLocalZOrder(), 1);
    EXPECT_EQ(veil->getContentSize(), page->getContentSize());
    // The middle of the 760 x 360 page, so a veil of the page's size covers it exactly.
    EXPECT_EQ(veil->getPosition(), Vec2(380, 180));

    // Turned to, it shows no stage: the texts are masks, the runner and the run's stage stay.
    GameManager::getInstance()->setStageId(1);
    PlayerBase* runner = layer->getRunner();
    ASSERT_TRUE(runner);
    key(engine::KeyCode::Right);
    runFrames(kTurnFrames);
    EXPECT_EQ(layer->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_EQ(layer->getStageText()->getString(), "?.");
    EXPECT_EQ(layer->getStageNameText()->getString(), "????");
    // A released page writes its stage to GameManager when turned to; a locked one must not, or a
    // run could be set to a stage the player has not reached.
    EXPECT_EQ(GameManager::getInstance()->getStageId(), 1);
    EXPECT_EQ(layer->getSelectedSubStageButton(), nullptr);
}

// The layer opens on the page of the last played stage, stage number less one. The left mark needs
// a page before it and the right mark a page after it, so with six pages index 0 hides the left
// one and index 5 the right one. Stage 9 is clamped to 6 and opens index 5.
TEST_F(MainLayerTest, TheMarksShowOnlyTowardsAnotherPage)
{
    const struct {
        int lastPlayedStage;
        bool left, right;
    } cases[] = {
        {1, false, true},
        {3, true, true},
        {6, true, false},
        {9, true, false},  // past the last stage: the last page
    };
    for (const auto& c : cases) {
        restart();
        // With every stage released, the name shown is the real one and not the mask of a locked
        // page.
        for (int stage = 1; stage <= 6; ++stage) {
            release(stage, 1);
        }
        UDManager::getInstance()->setLastPlayStageId(c.lastPlayedStage);
        MainLayer* layer = openMainLayer();
        ASSERT_TRUE(layer);
        runFrames(kTurnFrames);
        EXPECT_EQ(layer->getPageView()->getCurrentPageIndex(), std::min(c.lastPlayedStage, 6) - 1);
        EXPECT_EQ(layer->getLeftMark()->isVisible(), c.left) << c.lastPlayedStage;
        EXPECT_EQ(layer->getRightMark()->isVisible(), c.right) << c.lastPlayedStage;
        // Page indices start at 0 and stage numbers at 1, hence the + 1.
        const StageInfo& shown =
            AppInfo::getInstance()->getStageInfo(layer->getPageView()->getCurrentPageIndex() + 1);
        EXPECT_EQ(layer->getStageNameText()->getString(), shown.name);
    }
}

// The page index and the marks change as soon as the arrow is tapped, while the stage text and the
// run's stage are read only after the turn has had its frames.
TEST_F(MainLayerTest, ThePageArrowsTurnAPageAndTheMarksFollow)
{
    release(2, 1);
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer);
    engine::Node* left = engine::findDescendantByName(layer, MainLayer::kLeftButton);
    engine::Node* right = engine::findDescendantByName(layer, MainLayer::kRightButton);
    ASSERT_TRUE(left && right);
    tap(centreOf(right));
    EXPECT_EQ(layer->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_TRUE(layer->getLeftMark()->isVisible());
    runFrames(kTurnFrames);
    EXPECT_EQ(layer->getStageText()->getString(), "2.");
    EXPECT_EQ(GameManager::getInstance()->getStageId(), 2);
    // The two taps come without a frame between them, so the second arrives while the page is
    // still turning back. The index must stop at 0 and not wrap round or go below it.
    tap(centreOf(left));
    tap(centreOf(left));  // on the first page: nothing more
    runFrames(kTurnFrames);
    EXPECT_EQ(layer->getPageView()->getCurrentPageIndex(), 0);
    EXPECT_FALSE(layer->getLeftMark()->isVisible());
    EXPECT_EQ(layer->getStageText()->getString(), "1.");
}

// A drag turns the page somewhere between 40 and 60 points of travel, and a shorter one falls
// back. Stages 2 and 3 are not released here, so the cases also show that locked pages can be
// turned to. Pressing Right twice with no frame between must give page 2: a key during a turn is
// not lost.
TEST_F(MainLayerTest, PagesTurnByDragWheelKeysAndShoulders)
{
    const struct {
        const char* what;
        std::function<void(MenuTest&)> act;
        int page;
    } cases[] = {
        {"a drag of 60 points to the left",
         [](MenuTest&) {
             drag({600, 300}, {540, 300});
         },
         1},
        {"a drag of 40 points",
         [](MenuTest&) {
             drag({600, 300}, {560, 300});
         },
         0},
        {"the wheel down",
         [](MenuTest&) {
             wheel({568, 340}, -1);
         },
         1},
        {"the wheel up on the first page",
         [](MenuTest&) {
             wheel({568, 340}, 1);
         },
         0},
        {"Right", [](MenuTest&) { key(engine::KeyCode::Right); }, 1},
        {"Right twice",
         [](MenuTest&) {
             key(engine::KeyCode::Right);
             key(engine::KeyCode::Right);
         },
         2},
        {"Left on the first page", [](MenuTest&) { key(engine::KeyCode::Left); }, 0},
        {"the right shoulder", [](MenuTest&) { key(engine::KeyCode::GamepadRightShoulder); }, 1},
        {"the d-pad right", [](MenuTest&) { key(engine::KeyCode::GamepadDpadRight); }, 1},
    };
    // The lambdas capture nothing and call the input helpers without an object, so those helpers
    // have to stay static or free functions.
    for (const auto& c : cases) {
        restart();
        MainLayer* layer = openMainLayer();
        ASSERT_TRUE(layer);
        c.act(*this);
        runFrames(kTurnFrames);
        EXPECT_EQ(layer->getPageView()->getCurrentPageIndex(), c.page) << c.what;
        EXPECT_EQ(layer->getLeftMark()->isVisible(), c.page > 0) << c.what;
    }
    // The left shoulder back from the second page.
    restart();
    MainLayer* layer = openMainLayer();
    key(engine::KeyCode::Right);
    runFrames(kTurnFrames);
    key(engine::KeyCode::GamepadLeftShoulder);
    runFrames(kTurnFrames);
    EXPECT_EQ(layer->getPageView()->getCurrentPageIndex(), 0);
}

// The glow belongs to the furthest released sub-stage of the whole game, not of each stage: once
// 2-1 is open, 1-3 must lose it. A count of 0 leaves stage 2 locked.
TEST_F(MainLayerTest, OnlyTheNewestReleasedSubStageGlows)
{
    const struct {
        const char* what;
        int stage2Released;  // sub-stages of stage 2 released (stage 1 has 1-1 to 1-3)
        int glowingPage, glowingIndex;
    } cases[] = {
        {"1-3 is the newest", 0, 0, 2},
        {"2-1 is the newest", 1, 1, 0},
        {"2-4 is the newest", 4, 1, 3},
    };
    for (const auto& c : cases) {
        restart();
        release(1, 3);
        release(2, c.stage2Released);
        MainLayer* layer = openMainLayer();
        ASSERT_TRUE(layer);
        int glows = 0;
        for (int page = 0; page < 6; ++page) {
            // A locked page gives an empty list, so the inner loop skips it.
            const auto& buttons = layer->getSubStageButtons(page);
            for (size_t j = 0; j < buttons.size(); ++j) {
                engine::Node* glow = buttons[j]->getChildByTag(MainLayer::kGlowTag);
                const bool expected = page == c.glowingPage && int(j) == c.glowingIndex;
                EXPECT_EQ(glow != nullptr, expected) << c.what << ": page " << page << ", " << j;
                glows += glow != nullptr;
                if (glow) {
                    EXPECT_EQ(dynamic_cast<engine::Sprite*>(glow)->getBlendMode(),
                              engine::BlendMode::Additive);
                }
            }
        }
        // The checks in the loop see only buttons that exist. If the expected button were missing
        // they would all pass, and this count of one is what fails.
        EXPECT_EQ(glows, 1) << c.what;
    }
}

// Only the day of the month is stored, so a new day means a different number: 31 against 1 pays,
// 10 against 10 a month later does not. A stored 0 means no visit yet; that visit pays nothing but
// records its day, so the next day can pay.
TEST_F(MainLayerTest, TheLoginBonusIsPaidOnTheFirstVisitOfANewDayOnly)
{
    // The bonus is twice the clear reward of the newest released sub-stage's girl.
    const double bonus = AppInfo::getInstance()->getLoginBounsMoney();
    // A bonus of zero would make the paid and unpaid balances both 100 and the cases could not be
    // told apart. The amount is taken once, as no case releases a further sub-stage.
    ASSERT_GT(bonus, 0);
    const struct {
        const char* what;
        int lastBonusDay;  // 0: never
        const char* today;
        bool paid;
    } cases[] = {
        {"the very first visit", 0, "2026-03-10", false},
        {"again the same day", 10, "2026-03-10", false},
        {"the next day", 10, "2026-03-11", true},
        {"a day number of its own in the next month", 31, "2026-04-01", true},
        {"the same day number a month later", 10, "2026-04-10", false},
    };
    for (const auto& c : cases) {
        restart();
        UDManager* saved = UDManager::getInstance();
        saved->setUserMoney(100);
        saved->setPreLoginBounusDay(c.lastBonusDay);
        // Starts from 0 so that the refill to the configured 4, which comes with the bonus, can be
        // seen.
        saved->setAdMovieShowCount(0);
        ASSERT_TRUE(AppInfo::getInstance()->parseJson(R"({"ad_movie_show_count": 4})"));
        setToday(c.today);
        MainLayer* layer = openMainLayer();
        ASSERT_TRUE(layer);
        // The day is recorded whether or not a bonus was paid. substr(8) takes the day from the
        // date: "2026-03-10" gives "10".
        EXPECT_EQ(saved->getPreLoginBounusDay(), std::stoi(std::string(c.today).substr(8)))
            << c.what;
        // The money is in the save as soon as the layer opens, before the dialog is answered, so
        // leaving without a tap does not lose it.
        EXPECT_DOUBLE_EQ(saved->getUserMoney(), c.paid ? 100 + bonus : 100) << c.what;
        EXPECT_EQ(saved->getAdMovieShowCount(), c.paid ? 4 : 0) << c.what;
        CustomDialog* dialog = dialogOn(layer);
        ASSERT_EQ(dialog != nullptr, c.paid) << c.what;
        // The counter shows the old balance until the dialog is closed.
        EXPECT_EQ(counter(layer->getMoneyNode(), MoneyLayer::kMoneyText), "100") << c.what;
        // Unpaid cases end here; what follows needs the dialog.
        if (!dialog) {
            continue;
        }
        EXPECT_EQ(dialog->getMessageLabel()->getString(),
                  "ログインボーナス!!\n" + AppCommon::digitOmission(bonus, true, false) +
                      "ハートポイントゲットン");
        EXPECT_EQ(dialog->getOkText(), "ひゃっほい");
        tap(centreOf(dialog->getOkButton()));
        // Closing the dialog is what brings the counter up to date with the saved balance.
        EXPECT_EQ(counter(layer->getMoneyNode(), MoneyLayer::kMoneyText),
                  AppCommon::digitOmission(100 + bonus, false, true));
        // Entering again the same day pays nothing more.
        layer->removeFromParent();
        MainLayer* again = openMainLayer();
        EXPECT_DOUBLE_EQ(saved->getUserMoney(), 100 + bonus) << c.what;
        EXPECT_EQ(dialogOn(again), nullptr) << c.what;
    }
}

// With 1-2 released the ring starts there, so Up would move it to 1-1 if the key got through.
// Likewise the wheel and Right each have a page to turn to.
TEST_F(MainLayerTest, WhileTheBonusDialogIsUpTheScreenBelowTakesNothing)
{
    release(1, 2);
    // Any day number other than the fixture's today brings up the dialog; the assertion below
    // makes sure that 9 is one.
    UDManager::getInstance()->setPreLoginBounusDay(9);
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer && dialogOn(layer));
    engine::Button* ringed = layer->getSelectedSubStageButton();
    EventCounter starts(GameScene::kGameStartEvent);
    wheel({568, 340}, -1);
    key(engine::KeyCode::Right);
    key(engine::KeyCode::Up);
    key(engine::KeyCode::Enter);
    // Longer than the roughly one second between choosing a sub-stage and its start event, so a
    // start that slipped through would have been counted.
    runSeconds(1.5f);
    EXPECT_EQ(layer->getPageView()->getCurrentPageIndex(), 0);
    EXPECT_EQ(layer->getSelectedSubStageButton(), ringed);
    EXPECT_EQ(starts.count(), 0);
}

// Enter carries both the dialog's OK and the layer's start input, so a single press could do both.
// It must only close the dialog; the next press, here on the gamepad, starts the run.
TEST_F(MainLayerTest, EnterAnswersTheBonusDialogFirstAndThenStartsTheRingedSubStage)
{
    // Installed before the layer opens, because the layer puts its own inputs on top of the
    // bindings it finds and Enter needs both.
    ControlBindings::install(
        engine::Director::getInstance()->getEventDispatcher()->getInputBindings());
    UDManager::getInstance()->setPreLoginBounusDay(9);
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer && dialogOn(layer));
    EventCounter starts(GameScene::kGameStartEvent);
    key(engine::KeyCode::Enter);
    EXPECT_EQ(dialogOn(layer), nullptr);
    runSeconds(1.1f);
    EXPECT_EQ(starts.count(), 0);
    key(engine::KeyCode::GamepadA);
    runSeconds(1.1f);
    EXPECT_EQ(starts.count(), 1);
}

TEST_F(MainLayerTest, AReleasedSubStageStartsItsRunOnceAfterTheCurtain)
{
    release(1, 2);
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer);
    EventCounter starts(GameScene::kGameStartEvent);
    EventCounter curtains(CurtainLayer::kShowEvent);
    const auto& buttons = layer->getSubStageButtons(0);
    ASSERT_EQ(buttons.size(), 4u);
    tap(centreOf(buttons[3]));  // 1-4 is locked
    EXPECT_EQ(curtains.count(), 0);
    tap(centreOf(buttons[1]));
    tap(centreOf(buttons[0]));  // too late: 1-2 is on its way
    EXPECT_EQ(curtains.count(), 1);
    runSeconds(0.9f);
    EXPECT_EQ(starts.count(), 0);
    runSeconds(0.2f);
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(GameManager::getInstance()->getStageId(), 1);
    // Button index 1 is sub-stage 2; a 1 here would mean that the late tap on 1-1 had won.
    EXPECT_EQ(GameManager::getInstance()->getStageSubId(), 2);
}

// The ring starts on the newest released sub-stage, 1-3, and stays within the released ones
// without wrapping. Three times Up goes 3, 2, 1, 1; Up, Down, Down goes 3, 2, 3, 3, since 1-4 is
// locked.
TEST_F(MainLayerTest, EnterStartsTheRingedSubStageAndUpAndDownMoveTheRing)
{
    const struct {
        const char* what;
        std::vector<engine::KeyCode> moves;
        engine::KeyCode start;
        int subId;
    } cases[] = {
        {"the newest at first", {}, engine::KeyCode::Enter, 3},
        {"one up", {engine::KeyCode::Up}, engine::KeyCode::Enter, 2},
        {"up past the first",
         {engine::KeyCode::Up, engine::KeyCode::Up, engine::KeyCode::Up},
         engine::KeyCode::GamepadA,
         1},
        {"down stops at the last released",
         {engine::KeyCode::Up, engine::KeyCode::Down, engine::KeyCode::GamepadDpadDown},
         engine::KeyCode::Enter,
         3},
    };
    for (const auto& c : cases) {
        restart();
        release(1, 3);
        MainLayer* layer = openMainLayer();
        ASSERT_TRUE(layer);
        for (engine::KeyCode k : c.moves) {
            key(k);
        }
        engine::Button* ringed = layer->getSelectedSubStageButton();
        ASSERT_TRUE(ringed) << c.what;
        // The ring is a child of the button it marks, so this checks the picture and not only the
        // layer's own idea of the selection.
        EXPECT_TRUE(ringed->getChildByTag(MainLayer::kSelectionTag)) << c.what;
        EXPECT_EQ(ringed, layer->getSubStageButtons(0)[size_t(c.subId - 1)]) << c.what;
        EventCounter starts(GameScene::kGameStartEvent);
        key(c.start);
        runSeconds(1.1f);
        EXPECT_EQ(starts.count(), 1) << c.what;
        EXPECT_EQ(GameManager::getInstance()->getStageSubId(), c.subId) << c.what;
    }
}

// Right is taken over outright while the layer is up, but on Enter its input is added behind the
// existing OK. The order counts, as whole lists are compared. Removal has to restore both, or dash
// would stay lost in the run that follows.
TEST_F(MainLayerTest, TheKeysGoBackToWhatTheyPressedBeforeWhenTheLayerGoes)
{
    engine::InputBindings& bindings =
        engine::Director::getInstance()->getEventDispatcher()->getInputBindings();
    ControlBindings::install(bindings);
    // Read after install() and before the layer opens, so it holds the state that removal must
    // bring back.
    const auto enterBefore = bindings.getButtonsForKey(engine::KeyCode::Enter);
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(bindings.getButtonForKey(engine::KeyCode::Right), MainLayer::kPageRightInput);
    EXPECT_EQ(bindings.getButtonsForKey(engine::KeyCode::Enter),
              (std::vector<std::string>{ControlBindings::kOkButton, MainLayer::kSubStageInput}));
    layer->removeFromParent();
    EXPECT_EQ(bindings.getButtonForKey(engine::KeyCode::Right), ControlBindings::kDashButton);
    EXPECT_EQ(bindings.getButtonsForKey(engine::KeyCode::Enter), enterBefore);
}

TEST_F(MainLayerTest, CountersShowTheSavedAmountsAndFollowTheEnterEvent)
{
    UDManager::getInstance()->setUserMoney(1234567);
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Counted before the layer exists, so whatever it registers must be gone again for the numbers
    // to match at the end.
    const size_t listenersBefore = events->getListenerCount();
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(counter(layer->getMoneyNode(), MoneyLayer::kMoneyText), "123.5:");
    EXPECT_EQ(counter(layer->getMoneyNode(), MoneyLayer::kDiamondText), "0");
    UDManager::getInstance()->setUserMoney(42);
    events->dispatchCustomEvent(MainLayer::kCallbackEnterEvent);
    EXPECT_EQ(counter(layer->getMoneyNode(), MoneyLayer::kMoneyText), "42");
    // Gone, it leaves no listener behind (and the event reaches nothing of it).
    layer->removeFromParent();
    // Gives the removal a frame to finish before the listeners are counted.
    runFrames(1);
    EXPECT_EQ(events->getListenerCount(), listenersBefore);
    events->dispatchCustomEvent(MainLayer::kCallbackEnterEvent);
}

// The buttons only send events, which are counted here, so the layer stays up and the second
// button can be tapped after the first.
TEST_F(MainLayerTest, MenuButtonsTellTheGameSceneAndTheSoundButtonSwitches)
{
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer);
    EventCounter shop(GameScene::kShopLayerEvent);
    EventCounter collection(GameScene::kGirlsCollectionLayerEvent);
    tap(centreOf(engine::findDescendantByName(layer, MainLayer::kPowerupButton)));
    tap(centreOf(engine::findDescendantByName(layer, MainLayer::kCollectionButton)));
    EXPECT_EQ(shop.count(), 1);
    EXPECT_EQ(collection.count(), 1);
    // Comparing the whole list fixes the order and the number of entries, so a tap reported twice
    // fails too.
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{
                                     "パワーアップ/パワーアップボタンクリック回数/メイン/0",
                                     "ガールズコレクション/ガルコレボタンクリック回数/メイン/0"}));

    engine::Button* sound = layer->getSoundButton();
    ASSERT_TRUE(sound);
    // Kept from before the first tap, when sound is on, to show that the second tap brings back
    // the very same frame.
    const engine::SpriteFrame* on = sound->getNormalFrame();
    tap(centreOf(sound));
    EXPECT_FALSE(UDManager::getInstance()->getPlaySoundFlag());
    EXPECT_NE(sound->getNormalFrame(), on);
    // All three states share one frame; otherwise pressing the button would flash the picture of
    // the other setting.
    EXPECT_EQ(sound->getPressedFrame(), sound->getNormalFrame());
    EXPECT_EQ(sound->getDisabledFrame(), sound->getNormalFrame());
    tap(centreOf(sound));
    EXPECT_TRUE(UDManager::getInstance()->getPlaySoundFlag());
    EXPECT_EQ(sound->getNormalFrame(), on);
}

}  // namespace
