/*
 * Builds the stage select screen and turns taps, page turns and key presses into the start of a
 * run. The layout is loaded first, because the widgets found in it feed the pages, buttons and
 * texts set up afterwards; widgets it lacks stay null and are skipped. The sub-stage buttons and
 * the selected index are kept in two lists that share the page index. A page turn refreshes the
 * arrow marks and then the stage's texts and runner. A chosen sub-stage blocks further choices,
 * fades the music, and passes its ids to GameManager just before the game start event goes out.
 */
#include "game/menu/main_layer.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/app/trace.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/layout/timeline.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "game/app/curtain_layer.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/game_scene.hpp"
#include "game/app/money_layer.hpp"
#include "game/chara/player_base.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_common.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/analytics.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"

namespace {

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// The pattern must hold exactly one int conversion: "main_layer/btn_%d.png" with 3 gives
// "main_layer/btn_3.png". Results longer than 63 characters are cut off.
std::string formatted(const char* pattern, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void playClick()
{
    SoundManager::getInstance()->playSE(SoundManager::kSeBtnClick, MainLayer::kClickVolume);
}

// Calls `action` when a touch that went down on the widget is lifted on it, after the click
// sound of its going down when `click` is set.
void onRelease(engine::Widget* widget, bool click, std::function<void()> action)
{
    // Lets callers pass widgets looked up in the layout without checking them first.
    if (!widget) {
        return;
    }
    widget->setTouchCallback(
        [click, action = std::move(action)](engine::Widget*, engine::Widget::TouchEvent event) {
            if (event == engine::Widget::TouchEvent::Began && click) {
                playClick();
            } else if (event == engine::Widget::TouchEvent::Ended) {
                action();
            }
        });
}

// Lives at file scope because getSubStageButtons returns a reference to it for a page index out of
// range.
const std::vector<engine::Button*> kNoButtons;

}  // namespace

engine::RefPtr<MainLayer> MainLayer::create()
{
    return engine::makeRef<MainLayer>([](MainLayer& layer) { return layer.init(); });
}

// Fails only when the base layer does. Without the layout the runner, the music and the listeners
// are still set up, as the later steps test their widgets for null.
bool MainLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The sheet must be in the cache before buildPages asks for its frames. The check skips the
    // load when an earlier screen has already done it.
    if (!frames->isLoaded(kSheet)) {
        // A missing sheet leaves its frames absent: the pictures then draw nothing.
        static_cast<void>(frames->addSpriteFramesWithFile(kSheet));
    }
    if (loadLayout()) {
        shiftSideElements();
        wirePageButtons();
        AppInfo* info = AppInfo::getInstance();
        // The newest stage and sub-stage have to be known before buildPages, since
        // createSubStageButton compares against them to decide which button glows.
        m_newestStageId = info->getNewestStageId();
        m_newestStageSubId = info->getNewestStageSubId(m_newestStageId);
        buildPages();
        wireMenuButtons();
        changeSoundBtn();
    }
    createRunner();
    // Comes after the pages are built and scrolled, because the marks depend on the index of the
    // page in view.
    setSelectButtonEnable();
    dispatcher()->dispatchCustomEvent(CurtainLayer::kHideEvent);
    // Needs the runner made above, whose texture it changes to suit the page in view.
    changeStageInfo();

    SoundManager* sound = SoundManager::getInstance();
    sound->playBGM(SoundManager::kBgmMain, true);
    runAction(sound->getFadeInVolumeOfBGM(kMusicFadeInSeconds));
    // Fills the counters for the first time; later refreshes come through the listener registered
    // next.
    onCallbackEnterLayer(nullptr);
    m_enterListener = dispatcher()->addCustomEventListener(
        kCallbackEnterEvent, [this](engine::EventCustom* e) { onCallbackEnterLayer(e); });

