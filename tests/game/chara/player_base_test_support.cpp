/*
 * Builds a small running game around each test and hands out runners that are ready to move. SetUp
 * replaces the services, stores a fixture animation set in the cache, starts a physics scene and
 * puts the run into its running state, in which dashes and jumps are allowed. addRunner then
 * creates a runner, and setUpRunner gives it a body and known rates and adds it to that scene, so
 * SetUp must come first. From there frames drives the director, and bodyOf and packOf read what
 * came of it.
 */
#include "tests/game/chara/player_base_test_support.hpp"

#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_parser.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"

namespace runner_test {

// The picture has the same size as the design resolution in SetUp, so one design unit is one
// pixel.
std::unique_ptr<engine::Renderer> makeScreenshotRenderer()
{
    engine::RendererOptions options;
    options.widthPixels = 1136;
    options.heightPixels = 640;
    return engine::Renderer::create(options);
}

namespace {

// One bone, and every animation the runners play; "damage" lasts 0.2 s, "landing" 0.1 s.
constexpr const char* kFixtureAnimations = R"({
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

// Called before and after each test, so no status, scale or cached data passes from one test to
// the next.
void resetServices()
{
    engine::ServiceRegistry::resetForTests<GameManager, AppInfo, engine::AnimationDataCache,
                                           engine::SpriteFrameCache, engine::TextureCache,
                                           engine::FileUtils, engine::Director>();
}

}  // namespace

void RunnerTest::SetUp()
{
    resetServices();
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640);
    director->setFrameSize(1136, 640);
    // The generated content as the game searches it: the gauge's sheet, the part textures.
    engine::FileUtils::getInstance()->setSearchPaths(
        {PLIMBO_CONTENT_DIR, std::string(PLIMBO_CONTENT_DIR) + "/characters"});
    std::string error;
    auto data = engine::AnimationParser::parse(kFixtureAnimations, &error, "fixture");
    ASSERT_TRUE(data) << error;
    // The key comes from PlayerBase itself, so the fixture is filed under the name the runner uses
    // for its animations.
    engine::AnimationDataCache::getInstance()->addData(PlayerBase::ssbpFileNameFor(1), data);

    m_scene = engine::PhysicsScene::create();
    ASSERT_TRUE(m_scene);
    m_scene->getPhysicsWorld()->setGravity({0, -100});
    m_scene->getPhysicsWorld()->setSpeed(4);
    director->runWithScene(m_scene);

    GameManager* run = GameManager::getInstance();
    run->init();
    run->changeScale(kRunScale);
    run->setStatus(GameManager::Status::Running);
}

void RunnerTest::TearDown()
{
    // The fixture's hold on the scene is given up before the director and the other services are
    // reset.
    m_scene = nullptr;
    resetServices();
}

void RunnerTest::frames(int count)
{
    for (int i = 0; i < count; ++i) {
        // A fixed step in place of real time makes the counts exact: 12 calls are 0.2 s on any
        // machine. No renderer is passed.
        engine::Director::getInstance()->drawScene(nullptr, kFrame);
    }
}

engine::RefPtr<PlayerBase> RunnerTest::addRunner(bool withBody)
{
    auto runner = PlayerBase::createPlayer(0, 1, true);
    // The ASSERT macros cannot be used in a function that returns a value, so a failed creation is
    // reported here and null goes back to the caller.
    EXPECT_TRUE(runner);
    if (runner) {
        setUpRunner(*runner, withBody);
    }
    return runner;
}

void RunnerTest::setUpRunner(PlayerBase& runner, bool withBody)
{
    engine::AnimationPlayer* sprite = runner.getPlayerSprite();
    sprite->setPosition(300, 400);
    if (withBody) {
        const engine::Size size = sprite->getContentSize();
        // The box is 0.6 of the width and 0.9 of the height, both times the sprite's scale of
        // 0.85. A sprite of 100 by 200 gets a box of 51 by 153, moved by -45 in x.
        auto body =
            engine::PhysicsBody::createBox({size.width * 0.6f * 0.85f, size.height * 0.9f * 0.85f},
                                           {1.0f, 0.0f, 0.0f}, {-0.45f * size.width, 0.0f});
        ASSERT_TRUE(body);
        body->setMass(1.0f);
        body->setCategoryBitmask(1);
        body->setContactTestBitmask(PlayerBase::kNormalContactTestMask);
        body->setCollisionBitmask(0x82);
        // Without gravity, a vertical speed set by a test changes only through the runner's own
        // code.
        body->setGravityEnable(false);
        body->setEnabled(false);
        engine::setPhysicsBody(*sprite, body);
    }
    runner.setMaxStamina(10.0f);
    runner.setStamina(4.0f);
    runner.setBaseSpeedRate(1.0f);
    runner.setMaxSpeedRate(2.0f);
    runner.setArrivalAccelSpeedRate(1.0f);
    runner.setCurrentAccelSpeedRate(1.0f);
    runner.setAcceleration(0.01f);
    runner.setDeceleration(0.03f);
    // The scene takes a share in the runner through its address, so the runner must already be
    // held by a RefPtr.
    m_scene->addChild(engine::RefPtr<engine::Node>(&runner));
}

// The body is not checked, so a runner added without one must not be passed here.
engine::PhysicsBody& RunnerTest::bodyOf(const PlayerBase& runner)
{
    return *engine::getPhysicsBody(*runner.getPlayerSprite());
}

// The pack is the part of the name before the slash, such as "run" in "run/anime_1".
std::string RunnerTest::packOf(const PlayerBase& runner)
{
    return runner.getPlayerSprite()->getPlayPackName();
}

}  // namespace runner_test
