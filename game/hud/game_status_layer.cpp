/*
 * Shows the state of a run on screen and turns the two buttons into game events. init loads the
 * layouts and looks up their pieces; a piece may be missing, so later steps check its pointer
 * before use. While the layer is on stage, custom events open and close the overlays, and update
 * copies time, score and speed from GameManager into the texts. Presses leave as events too, so
 * the layer calls no runner directly. A run begins with the target dialog, whose OK, or whose
 * absence, sets the status to Starting.
 */
#include "game/hud/game_status_layer.hpp"

#include <cmath>
#include <cstdio>

#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/app/trace.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/layout/timeline.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "game/app/traget_dialog.hpp"
#include "game/chara/player_base.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_common.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"

namespace {

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

void dispatch(const char* eventName)
{
    dispatcher()->dispatchCustomEvent(eventName);
}

// A face of a button follows its button's press: held down, or up again.
void pressFace(engine::Node* face, const char* frame)
{
    // The cast gives null both for a missing face and for a node that is no picture, so callers
    // pass the pointer unchecked.
    if (auto* picture = dynamic_cast<engine::ImageView*>(face)) {
        picture->loadTexture(frame, engine::PictureKind::SpriteFrame);
    }
}

// The centre hint grows from half size to a little over its size while the runner is tired.
constexpr float kCenterStartScale = 0.5f;
// The hint waits 0.7 seconds and then grows for 3, so it reaches its full 1.2 scale 3.7 seconds
// after it appears.
constexpr float kCenterDelaySeconds = 0.7f;
constexpr float kCenterGrowSeconds = 3.0f;
constexpr float kCenterEndScale = 1.2f;

}  // namespace

engine::RefPtr<GameStatusLayer> GameStatusLayer::create()
{
    return engine::makeRef<GameStatusLayer>([](GameStatusLayer& layer) { return layer.init(); });
}

// Shifts a point of the visible area into the director's coordinates. With a visible size of 1136
// by 640 and an origin of (0, 20), the centre (568, 320) becomes (568, 340).
engine::Vec2 GameStatusLayer::screenPoint(float x, float y)
{
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    return {origin.x + x, origin.y + y};
}

engine::Size GameStatusLayer::windowSize()
{
    return engine::Director::getInstance()->getVisibleSize();
}

bool GameStatusLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isLoaded(kSheetFile)) {
        // Without the sheet the pieces exist and draw nothing.
        static_cast<void>(frames->addSpriteFramesWithFile(kSheetFile));
    }
    // The order matters: placing and wiring work on the pointers that findStatusChildren fills.
    // When the layout does not load, all three are skipped, and init still succeeds with the
    // overlays alone.
    if (loadStatusLayout()) {
        findStatusChildren();
        placeCornerPieces();
        wireButtons();
    }
    m_countDownLayer = addOverlayLayout(kCountDownLayout, kCountDownZ);
    m_warningLayer = addOverlayLayout(kWarningLayout, kWarningZ);

    m_statusTimeline = engine::LayoutReader::createTimeline(kStatusLayout);
    m_countDownTimeline = engine::LayoutReader::createTimeline(kCountDownLayout);
    m_warningTimeline = engine::LayoutReader::createTimeline(kWarningLayout);
    // This timeline and the warning's are run by this layer, not by the node they move, so each
    // has to be told which tree to animate.
    if (m_countDownTimeline) {
        m_countDownTimeline->setAnimatedRoot(m_countDownLayer.get());
    }
    if (m_warningTimeline) {
        m_warningTimeline->setAnimatedRoot(m_warningLayer.get());
    }
    scheduleUpdate();
    return true;
}

// The listeners capture this, so none may outlive the layer. After a normal onExit the list is
// already empty and the call does nothing.
GameStatusLayer::~GameStatusLayer()
{
    removeListeners();
}

