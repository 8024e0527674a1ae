/*
 * Runs the screen after a run: it pays the run's earnings, then offers the ways onward. `init`
 * copies the run's result, wires the buttons and opens the result dialog, which computes the
 * earnings and counts them up. The OK button saves the money, closes the dialog and leads to a
 * special story or the movie offer. While the offer is visible or the screen is leaving, the main
 * buttons ignore touches. Dialogs and the offer share one pair of key targets, so whichever opens
 * takes them and whichever closes hands them back.
 */
#include "game/menu/game_result_layer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/app/trace.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/dialog_support.hpp"
#include "game/app/money_layer.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_common.hpp"
#include "game/data/app_info.hpp"
#include "game/data/param_type.hpp"
#include "game/platform/analytics.hpp"
#include "game/platform/lobi.hpp"
#include "game/platform/twitter.hpp"
#include "game/save/ud_manager.hpp"

namespace {

// Tags of the layer's own actions, so that a new one replaces the one before.
constexpr int kCountUpTag = 801;
// Each tag is searched for on the node that runs the action: the count-up on the dialog, the pulse
// on the badge, the offer fade on the movie frame and the music fade on the layer itself.
constexpr int kBadgePulseTag = 802;
constexpr int kOfferFadeTag = 803;
constexpr int kMusicFadeTag = 804;

// The heart-bonus line moves up this far when a failed run has no target line.
constexpr float kFailedBonusRise = 45.0f;

// The last stage's last sub-stage: from there the next button always leads to the stage select.
constexpr int kLastStageId = 6;
constexpr int kLastSubId = 6;

// Sub-stage 1-2 points at the collection until 1-3 has been started; 1-3 holds the shop's
// tutorial until the shop's story (1000) has played.
constexpr int kTutorialStage = 1;
constexpr int kCollectionHintSub = 2;
constexpr int kShopTutorialSub = 3;
constexpr int kShopStory = 1000;

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

void dispatch(const char* name)
{
    dispatcher()->dispatchCustomEvent(name);
}

void playClick()
{
    SoundManager::getInstance()->playSE(GameResultLayer::kClickSound,
                                        GameResultLayer::kClickVolume);
}

// The origin has to be added because the visible area need not start at zero: origin (0, 100) with
// a size of 640 x 960 gives (320, 580).
engine::Vec2 windowCentre()
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    return {origin.x + size.width / 2, origin.y + size.height / 2};
}

// A rate of 1.5 becomes "1.50/". The slash is a character of the text like the digits; in ASCII it
// lies between '.' and '0', so a strip that starts at '.' has a place for it.
std::string formatRate(float rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.02f/", static_cast<double>(rate));
    return text;
}

}  // namespace

const std::vector<GameResultLayer::SpecialStoryAfterClear>&
GameResultLayer::specialStoriesAfterClear()
{
    static const std::vector<SpecialStoryAfterClear> table = {
        {1, 3, 1006}, {1, 4, 1001}, {3, 6, 1002}, {5, 6, 1003}, {7, 8, 1004}, {8, 8, 1005},
    };
    return table;
}

// Returns the first row that matches the sub-stage and that `isDue` accepts, or 0 for no story.
// For 1-4 the table holds 1001, so the answer is 1001 when it is due and 0 otherwise. An empty
// `isDue` accepts nothing. Since 0 means "none", no row may use it as a story number.
int GameResultLayer::findSpecialStory(int stageId, int subId, const std::function<bool(int)>& isDue)
{
    for (const SpecialStoryAfterClear& row : specialStoriesAfterClear()) {
        if (row.stageId == stageId && row.subId == subId && isDue && isDue(row.story)) {
            return row.story;
        }
    }
    return 0;
}

// A share of the balance, cut to a whole number and then held between the minimum and the maximum.
// The cut comes before the limits, so a balance too small for one whole share still earns the
// minimum.
double GameResultLayer::girlTapReward(double balance)
{
    const double share = std::trunc(balance / kGirlTapDivisor);
    return std::min(std::max(share, kGirlTapMinimum), kGirlTapMaximum);
}

// Steps backwards through the three frames: 1 gives 3, 3 gives 2 and 2 gives 1. The result lies in
// 1 to 3 for any frame from 0 up.
int GameResultLayer::nextGirlFrame(int frame)
{
    return ((frame + 1) % 3) + 1;
}

// Stages 1 and 2 have no case of their own and take the default picture, as does any number
// outside 3 to 8.
std::string GameResultLayer::sharePictureForStage(int stageId)
{
    switch (stageId) {
        case 3:
        case 4:
            return "images/twitter_2.png";
        case 5:
        case 6:
            return "images/twitter_3.png";
        case 7:
            return "images/twitter_4.png";
        case 8:
            return "images/twitter_5.png";
        default:
            return "images/twitter_1.png";
    }
}

engine::RefPtr<GameResultLayer> GameResultLayer::create()
{
    return engine::makeRef<GameResultLayer>([](GameResultLayer& l) { return l.init(); });
}

