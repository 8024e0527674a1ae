// The hearts that fly to the counter, and the endings of a run: the clear (with the heart wipe,
// the couple's talk and the girls shower on a first clear), time-up and girls lost, each ending
// in the hand-over to the result screen.
#include <string>

#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/app/trace.hpp"
#include "engine/base/random.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/event/input_bindings.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/label.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/curtain_layer.hpp"
#include "game/app/game_scene.hpp"
#include "game/chara/player_base.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/hud/hud_picture.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_object.hpp"
#include "game/save/ud_manager.hpp"

namespace {

// Sends a custom event by name with no user data. The curtain and result steps below use it from
// lambdas that capture nothing, so those steps do not need the layer.
void dispatch(const char* eventName)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

// Sizes a missing picture stands in with, points.
constexpr engine::Size kHeartSize{44.0f, 42.0f};
constexpr engine::Size kHeartCircleSize{256.0f, 256.0f};
constexpr engine::Size kRedHeartSize{160.0f, 150.0f};
// This size stands in for a missing walk picture. Turned any way, a 40 × 60 box reaches about 36
// points from its centre, so it is fully below the window at kShowerBottomY.
constexpr engine::Size kSmallGirlSize{40.0f, 60.0f};

// The heart wipe: shown 1 s after the clear, 1.5 s later it spins twice while it grows ten
// times over, in 0.3 s, and becomes the backdrop of the couple's talk.
constexpr float kWipeDelaySeconds = 1.0f;
constexpr float kWipeHoldSeconds = 1.5f;
constexpr float kWipeGrowSeconds = 0.3f;
constexpr float kWipeScale = 10.0f;
constexpr float kWipeRotation = 720.0f;

// The girls shower: each girl drops from above the window, a little after the one before.
constexpr int kShowerMinX = 200;
constexpr int kShowerMaxX = 900;
constexpr float kShowerTopY = 840.0f;
constexpr float kShowerBottomY = -100.0f;
constexpr float kShowerFallSeconds = 1.4f;
// The largest sideways drift, always to the right. A girl that starts at x = 900 lands at 1050 at
// most.
constexpr float kShowerDrift = 150.0f;
constexpr int kShowerMinTurn = 360;
constexpr int kShowerMaxTurn = 560;

// The couple's talk after a first clear.
constexpr int kDisplayRunnerMode = 1;
constexpr float kGirlScale = 1.1f;
// Left of the window's edge, so both runners come in from out of sight.
constexpr engine::Vec2 kRunnersStart{-150.0f, 180.0f};
constexpr float kRunInDelaySeconds = 0.3f;
constexpr float kRunInSeconds = 0.4f;
// Equal to the run-in's delay plus its length (0.3 + 0.4 s). Keep the three in step: the message
// step reads the boy's position and expects him at his stop.
constexpr float kMessageDelaySeconds = 0.7f;
// As long as the message's fade-in, so taps count from about the time the text is fully readable.
constexpr float kTapDelaySeconds = 0.4f;
constexpr float kPulseSeconds = 0.3f;
constexpr float kPulseScale = 1.2f;
constexpr float kMessageY = 128.0f;
constexpr engine::Color4B kSuccessOutline{232, 80, 143, 255};
constexpr float kSuccessOutlineWidth = 4.0f;
constexpr float kMessageFadeSeconds = 0.4f;
constexpr float kLeaveFadeSeconds = 0.2f;
constexpr float kRunOutSeconds = 1.0f;
constexpr float kCurtainDelaySeconds = 0.5f;

// The hand-over: the curtain closes, then the game scene shows the result.
constexpr float kResultCurtainDelaySeconds = 0.1f;
constexpr float kResultDelaySeconds = 0.6f;

}  // namespace

// --- flying hearts

void GameStatusLayer::onSmallGirlGet(engine::EventCustom* event)
{
    // The data kind is tested before the typed read below, so an event that carries something
    // other than an object starts no heart.
    if (!event || event->getDataKind() != engine::EventCustom::DataKind::Object) {
        return;
    }
    flyHeartFrom(event->getObjectDataAs<PhysicsObject>());
}

