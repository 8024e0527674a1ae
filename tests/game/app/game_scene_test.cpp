/*
 * Checks how the game scene answers its events: which child screens it removes or adds, what
 * happens to the banner and the curtain, and how the shared run state, configuration and save data
 * change. GameSceneTest builds a scene with recorded host calls, removes the stage select it opens
 * with, and lets tests put empty layers under the scene's child names. Events go through the
 * director's dispatcher, and handlers have acted by the time a dispatch returns, except for the
 * result screen's banner, which needs frames to pass. GameSceneRunTest adds the stage maps and
 * follows real runs from their start to a retry or a pause.
 */
#include "game/app/game_scene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/scene/layer.hpp"
#include "game/app/curtain_layer.hpp"
#include "game/app/end_ad_dialog.hpp"
#include "game/app/run_options.hpp"
#include "game/app/traget_dialog.hpp"
#include "game/data/app_info.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/menu/coming_soon_toast.hpp"
#include "game/menu/main_layer.hpp"
#include "game/platform/analytics.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"
#include "game/stage/game_run_layer.hpp"
#include "game/stage/run_log.hpp"

namespace {

using app_test::AppTest;
using app_test::EventCounter;

engine::EventDispatcher* events()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// Creates one game scene for each test and empties it down to the curtain, so that a test alone
// decides which screens are there. The run state, configuration and save data are singletons
// outside the scene, so tests change them directly.
class GameSceneTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Both recorders must be in place before the scene is created, because creation already
        // calls preLoadEndAd and sendScreen and the first tests count those calls. The strings
        // beside the names are JNI signatures: no arguments, or one string, and no result.
        endDialogCalls = app_test::recordHostCalls(
            EndAdDialog::kHelperClassPath,
            {{"preLoadEndAd", "()V"}, {"dispAppEndDialogAdRectangl", "()V"}});
        analyticsCalls = app_test::recordHostCalls(Analytics::kHelperClassPath,
                                                   {{"sendScreen", "(Ljava/lang/String;)V"}});
        gameScene = GameScene::create();
        ASSERT_TRUE(gameScene);
        scene()->addChild(gameScene);
        runFrames(1);  // drawn once, so its listeners have their place in the draw order
        // The launch ends on the stage select; the tests below put their own stand-ins there.
        engine::Node* stageSelect = gameScene->getChildByName(GameScene::kMainLayerName);
        // The type and the z order are noted before the removal on the next lines, since the node
        // may be destroyed with it. A z of -1 means no stage select was found.
        launchScreen = dynamic_cast<MainLayer*>(stageSelect);
        launchScreenZ = stageSelect ? stageSelect->getLocalZOrder() : -1;
        gameScene->removeChildByName(GameScene::kMainLayerName);
    }

    // A stand-in screen under one of the scene's child names (the run layer's an empty one).
    engine::Layer* addScreen(const char* name, int z = 0)
    {
        // The run layer's name gets a real GameRunLayer because tests cast that child to the type
        // and hand it to setRunLayer; other names get a plain layer. The scene owns the result, so
        // the returned pointer is good only until the child is removed.
        engine::RefPtr<engine::Layer> layer = std::string(name) == GameScene::kRunLayerName
                                                  ? engine::RefPtr<engine::Layer>(emptyRunLayer())
                                                  : engine::Layer::create();
        gameScene->addChild(layer, z, name);
        return layer.get();
    }

    // A run layer with no stage: only the engine's layer is initialised.
    static engine::RefPtr<GameRunLayer> emptyRunLayer()
    {
        // Naming engine::Layer explicitly bypasses the run layer's own initialisation, so no stage
        // map is needed and no run is begun.
        return engine::makeRef<GameRunLayer>(
            [](GameRunLayer& layer) { return layer.engine::Layer::init(); });
    }

    // Counts since the list was last cleared, which includes the calls made while SetUp created
    // the scene.
    int countCalls(const char* method) const
    {
        int n = 0;
        for (const auto& call : *endDialogCalls) {
            n += call.method == method;
        }
        return n;
    }

    std::shared_ptr<std::vector<app_test::RecordingHostClass::Call>> endDialogCalls;
    std::shared_ptr<std::vector<app_test::RecordingHostClass::Call>> analyticsCalls;
    engine::RefPtr<GameScene> gameScene;
    MainLayer* launchScreen = nullptr;  // gone after SetUp: only compared with null
    int launchScreenZ = -1;
};

