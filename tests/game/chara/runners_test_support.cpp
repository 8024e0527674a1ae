/*
 * Runs the boy, the target girl and small girls in a real director, on top of the base fixture's
 * physics scene, with a settings store in a temporary directory and silent audio. SetUp() replaces
 * the services first and then fills in the game data, so the runners made afterwards by the
 * helpers read a known state. Listeners on the director's dispatcher gather the HUD events in
 * lists that the tests count and clear. TearDown() lets go in a fixed order, the scene and
 * director before the services, and the directory after the store that lives in it.
 */
#include "tests/game/chara/runners_test_support.hpp"

#include <algorithm>

#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/render/sprite.hpp"
#include "engine/tilemap/map_property.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"

namespace runners_test {

namespace {

// The girls table's heading and the target girl of 1-2: stamina level 3, speed level 2, base
// rate 0.9, the speed tables' acceleration and top rate replaced (0.02, 2.5), their
// deceleration kept (0 in the row).
constexpr const char* kGirlsTable =
    "stage_id,no,sub_id,chara_id,level,name,post,profile,stamina_level,stamina_recovery_level,"
    "speed_level,base_speed_rate,clear_money,acceleration,deceleration,max_speed_rate\n"
    "1,2,2,3001,3,名前,所属,紹介,3,1,2,0.9,100,0.02,0,2.5\n";

// The events the runners send to the HUD.
constexpr const char* kWatched[] = {Player::kSmallGirlGetEvent, Player::kCenterShowEvent,
                                    Player::kCenterHideEvent};

// Run at both ends of a test: before it, so no saved level or sound state leaks in, and after it,
// so the store is let go before its directory is removed.
void resetGameServices()
{
    engine::ServiceRegistry::resetForTests<SoundManager, UDManager, QuarnUserDefault,
                                           engine::SettingsStore>();
}

}  // namespace

void RunnersTest::SetUp()
{
    // The base fixture goes first: the director and the boys' animation data used further down
    // come from it.
    RunnerTest::SetUp();
    m_dir = std::make_unique<test_support::TempDir>("runners");
    resetGameServices();
    // Opened only after the reset, which would otherwise drop the new store again.
    ASSERT_TRUE(engine::SettingsStore::open(*m_dir / "settings.sqlite"));
    engine::AudioEngine::setDeviceEnabled(false);
    // No sound file is found: every effect is a silent, finished sound.
    engine::AudioEngine::setFileResolver([](const std::string&) { return std::string(); });

    AppInfo* info = AppInfo::getInstance();
    ASSERT_EQ(info->parseGirlsInfo(kGirlsTable), 1);
    engine::AnimationDataCache* cache = engine::AnimationDataCache::getInstance();
    // The base fixture registers data under the boys' name only, so the girl's name is given the
    // same data object; without it she would have no animations to load.
    cache->addData(PlayerBase::ssbpFileNameFor(kGirlCharaId),
                   engine::RefPtr<engine::AnimationData>(
                       cache->getData(PlayerBase::ssbpFileNameFor(kBoyCharaId))));

    GameManager* run = GameManager::getInstance();
    run->setStageId(kStageId);
    run->setStageSubId(kSubId);

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : kWatched) {
        // The callback captures this fixture, so the dispatcher must not outlive it; TearDown()
        // resets the director for that reason too.
        dispatcher->addCustomEventListener(name, [this](engine::EventCustom* event) {
            m_events.push_back(event->getEventName());
            // Only this event's object is kept, so the object list can be shorter than the list of
            // names, and their indexes do not match.
            if (event->getEventName() == Player::kSmallGirlGetEvent) {
                m_eventObjects.push_back(event->getObjectData());
            }
        });
    }
}

void RunnersTest::TearDown()
{
    // Dropped before the director is reset, or this reference would keep the scene and its runners
    // alive past the services they use.
    m_scene = nullptr;
    engine::ServiceRegistry::resetForTests<engine::Director>();
    resetGameServices();
    engine::AudioEngine::end();
    engine::AudioEngine::setFileResolver(nullptr);
    m_dir.reset();
    RunnerTest::TearDown();
}

// The boy is in no scene, so frames do not step him. A failed creation is recorded and null is
// returned, since EXPECT does not stop the helper; callers must check before using him.
engine::RefPtr<Player> RunnersTest::makeIdlePlayer()
{
    auto player = Player::createPlayer(0, kBoyCharaId);
    EXPECT_TRUE(player);
    if (player) {
        player->getPlayerSprite()->setPosition(300.0f, 400.0f);
        bodyOf(*player).setGravityEnable(false);
    }
    return player;
}

engine::RefPtr<Player> RunnersTest::addPlayer()
{
    auto player = makeIdlePlayer();
    if (player) {
        // The scene gets a reference of its own, so the boy stays in it after the caller's goes,
        // until removeFromParent() or the teardown.
        m_scene->addChild(engine::RefPtr<engine::Node>(player.get()));
    }
    return player;
}

engine::RefPtr<GirlPlayer> RunnersTest::addGirl(Player* player, engine::Vec2 at)
{
    auto girl = GirlPlayer::createGirlPlayer(0, player);
    EXPECT_TRUE(girl);
    if (girl) {
        girl->getPlayerSprite()->setPosition(at);
        bodyOf(*girl).setGravityEnable(false);
        m_scene->addChild(engine::RefPtr<engine::Node>(girl.get()));
    }
    return girl;
}

engine::RefPtr<CountingObject> RunnersTest::addSmallGirl(int girlId, int kind)
{
    // The object itself never joins the scene, only its sprite does, so the caller's reference is
    // what keeps it alive.
    auto object = engine::makeRef<CountingObject>([](CountingObject& o) { return o.init(); });
    auto sprite = engine::Sprite::create();
    sprite->setContentSize({40.0f, 60.0f});
    engine::MapProperties properties;
    properties.add(PhysicsObject::kPropertyCategory,
                   engine::MapProperty::makeInt(CategorySmallGirl));
    // Indexed by the Kind constants the tests pass, so the order must match theirs. The clamp
    // keeps a stray number inside the array: -1 gives the empty kind, 7 the last one.
    const char* kinds[] = {"", PhysicsObject::kKindScore, PhysicsObject::kKindDamege,
                           PhysicsObject::kKindDragSpeed};
    properties.add(PhysicsObject::kPropertyKind,
                   engine::MapProperty::makeString(kinds[std::clamp(kind, 0, 3)]));
    object->createWithTMXLayerObject(*sprite, &properties, {600.0f, 0.0f});
    object->setGirlId(girlId);
    object->setObjectSprite(sprite);
    m_scene->addChild(engine::RefPtr<engine::Node>(sprite.get()));
    // Comes last because the body is built for the sprite, which must already have its size and be
    // handed to the object.
    object->setPhysicsBodyForSprite();
    return object;
}

// Counts from the start of the test or the last time it cleared the list, not since the previous
// call.
int RunnersTest::countEvents(const std::string& name) const
{
    return static_cast<int>(std::count(m_events.begin(), m_events.end(), name));
}

}  // namespace runners_test