// The order matters. The layout must exist before `findChildren`, and the child pointers must be
// set before the badge, the offer, the counters and the dialog use them. Without the layout the
// method fails; a missing child is tolerated, because the pointers are tested where they are used
// directly.
bool GameResultLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    // The result is copied into members here. `onNext` later writes the next sub-stage into the
    // same GameManager, while this screen goes on working with the sub-stage that was just played.
    const GameManager* run = GameManager::getInstance();
    m_status = run->getStatus();
    m_smallGirlScore = run->getSmallGirlScore();
    m_stageId = run->getStageId();
    m_subId = run->getStageSubId();

    // The layouts name frames of the result sheet; it stays loaded for the next result.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetFile);
    m_layout = engine::LayoutReader::createNode(kLayoutFile);
    if (!m_layout) {
        return false;
    }
    m_layout->setAnchorPoint({0.5f, 0.5f});
    m_layout->setPosition(windowCentre());
    addChild(m_layout, kLayoutZ);
    findChildren();

    setupNextButton();
    attachButtons();
    // The badge is made transparent rather than hidden, so `showPawerUpNewBatch` has to restore
    // its opacity as well as its visibility.
    if (m_newBadge) {
        m_newBadge->setOpacity(0);
    }
    // Hidden before any touch can arrive: `isMovieOfferShown` reads this visibility, and a visible
    // frame would lock the main buttons.
    if (m_movieFrame) {
        m_movieFrame->setVisible(false);
    }
    applyTutorialHighlights();

    for (int i = 0; i < run->getGirlSize(); ++i) {
        m_paradeGirls.push_back(run->getGirl(i));
    }
    afterParadeDelay(kParadeDelay, [this] { runningGirls(); });

    // Shown once at once, because the schedule below makes its first call only after a full
    // interval.
    showRanking();
    schedule([this](float) { showRanking(); }, kRankingInterval, "ranking");

    SoundManager::getInstance()->playBGM(kMusic, true);
    runMusicFade(true, kMusicFadeInSeconds);

    registerListeners();
    rewriteCounters();
    showResultDialog();

    // Fits the icon into half the window less half the money frame and a margin of 40. A window
    // 1000 wide with a frame of 400 leaves 500 - 200 - 40 = 260, so an icon 130 wide is scaled by
    // 2. A missing frame counts as width 0. The width test above avoids a division by zero, and a
    // space of zero or less leaves the scale alone.
    if (m_tvIcon && m_tvIcon->getContentSize().width > 0) {
        const auto* frame = m_moneyNode ? m_moneyNode->getChildByName(kMoneyFrame) : nullptr;
        const float frameWidth = frame ? frame->getContentSize().width * frame->getScaleX() : 0;
        const float width = engine::Director::getInstance()->getVisibleSize().width * 0.5f -
                            frameWidth * 0.5f - 40.0f;
        if (width > 0) {
            m_tvIcon->setScale(width / m_tvIcon->getContentSize().width);
        }
    }
    // Drops a share reward left over from before this screen, so that the next
    // `onCallbackEnterLayer` does not multiply the money for it.
    AppInfo::getInstance()->setShareRewardState(0);
    // `update` is what turns `m_rewardPending` into the reward dialog, so without this call an
    // earned reward would never be paid.
    scheduleUpdate();
    return true;
}

// The listeners' callbacks hold a bare `this`, so they must be gone before the layer is. The
// director is tested for null first, and without one there is nothing to remove from.
GameResultLayer::~GameResultLayer()
{
    const engine::Director* director = engine::Director::peekInstance();
    if (engine::EventDispatcher* events = director ? director->getEventDispatcher() : nullptr) {
        // Only this screen's own: a screen that outlives its removal for a moment (a callback
        // holding it) must not take the listeners of the next result screen with it.
        for (engine::EventListenerCustom* listener : m_listeners) {
            events->removeEventListener(listener);
        }
    }
}

// Looks the children up once and keeps plain pointers; they stay usable because `m_layout` holds
// the tree. The character's place is read here, before the offer's animation first moves it, and
// serves as the end point of each later rise.
void GameResultLayer::findChildren()
{
    const engine::Node* root = m_layout.get();
    m_moneyNode = engine::findDescendantByName(root, kMoneyNode);
    m_rankingNode = engine::findDescendantByName(root, kRankingNode);
    m_paradeNode = engine::findDescendantByName(root, kParadeNode);
    m_newBadge = engine::findDescendantByName(root, kNewBadge);
    m_movieFrame = engine::findDescendantByName(root, kMovieFrame);
    m_movieCharacter = engine::findDescendantByName(root, kMovieCharacter);
    m_tvIcon = engine::findDescendantByName(root, kTvIcon);
    if (m_movieCharacter) {
        m_movieCharacterHome = m_movieCharacter->getPosition();
    }
}

// Searches by name on each call and gives null when the layout is absent or has no button of that
// name, so callers test the result.
engine::Button* GameResultLayer::getButton(const std::string& name) const
{
    return m_layout ? engine::findDescendantAs<engine::Button>(m_layout.get(), name) : nullptr;
}

// Null once `onOk` has removed the dialog. `onCallbackEnterLayer` relies on this to tell whether
// the run's earnings are still waiting to be confirmed.
engine::Node* GameResultLayer::getDialog() const
{
    return getChildByName(kDialogName);
}