bool GameStatusLayer::loadStatusLayout()
{
    m_statusLayout = engine::LayoutReader::createNode(kStatusLayout);
    if (!m_statusLayout) {
        return false;
    }
    const engine::Size window = windowSize();
    m_statusLayout->setAnchorPoint({0.5f, 0.5f});
    m_statusLayout->setPosition(screenPoint(window.width / 2, window.height / 2));
    addChild(m_statusLayout, kStatusLayoutZ, kStatusLayout);
    return true;
}

// Fills the layer's plain pointers into the layout's tree. They own nothing: m_statusLayout keeps
// the tree alive, and they are good only as long as it does.
void GameStatusLayer::findStatusChildren()
{
    const engine::Node* root = m_statusLayout.get();
    m_jumpButton = engine::findDescendantAs<engine::Button>(root, kJumpButtonName);
    m_dashButton = engine::findDescendantAs<engine::Button>(root, kDashButtonName);
    m_jumpImage = engine::findDescendantByName(root, kJumpImageName);
    m_dashImage = engine::findDescendantByName(root, kDashImageName);
    m_speedText = engine::findDescendantAs<engine::TextAtlasWidget>(root, kSpeedTextName);
    m_girlsCountText = engine::findDescendantAs<engine::TextAtlasWidget>(root, kGirlsCountTextName);
    m_timerText = engine::findDescendantAs<engine::Text>(root, kTimerTextName);
    m_playerBubble = engine::findDescendantAs<engine::ImageView>(root, kPlayerBubbleName);
    m_rivalBubble = engine::findDescendantAs<engine::ImageView>(root, kRivalBubbleName);
    // The message is looked up inside its bubble, not from the root, so it stays null when the
    // bubble is missing.
    if (m_playerBubble) {
        m_playerMessage =
            engine::findDescendantAs<engine::Text>(m_playerBubble, kPlayerMessageName);
    }
    if (m_rivalBubble) {
        m_rivalMessage = engine::findDescendantAs<engine::Text>(m_rivalBubble, kRivalMessageName);
    }
    m_centerBubble = engine::findDescendantByName(root, kCenterBubbleName);
    m_heartIcon = engine::findDescendantByName(root, kHeartIconName);

    // These stay hidden until needed: the two button faces until startRun, the speech bubbles
    // until a line is spoken, the centre hint until its event. The casts give the list one element
    // type; null entries are skipped.
    for (engine::Node* hidden :
         {static_cast<engine::Node*>(m_dashImage), static_cast<engine::Node*>(m_jumpImage),
          static_cast<engine::Node*>(m_playerBubble), static_cast<engine::Node*>(m_rivalBubble),
          m_centerBubble}) {
        if (hidden) {
            hidden->setVisible(false);
        }
    }
}

// The layout is 1136 points wide and centred: in a wider window its left and right pieces move
// out by half the difference, to stay at the window's edges.
void GameStatusLayer::placeCornerPieces()
{
    // Negative in a wide window: at 1386 points a is -125, so adding it moves left pieces 125 to
    // the left and subtracting it moves right pieces 125 to the right. At 1024 points a is 56 and
    // both sides move inwards.
    const float a = (1136.0f - windowSize().width) * 0.5f;
    if (m_heartIcon) {
        m_heartIcon->setPositionX(m_heartIcon->getPositionX() + a);
        if (m_girlsCountText) {
            const engine::Vec2 icon = m_heartIcon->getPosition();
            // Puts the count two thirds of the icon's width to the right of the icon's position:
            // 40 points for an icon 60 wide. It is set from the moved icon, so it must follow the
            // shift above. Both positions are taken as lying in the same parent's coordinates.
            m_girlsCountText->setPosition(icon.x + m_heartIcon->getContentSize().width / 1.5f,
                                          icon.y);
        }
    }
    if (m_speedText) {
        m_speedText->setPositionX(m_speedText->getPositionX() - a);
    }
    const std::pair<const char*, float> edges[] = {{kLeftEdgeName, a}, {kRightEdgeName, -a}};
    for (const auto& [name, shift] : edges) {
        if (engine::Node* edge = engine::findDescendantByName(m_statusLayout.get(), name)) {
            edge->setPositionX(edge->getPositionX() + shift);
        }
    }
}

