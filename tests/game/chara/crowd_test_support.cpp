/*
 * Gives each crowd test its own world and steps it by hand. Setup clears the shared services, then
 * fills them in order: window size and content path, sprite frames, scene, run state. Tests then
 * advance time through the director in fixed steps, and teardown clears the services again so no
 * state reaches the next test.
 */
#include "tests/game/chara/crowd_test_support.hpp"

#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/chara/game_girls_layer.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"

namespace crowd_test {

namespace {

constexpr const char* kGirlsSheet = "girls/small_girls.plist";

void resetServices()
{
    engine::ServiceRegistry::resetForTests<GameManager, AppInfo, engine::SpriteFrameCache,
                                           engine::TextureCache, engine::FileUtils,
                                           engine::Director>();
}

}  // namespace

void CrowdTest::SetUp()
{
    resetServices();
    // The generator is not among the reset services, so this seed makes the draws repeat; a test
    // can replay them with its own generator.
    engine::Random::getInstance().seed(kSeed);
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640);
    director->setFrameSize(1136, 640);
    engine::FileUtils::getInstance()->setSearchPaths({PLIMBO_CONTENT_DIR});
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(kGirlsSheet)) << "build the content target";
    // Only the texture is taken from this frame, so the sheet must already be loaded.
    engine::Texture* texture = frameNamed(AppInfo::getRunGirlFileName(1, 1))->getTexture();
    cache->addSpriteFrame(engine::SpriteFrame::create(texture, {0, 0, 40, 36}),
                          GameGirlsLayer::kHeartFrame);
    cache->addSpriteFrame(engine::SpriteFrame::create(texture, {0, 0, 48, 20}),
                          GameGirlsLayer::kDashCharFrame);

    m_scene = engine::PhysicsScene::create();
    ASSERT_TRUE(m_scene);
    m_scene->getPhysicsWorld()->setGravity({0, 0});
    // At four times the frame's time, 30 points per second moves a body 2 points a frame.
    m_scene->getPhysicsWorld()->setSpeed(4);
    director->runWithScene(m_scene);
    GameManager::getInstance()->init();
    frames(1);
}

void CrowdTest::TearDown()
{
    // Released first, so the fixture does not hold the scene past the director's reset.
    m_scene = nullptr;
    resetServices();
}

void CrowdTest::frames(int count)
{
    for (int i = 0; i < count; ++i) {
        // The fixed step ignores the real clock: 12 frames are 0.2 s.
        engine::Director::getInstance()->drawScene(nullptr, kFrame);
    }
}

engine::SpriteFrame* CrowdTest::frameNamed(const std::string& name)
{
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // Does not end the test: a missing name still returns null to the caller.
    EXPECT_NE(frame, nullptr) << name;
    return frame;
}

}  // namespace crowd_test
