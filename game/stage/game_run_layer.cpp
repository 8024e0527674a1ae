/*
 * Runs one sub-stage as a layer: it sets up the stage, owns the two runners and turns button
 * events into their moves. create calls init, which loads the sheets, builds the map, takes over
 * the button events and starts the opening zoom, whose last step sets the status to Running.
 * onEnter and onExit tie the layer to the scene's physics world and untie it again. gamePause and
 * gameResume are a pair over the update schedule, the objects' bodies and both runners. Either
 * runner may be absent, so the code using them checks for null. The current stage and the run
 * status live in the shared GameManager.
 */
#include "game/stage/game_run_layer.hpp"

#include <cstdio>
#include <utility>

#include "engine/action/actions.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_contact.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/scene/parallax_node.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tilemap/tile_map.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/analytics.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"
#include "game/talk/character_word.hpp"

GameRunLayer::GameRunLayer() = default;

// The pattern must take two integers, stage id first. Text beyond 95 characters is cut off by
// snprintf.
std::string GameRunLayer::formatStage(const char* pattern, int stageId, int subId)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, stageId, subId);
    return text;
}

GameRunLayer::~GameRunLayer()
{
    // The button events stay with this layer until a newer run layer takes them; the ones
    // still registered go with it. At the program's end the director may be gone already,
    // and its dispatcher with every listener.
    if (engine::Director* director = engine::Director::peekInstance()) {
        if (engine::EventDispatcher* dispatcher = director->getEventDispatcher()) {
            // Removal goes by listener object, not by event name, so the handlers of a newer layer
            // registered under the same names are left alone.
            for (const auto& listener : m_eventListeners) {
                // A slot is still empty when init failed before reaching replaceEventListeners,
                // for example because createMap returned false.
                if (listener) {
                    dispatcher->removeEventListener(listener.get());
                }
            }
        }
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : m_sheets) {
        frames->removeSpriteFramesFromFile(sheet);
    }
}

engine::RefPtr<GameRunLayer> GameRunLayer::create()
{
    return engine::makeRef<GameRunLayer>([](GameRunLayer& layer) { return layer.init(); });
}

bool GameRunLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    GameManager* run = GameManager::getInstance();
    // Has to be set before loadSheets, which builds the stage sheet's name from it.
    m_stageId = run->getStageId();
    loadSheets();
    Analytics::sendScreenName(kAnalyticsScreenName);
    Analytics::sendEvent(kAnalyticsPlayCategory,
                         formatStage(kAnalyticsPlayAction, run->getStageId(), run->getStageSubId()),
                         kAnalyticsPlayLabel, AppInfo::getInstance()->getAnalyticsLevelInfo());
    createContactListener();
    setScale(run->getTragetScale());
    if (!createMap()) {
        return false;
    }
    indexObjects();
    updateMap();
    // The run stays in Prepare until the closing step of buildStartZoom switches it to Running.
    run->setStatus(GameManager::Status::Prepare);
    // The sub-stage's talk lines for the HUD's bubbles; without them the run goes on silent.
    CharacterWord::getInstance()->loadJson(run->getStageId(), run->getStageSubId());

    // Sent after the map has been built; an init that fails on the map returns before this point.
    dispatch(kCurtainHideEvent);
    replaceEventListeners();
    buildStartZoom();
    scheduleUpdate();
    return true;
}

void GameRunLayer::loadSheets()
{
    char stageSheet[64];
    // The stage id is passed twice because the pattern uses it in two places.
    std::snprintf(stageSheet, sizeof stageSheet, kStageSheet, m_stageId, m_stageId);
    m_sheets = {kCommonSheet, kStringImageSheet, stageSheet};
    // A sheet that cannot be loaded is said by the cache; its pieces are then drawn as
    // nothing (createPieceSprite).
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : m_sheets) {
        // A sheet already in the cache, such as one shared with an earlier screen, is not loaded a
        // second time.
        if (!frames->isLoaded(sheet)) {
            frames->addSpriteFramesWithFile(sheet);
        }
    }
}