// Makes one heart and lets its action sequence do the rest: fly, fade, give its place back in
// m_heartsInFlight, remove itself. The count rises by one per accepted call. With 4 in flight a
// call passes and makes it 5; at 5 the remainder by 3 is 2, so the call returns until a heart has
// finished.
void GameStatusLayer::flyHeartFrom(PhysicsObject* object)
{
    // Five fly at most; a burst of girls beyond that sends none for the extra ones.
    if (m_heartsInFlight >= kMaxHeartsInFlight && m_heartsInFlight % 3 != 0) {
        return;
    }
    ++m_heartsInFlight;
    // From the girl's height (her body's centre, then half her picture up) at the left of the
    // window, to the heart icon of the counter.
    float y = windowSize().height / 2;
    // A null object, or one without a sprite, leaves y at half the window's height, so the heart
    // still flies.
    if (engine::Sprite* sprite = object ? object->getObjectSprite() : nullptr) {
        // The body's position is preferred over the sprite's own; the sprite's anchor point in
        // world space serves when it has no body.
        const engine::PhysicsBody* body = engine::getPhysicsBody(*sprite);
        const float bodyY =
            body ? body->getPosition().y : sprite->convertToWorldSpaceAR(engine::Vec2{}).y;
        // The height is a world value, so it is brought into the layer's space before half the
        // picture is added. With the layer at the world's origin, a body at 200 and a picture 60
        // high give 230.
        y = convertToNodeSpace({0.0f, bodyY}).y + sprite->getContentSize().height * 0.5f;
    }
    engine::RefPtr<engine::Sprite> heart = createHudSprite(kHeartFrame, kHeartSize);
    heart->setPosition(screenPoint(kFlyingHeartX, 0.0f).x, y);
    // Without a heart icon the target stays the heart's own position: it waits there for the
    // flight time, fades, and still lowers the count.
    engine::Vec2 target = heart->getPosition();
    if (m_heartIcon && m_heartIcon->getParent()) {
        // The icon's position is in its parent's space, and that parent is not this layer, so it
        // goes through world space to reach the space the heart moves in.
        target = convertToNodeSpace(
            m_heartIcon->getParent()->convertToWorldSpace(m_heartIcon->getPosition()));
    }
    // The count is lowered before the heart removes itself, while its sequence is still running.
    // Dropping that step would use up the places for good after five hearts.
    heart->runAction(engine::Sequence::create(
        engine::MoveTo::create(kFlyingHeartSeconds, target),
        engine::FadeOut::create(kFlyingHeartFadeSeconds),
        engine::CallFunc::create([this] { --m_heartsInFlight; }), engine::RemoveSelf::create()));
    addChild(heart, kFlyingHeartZ);
}

// --- clear

void GameStatusLayer::stageClear(engine::EventCustom* /*event*/)
{
    // Ends the run as cleared. Two chains start here: the ending animation, and on a first clear
    // the heart wipe as well. Just one of them hands over: the animation's end on a repeated
    // clear, the couple's talk on a first one.
    stopCountDown();
    const GameManager* run = GameManager::getInstance();
    UDManager* saved = UDManager::getInstance();
    // Read before the flag is set on the next line; the other way round, no clear would count as
    // the first.
    const bool first = !saved->getClearStageFlag(run->getStageId(), run->getStageSubId());
    saved->setClearStageFlag(run->getStageId(), run->getStageSubId(), true);
    engine::Trace::line(first ? "hud: first clear" : "hud: clear");
    SoundManager::getInstance()->playSE(kClearSe, kSeVolume);

    const engine::Size window = windowSize();
    const engine::Vec2 centre = screenPoint(window.width / 2, window.height / 2);
    if (first) {
        // Kept in a member because the talk later hangs its tap listener and the OK button on this
        // sprite.
        m_heartCircle = createHudSprite(kHeartCircleFrame, kHeartCircleSize);
        m_heartCircle->setPosition(centre);
        m_heartCircle->setVisible(false);
        addChild(m_heartCircle, kHeartCircleZ);
        // The talk starts 1.0 + 1.5 + 0.3 = 2.8 s after the clear, whatever the ending animation
        // is doing by then.
        m_heartCircle->runAction(engine::Sequence::create(
            engine::DelayTime::create(kWipeDelaySeconds), engine::Show::create(),
            engine::DelayTime::create(kWipeHoldSeconds),
            engine::Spawn::create(engine::ScaleTo::create(kWipeGrowSeconds, kWipeScale),
                                  engine::RotateTo::create(kWipeGrowSeconds, kWipeRotation)),
            engine::CallFunc::create([this] { showClearGirlsTalk(); })));
    }
    playEndingAnimation(kClearAnimationData, kClearAnimation, kClearAnimationZ, [this, first] {
        // A first clear goes on with the couple's talk, which hands over by itself.
        if (!first) {
            showResult();
        }
    });
    showGirlsShower();
}

