#include "game/chara/player.hpp"

#include <cmath>
#include <cstdio>

#include "engine/action/animate.hpp"
#include "engine/action/animation.hpp"
#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/chara/game_girls_layer.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_category.hpp"
#include "game/run/physics_object.hpp"
#include "game/save/ud_manager.hpp"

namespace {

// The body's box, as shares of the sprite's content size (110 × 180): 0.6 × 0.9 of it at the
// figure's scale, moved left by 0.45 of the width (the figure stands in the left of its box).
constexpr float kBodyWidthShare = 0.6f * PlayerBase::kSpriteScale;
constexpr float kBodyHeightShare = 0.9f * PlayerBase::kSpriteScale;
constexpr float kBodyOffsetShare = -0.45f;

// A run starts with this share of the maximum stamina.
constexpr float kStartStaminaShare = 0.7f;
// The x speed bonus is truncate(girlsLevel × kGirlsSpeedFactor).
constexpr float kGirlsSpeedFactor = 1.07f;

// The aura's height below the sprite's corner, points.
constexpr float kAuraOffsetY = -20.0f;

// The clash text: drawn at 5 times its size, swelling to 5.3 and fading.
constexpr float kClashImageScale = 5.0f;
constexpr float kClashImageSwell = 5.3f;
constexpr int kStringImageZ = 10;

// The dash text pictures: one every kDashCharPeriod seconds while dashing, flying off to the
// left (node points) at twice its size and shrinking, kDashCharFlight seconds.
constexpr float kDashCharPeriod = 0.1f;
constexpr float kDashCharScale = 2.0f;
constexpr float kDashCharEndScale = 0.6f;
constexpr float kDashCharFlight = 0.8f;
constexpr engine::Vec2 kDashCharFlightEnd{-500.0f, 0.0f};
// Seconds the pictures fly on once dashing stops, before their holder goes.
constexpr float kDashCharStopDelay = 1.0f;
// The holder sits this far below gauge bar 1, points.
constexpr float kDashCharBelowGauge = 80.0f;

constexpr const char* kDamageSe = "se_damage.mp3";

GameManager& run()
{
    return *GameManager::getInstance();
}

void dispatch(const char* event, void* object = nullptr)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    if (object != nullptr) {
        events->dispatchCustomEvent(event, object);
    } else {
        events->dispatchCustomEvent(event);
    }
}

}  // namespace

engine::RefPtr<Player> Player::createPlayer(int mode, int charaId)
{
    return engine::makeRef<Player>(
        [&](Player& player) { return player.initWithMode(mode, charaId); });
}

Player::Player() = default;

Player::~Player() = default;

int Player::auraLevelFor(double smallGirls)
{
    if (smallGirls < 35) {
        return 0;
    }
    if (smallGirls <= 65) {
        return 1;
    }
    if (smallGirls <= 95) {
        return 2;
    }
    return smallGirls <= 120 ? 3 : 4;
}

float Player::auraOffsetFor(float speedX, bool dashingInRun)
{
    // Lower bounds of the speed bands (points per second) and the offsets in each.
    static constexpr struct {
        float from;
        float dashing;
        float running;
    } kBands[] = {
        {700.0f, 85.0f, 65.0f}, {600.0f, 75.0f, 55.0f}, {500.0f, 65.0f, 45.0f},
        {400.0f, 55.0f, 35.0f}, {300.0f, 45.0f, 25.0f},
    };
    for (const auto& band : kBands) {
        if (speedX >= band.from) {
            return dashingInRun ? band.dashing : band.running;
        }
    }
    return dashingInRun ? 30.0f : 15.0f;
}

std::string Player::auraFrameName(int level, int frame)
{
    char name[64];
    std::snprintf(name, sizeof name, kAuraFrame, level, frame);
    return name;
}