TEST_F(GameSceneTest, CreateSceneGivesAPhysicsSceneHoldingTheGameScene)
{
    auto made = GameScene::createScene();
    ASSERT_TRUE(made);
    auto* physics = dynamic_cast<engine::PhysicsScene*>(made.get());
    ASSERT_TRUE(physics);
    EXPECT_EQ(physics->getPhysicsWorld()->getGravity(), engine::Vec2(0.0f, -100.0f));
    EXPECT_EQ(physics->getPhysicsWorld()->getSpeed(), 4.0f);
    ASSERT_EQ(physics->getChildrenCount(), 1u);
    EXPECT_TRUE(dynamic_cast<GameScene*>(physics->getChildren()[0].get()));
}

TEST_F(GameSceneTest, StartsWithTheCurtainOpenOverTheStageSelect)
{
    CurtainLayer* curtain = gameScene->getCurtainLayer();
    ASSERT_TRUE(curtain);
    EXPECT_EQ(curtain->getParent(), gameScene.get());
    EXPECT_EQ(curtain->getLocalZOrder(), 8);
    // An open curtain has no curtain node: the layer stays in the scene while the thing it would
    // draw is null.
    EXPECT_EQ(curtain->getCurtain(), nullptr);
    EXPECT_NE(launchScreen, nullptr);
    EXPECT_EQ(launchScreenZ, 4);
    EXPECT_EQ(gameScene->getChildrenCount(), 1u);  // the curtain, once the stage select is gone
    EXPECT_EQ(gameScene->getRunLayer(), nullptr);

    // One screen report for the whole creation; the size is asserted first because the next line
    // indexes the list.
    ASSERT_EQ(analyticsCalls->size(), 1u);
    EXPECT_EQ((*analyticsCalls)[0].args[0].asString(), "GameScene");
    EXPECT_EQ(countCalls("preLoadEndAd"), 1);
    EXPECT_EQ(countCalls("dispAppEndDialogAdRectangl"), 0);
}

TEST_F(GameSceneTest, CreationResetsTheRunStateButKeepsTheStage)
{
    GameManager* run = GameManager::getInstance();
    run->setStageId(2);
    run->setStageSubId(3);
    // The time and the status are moved away from their starting values, so finding 30 and Prepare
    // afterwards proves a reset. The stage numbers are set too, and must come through unchanged.
    run->takeTime(12);
    run->setStatus(GameManager::Status::Clear);
    auto another = GameScene::create();
    ASSERT_TRUE(another);
    EXPECT_EQ(run->getTime(), 30.0f);
    EXPECT_EQ(run->getStatus(), GameManager::Status::Prepare);
    EXPECT_EQ(run->getStageId(), 2);
    EXPECT_EQ(run->getStageSubId(), 3);
}

TEST_F(GameSceneTest, OnlyTheReleasedBackKeyAsksForTheClosingDialog)
{
    // The second row presses Back without releasing it and expects 0 requests, which shows that
    // the release is what counts. The other keys get both and still ask for nothing.
    const struct {
        engine::KeyCode key;
        bool press, release;
        int dialogs;
    } cases[] = {
        {engine::KeyCode::Back, true, true, 1},  {engine::KeyCode::Back, true, false, 0},
        {engine::KeyCode::Space, true, true, 0}, {engine::KeyCode::Enter, true, true, 0},
        {engine::KeyCode::Menu, true, true, 0},  {engine::KeyCode::GamepadBack, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::keyCodeName(c.key)));
        // Also drops what the extra release at the end of the previous case recorded: for Back
        // that release can ask for the dialog again, after the count was already checked.
        endDialogCalls->clear();
        if (c.press) {
            events()->keyPressed(c.key);
        }
        if (c.release) {
            events()->keyReleased(c.key);
        }
        EXPECT_EQ(countCalls("dispAppEndDialogAdRectangl"), c.dialogs);
        events()->keyReleased(c.key);  // nothing left held for the next case
    }
}