// Loads a full-screen overlay, centred and hidden, under its layout file as child name. Returns
// null when the layout does not load; the overlay's show and hide methods then do nothing.
engine::RefPtr<engine::Node> GameStatusLayer::addOverlayLayout(const char* layout, int z)
{
    engine::RefPtr<engine::Node> node = engine::LayoutReader::createNode(layout);
    if (!node) {
        return nullptr;
    }
    const engine::Size window = windowSize();
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(screenPoint(window.width / 2, window.height / 2));
    node->setVisible(false);
    addChild(node, z, layout);
    return node;
}

// --- listeners

void GameStatusLayer::onEnter()
{
    Layer::onEnter();
    addListeners();
}

void GameStatusLayer::onExit()
{
    removeListeners();
    Layer::onExit();
}

void GameStatusLayer::addListeners()
{
    // A second set of listeners would run each handler twice per event, so a filled list means
    // there is nothing to add.
    if (!m_listeners.empty()) {
        return;
    }
    using Handler = void (GameStatusLayer::*)(engine::EventCustom*);
    const std::pair<const char*, Handler> table[] = {
        {kTargetShowEvent, &GameStatusLayer::onTargetShow},
        {kStartGameAnimationEvent, &GameStatusLayer::startGameAnimation},
        {kTutorialShowEvent, &GameStatusLayer::onTutorialShow},
        {kSmallGirlGetEvent, &GameStatusLayer::onSmallGirlGet},
        {kWarningShowEvent, &GameStatusLayer::onWarningShow},
        {kWarningHideEvent, &GameStatusLayer::onWarningHide},
        {kCenterShowEvent, &GameStatusLayer::onCenterShow},
        {kCenterHideEvent, &GameStatusLayer::onCenterHide},
        {kStageClearEvent, &GameStatusLayer::stageClear},
        {kShowTimeUpEvent, &GameStatusLayer::stageTimeUpFailer},
        {kShowRunAwayEvent, &GameStatusLayer::stageRunAwayFailer},
    };
    for (const auto& entry : table) {
        // Copied into the lambda by value, because the table is a local array that is gone when
        // the events arrive.
        const Handler handler = entry.second;
        m_listeners.push_back(dispatcher()->addCustomEventListener(
            entry.first, [this, handler](engine::EventCustom* event) { (this->*handler)(event); }));
    }
}

void GameStatusLayer::removeListeners()
{
    // The destructor can come here when there is no director any more. Then there is nothing to
    // unregister from, and only the list is emptied.
    const engine::Director* director = engine::Director::peekInstance();
    engine::EventDispatcher* events = director ? director->getEventDispatcher() : nullptr;
    if (events) {
        for (engine::EventListenerCustom* listener : m_listeners) {
            events->removeEventListener(listener);
        }
    }
    m_listeners.clear();
}

// --- buttons

void GameStatusLayer::wireButtons()
{
    using Touch = engine::Widget::TouchEvent;
    if (m_dashButton) {
        m_dashButton->setInputButtonName(kDashInputName);
        m_dashButton->setTouchCallback([this](engine::Widget*, Touch event) {
            if (event == Touch::Began) {
                pressFace(m_dashImage, kDashFacePressedFrame);
                onDashTouch(true);
            } else if (event == Touch::Ended || event == Touch::Cancelled) {
                // A cancelled touch counts as a release. Without that, a touch taken away by the
                // system would leave the face pressed and the dash without its end event.
                pressFace(m_dashImage, kDashFaceFrame);
                onDashTouch(false);
            }
        });
    }
    if (m_jumpButton) {
        m_jumpButton->setInputButtonName(kJumpInputName);
        m_jumpButton->setTouchCallback([this](engine::Widget*, Touch event) {
            if (event == Touch::Began) {
                pressFace(m_jumpImage, kJumpFacePressedFrame);
                // The jump fires on the press alone; letting go only restores the face.
                onJumpTouch();
            } else if (event == Touch::Ended || event == Touch::Cancelled) {
                pressFace(m_jumpImage, kJumpFaceFrame);
            }
        });
    }
}