void Player::startAuraAnimation(int level)
{
    m_auraSprite->stopAllActions();
    std::vector<std::string> names;
    for (int frame = 1; frame <= kAuraFrameCount; ++frame) {
        names.push_back(auraFrameName(level, frame));
    }
    // Frames missing from the sheet leave the aura as it is.
    auto animation = engine::Animation::createWithSpriteFrameNames(names, kAuraFrameSeconds);
    if (!animation) {
        return;
    }
    animation->setRestoreOriginalFrame(true);
    m_auraSprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

// --- creation

bool Player::initWithMode(int mode, int charaId)
{
    if (!PlayerBase::initWithMode(mode, charaId, true)) {
        return false;
    }
    if (!createBody()) {
        return false;
    }
    m_girlsLayer = GameGirlsLayer::create();
    if (!m_girlsLayer) {
        return false;
    }
    m_girlsLayer->setAnchorPoint({0.0f, 0.0f});
    m_girlsLayer->setPosition(0.0f, 0.0f);
    addChild(m_girlsLayer, kGirlsLayerZOrder);

    parameterSet();

    m_auraSprite = engine::Sprite::createWithSpriteFrameName(auraFrameName(1, 1));
    // Without the run's sheet the aura is an empty sprite: nothing drawn, the rules unchanged.
    if (!m_auraSprite) {
        m_auraSprite = engine::Sprite::create();
    }
    m_auraSprite->setAnchorPoint({0.5f, 0.0f});
    m_auraSprite->setVisible(false);
    addChild(m_auraSprite, kAuraZOrder);
    // The per-frame step is scheduled by the base.
    return true;
}

bool Player::createBody()
{
    engine::AnimationPlayer* sprite = getPlayerSprite();
    const engine::Size size = sprite->getContentSize();
    auto body = engine::PhysicsBody::createBox(
        {size.width * kBodyWidthShare, size.height * kBodyHeightShare}, {1.0f, 0.0f, 0.0f},
        {kBodyOffsetShare * size.width, 0.0f});
    if (!body) {
        return false;
    }
    body->setMass(1.0f);
    body->setCategoryBitmask(CategoryPlayer);
    body->setContactTestBitmask(physics_mask::kPlayerContactTest);
    body->setCollisionBitmask(physics_mask::kRunnerCollision);
    // The run's first frame enables it.
    body->setEnabled(false);
    engine::setPhysicsBody(*sprite, body);
    return true;
}

void Player::parameterSet()
{
    UDManager* saved = UDManager::getInstance();
    calcStamina(saved->getStaminaLevel());
    setStamina(getMaxStamina() * kStartStaminaShare);
    setJumpMaxCount(saved->getJumpCount());
    calcStaminaRecovery(saved->getStaminaRecoveryLevel());
    calcDashSpeed(saved->getSpeedLevel());
    setBaseSpeedRate(1.0f);
    setArrivalAccelSpeedRate(1.0f);
    setCurrentAccelSpeedRate(1.0f);
}

// --- the per-frame step

void Player::update(float dt)
{
    PlayerBase::update(dt);
    engine::AnimationPlayer* sprite = getPlayerSprite();
    m_trail.push_back(sprite->getBoundingBox());
    if (engine::PhysicsBody* body = getBody()) {
        run().setSpeedMater(body->getVelocity().x);
    }
    run().setPlayerPosition(sprite->getPosition());
    m_girlsLayer->setGirlsPosition(m_trail);
    updateAura();
    if (engine::Node* holder = getDashCharNode()) {
        const engine::LoadingBar* bar = getStaminaBar(1);
        holder->setPosition(bar->getPositionX(), bar->getPositionY() - kDashCharBelowGauge);
    }
    if (run().isGameStart()) {
        dispatch(getTired() ? kCenterShowEvent : kCenterHideEvent);
    }
}

void Player::updateAura()
{
    const int level = auraLevelFor(run().getSmallGirlCount());
    if (level == 0) {
        m_auraSprite->setVisible(false);
    } else {
        m_auraSprite->setVisible(true);
        if (level != m_auraLevel) {
            m_auraLevel = level;
            startAuraAnimation(level);
        }
    }
    const engine::PhysicsBody* body = getBody();
    const float vx = body != nullptr ? body->getVelocity().x : 0.0f;
    const engine::AnimationPlayer* sprite = getPlayerSprite();
    const float k = auraOffsetFor(vx, getDash() && run().isGameStart());
    m_auraSprite->setPosition(sprite->getPositionX() + k, sprite->getPositionY() + kAuraOffsetY);
}

// --- levels

int Player::getSpeedLevel()
{
    return static_cast<int>(m_girlsLevel * kGirlsSpeedFactor);
}

int Player::getCoinLevel()
{
    return UDManager::getInstance()->getCoinLevel();
}

float Player::getStaminaLevel()
{
    return static_cast<float>(UDManager::getInstance()->getStaminaLevel());
}

// --- jumps, contacts, turning

void Player::jumpStart()
{
    if (!isJumpEnable()) {
        return;
    }
    PlayerBase::jumpStart();
    run().incrementJumpTotalCount();
    jump(getBaseJumpPower());
}

void Player::getItem(engine::Node* layer, PhysicsObject* object)
{
    if (object == nullptr) {
        return;
    }
    if (object->getKind() == PhysicsObject::KindScore) {
        collectSmallGirl(object);
    }
    if (engine::Sprite* sprite = object->getObjectSprite()) {
        sprite->setVisible(false);
        object->removePhysicsBodyForSprite();
        sprite->removeFromParent();
    }
    SoundManager::getInstance()->playItemSE();
    object->playAnimation(layer);
}

void Player::collectSmallGirl(PhysicsObject* object)
{
    const int girlId = object->getGirlId();
    m_girlsLayer->addGirl(girlId);
    // Every id the stage weights give has a score; one that has none (a content fault) counts
    // as a girl worth nothing rather than stopping the run.
    const auto& scores = AppInfo::getInstance()->getSmallGirlScores();
    const auto it = scores.find(girlId);
    const double score = it != scores.end() ? it->second : 0.0;
    run().addSmallGirlCount(1);
    const float rate = AppInfo::getInstance()->getStageInfo(run().getStageId()).scoreRate;
    run().addSmallGirlScore(score * rate);
    m_girlsLevel += 1.0f;
    dispatch(kSmallGirlGetEvent, object);
}

void Player::clash(PhysicsObject* object)
{
    playSE(kDamageSe);
    m_girlsLevel /= kClashGirlsDivisor;
    const float stamina = getStamina() - getMaxStamina() * kClashStaminaShare;
    setStamina(stamina > 0.0f ? stamina : 0.0f);
    showClashImage();
    PlayerBase::clash(object);
}

void Player::showClashImage()
{
    removeChildByName(kEnemyAnimTag);
    const engine::AnimationPlayer* sprite = getPlayerSprite();
    auto picture = createStringImage(StringImageClash,
                                     {sprite->getPositionX(), sprite->getBoundingBox().getMaxY()});
    picture->setScale(kClashImageScale);
    picture->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, kClashImageSwell),
                                                engine::FadeOut::create(0.4f),
                                                engine::RemoveSelf::create()));
    addChild(picture, kStringImageZ, kEnemyAnimTag);
}

