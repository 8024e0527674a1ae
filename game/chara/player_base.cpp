/*
 * Moves a runner figure through a run and draws its stamina gauge. While the run is started,
 * update() has stepRun() set the x speed and drain or refill stamina, then lays the gauge out from
 * the result, so the picture matches the same frame. Dash, jump, item and clash calls change the
 * shared status, rates, vertical velocity and animation, and the next step works from those.
 * Delayed effects are action sequences on the runner or on its sprite; which of the two holds them
 * decides whether pausePlayer() cancels them.
 */
#include "game/chara/player_base.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"

namespace {

// Text pictures are drawn over the runner and its gauge.
constexpr int kStringImageZ = 10;
constexpr int kDashCharZ = 5;
// The seven bars take the z values 1 to 7 between the back and the frame.
constexpr int kStaminaBackZ = 0;
constexpr int kStaminaFrameZ = 8;

// Where the gauge sits from the sprite's corner, points.
constexpr float kGaugeOffsetX = 20.0f;
// Where text pictures start, right of the sprite's corner, points.
constexpr float kStringImageOffsetX = 80.0f;

// Falling faster than this (points per second, downwards) while running counts as a jump.
constexpr float kFallSpeed = -50.0f;
// A sprite at or below this height has fallen out of the stage; it is put back at kFloorResetY.
constexpr float kFloorY = 140.0f;
// Above kFloorY, so one reset is enough: at 200 the test against 140 fails on the next frame.
constexpr float kFloorResetY = 200.0f;

// The x speed base, points per second at rate 1 and zoom 1, running and in the air.
constexpr float kRunSpeedBase = 150.0f;
constexpr float kJumpSpeedBase = 145.0f;

// Arrival rate once stamina has run out.
constexpr float kTiredRate = 0.75f;
// Below this share of max stamina the gauge's frame blinks, changing colour every
// kBlinkSeconds of run time.
constexpr double kLowStaminaShare = 0.15;
constexpr float kBlinkSeconds = 0.15f;
constexpr engine::Color3B kYellow{255, 255, 0};
constexpr engine::Color3B kRed{255, 0, 0};

// Vertical speed caps of a jump, points per second: normally, and while a jump pad's lift lasts.
constexpr float kJumpCap = 255.0f;
constexpr float kJumpBoundCap = 300.0f;
// A jump pad's throw (impulse, mass 1) and how long its lift raises the cap, seconds.
constexpr float kJumpPadImpulse = 300.0f;
constexpr float kJumpBoundSeconds = 0.25f;

// A dash item: the deceleration grows by this factor while it pushes, for kFlyingSeconds, and
// the rate jumps to at least kFlyingRate (or the top rate + kFlyingRateBonus).
constexpr float kFlyingDecelerationFactor = 1.5f;
constexpr float kFlyingSeconds = 0.4f;
constexpr float kFlyingRate = 3.0f;
constexpr float kFlyingRateBonus = 0.25f;

// Clash recovery: status 5 after kClashStunSeconds at rate 1, then kBlinkCount blinks of two
// kClashBlinkSeconds halves at opacity kClashBlinkOpacity.
constexpr float kClashStunSeconds = 0.1f;
constexpr float kRecoveryRate = 1.0f;
constexpr int kBlinkCount = 4;
constexpr float kClashBlinkSeconds = 0.1f;
constexpr uint8_t kClashBlinkOpacity = 120;

constexpr float kSeVolume = 0.5f;

// The animations, "pack/anime".
constexpr const char* kAnimStand = "stand/anime_1";
constexpr const char* kAnimRun = "run/anime_1";
constexpr const char* kAnimTired = "tired/anime_1";
constexpr const char* kAnimDash = "dash/anime_1";
constexpr const char* kAnimJump = "jump/anime_1";
constexpr const char* kAnimJump2 = "jump_2/anime_1";
constexpr const char* kAnimDamage = "damage/anime_1";
constexpr const char* kAnimFall = "fall/anime_1";
constexpr const char* kAnimLanding = "landing/anime_1";
constexpr int kForever = 0;
constexpr int kOnce = 1;

// The part of an animation name before the slash: "jump_2/anime_1" gives "jump_2". A name without
// a slash comes back whole, since substr() accepts npos as a length.
std::string packOf(const char* name)
{
    const std::string full(name);
    return full.substr(0, full.find('/'));
}

// Index 0 is the picture behind the gauge, 1 to 7 are the bars: 3 gives
// "frame_stamina_back_3.png".
std::string staminaBackFrame(int index)
{
    char name[40];
    std::snprintf(name, sizeof name, PlayerBase::kStaminaBackFrame, index);
    return name;
}

GameManager& run()
{
    return *GameManager::getInstance();
}

}  // namespace

