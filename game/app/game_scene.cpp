#include "game/app/game_scene.hpp"

#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/app/trace.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_keyboard.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/curtain_layer.hpp"
#include "game/app/end_ad_dialog.hpp"
#include "game/app/pause_layer.hpp"
#include "game/app/run_options.hpp"
#include "game/data/app_info.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/menu/coming_soon_toast.hpp"
#include "game/menu/game_result_layer.hpp"
#include "game/menu/main_layer.hpp"
#include "game/platform/analytics.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"
#include "game/stage/game_run_layer.hpp"
#include "game/stage/run_log.hpp"

namespace {

constexpr const char* kSceneEvents[] = {
    GameScene::kGameStartEvent,    GameScene::kGameResumeEvent,
    GameScene::kGameResultEvent,   GameScene::kMainStageSelectEvent,
    GameScene::kShopLayerEvent,    GameScene::kGirlsCollectionLayerEvent,
    GameScene::kShowAdEvent,       GameScene::kHideAdEvent,
    GameScene::kSpecialStoryEvent, GameScene::kGamePauseEvent,
};

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

engine::RefPtr<engine::Scene> GameScene::createScene()
{
    auto scene = engine::PhysicsScene::create();
    if (!scene) {
        return nullptr;
    }
    scene->getPhysicsWorld()->setGravity(kGravity);
    scene->getPhysicsWorld()->setSpeed(kPhysicsSpeed);
    if (auto layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

engine::RefPtr<GameScene> GameScene::create()
{
    return engine::makeRef<GameScene>([](GameScene& scene) { return scene.init(); });
}

bool GameScene::init()
{
    if (!Layer::init()) {
        return false;
    }
    Analytics::sendScreenName("GameScene");

    // A missing sheet leaves its frames absent; the screens that use them show nothing there.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(kStorySheet);
    frames->addSpriteFramesWithFile(kSmallGirlsSheet);

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode key, engine::Event*) {
        if (ControlBindings::isPauseKey(key)) {
            showPause();
        }
    };
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key != engine::KeyCode::Back) {
            return;
        }
        if (canPauseRun()) {
            showPause();
            return;
        }
        engine::Trace::line("game scene: back key");
        EndAdDialog::dispAppEndDialogAdRectangl();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    registerSceneEvents();

    GameManager::getInstance()->init();

    if (auto curtain = CurtainLayer::create()) {
        addChild(curtain, kCurtainZ);
        m_curtain = curtain.get();
    }

    // The gem ledger is set up here (GemManager::init with the package name and the six gem
    // packs) once the ledger exists.

    EndAdDialog::preLoadEndAd();

    // A fresh installation plays the prologue and the first start story here, once the story
    // scripts' StoryManager and the animation player exist; until then every launch goes the
    // way of a later one. A sub-stage asked for on the command line (--stage) starts at once,
    // with no menu and no story.
    if (const auto stage = RunOptions::getInstance()->takeStage()) {
        GameManager::getInstance()->setStageId(stage->stageId);
        GameManager::getInstance()->setStageSubId(stage->subId);
        hideAd();
        UDManager::getInstance()->setLastPlayStageId(stage->stageId);
        UDManager::getInstance()->setLastPlayStageSubId(stage->subId);
        startRun();
    } else {
        onMainStageSelect();
    }

    // The scene itself has no work per frame; the update keeps the scene's schedule alive for
    // the screens that add theirs.
    scheduleUpdate();
    engine::Trace::line("game scene: ready");
    return true;
}

GameScene::~GameScene()
{
    if (engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance()) {
        frames->removeSpriteFramesFromFile(kStorySheet);
        frames->removeSpriteFramesFromFile(kSmallGirlsSheet);
    }
    m_runLayer = nullptr;
    const engine::Director* director = engine::Director::peekInstance();
    if (engine::EventDispatcher* events = director ? director->getEventDispatcher() : nullptr) {
        for (const char* name : kSceneEvents) {
            events->removeCustomEventListeners(name);
        }
    }
}

void GameScene::registerSceneEvents()
{
    engine::EventDispatcher* events = dispatcher();
    events->addCustomEventListener(kGameStartEvent,
                                   [this](engine::EventCustom* e) { onGameStart(e); });
    events->addCustomEventListener(kGameResumeEvent,
                                   [this](engine::EventCustom* e) { onGameResume(e); });
    events->addCustomEventListener(kGameResultEvent,
                                   [this](engine::EventCustom* e) { onGameResult(e); });
    events->addCustomEventListener(kMainStageSelectEvent,
                                   [this](engine::EventCustom* e) { onMainStageSelect(e); });
    events->addCustomEventListener(kShopLayerEvent,
                                   [this](engine::EventCustom* e) { onShopLayer(e); });
    events->addCustomEventListener(kGirlsCollectionLayerEvent,
                                   [this](engine::EventCustom* e) { onGirlsCollectionLayer(e); });
    events->addCustomEventListener(kShowAdEvent, [this](engine::EventCustom* e) { showAd(e); });
    events->addCustomEventListener(kHideAdEvent, [this](engine::EventCustom* e) { hideAd(e); });
    events->addCustomEventListener(kSpecialStoryEvent,
                                   [this](engine::EventCustom* e) { onSpecialStory(e); });
    events->addCustomEventListener(kGamePauseEvent,
                                   [this](engine::EventCustom* e) { showPause(e); });
}

void GameScene::setRunLayer(GameRunLayer* layer)
{
    if (m_runLayer.get() == layer) {
        return;
    }
    m_runLayer = engine::RefPtr<GameRunLayer>(layer);
}

engine::RefPtr<GameRunLayer> GameScene::createGameRunLayer()
{
    GameManager::getInstance()->init();
    engine::RefPtr<GameRunLayer> layer = GameRunLayer::create();
    if (layer) {
        layer->setAnchorPoint({0.0f, 0.0f});
        layer->setPosition(0.0f, 0.0f);
        if (RunLog* log = RunOptions::getInstance()->getRunLog()) {
            log->watch(*layer);
        }
    }
    setRunLayer(layer.get());
    return layer;
}

void GameScene::onGameStart(engine::EventCustom* /*event*/)
{
    engine::Trace::line("game scene: game start");
    hideAd();
    removeAllChildrenExceptCurtain();
    GameManager* run = GameManager::getInstance();
    UDManager::getInstance()->setLastPlayStageId(run->getStageId());
    UDManager::getInstance()->setLastPlayStageSubId(run->getStageSubId());
    // The start story plays first here when one is due (StoryManager::isStoryPlay), once the
    // story scenes exist.
    startRun();
}

void GameScene::startRun()
{
    // The banner is reloaded here (AdManager::reloadAd) once the banner web view exists.
    engine::RefPtr<GameRunLayer> layer = createGameRunLayer();
    if (!layer) {
        // Neither the stage's map nor the debug map could be built: nothing to play.
        engine::Trace::line("game scene: no run layer");
        return;
    }
    layer->gameStart();
    GameManager::getInstance()->setStatus(GameManager::Status::Targeting);
    addChild(layer, kRunLayerZ, kRunLayerName);
    engine::Trace::line("game scene: run " + std::to_string(layer->getStageId()) + "-" +
                        std::to_string(GameManager::getInstance()->getStageSubId()));
    addStatusLayer();
}

void GameScene::addStatusLayer()
{
    // The HUD's space is the world's, as the dialogs it shows expect: it stays at the origin
    // with its own anchor (a top-left anchor at (0, 0) would put it below the window here).
    if (auto hud = GameStatusLayer::create()) {
        addChild(hud, kStatusLayerZ, kStatusLayerName);
    }
}

void GameScene::onGameStartFromResultLayer()
{
    removeChildByName(kResultLayerName);
    removeChildByName(kStoryRunLayerName);
    // The banner is reloaded here (AdManager::reloadAd) once the banner web view exists.
    engine::RefPtr<GameRunLayer> layer = createGameRunLayer();
    if (!layer) {
        engine::Trace::line("game scene: no run layer");
        return;
    }
    onGamePause();
    addChild(layer, kRunLayerZ, kRunLayerName);
    engine::Trace::line("game scene: run " + std::to_string(layer->getStageId()) + "-" +
                        std::to_string(GameManager::getInstance()->getStageSubId()) + " again");
    addStatusLayer();
    layer->gameStart();
}

void GameScene::onGameResume(engine::EventCustom* /*event*/)
{
    engine::Trace::line("game scene: game resume");
    onGameStartFromResultLayer();
    if (m_runLayer) {
        m_runLayer->gameResume(nullptr);
    }
}

void GameScene::onGamePause(engine::EventCustom* /*event*/)
{
    if (m_runLayer) {
        m_runLayer->gamePause();
    }
}

bool GameScene::isPauseShown() const
{
    return getChildByName(kPauseLayerName) != nullptr;
}

bool GameScene::canPauseRun() const
{
    return getRunLayer() != nullptr && !isPauseShown() &&
           GameManager::getInstance()->getStatus() == GameManager::Status::Running;
}

void GameScene::showPause(engine::EventCustom* /*event*/)
{
    if (!canPauseRun()) {
        return;
    }
    engine::Trace::line("game scene: pause");
    onGamePause();
    if (auto pause = PauseLayer::create([this] { resumeFromPause(); })) {
        addChild(pause, kPauseLayerZ, kPauseLayerName);
    }
}

void GameScene::resumeFromPause()
{
    engine::Trace::line("game scene: resume from pause");
    dispatcher()->dispatchCustomEvent(GameStatusLayer::kGameResumeEvent);
}

void GameScene::onGameResult(engine::EventCustom* /*event*/)
{
    engine::Trace::line("game scene: game result");
    removeAllChildrenExceptCurtain();
    if (auto result = GameResultLayer::create()) {
        result->setAnchorPoint({0.0f, 0.0f});
        result->setPosition(0.0f, 0.0f);
        addChild(result, kResultLayerZ, kResultLayerName);
    }
    dispatcher()->dispatchCustomEvent(CurtainLayer::kHideEvent);
    // A clear whose clear story is due (run state and StoryManager) shows the story at once
    // and leaves the interstitial count alone; every other end of a run goes this way.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kResultAdDelay),
                                 engine::CallFunc::create([this] { showAdAndTellResult(); })));
    advanceInterstitialRhythm();
}