// Decides between "next" and "retry" from whether the following sub-stage is released. The answer
// is kept through `setFirstClear`, and `onNext` reads it again, so the picture on the button and
// what the button does agree.
void GameResultLayer::setupNextButton()
{
    UDManager* saved = UDManager::getInstance();
    const AppInfo* info = AppInfo::getInstance();
    const int nextStage = info->getNextStageId(m_stageId, m_subId);
    const int nextSub = info->getNextSubStageId(m_stageId, m_subId);
    bool firstClear = saved->getReleaseStageFlag(nextStage, nextSub);
    // The last sub-stage leads nowhere new: its next button waits for its own clear, whatever
    // the sub-stage after it says.
    if (m_stageId == kLastStageId && m_subId == kLastSubId &&
        !saved->getClearStageFlag(kLastStageId, kLastSubId)) {
        firstClear = false;
    }
    setFirstClear(firstClear);
    if (engine::Button* next = getButton(kNextButton)) {
        if (getFirstClear()) {
            next->loadTextures(kNextFrame, kNextFrame, kNextOffFrame,
                               engine::PictureKind::SpriteFrame);
        } else {
            next->loadTextures(kRetryFrame, kRetryFrame, kRetryOffFrame,
                               engine::PictureKind::SpriteFrame);
        }
    }
}

// The offer has no veil of its own here; this test is what keeps touches on the main buttons from
// acting beneath it. `m_leaving` stops a second press from starting another departure while the
// curtain delay runs.
bool GameResultLayer::mainButtonsLocked() const
{
    return m_leaving || isMovieOfferShown();
}

// Gives a button its click sound on press and its action on release. The lock is tested for each
// touch event and not just at the press, so a button pressed before the offer appears does nothing
// if released after it. A button the layout lacks is skipped.
void GameResultLayer::onMainButton(const char* name, std::function<void()> action)
{
    engine::Button* button = getButton(name);
    if (!button) {
        return;
    }
    button->setPressZoomEnabled(true);
    button->setTouchCallback(
        [this, action = std::move(action)](engine::Widget*, engine::Widget::TouchEvent event) {
            if (mainButtonsLocked()) {
                return;
            }
            if (event == engine::Widget::TouchEvent::Began) {
                playClick();
            } else if (event == engine::Widget::TouchEvent::Ended) {
                action();
            }
        });
}

void GameResultLayer::attachButtons()
{
    onMainButton(kRankingButton, [] { Lobi::getInstance()->showRanking(); });
    onMainButton(kNextButton, [this] { onNext(); });
    onMainButton(kStageSelectButton, [this] {
        hideAdResultLayer();
        showMainStageSelectLayer();
    });
    // The tutorial may have shut the other buttons. They are opened again before the shop is asked
    // for, so that the player finds every way out usable on coming back.
    onMainButton(kPowerUpButton, [this] {
        Analytics::sendEvent(kPowerUpCategory, kPowerUpAction, kResultLabel, 0);
        hideAdResultLayer();
        settingNormalButton();
        dispatch(kShopLayerEvent);
    });
    onMainButton(kCollectionButton, [this] {
        AppCommon::stopLightEffect(getButton(kCollectionButton));
        Analytics::sendEvent(kCollectionCategory, kCollectionAction, kResultLabel, 0);
        hideAdResultLayer();
        dispatch(kGirlsCollectionEvent);
    });
    onMainButton(kShareButton, [this] {
        Twitter().share(AppInfo::getInstance()->getShareText(), sharePictureForStage(m_stageId),
                        nullptr);
    });

    // The offer's own buttons leave out the `mainButtonsLocked` test: the lock holds for as long
    // as the offer is visible, so with the test neither answer could be given.
    const auto wireOfferButton = [this](const char* name, void (GameResultLayer::*action)()) {
        engine::Button* button = getButton(name);
        if (!button) {
            return;
        }
        button->setPressZoomEnabled(true);
        button->setTouchCallback([this, action](engine::Widget*, engine::Widget::TouchEvent e) {
            if (e == engine::Widget::TouchEvent::Began) {
                playClick();
            } else if (e == engine::Widget::TouchEvent::Ended) {
                (this->*action)();
            }
        });
    };
    wireOfferButton(kMovieYesButton, &GameResultLayer::onMovieYes);
    wireOfferButton(kMovieNoButton, &GameResultLayer::onMovieNo);
}

// Three separate cases: after 1-2 the collection button glows until 1-3 has been played; the
// power-up button stays disabled until 1-3 is cleared; and after 1-3, once cleared, the shop's
// tutorial takes over the buttons. The glow cases cannot meet, since they ask for different
// sub-stages.
void GameResultLayer::applyTutorialHighlights()
{
    UDManager* saved = UDManager::getInstance();
    if (m_stageId == kTutorialStage && m_subId == kCollectionHintSub &&
        saved->getStagePlayCount(kTutorialStage, kShopTutorialSub) < 1) {
        if (engine::Button* collection = getButton(kCollectionButton)) {
            AppCommon::runLightEffect(collection, kCollectionLightFrame);
            collection->setBright(true);
        }
    }
    const bool shopOpen = saved->getClearStageFlag(kTutorialStage, kShopTutorialSub);
    if (!shopOpen) {
        if (engine::Button* powerUp = getButton(kPowerUpButton)) {
            powerUp->setEnabled(false);
        }
    }
    // The shop's tutorial needs the power-up button: before the first clear of 1-3 the button
    // is still shut, so the tutorial waits for that clear rather than lock every way out.
    if (m_stageId == kTutorialStage && m_subId == kShopTutorialSub && shopOpen &&
        !saved->getSpecialStoryFlag(kShopStory)) {
        settingTutorialButton();
    }
}

