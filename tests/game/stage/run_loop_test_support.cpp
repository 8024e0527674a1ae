/*
 * Sets up a run that tests can play frame by frame. SetUp fills the shared services with fixture
 * maps, a girls table and one rig, starts a physics scene and begins recording HUD events; a test
 * then calls makeRun, startRunning to skip ahead, and frames to let time pass. The data, the stage
 * and the scene have to be in place before makeRun, which builds its layer on them. TearDown
 * resets the shared services for the next test.
 */
#include "tests/game/stage/run_loop_test_support.hpp"

#include <algorithm>

#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_parser.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"

namespace run_loop_test {

namespace {

// The girls table's heading and the target girls of 1-1 and 1-3: stamina level 3, speed level
// 2, base rate 0.9, acceleration 0.02 and top rate 2.5 of their own.
constexpr const char* kGirlsTable =
    "stage_id,no,sub_id,chara_id,level,name,post,profile,stamina_level,stamina_recovery_level,"
    "speed_level,base_speed_rate,clear_money,acceleration,deceleration,max_speed_rate\n"
    "1,1,1,3001,1,名前,所属,紹介,3,1,2,0.9,100,0.02,0,2.5\n"
    "1,3,3,3001,3,名前,所属,紹介,3,1,2,0.9,100,0.02,0,2.5\n";
// Matches the chara_id of both rows in kGirlsTable, so that the rig is cached under the file name
// of the stage's target girl.
constexpr int kGirlCharaId = 3001;

// One bone, and every animation the runners play.
constexpr const char* kRig = R"({
  "fps": 30,
  "textures": {},
  "parts": [{"name": "root", "position": [55, 0]}],
  "animations": {
    "stand/anime_1": {"frames": 1}, "run/anime_1": {"frames": 8},
    "tired/anime_1": {"frames": 8}, "dash/anime_1": {"frames": 8},
    "jump/anime_1": {"frames": 4}, "jump_2/anime_1": {"frames": 4},
    "damage/anime_1": {"frames": 6}, "fall/anime_1": {"frames": 4},
    "landing/anime_1": {"frames": 3}
  }
})";

// What the run layer tells the HUD.
constexpr const char* kHudEvents[] = {
    GameRunLayer::kTargetShowEvent,   GameRunLayer::kStartGameAnimationEvent,
    GameRunLayer::kWarningShowEvent,  GameRunLayer::kWarningHideEvent,
    GameRunLayer::kTutorialShowEvent, GameRunLayer::kShowTimeupEvent,
    GameRunLayer::kShowRunAwayEvent,  GameRunLayer::kStageClearEvent,
    GameRunLayer::kCurtainHideEvent,  Player::kCenterHideEvent,
};

}  // namespace

// Returns copies in the order the events arrived; a kind that never came gives an empty list.
std::vector<RunEvent> RecordingObserver::of(const std::string& kind) const
{
    std::vector<RunEvent> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                 [&](const RunEvent& event) { return event.kind == kind; });
    return found;
}

void RunLoopTest::SetUp()
{
    RunLayerTest::SetUp();
    engine::ServiceRegistry::resetForTests<engine::AnimationDataCache>();
    const std::string fixtures = run_layer_test::fixtureDirectory();
    engine::FileUtils::getInstance()->setSearchPaths({fixtures + "/run", fixtures});
    ASSERT_EQ(AppInfo::getInstance()->parseGirlsInfo(kGirlsTable), 2);

    std::string error;
    auto rig = engine::AnimationParser::parse(kRig, &error, "rig");
    ASSERT_TRUE(rig) << error;
    engine::AnimationDataCache* cache = engine::AnimationDataCache::getInstance();
    // This id comes from the stage's own info, the girl's from the constant above. Both file names
    // lead to the same rig.
    const int boy = AppInfo::getInstance()->getStageInfo(1).charaId;
    cache->addData(PlayerBase::ssbpFileNameFor(boy), rig);
    cache->addData(PlayerBase::ssbpFileNameFor(kGirlCharaId), rig);

    m_scene = engine::PhysicsScene::create();
    ASSERT_TRUE(m_scene);
    m_scene->getPhysicsWorld()->setGravity({0, -100});
    m_scene->getPhysicsWorld()->setSpeed(4);
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(m_scene);
    setStage(1, 3);

    for (const char* name : kHudEvents) {
        // The listeners hold this fixture's address, so they must not outlive it; TearDown resets
        // the director they were registered through.
        director->getEventDispatcher()->addCustomEventListener(
            name, [this](engine::EventCustom* event) {
                const std::string eventName = event->getEventName();
                // The tutorial event is the one whose integer is read; the others are recorded
                // with 0.
                const bool counted = eventName == GameRunLayer::kTutorialShowEvent;
                m_hudEvents.emplace_back(eventName, counted ? event->getIntData() : 0);
            });
    }
}