TEST_F(GameSceneTest, RemovesTheScreensButNotTheCurtainBannerShopOrCollection)
{
    const char* removed[] = {"story_run_layer",   "game_run_layer",   "game_story_layer",
                             "game_status_layer", "game_pause_layer", "game_main_layer",
                             "game_result_layer"};
    const char* kept[] = {"tag_banner_ad_js", "game_shop_layer", "game_girls_collection"};
    for (const char* name : removed) {
        addScreen(name);
    }
    for (const char* name : kept) {
        addScreen(name);
    }
    // The scene gets a reference to the run layer as well as the child, so the test can see that
    // the removal drops both.
    gameScene->setRunLayer(
        dynamic_cast<GameRunLayer*>(gameScene->getChildByName("game_run_layer")));

    gameScene->removeAllChildrenExceptCurtain();
    for (const char* name : removed) {
        EXPECT_EQ(gameScene->getChildByName(name), nullptr) << name;
    }
    for (const char* name : kept) {
        EXPECT_NE(gameScene->getChildByName(name), nullptr) << name;
    }
    // Cleared because a child named "game_run_layer" was there to remove; without such a child the
    // reference stays, as the next test shows.
    EXPECT_EQ(gameScene->getRunLayer(), nullptr);
    EXPECT_EQ(gameScene->getCurtainLayer()->getParent(), gameScene.get());
}

TEST_F(GameSceneTest, TheRunLayerIsKeptUntilReplaced)
{
    auto first = emptyRunLayer();
    auto second = emptyRunLayer();
    gameScene->setRunLayer(first.get());
    // One reference is the test's own and one the scene's. Setting the same layer again must not
    // add a third, and replacing it must give the scene's back, leaving 1.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    gameScene->setRunLayer(first.get());  // the same layer again changes nothing
    EXPECT_EQ(first->getReferenceCount(), 2u);
    gameScene->setRunLayer(second.get());
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(gameScene->getRunLayer(), second.get());
    // Without a "game_run_layer" child the removal leaves the reference alone.
    gameScene->removeAllChildrenExceptCurtain();
    EXPECT_EQ(gameScene->getRunLayer(), second.get());
}