// Leaves power-up as the lit way onward by disabling stage select, next and collection.
// `settingNormalButton` undoes this when power-up is pressed.
void GameResultLayer::settingTutorialButton()
{
    if (engine::Button* powerUp = getButton(kPowerUpButton)) {
        AppCommon::runLightEffect(powerUp, kPowerUpLightFrame);
        powerUp->setBright(true);
    }
    for (const char* name : {kStageSelectButton, kNextButton, kCollectionButton}) {
        if (engine::Button* button = getButton(name)) {
            button->setEnabled(false);
        }
    }
}

void GameResultLayer::settingNormalButton()
{
    for (const char* name : {kStageSelectButton, kNextButton, kCollectionButton, kPowerUpButton}) {
        if (engine::Button* button = getButton(name)) {
            button->setEnabled(true);
        }
    }
    AppCommon::stopLightEffect(getButton(kPowerUpButton));
}

void GameResultLayer::registerListeners()
{
    engine::EventDispatcher* events = dispatcher();
    m_listeners = {
        events->addCustomEventListener(kCallbackEnterEvent,
                                       [this](engine::EventCustom* e) { onCallbackEnterLayer(e); }),
        events->addCustomEventListener(kShowAdEvent,
                                       [this](engine::EventCustom* e) { showAdResultLayer(e); }),
        events->addCustomEventListener(kHideAdEvent,
                                       [this](engine::EventCustom* e) { hideAdResultLayer(e); }),
    };
}

// Shows the saved amounts. It replaces whatever the count-up has drawn, which fits a restarted
// count, as that begins again from the saved balance.
void GameResultLayer::rewriteCounters()
{
    UDManager* saved = UDManager::getInstance();
    MoneyLayer::changeMoney(m_moneyNode, saved->getUserMoney());
    MoneyLayer::changeDiamond(m_moneyNode, saved->getUserJem());
}

// --- the result dialog

void GameResultLayer::showResultDialog()
{
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    // If the picture is missing, an empty sprite takes its place, because the veil also has to
    // swallow the touches meant for the buttons below the dialog.
    auto veil = engine::NineSliceSprite::create(kVeilPicture);
    if (!veil) {
        veil = engine::makeRef<engine::NineSliceSprite>(
            [](engine::NineSliceSprite& s) { return s.init(); });
    }
    veil->setContentSize(window);
    veil->setPosition(windowCentre());
    veil->setOpacity(kDialogVeilOpacity);
    swallowTouchesBelow(*veil);
    addChild(veil, kDialogVeilZ, kDialogVeilName);

    auto dialog = engine::LayoutReader::createNode(kDialogFile);
    if (!dialog) {
        dialog = engine::Node::create();
    }
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setPosition(windowCentre());
    addChild(dialog, kDialogZ, kDialogName);
    // Must come before `countUpScore`, which reads the `m_heartPoint` and `m_rate` set here and
    // would otherwise count to a wrong total.
    fillDialog(dialog.get());
    wireOkButton(dialog.get());
    engine::Node* ok = engine::findDescendantByName(dialog.get(), kOkButton);
    // The same button serves as default and back, so Escape and the gamepad's B confirm the dialog
    // just as Enter and A do.
    pointKeysAt(ok, ok);

    countUpScore();
    dialog->setScale(kDialogPopScale);
    dialog->runAction(engine::ScaleTo::create(kDialogPopSeconds, 1.0f));
}