// Drops one sprite for each girl gathered in the run, each with its own random place, angle, spin
// and drift. With no girls nothing is added, and every sprite removes itself once it has fallen.
void GameStatusLayer::showGirlsShower()
{
    const GameManager* run = GameManager::getInstance();
    engine::Random& random = engine::Random::getInstance();
    for (int i = 0; i < run->getGirlSize(); ++i) {
        engine::RefPtr<engine::Sprite> girl =
            createHudSprite(AppInfo::getWalkGirlFileName(run->getGirl(i), 1), kSmallGirlSize);
        girl->setRotation(random.nextFloat(0.0f, 360.0f));
        const float x = float(random.nextInt(kShowerMinX, kShowerMaxX));
        girl->setPosition(screenPoint(x, kShowerTopY));
        // The random step is multiplied by the index, so the spread widens down the list. With
        // draws from 0 to 1, girl 0 falls at once and girl 10 after 0.3 to 1.0 s, so a later girl
        // can overtake an earlier one.
        const float delay = (0.03f + 0.07f * float(random.nextDouble())) * float(i);
        const float turn = float(random.nextInt(kShowerMinTurn, kShowerMaxTurn));
        const float drift = kShowerDrift * float(random.nextDouble());
        girl->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::Spawn::create(
                engine::RotateBy::create(kShowerFallSeconds, turn),
                engine::MoveTo::create(kShowerFallSeconds, screenPoint(x + drift, kShowerBottomY))),
            engine::RemoveSelf::create()));
        addChild(girl, kShowerZ);
    }
}

// Brings the couple in over the wipe, then queues the message and the wait for a tap. Either
// runner may be null, and the steps that follow check for that.
void GameStatusLayer::showClearGirlsTalk()
{
    const GameManager* run = GameManager::getInstance();
    const GirlInfo* info =
        AppInfo::getInstance()->getGirlInfo(run->getStageId(), run->getStageSubId());
    const engine::Size window = windowSize();
    // The girl comes from the sub-stage's entry; when there is none, the boy runs in alone.
    m_clearGirl =
        info ? PlayerBase::createPlayer(kDisplayRunnerMode, info->charaId, false) : nullptr;
    m_clearBoy = PlayerBase::createPlayer(kDisplayRunnerMode, run->getCharaId(), false);
    const engine::Vec2 start = screenPoint(kRunnersStart.x, kRunnersStart.y);
    // The girl stops to the right of the middle and a little higher, the boy to the left and in
    // front. In a window of 1136 × 640 that is about (608, 243) for her and (528, 213) for him.
    const engine::Vec2 girlStop = screenPoint(window.width / 2 + 40, window.height / 3 + 30);
    const engine::Vec2 boyStop = screenPoint(window.width / 2 - 40, window.height / 3);
    const auto runIn = [&](PlayerBase* runner, engine::Vec2 stop, int z) {
        runner->startAnimationRun();
        runner->setPosition(start);
        runner->runAction(engine::Sequence::create(engine::DelayTime::create(kRunInDelaySeconds),
                                                   engine::MoveTo::create(kRunInSeconds, stop)));
        // The layer takes its own reference to the runner beside the member's, so the node is both
        // drawn and reachable in leaveClearTalk.
        addChild(engine::RefPtr<engine::Node>(runner), z);
    };
    if (m_clearGirl) {
        m_clearGirl->setScale(kGirlScale);
        runIn(m_clearGirl.get(), girlStop, kClearGirlZ);
    }
    if (m_clearBoy) {
        runIn(m_clearBoy.get(), boyStop, kClearBoyZ);
    }
    // These waits run on the layer, not on a runner, so the talk goes on even when a runner could
    // not be made.
    runAction(engine::Sequence::create(engine::DelayTime::create(kMessageDelaySeconds),
                                       engine::CallFunc::create([this] { showSuccessMessage(); }),
                                       engine::DelayTime::create(kTapDelaySeconds),
                                       engine::CallFunc::create([this] { waitForClearTap(); })));
}