TEST_F(GameSceneTest, EachSceneEventReachesItsHandler)
{
    // Each row gives the named screens before and after one event, the banner's visibility before
    // and after, and how many curtain hides the event causes. For the result event, the run and
    // status layers go, the result layer comes, the hidden banner appears and the curtain hides
    // once.
    const struct {
        const char* event;
        bool withNumber;
        std::vector<const char*> screensBefore;
        std::vector<const char*> screensAfter;
        bool bannerVisibleBefore;
        bool bannerVisibleAfter;
        int curtainHides;
    } cases[] = {
        {"gamescene_gamestart_event_key",
         false,
         {"game_main_layer", "game_shop_layer"},
         {"game_shop_layer"},
         true,
         false,
         0},
        {"gamescene_gameresume_event_key",
         false,
         {"game_result_layer", "story_run_layer", "game_status_layer"},
         {"game_status_layer"},
         true,
         true,
         0},
        {"gamescene_gameresult_event_key",
         false,
         {"game_run_layer", "game_status_layer"},
         {"game_result_layer"},
         false,
         true,
         1},
        // The stage select opens the curtain over itself.
        {"gamescene_main_stage_select_event_key",
         false,
         {"game_result_layer"},
         {"game_main_layer"},
         false,
         true,
         1},
        // Until the shop and the collection exist, a note says they are coming.
        {"gamescene_shop_layer",
         false,
         {"game_main_layer"},
         {"game_main_layer", "tag_coming_soon"},
         false,
         true,
         0},
        {"gamescene_girls_collection_layer",
         false,
         {"game_result_layer"},
         {"game_result_layer", "tag_coming_soon"},
         false,
         true,
         0},
        {"gamescene_show_ad", false, {"game_main_layer"}, {"game_main_layer"}, false, true, 0},
        {"gamescene_hide_ad", false, {"game_main_layer"}, {"game_main_layer"}, true, false, 0},
        {"gamescene_special_story",
         true,
         {"game_result_layer"},
         {"game_result_layer"},
         true,
         true,
         1},
    };
    // The stage folder that GameSceneRunTest adds is not on the search paths here, and the start
    // and resume rows end without a run layer. Rows that begin runs for real belong in that
    // fixture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        for (const char* name : c.screensBefore) {
            addScreen(name);
        }
        engine::Node* banner = addScreen("tag_banner_ad_js");
        banner->setVisible(c.bannerVisibleBefore);
        // Made anew for each case after the screens are in place, so it counts only the hides this
        // event causes.
        EventCounter hides(CurtainLayer::kHideEvent);

        if (c.withNumber) {
            // The special story's event carries a number, here 1000; the other rows are sent
            // without data.
            events()->dispatchCustomEvent(c.event, 1000);
        } else {
            events()->dispatchCustomEvent(c.event);
        }
        runSeconds(0.2f);  // the result screen's banner comes 0.2 s later

        std::vector<std::string> left;
        for (const auto& child : gameScene->getChildren()) {
            // The curtain is still a child but has no name, so it is passed over; the banner is in
            // every case and has its own check below.
            if (!child->getName().empty() && child->getName() != "tag_banner_ad_js") {
                left.push_back(child->getName());
            }
        }
        // Compared as lists, so the order of the children counts: a newly added note has to come
        // after the screen that was already there.
        EXPECT_EQ(left, std::vector<std::string>(c.screensAfter.begin(), c.screensAfter.end()));
        EXPECT_EQ(banner->isVisible(), c.bannerVisibleAfter);
        EXPECT_EQ(hides.count(), c.curtainHides);

        // All cases use the same scene, so the screens a case ends with have to go before the next
        // one adds its own under the same names.
        for (const char* name : c.screensAfter) {
            gameScene->removeChildByName(name);
        }
        gameScene->removeChildByName("tag_banner_ad_js");
    }
}

TEST_F(GameSceneTest, TheComingSoonNoteGoesByItselfAndASecondReplacesTheFirst)
{
    // Both handlers put up a note under the same child name, so exactly one must be left after the
    // two calls.
    gameScene->onShopLayer();
    gameScene->onGirlsCollectionLayer();
    int notes = 0;
    for (const auto& child : gameScene->getChildren()) {
        notes += child->getName() == ComingSoonToast::kChildName;
    }
    EXPECT_EQ(notes, 1);
    // At the end of the pop and stay times the note is still a child; it leaves only after the
    // fade. The extra 0.05 s gives the removal a few frames of room.
    runSeconds(ComingSoonToast::kPopSeconds + ComingSoonToast::kStaySeconds);
    EXPECT_NE(gameScene->getChildByName(ComingSoonToast::kChildName), nullptr);
    runSeconds(ComingSoonToast::kFadeSeconds + 0.05f);
    EXPECT_EQ(gameScene->getChildByName(ComingSoonToast::kChildName), nullptr);
}

TEST_F(GameSceneTest, TheResultScreenGetsItsBannerAfterTwoTenthsOfASecond)
{
    engine::Node* banner = addScreen("tag_banner_ad_js");
    banner->setVisible(false);
    EventCounter resultShowAd(GameScene::kResultShowAdEvent);
    gameScene->onGameResult();
    // With frames of 1/60 s, 0.2 s is 12 frames: after 11 (about 0.183 s) the banner is still
    // hidden and no event was sent, and the twelfth brings both.
    runFrames(11);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(resultShowAd.count(), 0);
    runFrames(1);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(resultShowAd.count(), 1);
    // A further second shows that the delayed step runs once and does not repeat.
    runSeconds(1.0f);
    EXPECT_EQ(resultShowAd.count(), 1);
}