void GameStatusLayer::onDashTouch(bool began)
{
    // The end goes out even if the press was ignored on the first tutorial page, so a receiver
    // must accept an end without a start.
    if (!began) {
        dispatch(kDashEndEvent);
        return;
    }
    // The first page asks for JUMP: DASH does nothing while it is up.
    if (m_tutorialStep == 0) {
        return;
    }
    // Comes before the start event, so that the game has been told to resume by the time the dash
    // is asked for.
    dismissTutorialPicture();
    dispatch(kDashStartEvent);
}

void GameStatusLayer::onJumpTouch()
{
    // The second page asks for DASH: JUMP does nothing while it is up.
    if (m_tutorialStep == 1) {
        return;
    }
    dismissTutorialPicture();
    dispatch(kJumpStartEvent);
}

void GameStatusLayer::dismissTutorialPicture()
{
    // Without this check every ordinary press would send the resume event.
    if (!getChildByName(kTutorialName)) {
        return;
    }
    removeChildByName(kTutorialName);
    removeChildByName(kTutorialBgName);
    dispatch(kGameResumeEvent);
    // -1 matches neither page, so from here on both buttons work.
    m_tutorialStep = -1;
}

// --- every frame

void GameStatusLayer::update(float dt)
{
    // Timer and counters are refreshed before the start as well; the count-down and the bubbles
    // wait until the run is started. startCountDown is called on every frame of the last seconds:
    // the first call opens it, the later ones move it on.
    GameManager* run = GameManager::getInstance();
    if (run->getTime() <= kCountDownSeconds && run->isGameStart()) {
        startCountDown(dt);
    }
    updateTimer();
    updateCounters();
    if (run->isGameStart()) {
        updateBubbles();
    }
}

void GameStatusLayer::updateTimer()
{
    if (!m_timerText) {
        return;
    }
    const float left = GameManager::getInstance()->getTime();
    m_timerText->setTextColor(left <= kTimerRedSeconds ? kTimerRed : kTimerBlue);
    char text[16];
    // Rounds up, so 9.2 seconds left show as 10 and 0 appears only when no time is left. The
    // buffer has room for the longest int.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::ceil(left)));
    m_timerText->setString(text);
}

void GameStatusLayer::updateCounters()
{
    const GameManager* run = GameManager::getInstance();
    if (m_girlsCountText) {
        m_girlsCountText->setString(
            AppCommon::digitOmission(run->getSmallGirlScore(), false, true));
    }
    if (m_speedText) {
        // ":" and ";" are the strip's two unit glyphs after its digits.
        char text[24];
        // The division is cut down to a whole number: 237 gives "23:;".
        std::snprintf(text, sizeof text, "%d:;", static_cast<int>(run->getSpeedMater() / 10.0f));
        m_speedText->setString(text);
    }
}

// --- speech bubbles

void GameStatusLayer::updateBubbles()
{
    CharacterWord* talk = CharacterWord::getInstance();
    // A bubble that is still up is not asked for, so its side's next line waits until the present
    // one has gone. The two sides are independent and can both be speaking.
    if (m_rivalBubble && !m_rivalBubble->isVisible()) {
        if (CharacterWord::Word* word = talk->checkShowMessage(CharaType::Mob1)) {
            showMessage(word);
        }
    }
    if (m_playerBubble && !m_playerBubble->isVisible()) {
        if (CharacterWord::Word* word = talk->checkShowMessage(CharaType::Main)) {
            showMessage(word);
        }
    }
}