engine::RefPtr<PlayerBase> PlayerBase::createPlayer(int mode, int charaId, bool showStamina)
{
    return engine::makeRef<PlayerBase>(
        [&](PlayerBase& player) { return player.initWithMode(mode, charaId, showStamina); });
}

PlayerBase::PlayerBase() = default;

// The sprite's actions and end callback call back into the runner: they stop with it, as the
// runner's removal (with clean-up) stops the actions of its whole subtree.
PlayerBase::~PlayerBase() = default;

// --- creation

bool PlayerBase::initWithMode(int mode, int charaId, bool showStamina)
{
    if (!Node::init()) {
        return false;
    }
    // Set before anything is loaded, because the data and texture names below are derived from
    // m_charaId.
    m_charaId = charaId;
    setMode(mode);

    const std::string dataName = getCharaSsbpFileName();
    // A data set that is missing or refused is logged by the cache; the figure then draws
    // nothing, and the runner still moves.
    static_cast<void>(engine::AnimationDataCache::getInstance()->registerData(dataName + ".ssbp"));
    m_playerSprite = engine::AnimationPlayer::create();
    if (!m_playerSprite) {
        return false;
    }
    static_cast<void>(m_playerSprite->setData(dataName));
    m_playerSprite->setScale(kSpriteScale);
    m_playerSprite->setContentSize({kSpriteWidth, kSpriteHeight});
    m_playerSprite->setAnchorPoint({0.0f, 0.0f});
    addChild(m_playerSprite);

    // A texture that fails to load leaves the part as the animation data has it; creation goes on.
    if (engine::Texture* part =
            engine::TextureCache::getInstance()->addImage(getCharaPngFileName())) {
        m_playerSprite->setPartTexture(creationPartNameFor(charaId),
                                       engine::RefPtr<engine::Texture>(part));
    }
    startAnimationStand();

    loadGaugeFrames();
    // The bar number doubles as the child's z, while the array index is one lower: bar 1 sits at
    // index 0, bar 7 at index 6.
    for (int k = 1; k <= kStaminaBarCount; ++k) {
        auto bar =
            engine::LoadingBar::create(staminaBackFrame(k), engine::PictureKind::SpriteFrame, 0.0f);
        if (!bar) {
            return false;
        }
        m_staminaBars[static_cast<size_t>(k - 1)] = bar;
        addChild(bar, k);
    }
    m_staminaBack = engine::Sprite::createWithSpriteFrameName(staminaBackFrame(0));
    m_staminaFrame = engine::Sprite::createWithSpriteFrameName(kStaminaFrameFrame);
    // Without the sheet the gauge is empty sprites: nothing drawn, the rules unchanged.
    if (!m_staminaBack) {
        m_staminaBack = engine::Sprite::create();
    }
    if (!m_staminaFrame) {
        m_staminaFrame = engine::Sprite::create();
    }
    addChild(m_staminaBack, kStaminaBackZ);
    addChild(m_staminaFrame, kStaminaFrameZ);
    if (!showStamina) {
        m_staminaBars[0]->setVisible(false);
        m_staminaBack->setVisible(false);
        m_staminaFrame->setVisible(false);
    }
    scheduleUpdate();
    return true;
}

void PlayerBase::loadGaugeFrames()
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isLoaded(kStaminaSheet)) {
        // A missing sheet is logged by the cache; the bars then draw nothing.
        static_cast<void>(frames->addSpriteFramesWithFile(kStaminaSheet));
    }
}

// Swaps the texture of one part only; the animation data stays that of the character the runner
// was created with. The part is looked up with changedPartNameFor(), not with the name used at
// creation.
void PlayerBase::changeTexture(int charaId)
{
    m_charaId = charaId;
    if (!m_playerSprite) {
        return;
    }
    if (engine::Texture* part =
            engine::TextureCache::getInstance()->addImage(pngFileNameFor(charaId))) {
        m_playerSprite->setPartTexture(changedPartNameFor(charaId),
                                       engine::RefPtr<engine::Texture>(part));
    }
}

engine::PhysicsBody* PlayerBase::getBody() const
{
    return m_playerSprite ? engine::getPhysicsBody(*m_playerSprite) : nullptr;
}

engine::LoadingBar* PlayerBase::getStaminaBar(ProgressType segment) const
{
    // Segments count from 1, so the check comes before the shift to the array index; 0 would
    // otherwise become a huge size_t.
    if (segment < 1 || segment > kStaminaBarCount) {
        return nullptr;
    }
    return m_staminaBars[static_cast<size_t>(segment - 1)].get();
}