TEST_F(GameSceneTest, AStoryHidesTheBannerAndTellsTheResultScreen)
{
    engine::Node* banner = addScreen("tag_banner_ad_js");
    EventCounter resultHideAd(GameScene::kResultHideAdEvent);
    // The banner is hidden and the result screen is told by event within the call, with no frame
    // in between.
    gameScene->startStory(1, 1, 1);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(resultHideAd.count(), 1);
}

TEST_F(GameSceneTest, ResultAndStageSelectScreensCountTowardsTheInterstitial)
{
    // The counter goes up by 1 for each result or stage select screen and returns to 0 on reaching
    // the configured number. With 3 it reads 1, 2, 0, 1, 2, 0; with 1 every screen reaches the
    // number at once, so it reads 0 each time.
    const struct {
        int showCount;  // the configuration's ad_interstitial_show_count
        std::vector<const char*> screens;
        std::vector<int> counters;  // after each screen
    } cases[] = {
        {3,
         {GameScene::kGameResultEvent, GameScene::kMainStageSelectEvent,
          GameScene::kGameResultEvent, GameScene::kGameResultEvent,
          GameScene::kMainStageSelectEvent, GameScene::kGameResultEvent},
         {1, 2, 0, 1, 2, 0}},
        {1, {GameScene::kGameResultEvent, GameScene::kMainStageSelectEvent}, {0, 0}},
        // No count in the configuration: the count only grows.
        {0,
         {GameScene::kGameResultEvent, GameScene::kMainStageSelectEvent,
          GameScene::kGameResultEvent},
         {1, 2, 3}},
        // Other screens leave it alone.
        {2,
         {GameScene::kShopLayerEvent, GameScene::kGirlsCollectionLayerEvent,
          GameScene::kGameStartEvent, GameScene::kShowAdEvent, GameScene::kGameResumeEvent},
         {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showCount);
        // A new AppInfo starts the counter at 0 again, so no case inherits the count of the one
        // before; the small JSON then sets only the number under test.
        engine::ServiceRegistry::resetForTests<AppInfo>();
        ASSERT_TRUE(AppInfo::getInstance()->parseJson(
            "{\"ad_interstitial_show_count\":" + std::to_string(c.showCount) + "}"));
        std::vector<int> counters;
        for (const char* screen : c.screens) {
            events()->dispatchCustomEvent(screen);
            // Read right after each dispatch, so the list shows every step and not just the final
            // value.
            counters.push_back(AppInfo::getInstance()->getInterstitialCounter());
        }
        EXPECT_EQ(counters, c.counters);
    }
}

TEST_F(GameSceneTest, ADestroyedSceneStopsListening)
{
    const size_t withScene = events()->getListenerCount();
    // The scene has two owners here, its parent and the fixture's pointer. Both must let go before
    // it is destroyed and its listeners leave the dispatcher.
    scene()->removeChild(gameScene.get());
    gameScene = nullptr;
    // Ten scene events (the nine and the pause), the keys, and the curtain's two events.
    EXPECT_EQ(events()->getListenerCount(), withScene - 13);
    for (const char* name : {"gamescene_gamestart_event_key", "gamescene_gameresult_event_key",
                             "gamescene_main_stage_select_event_key", "gamescene_special_story"}) {
        // Sent after the scene is gone: a listener left behind would run on a destroyed object.
        // The released back key likewise must record no request for the dialog.
        events()->dispatchCustomEvent(name, 1);
    }
    events()->keyReleased(engine::KeyCode::Back);
    EXPECT_EQ(countCalls("dispAppEndDialogAdRectangl"), 0);
}

}  // namespace