void GameScene::showAdAndTellResult()
{
    showAd();
    dispatcher()->dispatchCustomEvent(kResultShowAdEvent);
}

void GameScene::onMainStageSelect(engine::EventCustom* /*event*/)
{
    engine::Trace::line("game scene: stage select");
    showAd();
    removeAllChildrenExceptCurtain();
    advanceInterstitialRhythm();
    if (auto layer = MainLayer::create()) {
        addChild(layer, kMainLayerZ, kMainLayerName);
    }
}

void GameScene::onShopLayer(engine::EventCustom* /*event*/)
{
    engine::Trace::line("game scene: shop");
    // The shop (ShopLayer) is added here under "game_shop_layer", and special story 1000 plays
    // over it the first time (StoryManager::isStoryPlay), once both exist; until then a note
    // says it is coming.
    ComingSoonToast::show(this, ComingSoonToast::kShopMessage);
    showAd();
}

void GameScene::onGirlsCollectionLayer(engine::EventCustom* /*event*/)
{
    engine::Trace::line("game scene: girls collection");
    // The collection (GirlsCollectionLayer) is added here under "game_girls_collection" once
    // it exists; until then a note says it is coming.
    ComingSoonToast::show(this, ComingSoonToast::kCollectionMessage);
    showAd();
}