// --- the per-frame step

void PlayerBase::update(float dt)
{
    // Without a body even the gauge is not laid out. The check also lets stepRun() use the body
    // without testing it again.
    if (getBody() == nullptr) {
        return;
    }
    if (run().isGameStart()) {
        stepRun(dt);
    }
    // After stepRun(), so that the bars and the blink use this frame's stamina.
    updateGauge();
    updateLowStaminaBlink();
    updateDashCharNode();
}

void PlayerBase::stepRun(float dt)
{
    engine::PhysicsBody* body = getBody();
    // pausePlayer() switches the body off; resumePlayer() leaves it to this step to switch it on
    // again.
    if (!body->isEnabled()) {
        body->setEnabled(true);
    }
    engine::Vec2 v = body->getVelocity();
    // Only x is replaced; y stays with the physics. While the runner is hit, getSpeedPower() is
    // not called either, so the rate stays at the 0 that clash() set instead of climbing during
    // the stun.
    if (m_status != StatusFall && m_status != StatusClash) {
        v.x = getSpeedPower();
        body->setVelocity(v);
    }
    // Running off an edge counts as a jump, so that landing applies.
    if (m_status == StatusRun && v.y < kFallSpeed) {
        // The jump count is left alone, so stepping off an edge does not use up a jump. The status
        // also moves getSpeedPower() to the air base of 145 from the next frame on.
        m_status = StatusJump;
        startAnimationJump();
    }
    if (m_dash && m_status != StatusFlying) {
        // Drain is scaled by dt: at rate 2.0 it is 1.0 a second, so a frame of 0.02 s takes 0.02.
        // The clamp at 0 makes the empty test below hold exactly.
        m_stamina = std::max(0.0f, m_stamina - dt * staminaDecelation());
        if (m_stamina <= 0.0f) {
            // Set before startAnimationRun(), which picks the tired animation by this flag. m_dash
            // stays set, so this branch repeats each frame until the dash ends; the pack check and
            // the child lookup keep the animation and the text from starting over.
            m_tired = true;
            m_arrivalAccelSpeedRate = kTiredRate;
            startAnimationRun();
            if (getChildByName(kTiredAnimTag) == nullptr) {
                showTiredImage();
            }
        }
    } else {
        // The tired text doubles as the marker that exhaustion has to be undone. The first frame
        // after an empty dash still sees stamina 0 and only refills; the next one finds it above 0
        // and restores rate and animation.
        if (getChildByName(kTiredAnimTag) != nullptr && m_stamina > 0.0f) {
            removeChildByName(kTiredAnimTag);
            m_tired = false;
            // m_dash can be set here only while a dash item pushes the runner, since a plain dash
            // takes the branch above.
            m_arrivalAccelSpeedRate = m_dash ? m_maxSpeedRate : m_baseSpeedRate;
            if (m_status == StatusRun) {
                startAnimationRun();
            }
        }
        // Before the refill, so the multiplier follows the stamina left now. It overwrites
        // whatever setStaminaRecoveryRate() stored.
        calcStaminaRate();
        // Per frame, not scaled by dt.
        m_stamina = std::min(m_maxStamina, m_stamina + m_increaseStamina * m_staminaRecoveryRate);
    }
    if (m_playerSprite->getPositionY() <= kFloorY) {
        m_playerSprite->setPosition(m_playerSprite->getPositionX(), kFloorResetY);
    }
}

void PlayerBase::updateGauge()
{
    // The gauge and the sprite are siblings under the runner, so the gauge has to copy the
    // sprite's position every frame. The height is the unscaled 180; at scale 0.85 the figure's
    // box is 153 high, which leaves the gauge 27 points above it.
    const engine::Vec2 at(m_playerSprite->getPositionX() + kGaugeOffsetX,
                          m_playerSprite->getPositionY() + kSpriteHeight);
    for (int k = 1; k <= kStaminaBarCount; ++k) {
        engine::LoadingBar* bar = m_staminaBars[static_cast<size_t>(k - 1)].get();
        bar->setPercent(static_cast<float>(getProgressPercent(k)));
        bar->setPosition(at);
    }
    m_staminaBack->setPosition(at);
    m_staminaFrame->setPosition(at);
}