namespace {

// The game scene's runs, on the generated stage maps.
class GameSceneRunTest : public GameSceneTest {
protected:
    // The stage folder is appended, so the folders already set are still searched first. It comes
    // after the base SetUp, which means the fixture's scene was created without it; the path
    // matters for the runs started later.
    void SetUp() override
    {
        GameSceneTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        paths.push_back(std::string(PLIMBO_CONTENT_DIR) + "/stages");
        files->setSearchPaths(paths);
    }

    // The scene takes the stage from this shared run state and not from arguments, so it has to be
    // set before a start, a retry or createGameRunLayer.
    static void setStage(int stageId, int subId)
    {
        GameManager::getInstance()->setStageId(stageId);
        GameManager::getInstance()->setStageSubId(subId);
    }

    // Null when there is no such child or when it is not a GameRunLayer.
    GameRunLayer* runLayerChild() const
    {
        return dynamic_cast<GameRunLayer*>(gameScene->getChildByName(GameScene::kRunLayerName));
    }
};

// A start builds the run of the run state's sub-stage on a reset run state, saves it as the
// last played one, adds it with its HUD over it and presents the target; the run waits there
// for the HUD's target card to be closed.
TEST_F(GameSceneRunTest, AStartBuildsAndAddsTheRunOfTheRunStatesSubStage)
{
    ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
    setStage(1, 2);
    // Uses up some of the time so that the check against kRunSeconds shows the start resets the
    // clock.
    GameManager::getInstance()->takeTime(5.0f);
    RunLog log;
    RunOptions::getInstance()->setRunLog(&log);
    // Read beforehand so the check below asks for one more play than before, whatever the save
    // already holds.
    const int plays = UDManager::getInstance()->getStagePlayCount(1, 2);

    gameScene->onGameStart();
    GameRunLayer* layer = runLayerChild();
    ASSERT_TRUE(layer);
    EXPECT_EQ(gameScene->getRunLayer(), layer);
    EXPECT_EQ(layer->getLocalZOrder(), GameScene::kRunLayerZ);
    EXPECT_EQ(layer->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0.0f, 0.0f));
    // The file name is made from the two stage numbers: stage 1 and sub-stage 2 give
    // stage_1_2.tmx.
    EXPECT_EQ(layer->getMapFileName(), "stage_1_2.tmx");
    EXPECT_EQ(layer->getRunObserver(), &log);
    EXPECT_EQ(log.getRunCount(), 1);
    EXPECT_EQ(GameManager::getInstance()->getTime(), GameManager::kRunSeconds);
    EXPECT_EQ(GameManager::getInstance()->getStatus(), GameManager::Status::Targeting);
    EXPECT_EQ(UDManager::getInstance()->getLastPlayStageId(), 1);
    EXPECT_EQ(UDManager::getInstance()->getLastPlayStageSubId(), 2);
    EXPECT_EQ(UDManager::getInstance()->getStagePlayCount(1, 2), plays + 1) << "gameStart";

    auto* hud =
        dynamic_cast<GameStatusLayer*>(gameScene->getChildByName(GameScene::kStatusLayerName));
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->getLocalZOrder(), GameScene::kStatusLayerZ);
    EXPECT_EQ(hud->getPosition(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(hud->getScale(), 1.0f);

    // Frames alone must not start the run: it is still Targeting with the target card on the HUD.
    runFrames(2);
    EXPECT_EQ(GameManager::getInstance()->getStatus(), GameManager::Status::Targeting);
    EXPECT_TRUE(hud->getChildByName(TragetDialog::kChildName));
    // The log is a local of this test, while the run layer lives on in the scene and RunOptions is
    // a singleton. Both keep a plain pointer to it, so both must be cleared before the log goes
    // out of scope.
    layer->setRunObserver(nullptr);
    RunOptions::getInstance()->setRunLog(nullptr);
}

// A sub-stage asked for on the command line is played at once by the first game scene only.
TEST_F(GameSceneRunTest, TheCommandLinesSubStageStartsAtOnceOnce)
{
    // Has to be set before the scene is created, because creation reads it and starts the run
    // there, with no event sent.
    RunOptions::getInstance()->setStage(RunOptions::StageAddress{3, 4});
    engine::RefPtr<GameScene> first = GameScene::create();
    ASSERT_TRUE(first);
    auto* layer = dynamic_cast<GameRunLayer*>(first->getChildByName(GameScene::kRunLayerName));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getMapFileName(), "stage_3_4.tmx");
    EXPECT_EQ(GameManager::getInstance()->getStageId(), 3);
    EXPECT_EQ(GameManager::getInstance()->getStageSubId(), 4);
    EXPECT_EQ(GameManager::getInstance()->getStatus(), GameManager::Status::Targeting);
    EXPECT_EQ(UDManager::getInstance()->getLastPlayStageId(), 3);
    EXPECT_EQ(UDManager::getInstance()->getLastPlayStageSubId(), 4);
    // The first scene has used the request up, which is why the second one, created next, has no
    // run layer.
    EXPECT_FALSE(RunOptions::getInstance()->getStage());

    engine::RefPtr<GameScene> second = GameScene::create();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->getChildByName(GameScene::kRunLayerName));
}