    m_keys = engine::EventListenerKeyboard::create();
    m_keys->onKeyPressed = [this](engine::KeyCode key, engine::Event*) {
        if (getChildByName(CustomDialog::kChildName)) {
            return;  // the ring stays put under the login bonus dialog
        }
        if (key == engine::KeyCode::Up || key == engine::KeyCode::GamepadDpadUp) {
            moveSelection(-1);
        } else if (key == engine::KeyCode::Down || key == engine::KeyCode::GamepadDpadDown) {
            moveSelection(1);
        }
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(m_keys, this);
    // The trace counts pages from 1; 0 means that the layout gave no page view.
    engine::Trace::line("main layer: ready on stage " +
                        std::to_string(m_pageView ? m_pageView->getCurrentPageIndex() + 1 : 0));
    return true;
}

MainLayer::~MainLayer()
{
    m_bindings.release();
    // Only peeks at the director, which may be gone by now; there is then no dispatcher to
    // unregister from. Otherwise the listener must go, because its callback holds a pointer to
    // this layer.
    const engine::Director* director = engine::Director::peekInstance();
    if (engine::EventDispatcher* events = director ? director->getEventDispatcher() : nullptr) {
        events->removeCustomEventListeners(kCallbackEnterEvent);
    }
}

// False means there is no layout and the widget pointers stay null. True promises only the layout
// itself: a child that was not found is still null, so users of these pointers must test them.
bool MainLayer::loadLayout()
{
    m_layout = engine::LayoutReader::createNode(kLayoutFile);
    if (!m_layout) {
        return false;
    }
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    // Centring the layout splits any extra window width evenly between both sides, which is what
    // shiftSideElements counts on when it moves elements by half the difference.
    m_layout->setAnchorPoint({0.5f, 0.5f});
    m_layout->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    addChild(m_layout);
    // A missing timeline only leaves the layout without its looping animation.
    if (auto timeline = engine::LayoutReader::createTimeline(kLayoutFile)) {
        m_layout->runAction(timeline);
        timeline->play(kLoopAnimation, true);
    }

    engine::Node* root = m_layout.get();
    m_pageView = engine::findDescendantAs<engine::PageView>(root, kPageView);
    m_leftButton = engine::findDescendantAs<engine::Button>(root, kLeftButton);
    m_rightButton = engine::findDescendantAs<engine::Button>(root, kRightButton);
    m_leftMark = engine::findDescendantByName(root, kLeftMark);
    m_rightMark = engine::findDescendantByName(root, kRightMark);
    m_powerupButton = engine::findDescendantAs<engine::Button>(root, kPowerupButton);
    m_collectionButton = engine::findDescendantAs<engine::Button>(root, kCollectionButton);
    m_soundButton = engine::findDescendantAs<engine::Button>(root, kSoundButton);
    m_stageText = engine::findDescendantAs<engine::Text>(root, kStageText);
    m_stageNameText = engine::findDescendantAs<engine::Text>(root, kStageNameText);
    m_percentText = engine::findDescendantAs<engine::Text>(root, kPercentText);
    m_moneyNode = engine::findDescendantByName(root, kMoneyNode);
    return true;
}

void MainLayer::shiftSideElements()
{
    // Negative on a window wider than the design: the side elements move out to its edges.
    const float off = (1136.0f - engine::Director::getInstance()->getVisibleSize().width) * 0.5f;
    // At a visible width of 1386 the offset is (1136 - 1386) * 0.5 = -125, so the left group moves
    // 125 points left and the right group 125 right. The offset is added to the current position,
    // so this must run just once per layout.
    for (engine::Node* node : {m_leftMark, static_cast<engine::Node*>(m_collectionButton),
                               static_cast<engine::Node*>(m_soundButton)}) {
        if (node) {
            node->setPositionX(node->getPositionX() + off);
        }
    }
    for (engine::Node* node : {m_rightMark, static_cast<engine::Node*>(m_powerupButton)}) {
        if (node) {
            node->setPositionX(node->getPositionX() - off);
        }
    }
}

// The input names let keys press these same buttons. Both are wired without the click sound.
void MainLayer::wirePageButtons()
{
    onRelease(m_leftButton, false, [this] { turnPage(-1); });
    onRelease(m_rightButton, false, [this] { turnPage(1); });
    if (m_leftButton) {
        m_leftButton->setInputButtonName(kPageLeftInput);
    }
    if (m_rightButton) {
        m_rightButton->setInputButtonName(kPageRightInput);
    }
}

// A step past either end is ignored: on page 0, step -1 gives index -1 and nothing scrolls. The
// marks are refreshed here, while the texts follow with the page view's turning event.
void MainLayer::turnPage(int step)
{
    if (!m_pageView) {
        return;
    }
    const int index = m_pageView->getCurrentPageIndex() + step;
    if (index >= 0 && index < int(m_pageView->getPageCount())) {
        m_pageView->scrollToPage(index);
    }
    setSelectButtonEnable();
}

// Stages are read from 1 and their pages inserted from 0. A stage whose first sub-stage is
// released gets its card and buttons; otherwise the page holds silhouette, veil and padlock,
// stacked by z-order 0, 1 and 2.
void MainLayer::buildPages()
{
    if (!m_pageView) {
        return;
    }
    m_pageView->setUsingCustomScrollThreshold(true);
    m_pageView->setCustomScrollThreshold(kScrollThreshold);
    AppInfo* info = AppInfo::getInstance();
    UDManager* saved = UDManager::getInstance();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const int count = info->getStageCount();
    // Both lists get their full size before the loop, because createSubStageButton indexes into
    // them by page. The -1 remains for a stage that never gets buttons.
    m_subStageButtons.assign(size_t(count), {});
    m_selected.assign(size_t(count), -1);
    for (int i = 1; i <= count; ++i) {
        const int stageId = info->getStageInfo(i).id;
        const std::string pictureName = formatted(kStagePicture, stageId);
        engine::SpriteFrame* frame = frames->getSpriteFrameByName(pictureName);
        // The page takes the size of the stage's card even when the stage is locked, so the
        // silhouette and veil are centred in the same area. A missing frame gives an empty size.
        const engine::Size size = frame ? frame->getOriginalSize() : engine::Size{};
        auto page = engine::Panel::create(size);
        if (!page) {
            continue;
        }
        const engine::Vec2 centre{size.width / 2, size.height / 2};
        if (saved->getReleaseStageFlag(stageId, 1)) {
            auto picture = engine::Sprite::createWithSpriteFrameName(pictureName);
            if (picture) {
                picture->setPosition(centre);
                page->addChild(picture, 0);
                // Called only when the card exists, since the buttons are placed from its bounding
                // box.
                createSubStageButton(stageId, page.get(), picture.get());
            }
        } else {
            if (auto silhouette = engine::Sprite::createWithSpriteFrameName(
                    formatted(kStageSilhouette, stageId))) {
                silhouette->setPosition(centre);
                silhouette->setScale(kSilhouetteScale);
                page->addChild(silhouette, 0);
            }
            if (auto veil = engine::NineSliceSprite::create(kVeilPicture)) {
                veil->setOpacity(kVeilOpacity);
                veil->setAnchorPoint({0.5f, 0.5f});
                veil->setContentSize(size);
                veil->setPosition(centre);
                page->addChild(veil, 1);
            }
            // A padlock over the veil says at a glance why the stage cannot be chosen.
            if (auto lock = engine::Sprite::createWithSpriteFrameName(kLockFrame)) {
                lock->setPosition(centre);
                lock->setScale(kLockedPageLockScale);
                page->addChild(lock, 2);
            }
        }
        page->setName("stage_page_" + std::to_string(stageId));
        m_pageView->insertPage(page, i - 1);
    }
    // Set before the first scroll, so a turning event raised by it is handled. The runner does not
    // exist at that point, which is one reason changeStageInfo tests it for null.
    m_pageView->setPageTurnCallback(
        [this](engine::PageView* sender, engine::PageView::PageEvent event) {
            pageviewCallBack(sender, event);
        });
    // Stage ids count from 1 and pages from 0, so a last played stage 3 opens page 2.
    m_pageView->scrollToPage(UDManager::getInstance()->getLastPlayStageId() - 1);
}

engine::Vec2 MainLayer::subStageButtonPosition(int count, int index, float width, float middleY,
                                               float halfButtonHeight, engine::Vec2 defaultPosition)
{
    switch (count) {
        case 4:
            // Four buttons split the width into five equal parts: at width 500 they stand at 100,
            // 200, 300 and 400.
            return {width / 5.0f * float(index + 1), middleY};
        case 6:
            // The remainder gives the column and the comparison the row. Index 4 at width 400,
            // middle 200 and half height 40 lands at x 200 and y 160, the middle of the lower row.
            return {width * 0.25f * float(index % 3 + 1),
                    index < 3 ? middleY + halfButtonHeight : middleY - halfButtonHeight};
        case 8:
            return {width / 5.0f * float(index % 4 + 1),
                    index < 4 ? middleY + halfButtonHeight : middleY - halfButtonHeight};
        default:
            return defaultPosition;
    }
}

// Here k is the sub-stage number from 1, used for frames and release flags, and j the index from
// 0, used for placing, selecting and starting. buildPages must have sized the two lists before
// this runs.
void MainLayer::createSubStageButton(int stageId, engine::Panel* page, engine::Node* picture)
{
    AppInfo* info = AppInfo::getInstance();
    UDManager* saved = UDManager::getInstance();
    const int count = info->getSubStageCount(stageId);
    const int pageIndex = info->getStageInfoIndex(stageId);
    std::vector<engine::Button*>& buttons = m_subStageButtons[size_t(pageIndex)];
    // Card and buttons are both children of the page, so the card's box is already in the
    // coordinates the buttons need.
    const engine::Rect box = picture->getBoundingBox();
    for (int k = 1; k <= count; ++k) {
        const int j = k - 1;
        const std::string frame = formatted(kSubStageFrame, k);
        auto button =
            engine::Button::create(frame, frame, kLockFrame, engine::PictureKind::SpriteFrame);
        if (!button) {
            continue;
        }
        if (saved->getReleaseStageFlag(stageId, k)) {
            button->setPressZoomEnabled(true);
            // Captures ids and not the button, so startSubStage looks the stage up and checks its
            // release again at the moment of the tap.
            onRelease(button.get(), true, [this, stageId, j] { startSubStage(stageId, j); });
            // At most one button of the whole screen passes this test. The tag check keeps a
            // second glow from being added to a button that has one.
            if (stageId == m_newestStageId && k == m_newestStageSubId &&
                !button->getChildByTag(kGlowTag)) {
                AppCommon::runLightEffect(button.get(), frame);
                engine::Trace::line("main layer: " + std::to_string(stageId) + "-" +
                                    std::to_string(k) + " glows");
                button->setBrightStyle(engine::Widget::BrightStyle::Normal);
                button->setBright(true);
            }
            // Overwritten for each released button in ascending order: with sub-stages 1 to 3
            // released, the value ends at 2.
            m_selected[size_t(pageIndex)] = j;  // the last released one, the page's newest
        } else {
            button->setEnabled(false);
        }
        const engine::Vec2 place =
            subStageButtonPosition(count, j, box.size.width, box.getMidY(),
                                   button->getContentSize().height / 2, button->getPosition());
        button->setPosition(place.x, place.y + kButtonRaise);
        buttons.push_back(button.get());
        page->addChild(button, kButtonZ);
    }
}

// Ignores an index outside the stage's list, a sub-stage not yet released, and any call once a
// start is under way.
void MainLayer::startSubStage(int stageId, int index)
{
    AppInfo* info = AppInfo::getInstance();
    const StageInfo& stage = info->getStageInfo(stageId);
    if (m_starting || index < 0 || index >= int(stage.subStages.size())) {
        return;
    }
    const int subId = stage.subStages[size_t(index)].id;
    if (!UDManager::getInstance()->getReleaseStageFlag(stage.id, subId)) {
        return;
    }
    // Set before the fade and the curtain, so a second tap during the wait cannot begin another
    // start. Nothing here resets it: a layer starts one run at most.
    m_starting = true;
    engine::Trace::line("main layer: start " + std::to_string(stage.id) + "-" +
                        std::to_string(subId));
    // The fade takes as long as the wait below, so the music is down by the time the game start
    // event goes out.
    runAction(SoundManager::getInstance()->getFadeOutVolumeOfBGM(kStartSeconds));
    dispatcher()->dispatchCustomEvent(CurtainLayer::kShowEvent);
    // The ids are copied as plain ints, so the delayed callback depends neither on the stage
    // reference nor on this layer's members.
    const int id = stage.id;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kStartSeconds), engine::CallFunc::create([id, subId] {
            GameManager* run = GameManager::getInstance();
            // The event is sent with its name alone, so GameManager has to hold both ids before
            // the dispatch.
            run->setStageId(id);
            run->setStageSubId(subId);
            dispatcher()->dispatchCustomEvent(GameScene::kGameStartEvent);
        })));
}