void GameRunLayer::replaceEventListeners()
{
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const std::array<std::pair<const char*, void (GameRunLayer::*)(engine::EventCustom*)>, 4>
        handlers = {{
            {kDashStartEvent, &GameRunLayer::onDashStart},
            {kDashEndEvent, &GameRunLayer::onDashEnd},
            {kJumpStartEvent, &GameRunLayer::onJumpStart},
            {kGameResumeEvent, &GameRunLayer::gameResume},
        }};
    // Clears every listener under these four names, whoever added it, so that a press is not also
    // handled by an older run layer that is still alive.
    for (const auto& handler : handlers) {
        dispatcher->removeCustomEventListeners(handler.first);
    }
    for (size_t i = 0; i < handlers.size(); ++i) {
        // Copied into a local because the lambda outlives the handlers array. The lambda also
        // holds a plain this pointer, which is why the destructor has to remove the listeners.
        auto method = handlers[i].second;
        m_eventListeners[i] =
            engine::RefPtr<engine::EventListenerCustom>(dispatcher->addCustomEventListener(
                handlers[i].first,
                [this, method](engine::EventCustom* event) { (this->*method)(event); }));
    }
}

void GameRunLayer::buildStartZoom()
{
    // Three steps in order: the eased scaling to kRunScale, a short wait, and the callback. The
    // callback hands the same scale to GameManager before it sets Running, so the manager has the
    // final scale when the run begins.
    m_startZoom = engine::Sequence::create(
        engine::EaseInOut::create(engine::ScaleTo::create(kStartZoomSeconds, kRunScale),
                                  kStartZoomEaseRate),
        engine::DelayTime::create(kStartZoomWaitSeconds), engine::CallFunc::create([] {
            GameManager* run = GameManager::getInstance();
            run->changeScale(kRunScale);
            run->setStatus(GameManager::Status::Running);
        }));
    // Started on the layer directly and kept in m_startZoom, not handed to runAction as the jump's
    // timer is.
    m_startZoom->startWithTarget(this);
}

void GameRunLayer::onEnter()
{
    Layer::onEnter();
    engine::Scene* scene = getScene();
    // The world is remembered so that onExit detaches from the very one joined here, without
    // asking the scene again.
    m_contactWorld = scene != nullptr ? scene->getPhysicsWorld() : nullptr;
    if (m_contactWorld != nullptr) {
        m_contactWorld->addContactListener(m_contactListener);
        // The camera moves this layer every frame; bodies in the layer's frame stay put in the
        // simulation, so their boxes are not moved and re-indexed for it.
        m_contactWorld->setFrameNode(this);
    }
}

void GameRunLayer::onExit()
{
    if (m_contactWorld != nullptr) {
        m_contactWorld->removeContactListener(m_contactListener.get());
        // Another layer may have made itself the frame node in the meantime; its setting must not
        // be cleared.
        if (m_contactWorld->getFrameNode() == this) {
            m_contactWorld->setFrameNode(nullptr);
        }
        m_contactWorld = nullptr;
    }
    Layer::onExit();
}

void GameRunLayer::dispatch(const char* eventName) const
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

void GameRunLayer::notify(const char* kind, const PlayerBase* runner, int category,
                          const std::string& detail) const
{
    // Without an observer nothing is built, so callers can report events unconditionally.
    if (m_runObserver == nullptr) {
        return;
    }
    RunEvent event;
    event.kind = kind;
    event.category = category;
    event.detail = detail;
    if (runner != nullptr) {
        // Any runner other than the current player is reported as the girl. With a null runner,
        // the runner name and position keep the defaults of RunEvent.
        event.runner = runner == getPlayer() ? kRunnerPlayer : kRunnerGirl;
        const engine::Vec2 at = runner->getPlayerSprite()->getPosition();
        event.x = at.x;
        event.y = at.y;
    }
    m_runObserver->onRunEvent(event);
}

// --- the runners

void GameRunLayer::createRunners(int mode, engine::Vec2 playerStart, engine::Vec2 girlStart)
{
    // The player is made first because the girl is created with a pointer to him. If his creation
    // fails, that pointer is null and the girl is still attempted.
    engine::RefPtr<Player> player =
        Player::createPlayer(mode, GameManager::getInstance()->getCharaId());
    if (player) {
        player->getPlayerSprite()->setPosition(playerStart);
        setPlayer(player);
        player->startAnimationRun();
        addChild(player, kPlayerZOrder);
    }
    engine::RefPtr<GirlPlayer> girl = GirlPlayer::createGirlPlayer(mode, player.get());
    // Not fatal: the run goes on with the player alone, and hasGirlPlayer then returns false.
    if (!girl) {
        std::fprintf(stderr, "[stage] %s: no girl runner (no girl record for this sub-stage)\n",
                     m_mapFileName.c_str());
        return;
    }
    girl->getPlayerSprite()->setPosition(girlStart);
    setGirlPlayer(girl);
    girl->startAnimationRun();
    addChild(girl, kGirlPlayerZOrder);
}

bool GameRunLayer::hasGirlPlayer() const
{
    return getGirlPlayer() != nullptr;
}