void GameStatusLayer::showMessage(CharacterWord::Word* word)
{
    if (!word) {
        return;
    }
    // Any speaker other than Main uses the rival's bubble, so Mob2 would land there as well,
    // though updateBubbles asks only for Mob1 and Main.
    const bool rival = word->charaType != CharaType::Main;
    engine::ImageView* bubble = rival ? m_rivalBubble : m_playerBubble;
    engine::Text* message = rival ? m_rivalMessage : m_playerMessage;
    if (!bubble || bubble->isVisible()) {
        return;
    }
    char frame[160];
    std::snprintf(frame, sizeof frame, kBubbleFramePattern,
                  CharacterWord::getFukidashiFileName(*word).c_str());
    bubble->loadTexture(frame, engine::PictureKind::SpriteFrame);
    bubble->setVisible(true);
    // Without a text node the bubble still appears, and the line is still marked shown when its
    // time is over.
    if (message) {
        message->setString(word->message);
        message->setFontSize(float(word->textSize));
        message->setTextColor(word->textColor);
    }
    // The bubble runs the action itself, so its captured pointer is good while the action lasts.
    // The word is a plain pointer too: its record must stay in place until the delay has passed.
    bubble->runAction(
        engine::Sequence::create(engine::DelayTime::create(CharacterWord::kShowSeconds),
                                 engine::CallFunc::create([bubble, word] {
                                     // Ends an exchange after its "talk_end" line, and marks the
                                     // line shown.
                                     CharacterWord::getInstance()->markShown(word);
                                     // Hiding frees the bubble for updateBubbles, so it comes
                                     // after the line has been marked.
                                     bubble->setVisible(false);
                                 })));
}

// --- count-down

void GameStatusLayer::startCountDown(float dt)
{
    if (!m_countDownLayer || !m_countDownTimeline) {
        return;
    }
    engine::Timeline* timeline = m_countDownTimeline.get();
    // The overlay's visibility doubles as the sign that the count-down is already under way.
    if (m_countDownLayer->isVisible()) {
        // Stepped by hand with the run clock's increment: it moves only while the time does.
        timeline->resume();
        timeline->step(AppInfo::getIncrementDt(dt));
        // Paused between the steps, because this layer also runs the timeline as an action and
        // would otherwise advance it a second time by the plain frame time.
        timeline->pause();
        return;
    }
    m_countDownLayer->setVisible(true);
    // Takes the timeline off first, in case it is still attached from an earlier count-down; one
    // timeline object must not run twice at once.
    stopAction(timeline);
    runAction(m_countDownTimeline);
    timeline->gotoFrameAndPlay(0, false);
    timeline->pause();
}

// While the run is started and its time is within the count-down, the next update opens the
// overlay again from frame 0. Hiding it lasts only once one of the two has changed.
void GameStatusLayer::stopCountDown()
{
    if (!m_countDownLayer || !m_countDownLayer->isVisible()) {
        return;
    }
    if (m_countDownTimeline) {
        stopAction(m_countDownTimeline.get());
    }
    m_countDownLayer->setVisible(false);
}

// --- start

void GameStatusLayer::startGameAnimation(engine::EventCustom* /*event*/)
{
    // addChild below names the node after its layout file, so finding it means the animation is
    // still playing. The last frame removes it, which makes way for a later start.
    if (getChildByName(kReadyGoLayout)) {
        return;
    }
    engine::RefPtr<engine::Node> node = engine::LayoutReader::createNode(kReadyGoLayout);
    engine::RefPtr<engine::Timeline> timeline =
        engine::LayoutReader::createTimeline(kReadyGoLayout);
    if (!node || !timeline) {
        return;
    }
    const engine::Size window = windowSize();
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(screenPoint(window.width / 2, window.height / 2));
    addChild(node, kReadyGoZ, kReadyGoLayout);
    engine::Node* readyGo = node.get();
    timeline->setLastFrameCallback([readyGo] {
        SoundManager::getInstance()->playSE(kStartSe, kSeVolume);
        // Must stay the last use of readyGo: once this method has returned, its own reference is
        // gone and leaving the parent may free the node.
        readyGo->removeFromParent();
    });
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
}