// Fills in the figures and works out the earnings. A clear adds the target's money before the
// heart rate multiplies the sum: a score of 300, a reward of 1000 and a rate of 1.5 give 1950. A
// failed run gives 300 x 1.5 = 450, hides the target line, moves the bonus line into its place and
// changes the digits and the title.
void GameResultLayer::fillDialog(engine::Node* dialog)
{
    const auto atlas = [dialog](const char* name) {
        return engine::findDescendantAs<engine::TextAtlasWidget>(dialog, name);
    };
    if (auto* text = atlas(kSmallGirlText)) {
        text->setString(AppCommon::digitOmission(m_smallGirlScore, false, true));
    }
    m_rate = AppInfo::getInstance()->calcHeartBounsRate(UDManager::getInstance()->getCoinLevel());
    engine::TextAtlasWidget* bonus = atlas(kHeartBonusText);
    if (bonus) {
        bonus->setString(formatRate(m_rate));
    }

    m_heartPoint = m_smallGirlScore;
    if (isClear()) {
        const GirlInfo* girl = AppInfo::getInstance()->getGirlInfo(m_stageId, m_subId);
        // A sub-stage without girl information pays no target reward, and the line then shows
        // zero.
        const double reward = girl ? static_cast<double>(girl->clearMoney) : 0.0;
        if (auto* text = atlas(kTargetText)) {
            text->setString(AppCommon::digitOmission(reward, false, true));
        }
        m_heartPoint += reward;
    } else {
        for (const char* name : {kTargetItem, kTargetText}) {
            if (engine::Node* node = engine::findDescendantByName(dialog, name)) {
                node->setVisible(false);
            }
        }
        if (bonus) {
            bonus->setPositionY(bonus->getPositionY() + kFailedBonusRise);
            if (engine::Node* item = engine::findDescendantByName(dialog, kHeartItem)) {
                item->setPositionY(bonus->getPositionY());
            }
        }
        for (engine::TextAtlasWidget* text : {atlas(kSmallGirlText), bonus}) {
            if (text) {
                text->setProperty(text->getString(), kBlueDigits, kBlueDigitWidth, kBlueDigitHeight,
                                  '.');
            }
        }
        if (auto* title = engine::findDescendantAs<engine::Sprite>(dialog, kResultTitle)) {
            title->setSpriteFrame(kLostTitleFrame);
        }
    }

    m_earned = m_heartPoint * static_cast<double>(m_rate);
    // Two forms of the earnings are kept. `onOk` pays `m_earned` with its fraction, while the
    // whole number saved here is the base for both the amount on the offer and `grantMovieReward`,
    // so those two match: 1950.75 is saved as 1950.
    const int stored = static_cast<int>(std::trunc(m_earned));
    UDManager::getInstance()->setPreGetHeartPoint(stored);
    if (m_layout) {
        if (auto* offer = engine::findDescendantAs<engine::TextAtlasWidget>(m_layout.get(),
                                                                            kMovieMoneyText)) {
            offer->setString(AppCommon::digitOmission(
                static_cast<double>(stored) * kMovieRewardFactor, false, true));
        }
    }
    if (auto* total = atlas(kTotalText)) {
        total->setString("0");
    }
}

// Animates the total from zero in equal steps while the money counter climbs from the saved
// balance. With 500 saved and 1950 earned it runs from 500 towards 2450. This is display only;
// `onOk` does the saving. A second call stops the running sequence by its tag and starts over.
void GameResultLayer::countUpScore()
{
    engine::Node* dialog = getDialog();
    if (!dialog) {
        return;
    }
    dialog->stopActionByTag(kCountUpTag);
    auto* total = engine::findDescendantAs<engine::TextAtlasWidget>(dialog, kTotalText);
    // Single precision throughout, so the shown steps are those of the counters' own type.
    const auto target = static_cast<float>(m_heartPoint * static_cast<double>(m_rate));
    const float step = target / static_cast<float>(kCountUpSteps);
    const auto balance = static_cast<float>(UDManager::getInstance()->getUserMoney());
    // Shared because each step has its own closure: a float captured by value would give every
    // step a separate sum starting at zero.
    auto running = std::make_shared<float>(0.0f);
    const auto show = [total](float value) {
        if (total) {
            total->setString(
                AppCommon::digitOmission(std::trunc(static_cast<double>(value)), false, true));
        }
    };
    show(0.0f);

    engine::FiniteTimeActions steps;
    steps.push_back(engine::DelayTime::create(kCountUpDelay));
    for (int i = 0; i < kCountUpSteps; ++i) {
        steps.push_back(engine::DelayTime::create(kCountUpStepSeconds));
        steps.push_back(engine::CallFunc::create([this, running, step, balance, show] {
            *running += step;
            show(*running);
            MoneyLayer::changeMoney(m_moneyNode, static_cast<double>(balance + *running));
        }));
    }
    // The sum of the steps may fall short of the total by a rounding; the total is what shows.
    steps.push_back(engine::CallFunc::create([target, show, total] {
        show(target);
        engine::Trace::line("result: counted up to " + (total ? total->getString() : "-"));
    }));
    auto countUp = engine::Sequence::create(std::move(steps));
    countUp->setTag(kCountUpTag);
    dialog->runAction(countUp);
}

void GameResultLayer::wireOkButton(engine::Node* dialog)
{
    auto* ok = engine::findDescendantAs<engine::Button>(dialog, kOkButton);
    if (!ok) {
        return;
    }
    ok->setPressZoomEnabled(true);
    ok->setTouchCallback([this](engine::Widget*, engine::Widget::TouchEvent event) {
        if (event == engine::Widget::TouchEvent::Began) {
            playClick();
        } else if (event == engine::Widget::TouchEvent::Ended) {
            onOk();
        }
    });
}

// Pays and closes the dialog. The count-up is stopped first, so that no late step draws over the
// final balance. The badge is refreshed after the payment, as it compares the new balance with the
// upgrade costs. `self` keeps the layer alive through the removals and the event that
// `afterDialog` may send.
void GameResultLayer::onOk()
{
    engine::RefPtr<GameResultLayer> self(this);
    if (engine::Node* dialog = getDialog()) {
        dialog->stopAllActions();
    }
    UDManager* saved = UDManager::getInstance();
    saved->setUserMoney(saved->getUserMoney() + m_earned);
    MoneyLayer::changeMoney(m_moneyNode, saved->getUserMoney());
    engine::Trace::line("result: paid " + AppCommon::digitOmission(m_earned, true, false));
    showPawerUpNewBatch();
    removeChildByName(kDialogVeilName);
    removeChildByName(kDialogName);
    // Returns the keys to the screen's buttons before `afterDialog`, which may then pass them on
    // to the offer. In the reverse order the dialog's closing step would have to know about the
    // offer.
    pointKeysAtScreen();
    afterDialog();
}