void PlayerBase::updateLowStaminaBlink()
{
    // With a max stamina of 10 the blink starts at 1.5. Above that the timer goes back to -1 and
    // the frame to white, so a blink cut short leaves no colour behind.
    if (static_cast<double>(m_stamina) > static_cast<double>(m_maxStamina) * kLowStaminaShare) {
        m_lowStaminaBlinkTime = -1.0f;
        m_staminaFrame->setColor(engine::Color3B::white());
        return;
    }
    const float now = run().getTime();
    // The first low frame only starts the clock; the colour first changes more than 0.15 s later.
    // With 30.0 stored, that is once the run time drops below 29.85.
    if (m_lowStaminaBlinkTime == -1.0f) {
        m_lowStaminaBlinkTime = now;
    }
    // The run time counts down.
    if (m_lowStaminaBlinkTime - now > kBlinkSeconds) {
        m_lowStaminaBlinkTime = now;
        // Alternates white with a warning colour, which is chosen anew at each change: yellow
        // while some stamina is left, red at zero.
        if (m_staminaFrame->getColor() == engine::Color3B::white()) {
            m_staminaFrame->setColor(m_stamina > 0.0f ? kYellow : kRed);
        } else {
            m_staminaFrame->setColor(engine::Color3B::white());
        }
    }
}

void PlayerBase::updateDashCharNode()
{
    if (m_dash && !m_stop && run().isGameStart() && !m_tired) {
        // Dashing again cancels a stop still under way, so it cannot end the pictures of the new
        // dash.
        stopAllActionsByTag(kDashStopActionTag);
        // The holder is built once and kept until setDashCharNode() replaces or clears it, so a
        // dash that lasts many frames starts its action once.
        if (!m_dashCharNode) {
            m_dashCharNode = engine::Sprite::create();
            if (auto action = getDashCharAnimation(m_dashCharNode.get())) {
                m_dashCharNode->runAction(action);
            }
            m_dashCharNode->setPosition(m_playerSprite->getPositionX(),
                                        m_playerSprite->getBoundingBox().getMidY());
            addChild(m_dashCharNode, kDashCharZ, kCharAnimTag);
        }
        return;
    }
    // One stop at a time: a stop already under way keeps its timing.
    if (m_dashCharNode && getActionByTag(kDashStopActionTag) == nullptr) {
        // With a null action nothing gets the tag, so the hook is asked again on each following
        // frame for as long as the holder exists.
        if (auto action = getDashStopCharAnimation(m_dashCharNode.get())) {
            action->setTag(kDashStopActionTag);
            runAction(action);
        }
    }
}

engine::RefPtr<engine::Sprite> PlayerBase::createStringImage(StringImage image,
                                                             engine::Vec2 position)
{
    const std::string frame = getStringImageFileName(image);
    engine::RefPtr<engine::Sprite> sprite;
    if (!frame.empty() &&
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) != nullptr) {
        sprite = engine::Sprite::createWithSpriteFrameName(frame);
    }
    // Reached for an empty name, an unknown frame or a failed creation. stepRun() ends the tired
    // state only if the tired child exists, so returning null here would leave a runner without
    // that picture tired for good.
    if (!sprite) {
        sprite = engine::Sprite::create();
    }
    sprite->setPosition(position);
    return sprite;
}

void PlayerBase::showTiredImage()
{
    // Worked out once, in the runner's coordinates: the text stays where the runner tired and does
    // not follow the sprite.
    const engine::Vec2 at(m_playerSprite->getPositionX() + kStringImageOffsetX,
                          m_playerSprite->getBoundingBox().getMinY() / m_playerSprite->getScaleY());
    auto picture = createStringImage(StringImageTired, at);
    // A plain pointer, because the picture owns the action that holds the lambda; a counted one
    // would make the picture keep itself alive.
    engine::Sprite* target = picture.get();
    // One round lasts 0.9 s: 0.8 s of growing to 1.3 while fading out, 0.1 s hidden, then a reset
    // to full size and opacity for the next round.
    picture->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.8f, 1.3f), engine::FadeOut::create(0.8f)),
        engine::DelayTime::create(0.1f), engine::CallFunc::create([target, at] {
            target->setScale(1.0f);
            target->setOpacity(255);
            target->setPosition(at);
        }))));
    addChild(picture, kStringImageZ, kTiredAnimTag);
}

// --- speed