// --- target presentation

void GameStatusLayer::onTargetShow(engine::EventCustom* /*event*/)
{
    // Repeated events must neither open a second dialog nor start the music over.
    if (getChildByName(TragetDialog::kChildName)) {
        return;
    }
    const GameManager* run = GameManager::getInstance();
    SoundManager* sound = SoundManager::getInstance();
    sound->playBGM(sound->getStageBGMFileName(run->getStageId(), run->getStageSubId()), true);
    runAction(sound->getFadeInVolumeOfBGM(1.0f));

    TragetDialog::Builder builder;
    builder.stageId = run->getStageId();
    builder.subId = run->getStageSubId();
    builder.runStart = true;
    builder.callback = [this](TragetDialog::Result result) {
        // Any other result leaves the run waiting. After OK, stopAllActions ends whatever this
        // layer runs, which includes the count-down and warning timelines as well as the fade;
        // actions run by the bubbles themselves go on.
        if (result == TragetDialog::Result::OK) {
            startRun();
            // Also ends a music fade-in still under way.
            stopAllActions();
        }
    };
    engine::RefPtr<TragetDialog> dialog = builder.create();
    if (dialog && dialog->show(this, "TARGET")) {
        engine::Trace::line("hud: target card");
    } else {
        // A sub-stage without a card goes straight to its start rather than waiting for ever
        // (the card would be asked for again every frame); the music rises as usual.
        startRun();
    }
}

void GameStatusLayer::startRun()
{
    // Shows the faces that findStatusChildren hid.
    for (engine::Node* face : {m_dashImage, m_jumpImage}) {
        if (face) {
            face->setVisible(true);
        }
    }
    GameManager::getInstance()->setStatus(GameManager::Status::Starting);
}

// --- warning and centre hint

void GameStatusLayer::onWarningShow(engine::EventCustom* /*event*/)
{
    // An event that repeats while the warning is up must not throw its animation back to frame 0.
    if (!m_warningLayer || m_warningLayer->isVisible()) {
        return;
    }
    m_warningLayer->setVisible(true);
    if (m_warningTimeline) {
        stopAction(m_warningTimeline.get());
        runAction(m_warningTimeline);
        // Played in a loop, so it goes on until onWarningHide stops it.
        m_warningTimeline->gotoFrameAndPlay(0, true);
    }
}

void GameStatusLayer::onWarningHide(engine::EventCustom* /*event*/)
{
    if (!m_warningLayer || !m_warningLayer->isVisible()) {
        return;
    }
    m_warningLayer->setVisible(false);
    if (m_warningTimeline) {
        // The timeline runs on this layer, so hiding the overlay alone would leave it looping
        // unseen.
        stopAction(m_warningTimeline.get());
    }
}

void GameStatusLayer::onCenterShow(engine::EventCustom* /*event*/)
{
    // A repeated event must not reset the growth or add a second sequence beside the first.
    if (!m_centerBubble || m_centerBubble->isVisible()) {
        return;
    }
    m_centerBubble->setVisible(true);
    m_centerBubble->setScale(kCenterStartScale);
    m_centerBubble->runAction(
        engine::Sequence::create(engine::DelayTime::create(kCenterDelaySeconds),
                                 engine::ScaleTo::create(kCenterGrowSeconds, kCenterEndScale)));
}

void GameStatusLayer::onCenterHide(engine::EventCustom* /*event*/)
{
    if (!m_centerBubble || !m_centerBubble->isVisible()) {
        return;
    }
    // Hiding does not stop a node's actions. A growth left running would compete with the sequence
    // of the next onCenterShow over the scale.
    m_centerBubble->stopAllActions();
    m_centerBubble->setVisible(false);
    m_centerBubble->setScale(kCenterStartScale);
}