void RunLoopTest::TearDown()
{
    // Let go before the director is reset, so that the fixture does not keep the scene alive past
    // it.
    m_scene = nullptr;
    engine::ServiceRegistry::resetForTests<engine::Director, engine::AnimationDataCache>();
    RunLayerTest::TearDown();
}

// Uses EXPECT because ASSERT needs a function returning void. On failure the result may be null,
// so a caller should assert it before use.
engine::RefPtr<GameRunLayer> RunLoopTest::makeRun()
{
    engine::RefPtr<GameRunLayer> layer = GameRunLayer::create();
    EXPECT_TRUE(layer);
    if (layer) {
        EXPECT_TRUE(layer->getPlayer());
        EXPECT_TRUE(layer->getGirlPlayer());
        m_scene->addChild(layer);
    }
    return layer;
}

void RunLoopTest::startRunning(GameRunLayer& layer)
{
    // The manager and the layer each take the scale, so both are set before the status turns to
    // Running.
    GameManager::getInstance()->changeScale(GameRunLayer::kRunScale);
    layer.setScale(GameRunLayer::kRunScale);
    GameManager::getInstance()->setStatus(GameManager::Status::Running);
}

void RunLoopTest::frames(int count)
{
    for (int i = 0; i < count; ++i) {
        engine::Director::getInstance()->drawScene(nullptr, kFrame);
    }
}

// The pointer is borrowed from the layer's object list and is good only while the object lives.
PhysicsObject* RunLoopTest::objectOf(const GameRunLayer& layer, int category)
{
    for (const auto& object : layer.getObjects()) {
        if (object->getCategory() == category) {
            return object.get();
        }
    }
    return nullptr;
}

void RunLoopTest::placeOn(PlayerBase& runner, PhysicsObject& object)
{
    const engine::PhysicsBody* target = object.getPhysicsBody();
    // A failed ASSERT leaves only this helper: the runner stays put and the test goes on.
    ASSERT_TRUE(target) << "the object is not shown";
    engine::Node* sprite = runner.getPlayerSprite();
    const engine::Node* parent = sprite->getParent();
    // Body centres in the world, moved back into the runner's space.
    const engine::Vec2 from = parent->convertToNodeSpace(bodyOf(runner).getPosition());
    const engine::Vec2 to = parent->convertToNodeSpace(target->getPosition());
    // Moving by the difference keeps the distance between the sprite's position and its body's
    // centre. Both points are taken in the parent's space because the layer is scaled: at a scale
    // of 0.5, 100 points in the world are 200 there.
    sprite->setPosition(sprite->getPosition() + (to - from));
}

// Needs a runner whose sprite already has a body, since the pointer is dereferenced at once.
engine::PhysicsBody& RunLoopTest::bodyOf(const PlayerBase& runner)
{
    return *engine::getPhysicsBody(*runner.getPlayerSprite());
}

int RunLoopTest::countHudEvents(const std::string& name) const
{
    return static_cast<int>(
        std::count_if(m_hudEvents.begin(), m_hudEvents.end(),
                      [&](const std::pair<std::string, int>& e) { return e.first == name; }));
}

}  // namespace run_loop_test