void GameStatusLayer::showSuccessMessage()
{
    const engine::Size window = windowSize();
    // Over the couple: beside the boy, above his figure's height.
    float boyX = window.width / 2 - 40;
    float boyHeight = PlayerBase::kSpriteHeight;
    if (m_clearBoy) {
        // screenPoint adds the visible origin again below, so it is taken off here to turn the
        // boy's layer position back into a window x. The fallback above is his planned stop.
        boyX = m_clearBoy->getPositionX() - screenPoint(0.0f, 0.0f).x;
        if (m_clearBoy->getPlayerSprite()) {
            boyHeight = m_clearBoy->getPlayerSprite()->getContentSize().height;
        }
    }
    engine::RefPtr<engine::Sprite> heart = createHudSprite(kRedHeartFrame, kRedHeartSize);
    heart->setPosition(screenPoint(boyX + 30, boyHeight + 330));
    heart->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds, kPulseScale),
                                 engine::ScaleTo::create(kPulseSeconds, 1.0f))));
    // Added under a name, as the label is, so that leaveClearTalk can find and fade it without a
    // member.
    addChild(heart, kSuccessZ, kRedHeartName);

    const SubStageInfo sub = AppInfo::getInstance()->getSubStageInfo(
        GameManager::getInstance()->getStageId(), GameManager::getInstance()->getStageSubId());
    // Just the first clear message is shown; the check keeps an empty list from being indexed.
    const std::string message = sub.clearMessages.empty() ? std::string() : sub.clearMessages[0];
    engine::RefPtr<engine::Label> label = engine::Label::createWithTTF(
        message, kSuccessFont, kSuccessFontSize, {}, engine::TextHAlignment::Center,
        engine::TextVAlignment::Center);
    if (label) {
        // White, edged in deep pink so that it reads on the pale wipe.
        label->setTextColor({255, 255, 255, 255});
        label->enableOutline(kSuccessOutline, kSuccessOutlineWidth);
        label->setPosition(screenPoint(window.width / 2, kMessageY));
        label->setOpacity(0);
        label->runAction(engine::FadeIn::create(kMessageFadeSeconds));
        addChild(label, kSuccessZ, kSuccessMessageName);
    }
}

// Arms the single tap that ends the talk. The wipe is needed for both the listener and the OK
// button, so nothing is set up without it.
void GameStatusLayer::waitForClearTap()
{
    if (!m_heartCircle) {
        return;
    }
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claiming the touch is what makes its end reach this listener; the talk is left on release,
    // not on press.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { leaveClearTalk(); };
    // A plain pointer, kept to remove the listener later. The local reference keeps it alive until
    // the dispatcher has taken it.
    m_clearTapListener = listener.get();
    engine::Trace::line("hud: clear talk, waiting for a tap");
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithSceneGraphPriority(listener, m_heartCircle.get());
    // The wipe is the screen's OK button meanwhile: the OK keys (Enter among them, which drives
    // no other button) tap it as they answer a dialog.
    events->getInputBindings().setButtonNode(ControlBindings::kOkButton, m_heartCircle.get());
}