// The shop and collection buttons only report to analytics and dispatch an event, leaving the
// change of layer to whoever listens.
void MainLayer::wireMenuButtons()
{
    if (m_powerupButton) {
        m_powerupButton->setPressZoomEnabled(true);
    }
    onRelease(m_powerupButton, true, [] {
        Analytics::sendEvent(kPowerupCategory, kPowerupAction, kAnalyticsLabel, 0);
        dispatcher()->dispatchCustomEvent(GameScene::kShopLayerEvent);
    });
    if (m_collectionButton) {
        m_collectionButton->setPressZoomEnabled(true);
    }
    onRelease(m_collectionButton, true, [] {
        Analytics::sendEvent(kCollectionCategory, kCollectionAction, kAnalyticsLabel, 0);
        dispatcher()->dispatchCustomEvent(GameScene::kGirlsCollectionLayerEvent);
    });
    if (m_soundButton) {
        m_soundButton->setPressZoomEnabled(true);
    }
    onRelease(m_soundButton, true, [this] {
        // Switch first, then redraw: changeSoundBtn reads the saved flag, so the other order would
        // show the state before the tap. The click sound plays at touch down, ahead of the switch.
        SoundManager::getInstance()->soundOnOffChange();
        changeSoundBtn();
    });
}

void MainLayer::changeSoundBtn()
{
    if (!m_soundButton) {
        return;
    }
    const char* frame =
        UDManager::getInstance()->getPlaySoundFlag() ? kSoundOnFrame : kSoundOffFrame;
    // One frame fills all three picture slots, so the icon stays the same whichever state the
    // button is in.
    m_soundButton->loadTextures(frame, frame, frame, engine::PictureKind::SpriteFrame);
}