// A failed run goes straight to the offer. After a clear, a due story comes first and the offer is
// left out here; `onCallbackEnterLayer` makes it when its event arrives with the dialog gone.
void GameResultLayer::afterDialog()
{
    if (!isClear()) {
        showYabeBatch();
        return;
    }
    // A special story is due when its script is shipped and it has not been played.
    const int story = findSpecialStory(m_stageId, m_subId, [](int number) {
        char script[48];
        std::snprintf(script, sizeof script, kSpecialStoryScript, number);
        return engine::FileUtils::getInstance()->isFileExist(script) &&
               !UDManager::getInstance()->getSpecialStoryFlag(number);
    });
    if (story != 0) {
        // The story number travels as the event's data, so the listener needs no table of its own.
        dispatcher()->dispatchCustomEvent(kSpecialStoryEvent, story);
    } else {
        showYabeBatch();
    }
}

// --- the NEW badge and the movie offer

bool GameResultLayer::isPowerUpEnable() const
{
    UDManager* saved = UDManager::getInstance();
    if (!saved->getClearStageFlag(kTutorialStage, kShopTutorialSub)) {
        return false;
    }
    const double money = saved->getUserMoney();
    const AppInfo* info = AppInfo::getInstance();
    for (int type = 0; type <= static_cast<int>(ParamType::Jump); ++type) {
        if (money >= info->getLevelupMoney(static_cast<ParamType>(type))) {
            return true;
        }
    }
    return false;
}

// Can be called after each change of the balance. The old pulse is stopped and the scale reset
// first, so repeated calls neither stack pulses nor begin from a half-grown badge.
void GameResultLayer::showPawerUpNewBatch()
{
    if (!m_newBadge) {
        return;
    }
    m_newBadge->stopActionByTag(kBadgePulseTag);
    if (!isPowerUpEnable()) {
        m_newBadge->setVisible(false);
        return;
    }
    m_newBadge->setVisible(true);
    m_newBadge->setOpacity(255);
    m_newBadge->setScale(1.0f);
    auto pulse = engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kBadgePulseSeconds, kBadgePulseScale),
                                 engine::ScaleTo::create(kBadgePulseSeconds, 1.0f)));
    pulse->setTag(kBadgePulseTag);
    m_newBadge->runAction(pulse);
}

// Goes by visibility and not opacity, so the offer counts as shown during its delay and fade-in,
// and also until the end of a fade-out, when Hide runs.
bool GameResultLayer::isMovieOfferShown() const
{
    return m_movieFrame && m_movieFrame->isVisible();
}

// Shows the offer or fades it away, as `isMovieAd` decides. Stopping the earlier fade matters: a
// pending Hide from a fade-out would otherwise make a newly shown offer vanish.
void GameResultLayer::showYabeBatch()
{
    if (!m_movieFrame) {
        return;
    }
    m_movieFrame->stopActionByTag(kOfferFadeTag);
    if (AppInfo::getInstance()->isMovieAd()) {
        Analytics::sendEvent(kMovieCategory, kMovieShownAction, "", 0);
        engine::Trace::line("result: movie offer");
        m_movieFrame->setVisible(true);
        m_movieFrame->setOpacity(0);
        auto fade = engine::Sequence::create(engine::DelayTime::create(kOfferDelay),
                                             engine::FadeIn::create(kOfferFadeInSeconds));
        fade->setTag(kOfferFadeTag);
        m_movieFrame->runAction(fade);
        if (m_movieCharacter) {
            m_movieCharacter->setVisible(true);
            m_movieCharacter->stopAllActions();
            const float height =
                m_movieCharacter->getContentSize().height * m_movieCharacter->getScaleY();
            // Starts one full height below the saved home position: home at y 100 and a scaled
            // height of 250 give a start at -150. Working from the saved home keeps repeated
            // offers from drifting.
            m_movieCharacter->setPosition(m_movieCharacterHome.x, m_movieCharacterHome.y - height);
            m_movieCharacter->runAction(
                engine::MoveTo::create(kOfferRiseSeconds, m_movieCharacterHome));
        }
        pointKeysAt(getButton(kMovieYesButton), getButton(kMovieNoButton));
        return;
    }
    auto fade = engine::Sequence::create(engine::FadeOut::create(kOfferFadeOutSeconds),
                                         engine::Hide::create());
    fade->setTag(kOfferFadeTag);
    m_movieFrame->runAction(fade);
}

// Hides the frame at once instead of fading it. This has to precede `pointKeysAtScreen`, which
// would still choose the offer's yes and no buttons while the frame is visible.
void GameResultLayer::hideMovieOffer()
{
    if (m_movieFrame) {
        m_movieFrame->stopActionByTag(kOfferFadeTag);
        m_movieFrame->setVisible(false);
    }
    pointKeysAtScreen();
}

void GameResultLayer::onMovieYes()
{
    Analytics::sendEvent(kMovieCategory, kMoviePlayAction, "", 0);
    runMusicFade(false, kMovieMusicFadeSeconds);
    UDManager::getInstance()->setAdMovieShowCount(0);
    requestMovie();
}