void GameStatusLayer::leaveClearTalk()
{
    // The first tap ends the talk; the listener goes so that a second one hands over nothing.
    if (m_clearTapListener) {
        // The removal and the binding's release belong together: the OK keys must not go on
        // pointing at the wipe once its tap does nothing.
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->removeEventListener(m_clearTapListener);
        m_clearTapListener = nullptr;
        // The binding is cleared only while it still names the wipe, so a node bound to the OK
        // button since then keeps it.
        if (events->getInputBindings().getButtonNode(ControlBindings::kOkButton) ==
            m_heartCircle.get()) {
            events->getInputBindings().clearButtonNode(ControlBindings::kOkButton);
        }
    }
    for (const char* name : {kRedHeartName, kSuccessMessageName}) {
        if (engine::Node* node = getChildByName(name)) {
            node->runAction(engine::FadeOut::create(kLeaveFadeSeconds));
        }
    }
    // Beyond the right edge by 200 points, so the figures are out of sight before they stop. In a
    // window 1136 wide the target is 1336, and the girl covers about 728 points in her one second.
    const float exitX = screenPoint(windowSize().width + 200, 0.0f).x;
    const float girlY = m_clearGirl ? m_clearGirl->getPositionY() : screenPoint(0.0f, 0.0f).y;
    // Both head for the girl's height, so the boy climbs the 30 points between their stops on his
    // way out.
    for (PlayerBase* runner : {m_clearGirl.get(), m_clearBoy.get()}) {
        if (runner) {
            runner->runAction(engine::MoveTo::create(kRunOutSeconds, {exitX, girlY}));
        }
    }
    // Counted from the tap, the curtain is called at 0.5 s, showResult starts at 1.0 s as the
    // couple finishes its run, and the result event follows 0.7 s later.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kCurtainDelaySeconds),
        engine::CallFunc::create([] { dispatch(CurtainLayer::kShowEvent); }),
        engine::DelayTime::create(kCurtainDelaySeconds),
        engine::CallFunc::create([this] { showResult(); })));
}

// --- failures

void GameStatusLayer::stageTimeUpFailer(engine::EventCustom* /*event*/)
{
    engine::Trace::line("hud: time up");
    stageFailed(kTimeUpSe, kTimeUpAnimation);
}

void GameStatusLayer::stageRunAwayFailer(engine::EventCustom* /*event*/)
{
    engine::Trace::line("hud: girls lost");
    stageFailed(kRunAwaySe, kRunAwayAnimation);
}

// The shared path of both failures, which differ in sound and animation alone. The animation lies
// at z 1, under the count-down's 3, so the count-down is stopped first.
void GameStatusLayer::stageFailed(const char* se, const char* animation)
{
    stopCountDown();
    SoundManager::getInstance()->playSE(se, kSeVolume);
    playEndingAnimation(kFailedAnimationData, animation, kFailedAnimationZ,
                        [this] { showResult(); });
}

// Takes one of two ways to reach `ended`: the player's end callback, or a timed wait when the
// player cannot be made or refuses the animation. The early return keeps the two apart, so a run
// is not handed over twice.
void GameStatusLayer::playEndingAnimation(const char* data, const char* animation, int z,
                                          std::function<void()> ended)
{
    // The data set is read once; a missing or faulty file is said by the cache.
    static_cast<void>(
        engine::AnimationDataCache::getInstance()->registerData(std::string(data) + ".ssbp"));
    // The player is made by the bare data name, while the file registered above has the suffix:
    // "stageclear_anime" is read from "stageclear_anime.ssbp". A failed registration is not tested
    // there; it shows here as a null player or a failed play.
    engine::RefPtr<engine::AnimationPlayer> player = engine::AnimationPlayer::create(data);
    if (player && player->play(animation, 1)) {
        const engine::Size window = windowSize();
        player->setPosition(screenPoint(window.width / 2, window.height / 2));
        player->setPlayEndCallback([ended](engine::AnimationPlayer&) { ended(); });
        addChild(player, z);
        return;
    }
    // Without the animation its time still passes before the run hands over.
    runAction(engine::Sequence::create(engine::DelayTime::create(kMissingAnimationSeconds),
                                       engine::CallFunc::create(std::move(ended))));
}

// --- hand-over

void GameStatusLayer::showResult()
{
    // The result event goes out 0.1 + 0.6 = 0.7 s after the call. The gap after the curtain event
    // gives the curtain time to close, so shortening it could let the change of screen be seen.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kResultCurtainDelaySeconds),
        engine::CallFunc::create([] { dispatch(CurtainLayer::kShowEvent); }),
        engine::DelayTime::create(kResultDelaySeconds),
        engine::CallFunc::create([] { dispatch(GameScene::kGameResultEvent); })));
}