void Player::changeRunningX(Direction direction)
{
    PlayerBase::changeRunningX(direction);
    // His facing after the base's rules, so a refused turn (in a clash) turns no girl.
    m_girlsLayer->setGirlsDirection(getDirection());
}

// --- text pictures

std::string Player::getStringImageFileName(StringImage image)
{
    switch (image) {
        case StringImageJump:
            return "run_layer/string_image/se_image_1a.png";
        case StringImageDash:
            return "run_layer/string_image/se_image_6.png";
        case StringImageJumpItem:
            return "run_layer/string_image/se_image_4.png";
        case StringImageTired:
            return "run_layer/string_image/se_image_2a.png";
        case StringImageClash:
            return "run_layer/string_image/se_image_3a.png";
        case StringImageDashItem:
            return "run_layer/string_image/se_image_5.png";
    }
    return {};
}

engine::RefPtr<engine::Action> Player::getDashCharAnimation(engine::Node* node)
{
    // The holder is the runner's child and its actions stop when it goes, so both pointers
    // outlive every call.
    auto emit = [this, node] {
        if (!getDash() || getStop() || getTired()) {
            return;
        }
        auto picture = createStringImage(StringImageDash, {0.0f, 0.0f});
        picture->setScale(kDashCharScale);
        picture->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::ScaleTo::create(kDashCharFlight, kDashCharEndScale),
                                  engine::FadeOut::create(kDashCharFlight),
                                  engine::MoveTo::create(kDashCharFlight, kDashCharFlightEnd)),
            engine::RemoveSelf::create()));
        node->addChild(picture);
    };
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kDashCharPeriod), engine::CallFunc::create(emit)));
}

engine::RefPtr<engine::Action> Player::getDashStopCharAnimation(engine::Node* /*node*/)
{
    return engine::Sequence::create(engine::DelayTime::create(kDashCharStopDelay),
                                    engine::CallFunc::create([this] {
                                        if (engine::Node* holder = getDashCharNode()) {
                                            removeChild(holder);
                                        }
                                        setDashCharNode(nullptr);
                                    }));
}