void GameScene::showAd(engine::EventCustom* /*event*/)
{
    if (engine::Node* banner = getChildByName(kBannerName)) {
        banner->setVisible(true);
        return;
    }
    // Otherwise AdManager::showBannerAd makes the banner at the bottom centre of the window,
    // once the banner web view exists.
}

void GameScene::hideAd(engine::EventCustom* /*event*/)
{
    if (engine::Node* banner = getChildByName(kBannerName)) {
        banner->setVisible(false);
    }
}

void GameScene::onSpecialStory(engine::EventCustom* event)
{
    if (!event || event->getDataKind() != engine::EventCustom::DataKind::Integer) {
        return;
    }
    startSpecialStory(event->getIntData());
}

void GameScene::startStory(int /*stageId*/, int /*subId*/, int /*storyType*/)
{
    engine::Trace::line("game scene: story");
    hideAd();
    dispatcher()->dispatchCustomEvent(kResultHideAdEvent);
    // The story dialogue (GameStoryLayer) and the running story (RunningStoryLayer) are added
    // here, and the story is marked as played, once they exist.
}

void GameScene::startSpecialStory(int specialStory)
{
    engine::Trace::line("game scene: special story " + std::to_string(specialStory));
    dispatcher()->dispatchCustomEvent(CurtainLayer::kHideEvent);
    // 0.05 s later the story dialogue (GameStoryLayer) is added and the story marked as played,
    // once the story dialogue exists.
}

void GameScene::removeAllChildrenExceptCurtain()
{
    removeChildByName(kStoryRunLayerName);
    if (getChildByName(kRunLayerName)) {
        removeChildByName(kRunLayerName);
        setRunLayer(nullptr);
    }
    for (const char* name :
         {kStoryLayerName, kStatusLayerName, kPauseLayerName, kMainLayerName, kResultLayerName}) {
        removeChildByName(name);
    }
}

void GameScene::advanceInterstitialRhythm()
{
    AppInfo* info = AppInfo::getInstance();
    const int counter = info->getInterstitialCounter() + 1;
    info->setInterstitialCounter(counter);
    const int every = info->getAdInterstitialShowCount();
    // A configuration without a count (or with a negative one) shows no interstitial, rather
    // than dividing by zero.
    if (every > 0 && counter % every == 0) {
        engine::Trace::line("game scene: interstitial due");
        // AdInterstitial::showInterstitialAd, once the interstitial ads exist.
        info->setInterstitialCounter(0);
    }
}