void GameRunLayer::setGirlPlayerAction(const RivalAction& action)
{
    if (GirlPlayer* girl = getGirlPlayer()) {
        // Without a girl runner the action is dropped silently.
        girl->setActionLists(action.detail, action.point);
    }
}

engine::Node* GameRunLayer::getPlayerSpriteNode() const
{
    const Player* player = getPlayer();
    return player != nullptr ? player->getPlayerSprite() : nullptr;
}

void GameRunLayer::setPlayer(engine::RefPtr<Player> player)
{
    m_player = std::move(player);
}

void GameRunLayer::setGirlPlayer(engine::RefPtr<GirlPlayer> girl)
{
    m_girlPlayer = std::move(girl);
}

// --- start, pause, resume

void GameRunLayer::gameStart()
{
    // The play counters below are raised when a run starts, not when it ends, so a run given up
    // halfway counts as well.
    GameManager::getInstance()->setStatus(GameManager::Status::Targeting);
    if (Player* player = getPlayer()) {
        // The parameters are set before the running animation is started again.
        player->parameterSet();
        player->startAnimationRun();
    }
    UDManager* saved = UDManager::getInstance();
    saved->setPlayCount(saved->getPlayCount() + 1);
    const GameManager* run = GameManager::getInstance();
    const int stageId = run->getStageId();
    const int subId = run->getStageSubId();
    // Read, add one, write back: starting stage 2, sub-stage 3 for the first time takes its
    // counter from 0 to 1, alongside the overall play count.
    saved->setStagePlayCount(stageId, subId, saved->getStagePlayCount(stageId, subId) + 1);
}

void GameRunLayer::gamePause()
{
    // What is switched off here is switched on again by gameResume: the update schedule, the
    // objects' bodies and both runners. Anything added to one of the two methods needs its
    // counterpart in the other.
    unscheduleUpdate();
    GameManager::getInstance()->setStatus(GameManager::Status::Pause);
    dispatch(Player::kCenterHideEvent);
    for (const auto& object : m_objects) {
        // Not every object has a body; those without one are skipped.
        if (engine::PhysicsBody* body = object->getPhysicsBody()) {
            body->setEnabled(false);
        }
    }
    if (GirlPlayer* girl = getGirlPlayer()) {
        girl->pausePlayer();
    }
    if (Player* player = getPlayer()) {
        player->pausePlayer();
    }
}

// Serves as the handler of kGameResumeEvent. The event itself is unused, so a direct call may pass
// null.
void GameRunLayer::gameResume(engine::EventCustom* /*event*/)
{
    scheduleUpdate();
    // The status becomes Running whatever it was before, since gamePause overwrites the earlier
    // status without keeping it.
    GameManager::getInstance()->setStatus(GameManager::Status::Running);
    for (const auto& object : m_objects) {
        if (engine::PhysicsBody* body = object->getPhysicsBody()) {
            body->setEnabled(true);
        }
    }
    if (GirlPlayer* girl = getGirlPlayer()) {
        girl->resumePlayer();
    }
    if (Player* player = getPlayer()) {
        player->resumePlayer();
    }
}

// --- buttons

void GameRunLayer::onDashStart(engine::EventCustom* /*event*/)
{
    // Records the button, not the dash: it is set even when there is no player or no dash is
    // available, and stays set until onDashEnd.
    m_dashHeld = true;
    Player* player = getPlayer();
    if (player != nullptr && player->isDashAvailable()) {
        SoundManager::getInstance()->playSE(kDashButtonSound, kEffectVolume);
        player->startDash(false);
    }
}

void GameRunLayer::onDashEnd(engine::EventCustom* /*event*/)
{
    m_dashHeld = false;
    if (Player* player = getPlayer()) {
        // Called on every release, also when the press before it did not start a dash.
        player->endDash();
    }
}

void GameRunLayer::onJumpStart(engine::EventCustom* /*event*/)
{
    // Counts presses, not jumps: one that is refused by the check below has already been counted.
    ++m_jumpCount;
    Player* player = getPlayer();
    if (player == nullptr || !player->isJumpEnable()) {
        return;
    }
    SoundManager::getInstance()->playSE(kJumpButtonSound, kEffectVolume);
    player->jumpStart();
    // The counted reference keeps this player alive until the delayed jumpEnd has run, even if
    // setPlayer replaces him meanwhile. The timer runs on the layer, and each accepted press
    // starts its own.
    engine::RefPtr<Player> jumper(player);
    runAction(engine::Sequence::create(engine::DelayTime::create(kJumpEndSeconds),
                                       engine::CallFunc::create([jumper] { jumper->jumpEnd(); })));
}