float PlayerBase::getSpeedPower()
{
    // The speed level is added to the base before the rate multiplies it: running with level 10 at
    // rate 1.5 and zoom 1 gives (150 + 10) * 1.5 = 240, or -240 facing left.
    float base = m_status == StatusJump ? kJumpSpeedBase : kRunSpeedBase;
    base += static_cast<float>(getSpeedLevel());
    // The rate moves by a fixed step per call, not by dt. With an acceleration of 0.01 a dash
    // gains 0.03 a call: from 1.0 toward 1.05 it goes 1.03, then 1.05. The clamps stop it at the
    // target, as overshooting would make it swing around it.
    if (m_currentAccelSpeedRate < m_arrivalAccelSpeedRate) {
        m_currentAccelSpeedRate += m_acceleration;
        if (m_dash) {
            m_currentAccelSpeedRate += 2.0f * m_acceleration;  // three steps a frame
        }
        m_currentAccelSpeedRate = std::min(m_currentAccelSpeedRate, m_arrivalAccelSpeedRate);
    } else if (m_currentAccelSpeedRate > m_arrivalAccelSpeedRate) {
        m_currentAccelSpeedRate -= m_deceleration;
        m_currentAccelSpeedRate = std::max(m_currentAccelSpeedRate, m_arrivalAccelSpeedRate);
    }
    const float speed = base * m_currentAccelSpeedRate * run().getTragetScale();
    return m_direction == DirectionLeft ? -speed : speed;
}

void PlayerBase::calcDashSpeed(int level)
{
    const AppInfo* info = AppInfo::getInstance();
    m_acceleration = AppInfo::getTableValue(info->getAccelerationTable(), level);
    m_deceleration = AppInfo::getTableValue(info->getDecelerationTable(), level);
    m_maxSpeedRate = AppInfo::getTableValue(info->getMaxSpeedRateTable(), level);
}

void PlayerBase::calcStamina(int level)
{
    // The current stamina is not touched. If it lies above a lowered maximum, the next refill step
    // in stepRun() cuts it down.
    m_maxStamina = AppInfo::getTableValue(AppInfo::getInstance()->getMaxStaminaTable(), level);
}

void PlayerBase::calcStaminaRecovery(int level)
{
    m_increaseStamina =
        AppInfo::getTableValue(AppInfo::getInstance()->getStaminaRecoveryTable(), level);
}

void PlayerBase::calcStaminaRate()
{
    // Each bound belongs to the lower band: with a maximum of 10, stamina 5 gives 0.5 and so 1.1,
    // while 5.1 gives 0.8.
    const float r = m_stamina / m_maxStamina;
    if (r <= 0.2f) {
        m_staminaRecoveryRate = 1.3f;
    } else if (r <= 0.5f) {
        m_staminaRecoveryRate = 1.1f;
    } else if (r <= 0.8f) {
        m_staminaRecoveryRate = 0.8f;
    } else {
        m_staminaRecoveryRate = 0.6f;
    }
}

float PlayerBase::staminaDecelation()
{
    const float c = m_currentAccelSpeedRate;
    // Upper bounds of the rate bands and the drain in each, per second.
    static constexpr struct {
        float upTo;
        float drain;
    } kBands[] = {
        {1.0f, 0.3f}, {1.25f, 0.5f}, {1.5f, 0.65f}, {1.75f, 0.85f}, {2.0f, 1.0f},
        {2.5f, 1.3f}, {3.0f, 1.7f},  {4.0f, 2.0f},  {5.0f, 2.5f},
    };
    if (c <= 0.0f) {
        return 1.0f;
    }
    for (const auto& band : kBands) {
        if (c <= band.upTo) {
            return band.drain;
        }
    }
    return 3.0f;
}

int PlayerBase::getProgressPercent(ProgressType segment) const
{
    const float k = static_cast<float>(segment);
    // Bar k covers stamina from 2(k - 1) to 2k. With 5 left, bars 1 and 2 are at 100, bar 3 at (5
    // - 4) * 50 = 50 and bar 4 at -50.
    if (m_stamina >= 2.0f * k) {
        return 100;
    }
    return static_cast<int>((m_stamina - 2.0f * (k - 1.0f)) * 0.5f * 100.0f);
}

void PlayerBase::playSE(const std::string& name)
{
    if (!name.empty()) {
        SoundManager::getInstance()->playSE(name, kSeVolume);
    }
}

// --- dash

bool PlayerBase::isDashAvailable() const
{
    return run().isGameStart() && m_stamina > 0.0f && !m_stop && !m_tired;
}

void PlayerBase::startDash(bool boost)
{
    // A second call during a dash changes nothing, so a held dash neither restarts nor gets a late
    // boost.
    if (!isDashAvailable() || m_dash) {
        return;
    }
    m_arrivalAccelSpeedRate = m_maxSpeedRate;
    // The boost only raises the rate; one already above the dash's top, as after a dash item, is
    // left to slow down by itself.
    if (boost && m_currentAccelSpeedRate < m_arrivalAccelSpeedRate) {
        m_currentAccelSpeedRate = m_arrivalAccelSpeedRate;
    }
    startAnimationDash();
    m_dash = true;
}