void GameResultLayer::requestMovie()
{
    // No movie network is wired into this build: the offer is answered at once as "no movie
    // could be shown", and the player is told so in a message box.
    onMovieResult(kMovieNotShown);
    // Built after `onMovieResult`, which removes the child called `kCustomDialogName` and points
    // the keys at the screen. The message box opened here then takes the keys for its OK button,
    // and its callback gives them back.
    CustomDialog::Builder builder;
    builder.okText = kRewardOkText;
    builder.callback = [this](CustomDialog::Result) { pointKeysAtScreen(); };
    if (auto dialog = builder.create()) {
        dialog->show(this, kNoMovieMessage);
        pointKeysAt(dialog->getOkButton(), dialog->getOkButton());
    }
}

// An earned reward is only noted here, and `update` opens its dialog on a later frame. The offer
// stays visible until that dialog is answered, so the main buttons remain locked. Any other result
// closes the offer and brings the music back.
void GameResultLayer::onMovieResult(int result)
{
    removeChildByName(kCustomDialogName);
    if (result == kMovieRewardEarned) {
        m_rewardPending = true;
        return;
    }
    hideMovieOffer();
    SoundManager::getInstance()->resumeBGM();
    runMusicFade(true, kMovieMusicFadeSeconds);
}

// A refusal lowers the saved show count by 2, for example from 5 to 3, whereas accepting sets it
// to 0.
void GameResultLayer::onMovieNo()
{
    Analytics::sendEvent(kMovieCategory, kMovieCloseAction, "", 0);
    UDManager* saved = UDManager::getInstance();
    saved->setAdMovieShowCount(saved->getAdMovieShowCount() - 2);
    hideMovieOffer();
    if (m_movieCharacter) {
        m_movieCharacter->setVisible(false);
    }
}

void GameResultLayer::update(float /*dt*/)
{
    if (m_rewardPending) {
        // Cleared before the dialog is opened, so one result leads to one reward.
        m_rewardPending = false;
        grantMovieReward();
    }
}

// Pays the stored whole earnings times the factor, in addition to what `onOk` has already paid.
// The money is added in the OK callback, not on opening; another result pays nothing. Either way
// the offer closes, which unlocks the main buttons and returns the keys.
void GameResultLayer::grantMovieReward()
{
    CustomDialog::Builder builder;
    builder.okText = kRewardOkText;
    builder.callback = [this](CustomDialog::Result result) {
        if (result == CustomDialog::Result::OK) {
            SoundManager::getInstance()->resumeBGM();
            UDManager* saved = UDManager::getInstance();
            saved->setUserMoney(saved->getUserMoney() +
                                static_cast<double>(saved->getPreGetHeartPoint()) *
                                    kMovieRewardFactor);
            MoneyLayer::changeMoney(m_moneyNode, saved->getUserMoney());
            showPawerUpNewBatch();
        } else {
            removeChildByName(kCustomDialogName);
        }
        hideMovieOffer();
        runMusicFade(true, kMovieMusicFadeSeconds);
    };
    if (auto dialog = builder.create()) {
        dialog->show(this, kRewardMessage);
        pointKeysAt(dialog->getOkButton(), dialog->getOkButton());
    }
}

// --- re-entry and the share reward

void GameResultLayer::onCallbackEnterLayer(engine::EventCustom* /*event*/)
{
    AppInfo* info = AppInfo::getInstance();
    const int multiplier = info->getShareRewardState();
    if (getDialog()) {
        countUpScore();
    } else {
        showPawerUpNewBatch();
        showAdResultLayer();
        if (multiplier < 1) {
            showYabeBatch();
        }
    }
    // With a count of 3, a counter of 6 is reset to 0 and a counter of 4 is left as it is.
    const int counter = info->getInterstitialCounter();
    const int every = info->getAdInterstitialShowCount();
    // A configuration without a count shows no interstitial rather than dividing by zero.
    if (counter != 0 && every > 0 && counter % every == 0) {
        // The interstitial itself comes with the ad networks; the rhythm restarts all the same.
        info->setInterstitialCounter(0);
    }
    if (multiplier > 0) {
        scheduleOnce([this](float) { showShareRewardDialog(); }, kShareRewardDialogDelay,
                     "share_reward");
    }
    rewriteCounters();
}

// The share state is a multiplier for the whole balance: 1000 with a state of 3 becomes 1000 +
// 1000 x 2 = 3000, and a state of 1 changes nothing.
void GameResultLayer::showShareRewardDialog()
{
    CustomDialog::Builder builder;
    builder.okText = kRewardOkText;
    builder.callback = [this](CustomDialog::Result result) {
        AppInfo* info = AppInfo::getInstance();
        if (result == CustomDialog::Result::OK) {
            UDManager* saved = UDManager::getInstance();
            const double money = saved->getUserMoney();
            saved->setUserMoney(money + money * (info->getShareRewardState() - 1));
            MoneyLayer::changeMoney(m_moneyNode, saved->getUserMoney());
            showPawerUpNewBatch();
            // Must be zero before `onCallbackEnterLayer` runs below, or that call would schedule
            // this dialog again. A result other than OK keeps the state, so the dialog returns
            // after the delay.
            info->setShareRewardState(0);
        } else {
            removeChildByName(kCustomDialogName);
        }
        onCallbackEnterLayer();
    };
    if (auto dialog = builder.create()) {
        dialog->show(this, kRewardMessage);
        pointKeysAt(dialog->getOkButton(), dialog->getOkButton());
    }
}