// Starts with the character of the last played stage, the one buildPages scrolls to;
// changeStageInfo changes the texture later as pages turn.
void MainLayer::createRunner()
{
    const int lastStage = UDManager::getInstance()->getLastPlayStageId();
    m_runner = PlayerBase::createPlayer(
        kRunnerMode, AppInfo::getInstance()->getStageInfo(lastStage).charaId, false);
    if (!m_runner) {
        return;
    }
    // The middle of the window, whatever its width.
    const engine::Director* director = engine::Director::getInstance();
    m_runner->setPosition(director->getVisibleOrigin().x + director->getVisibleSize().width / 2,
                          kRunnerY);
    m_runner->startAnimationRun();
    addChild(m_runner, kRunnerZ);
}

// With five stages, index 0 hides the left mark and index 4 the right one, as 4 + 1 equals the
// count. Only the marks change; turnPage does its own range check for the buttons.
void MainLayer::setSelectButtonEnable()
{
    const int index = m_pageView ? m_pageView->getCurrentPageIndex() : 0;
    const int count = AppInfo::getInstance()->getStageCount();
    if (m_leftMark) {
        m_leftMark->setVisible(index != 0);
    }
    if (m_rightMark) {
        m_rightMark->setVisible(index + 1 != count);
    }
}

// Uses the page index plus one as the stage id, which relies on the ids running from 1 in page
// order.
void MainLayer::changeStageInfo()
{
    const int p = m_pageView ? m_pageView->getCurrentPageIndex() : 0;
    const int n = p + 1;
    if (UDManager::getInstance()->getReleaseStageFlag(n, 1)) {
        // GameManager's stage follows the page in view only while that stage is released. Turning
        // to a locked page leaves the former id and the runner's former look, and only the texts
        // change to question marks.
        GameManager::getInstance()->setStageId(n);
        const StageInfo& stage = AppInfo::getInstance()->getStageInfo(n);
        if (m_stageText) {
            m_stageText->setString(formatted("%d.", n));
        }
        if (m_stageNameText) {
            m_stageNameText->setString(stage.name);
        }
        if (m_runner) {
            m_runner->changeTexture(stage.charaId);
        }
    } else {
        if (m_stageText) {
            m_stageText->setString("?.");
        }
        if (m_stageNameText) {
            m_stageNameText->setString("????");
        }
    }
    moveSelection(0);
}