void PlayerBase::endDash()
{
    // A stopped runner keeps the arrival rate that stopped it.
    if (!m_stop) {
        m_arrivalAccelSpeedRate = m_baseSpeedRate;
    }
    // Still the tired animation if stamina ran out: m_tired is cleared later, by stepRun(), once
    // stamina is back above 0.
    startAnimationRun();
    m_dash = false;
    // This holds in the air as well; stepRun() makes it StatusJump again once the runner falls
    // faster than 50 points per second.
    m_status = StatusRun;
}

// --- jumps

bool PlayerBase::isJumpEnable() const
{
    // The count is compared before jumpStart() raises it: with a budget of 2, counts 0 and 1 may
    // jump and 2 may not.
    return run().isGameStart() && m_status != StatusClash && m_status != StatusFall &&
           (m_jumpMaxCount == -1 || m_jumpCount < m_jumpMaxCount);
}

void PlayerBase::jumpStart()
{
    if (!isJumpEnable()) {
        return;
    }
    m_status = StatusJump;
    // Raised before the animation starts, since startAnimationJump() chooses by this count: the
    // first jump shows kAnimJump, the second kAnimJump2.
    ++m_jumpCount;
    startAnimationJump();
    resetJumpImpulse();
    // Removes the text of the previous jump, which lives for 1.4 s, so quick jumps do not stack
    // their pictures.
    removeChildByName(kJumpAnimTag);
    const engine::Vec2 at(m_playerSprite->getPositionX() + kStringImageOffsetX,
                          m_playerSprite->getBoundingBox().getMinY() / m_playerSprite->getScaleY());
    auto picture = createStringImage(StringImageJump, at);
    // Each jump before landing shows a bigger text: 2, 2.5, 3, ...
    const float scale = 2.0f + 0.5f * static_cast<float>(m_jumpCount - 1);
    picture->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, scale), engine::DelayTime::create(0.2f),
        engine::FadeOut::create(1.0f), engine::RemoveSelf::create()));
    addChild(picture, kStringImageZ, kJumpAnimTag);
}

void PlayerBase::resetJumpImpulse()
{
    engine::PhysicsBody* body = getBody();
    if (body == nullptr) {
        return;
    }
    const float vy = body->getVelocity().y;
    // With mass 1 the impulse adds directly to the speed. The cast drops the fraction, so a fall
    // of -123.7 gets 123 and ends at -0.7. A rising runner gets 0 and keeps its rise.
    body->applyImpulse({0.0f, vy < 0.0f ? static_cast<float>(static_cast<int>(-vy)) : 0.0f});
}

void PlayerBase::setBodyVelocityY(float vy)
{
    if (engine::PhysicsBody* body = getBody()) {
        body->setVelocity({body->getVelocity().x, vy});
    }
}

void PlayerBase::jump(float power)
{
    if (m_status == StatusFall || m_status == StatusClash) {
        return;
    }
    engine::PhysicsBody* body = getBody();
    if (body == nullptr) {
        return;
    }
    const float scaled = power * run().getTragetScale();
    // The sum with the current speed only decides whether the cap applies; the result replaces
    // that speed. Power 200 at zoom 1 gives 200 from rest, but 255 on top of a rise of 100, as 300
    // exceeds the cap. During a pad's lift 300 does not exceed it, and the result is 200.
    const float cap = m_jumpBound ? kJumpBoundCap : kJumpCap;
    // Capped, never added to a rise already under way.
    setBodyVelocityY(scaled + body->getVelocity().y > cap ? cap : scaled);
}

void PlayerBase::landing()
{
    // Before the status check, so touching ground gives the jumps back in other states too, such
    // as while recovering from a clash.
    if (m_jumpMaxCount != -1) {
        m_jumpCount = 0;
    }
    if (m_status != StatusJump) {
        return;
    }
    resetJumpImpulse();
    // Clears what the whole-number impulse leaves over, and any rise, so the runner stays on the
    // ground.
    setBodyVelocityY(0.0f);
    m_status = StatusRun;
    if (m_dash) {
        startAnimationDash();
    } else {
        startAnimationRun();
    }
}

void PlayerBase::actionJump()
{
    // Starting from zero makes every throw the same: the impulse of 300 at mass 1 gives 300,
    // however fast the runner was falling. Neither the status nor the jump count changes, so a pad
    // does not use up a jump.
    setBodyVelocityY(0.0f);
    startAnimationJump();
    if (engine::PhysicsBody* body = getBody()) {
        body->applyImpulse({0.0f, kJumpPadImpulse});
    }
    m_jumpBound = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(kJumpBoundSeconds),
                                       engine::CallFunc::create([this] { m_jumpBound = false; })));
}