// A retry removes the result and the running story, builds a new run paused at once, adds it
// with its HUD, starts and resumes it; a pause reaches the run layer.
TEST_F(GameSceneRunTest, ARetryRebuildsTheRunAndResumesIt)
{
    setStage(1, 2);
    // Both screens a retry has to clear away are put in first; the event then removes them and
    // builds the run in the same dispatch.
    addScreen(GameScene::kResultLayerName, GameScene::kResultLayerZ);
    addScreen(GameScene::kStoryRunLayerName, GameScene::kStoryRunLayerZ);
    events()->dispatchCustomEvent(GameScene::kGameResumeEvent);
    EXPECT_FALSE(gameScene->getChildByName(GameScene::kResultLayerName));
    EXPECT_FALSE(gameScene->getChildByName(GameScene::kStoryRunLayerName));
    GameRunLayer* layer = runLayerChild();
    ASSERT_TRUE(layer);
    EXPECT_EQ(gameScene->getRunLayer(), layer);
    EXPECT_EQ(layer->getLocalZOrder(), GameScene::kRunLayerZ);
    EXPECT_TRUE(
        dynamic_cast<GameStatusLayer*>(gameScene->getChildByName(GameScene::kStatusLayerName)));
    // A retry counts as a play of the sub-stage, so the count is 1 although onGameStart was not
    // called.
    EXPECT_EQ(UDManager::getInstance()->getStagePlayCount(1, 2), 1);
    // Unlike a first start, which waits in Targeting for the card to be closed, a retry is already
    // Running when the dispatch returns.
    EXPECT_EQ(GameManager::getInstance()->getStatus(), GameManager::Status::Running);

    gameScene->onGamePause();
    EXPECT_EQ(GameManager::getInstance()->getStatus(), GameManager::Status::Pause);
}

// The run state is reset before the layer is built; the stage it names is kept.
TEST_F(GameSceneRunTest, ANewRunLayerStartsFromAResetRunState)
{
    setStage(2, 3);
    // A girl count of 4 and the Clear status are leftovers of an earlier run; the checks below
    // expect 0 and Prepare with stage 2 kept.
    GameManager::getInstance()->addSmallGirlCount(4);
    GameManager::getInstance()->setStatus(GameManager::Status::Clear);
    engine::RefPtr<GameRunLayer> layer = gameScene->createGameRunLayer();
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->getParent());  // not added: the caller does
    // The scene refers to the new layer as its run layer before it is a child, so getRunLayer and
    // a lookup by name can differ until the caller adds it.
    EXPECT_EQ(gameScene->getRunLayer(), layer.get());
    EXPECT_EQ(layer->getMapFileName(), "stage_2_3.tmx");
    EXPECT_EQ(GameManager::getInstance()->getSmallGirlCount(), 0.0);
    EXPECT_EQ(GameManager::getInstance()->getStatus(), GameManager::Status::Prepare);
    EXPECT_EQ(GameManager::getInstance()->getStageId(), 2);
}

}  // namespace