void MainLayer::pageviewCallBack(engine::PageView* /*sender*/, engine::PageView::PageEvent event)
{
    if (event != engine::PageView::PageEvent::Turning) {
        return;
    }
    setSelectButtonEnable();
    changeStageInfo();
}

// The event is not read, which is why init can pass null.
void MainLayer::onCallbackEnterLayer(engine::EventCustom* /*event*/)
{
    UDManager* saved = UDManager::getInstance();
    MoneyLayer::changeMoney(m_moneyNode, saved->getUserMoney());
    MoneyLayer::changeDiamond(m_moneyNode, saved->getUserJem());
    traceCounters();
}

// Reads the strings back from the widgets and not from the saved state, so the trace tells what is
// on screen. A strip that is not found appears as "-".
void MainLayer::traceCounters() const
{
    // What the two strips show, in their own characters (units as the strip's cells).
    const auto shown = [this](const char* name) {
        const auto* text = engine::findDescendantAs<engine::TextAtlasWidget>(m_moneyNode, name);
        return text ? text->getString() : std::string("-");
    };
    engine::Trace::line("main layer: counters " + shown(MoneyLayer::kMoneyText) + " hearts, " +
                        shown(MoneyLayer::kDiamondText) + " gems");
}

// Any index is accepted: a negative one, one past the last page, or any at all before the pages
// are built yields the shared empty list. The reference points into this layer's own list
// otherwise, so it must not be kept beyond the layer's life.
const std::vector<engine::Button*>& MainLayer::getSubStageButtons(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= int(m_subStageButtons.size())) {
        return kNoButtons;
    }
    return m_subStageButtons[size_t(pageIndex)];
}