void PlayerBase::actionFlying()
{
    // A second item during the push replaces the first one's end instead of adding to it. A
    // deceleration of 0.02 is raised to 0.03; the next item divides it back to 0.02 and raises it
    // to 0.03 again, not to 0.045.
    if (engine::Action* previous = getActionByTag(kFlyingActionTag)) {
        stopAction(previous);
        m_deceleration /= kFlyingDecelerationFactor;  // undoes the previous item
    }
    Status resumeStatus = m_status;
    const float deceleration = m_deceleration;
    m_deceleration *= kFlyingDecelerationFactor;
    // Neither state may be restored at the end: the push whose flying status was read has been
    // stopped, and a recovery may have finished in the meantime. StatusJump is kept, so that
    // landing() still applies afterwards.
    if (resumeStatus == StatusFlying || resumeStatus == StatusRecovering) {
        resumeStatus = StatusRun;
    }
    startAnimationDash();
    m_status = StatusFlying;
    // A top rate of 2.5 gives 3.0, as 2.75 is less; a top rate of 3.5 gives 3.75. getSpeedPower()
    // then brings it down toward the arrival rate, faster because of the raised deceleration.
    m_currentAccelSpeedRate = std::max(m_maxSpeedRate + kFlyingRateBonus, kFlyingRate);
    auto end =
        engine::Sequence::create(engine::DelayTime::create(kFlyingSeconds),
                                 engine::CallFunc::create([this, resumeStatus, deceleration] {
                                     m_deceleration = deceleration;
                                     m_status = resumeStatus;
                                     if (m_dash) {
                                         startAnimationDash();
                                     } else {
                                         startAnimationRun();
                                     }
                                 }));
    end->setTag(kFlyingActionTag);
    runAction(end);
}

// --- clash, pause, turn

void PlayerBase::clash(PhysicsObject* /*object*/)
{
    // The status keeps stepRun() from driving x again, so the zero velocity set below is not
    // overwritten on the next frame. The animation call also starts the recovery.
    m_status = StatusClash;
    if (engine::PhysicsBody* body = getBody()) {
        body->setVelocity({0.0f, 0.0f});
    }
    m_currentAccelSpeedRate = 0.0f;
    startAnimationClash();
}

void PlayerBase::clashRecovery()
{
    if (!m_playerSprite) {
        return;
    }
    auto setMask = [this](uint32_t mask) {
        if (engine::PhysicsBody* body = getBody()) {
            body->setContactTestBitmask(mask);
        }
    };
    // The timeline: 0.1 s of stun, then four blinks of 0.2 s each, so normal contacts and
    // StatusRun return after 0.9 s.
    engine::FiniteTimeActions steps;
    steps.push_back(engine::DelayTime::create(kClashStunSeconds));
    steps.push_back(engine::CallFunc::create([this, setMask] {
        m_status = StatusRecovering;
        // Picks up at rate 1 at once, instead of climbing from the 0 that clash() left.
        m_currentAccelSpeedRate = kRecoveryRate;
        setMask(kRecoveringContactTestMask);
        startAnimationRun();
    }));
    engine::AnimationPlayer* sprite = m_playerSprite.get();
    for (int i = 0; i < kBlinkCount; ++i) {
        steps.push_back(engine::DelayTime::create(kClashBlinkSeconds));
        steps.push_back(
            engine::CallFunc::create([sprite] { sprite->setOpacity(kClashBlinkOpacity); }));
        steps.push_back(engine::DelayTime::create(kClashBlinkSeconds));
        steps.push_back(engine::CallFunc::create([sprite] { sprite->setOpacity(255); }));
    }
    steps.push_back(engine::CallFunc::create([this, setMask] {
        setMask(kNormalContactTestMask);
        m_status = StatusRun;
    }));
    // On the sprite, whose actions pausePlayer() stops. resumePlayer() therefore has to start the
    // recovery over, or the status and the contact mask would never return to normal.
    m_playerSprite->runAction(engine::Sequence::create(std::move(steps)));
}

void PlayerBase::pausePlayer()
{
    // Before the run starts, a repeated call goes through again and stops whatever was started on
    // the sprite since the last one.
    if (m_stop && run().isGameStart()) {
        return;
    }
    m_stop = true;
    // Cleared directly, not through endDash(), which would start the running animation on a figure
    // about to be frozen. resumePlayer() resets the arrival rate.
    m_dash = false;
    if (!m_playerSprite) {
        return;
    }
    m_playerSprite->pauseAnimation();
    // Covers the sprite's actions only; those on the runner, such as the end of a dash item's push
    // or of a pad's lift, keep running.
    m_playerSprite->stopAllActions();
    if (engine::PhysicsBody* body = getBody()) {
        body->setEnabled(false);
    }
}