void GameResultLayer::showAdResultLayer(engine::EventCustom* /*event*/)
{
    if (engine::Node* ad = getChildByName(kNativeAdName)) {
        ad->setVisible(false);
    }
}

void GameResultLayer::hideAdResultLayer(engine::EventCustom* /*event*/)
{
    if (engine::Node* ad = getChildByName(kNativeAdName)) {
        ad->setVisible(false);
    }
}

// --- leaving

void GameResultLayer::onNext()
{
    hideAdResultLayer();
    UDManager* saved = UDManager::getInstance();
    AppInfo* info = AppInfo::getInstance();
    if (info->isMovieAd()) {
        saved->setAdMovieShowCount(0);
    }
    runMusicFade(false, kNextMusicFadeSeconds);
    m_leaving = true;
    if (!getFirstClear()) {
        dispatch(kCurtainShowEvent);
        runAction(engine::Sequence::create(engine::DelayTime::create(kNextStartDelay),
                                           engine::CallFunc::create([this] { onRetryDelayed(); })));
        return;
    }
    const int nextStage = info->getNextStageId(m_stageId, m_subId);
    const int nextSub = info->getNextSubStageId(m_stageId, m_subId);
    const bool last = m_stageId == kLastStageId && m_subId == kLastSubId;
    if (nextStage != m_stageId || last) {
        saved->setLastPlayStageId(nextStage);
        saved->setLastPlayStageSubId(nextSub);
        // Starts its own music fade, which replaces the one begun above because both use the same
        // tag.
        showMainStageSelectLayer();
        return;
    }
    dispatch(kCurtainShowEvent);
    GameManager* run = GameManager::getInstance();
    // The run's ids are set before the delayed start event, so they are in place by the time it is
    // sent.
    run->setStageId(nextStage);
    run->setStageSubId(nextSub);
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kNextStartDelay),
                                 engine::CallFunc::create([] { dispatch(kGameStartEvent); })));
}

void GameResultLayer::onRetryDelayed()
{
    // The game scene removes this layer while it rebuilds the run.
    engine::RefPtr<GameResultLayer> self(this);
    dispatch(kGameHideAdEvent);
    dispatch(kGameResumeEvent);
    GameManager::getInstance()->setStatus(GameManager::Status::Targeting);
    removeFromParent();
}

// Locks the buttons itself, as it is reached from the stage-select button as well as from
// `onNext`. The curtain is requested first and the change of screen follows after the delay.
void GameResultLayer::showMainStageSelectLayer()
{
    m_leaving = true;
    if (AppInfo::getInstance()->isMovieAd()) {
        UDManager::getInstance()->setAdMovieShowCount(0);
    }
    runMusicFade(false, kLeaveMusicFadeSeconds);
    dispatch(kCurtainShowEvent);
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kStageSelectDelay),
        engine::CallFunc::create([] { dispatch(kMainStageSelectEvent); })));
}

// Only one volume fade runs at a time: the earlier one is stopped, so a fade-in still under way
// cannot work against a fade-out on leaving. No action from the sound manager means no fade.
void GameResultLayer::runMusicFade(bool fadeIn, float seconds)
{
    SoundManager* sound = SoundManager::getInstance();
    stopActionByTag(kMusicFadeTag);
    auto fade =
        fadeIn ? sound->getFadeInVolumeOfBGM(seconds) : sound->getFadeOutVolumeOfBGM(seconds);
    if (fade) {
        fade->setTag(kMusicFadeTag);
        runAction(fade);
    }
}

// --- keys

void GameResultLayer::onEnter()
{
    Layer::onEnter();
    bindKeys();
}

void GameResultLayer::onExit()
{
    m_keys.release();
    Layer::onExit();
}

void GameResultLayer::bindKeys()
{
    engine::InputBindings& bindings = dispatcher()->getInputBindings();
    m_keys.bind(bindings, engine::KeyCode::Enter, kDefaultInputButton);
    m_keys.bind(bindings, engine::KeyCode::GamepadA, kDefaultInputButton);
    m_keys.bind(bindings, engine::KeyCode::Escape, kBackInputButton);
    m_keys.bind(bindings, engine::KeyCode::GamepadB, kBackInputButton);
}

void GameResultLayer::pointKeysAtScreen()
{
    if (isMovieOfferShown()) {
        pointKeysAt(getButton(kMovieYesButton), getButton(kMovieNoButton));
    } else {
        pointKeysAt(getButton(kNextButton), getButton(kStageSelectButton));
    }
}

// The targets live in the dispatcher's bindings and not in this layer, so there is one pair at a
// time and a new call replaces the last. Code that opens a dialog sets them, and its closing path
// has to restore them with `pointKeysAtScreen`.
void GameResultLayer::pointKeysAt(engine::Node* defaultButton, engine::Node* backButton)
{
    engine::InputBindings& bindings = dispatcher()->getInputBindings();
    bindings.setButtonNode(kDefaultInputButton, defaultButton);
    bindings.setButtonNode(kBackInputButton, backButton);
}