void PlayerBase::resumePlayer()
{
    if (!m_stop) {
        return;
    }
    m_arrivalAccelSpeedRate = m_baseSpeedRate;
    m_stop = false;
    if (m_playerSprite) {
        m_playerSprite->resumeAnimation();
    }
    // The sequence begins anew, stun included, because the pause dropped it together with the
    // sprite's other actions.
    if (m_status == StatusClash || m_status == StatusRecovering) {
        clashRecovery();
    } else if (m_status == StatusJump) {
        startAnimationJump();
    } else {
        startAnimationRun();
    }
}

void PlayerBase::changeRunningX(Direction direction)
{
    if (m_status == StatusClash || m_status == StatusFall || m_direction == direction) {
        return;
    }
    m_direction = direction;
    if (m_playerSprite) {
        // Mirrored about the figure's own box, so it turns where it stands: with the anchor on
        // the right edge a negative x scale keeps the box where the unmirrored one was.
        const bool left = direction == DirectionLeft;
        m_playerSprite->setAnchorPoint({left ? 1.0f : 0.0f, 0.0f});
        // Taking the absolute value first makes the sign depend on the direction alone: 0.85
        // becomes -0.85 and back, and the height is not affected.
        m_playerSprite->setScaleX(left ? -std::abs(m_playerSprite->getScaleX())
                                       : std::abs(m_playerSprite->getScaleX()));
    }
    // resumePlayer() acts only while m_stop is set, so the end of the turn sets a runner moving
    // again only if it was stopped.
    startAnimationTurn([this] { resumePlayer(); });
}

// --- hooks

engine::RefPtr<engine::Action> PlayerBase::getDashCharAnimation(engine::Node* /*node*/)
{
    return nullptr;
}

engine::RefPtr<engine::Action> PlayerBase::getDashStopCharAnimation(engine::Node* /*node*/)
{
    return nullptr;
}

void PlayerBase::getItem(engine::Node* /*layer*/, PhysicsObject* /*object*/) {}

std::string PlayerBase::getStringImageFileName(StringImage /*image*/)
{
    return {};
}

// --- animations

void PlayerBase::playAnimation(const std::string& name, int loops, std::function<void()> onEnd)
{
    if (!m_playerSprite) {
        return;
    }
    m_playerSprite->stop();
    // The callback is replaced on every start, and cleared if none is given; otherwise one left by
    // a turn or a landing could fire at the end of a later animation.
    if (onEnd) {
        m_playerSprite->setPlayEndCallback(
            [onEnd = std::move(onEnd)](engine::AnimationPlayer&) { onEnd(); });
    } else {
        m_playerSprite->setPlayEndCallback({});
    }
    // A name the data lacks shows nothing; that is no error.
    static_cast<void>(m_playerSprite->play(name, loops));
}

bool PlayerBase::isPackPlaying(const std::string& pack) const
{
    return m_playerSprite && m_playerSprite->getPlayPackName() == pack;
}

void PlayerBase::startAnimationStand()
{
    playAnimation(kAnimStand, kForever);
}

void PlayerBase::startAnimationGameover()
{
    playAnimation(kAnimStand, kForever);
}

void PlayerBase::startAnimationRun()
{
    const char* name = m_tired ? kAnimTired : kAnimRun;
    // stepRun() calls this on each frame of a dash with empty stamina; without the check the
    // animation would begin again from its first frame every time.
    if (isPackPlaying(packOf(name))) {
        return;
    }
    playAnimation(name, kForever);
}

void PlayerBase::startAnimationDash()
{
    if (isPackPlaying(packOf(kAnimDash))) {
        return;
    }
    playAnimation(kAnimDash, kForever);
}

void PlayerBase::startAnimationJump()
{
    // No check for a pack already playing, so each jump starts its animation afresh. A count of 0,
    // as after stepping off an edge, takes the first-jump animation.
    playAnimation(m_jumpCount < 2 ? kAnimJump : kAnimJump2, kForever);
}

void PlayerBase::startAnimationClash()
{
    playAnimation(kAnimDamage, kOnce);
    // The recovery runs on its own clock from this moment and does not wait for the damage
    // animation to end.
    clashRecovery();
}

void PlayerBase::startAnimationTurn(std::function<void()> onEnd)
{
    playAnimation(kAnimDamage, kOnce, std::move(onEnd));
}

void PlayerBase::startAnimationFall()
{
    playAnimation(kAnimFall, kForever);
}

void PlayerBase::startAnimationLanding(std::function<void()> onEnd)
{
    playAnimation(kAnimLanding, kOnce, std::move(onEnd));
}
