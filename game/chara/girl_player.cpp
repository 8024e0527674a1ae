/*
 * Runs the target girl: she jumps at points handed over beforehand, dashes while the player is
 * near and is paused when too far ahead. Each frame update lets the base step first, then fires
 * the action points she has passed, and once the run has started stepRun settles cursor, dash and
 * waiting. A separate timer watches for a stall and changes her contact mask for a while.
 * Distances compare her sprite's position with the player's directly, so both must be in the same
 * space.
 */
#include "game/chara/girl_player.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/chara/player.hpp"
#include "game/data/app_info.hpp"
#include "game/data/girl_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_category.hpp"

namespace {

// The body's box, as shares of the sprite's content size (110 × 180), and its offset, points.
constexpr float kBodyWidthShare = 0.4f;
constexpr float kBodyHeightShare = 0.6f;
constexpr engine::Vec2 kBodyOffset{-35.0f, -35.0f};
constexpr float kGirlSpriteScale = 1.0f;
// Jumps before landing: as many as the map asks for.
constexpr int kJumpMaxCount = 100;

constexpr int kCursorZOrder = 1;
// The stuck check's schedule key.
constexpr const char* kStuckCheckKey = "girl_player_error_stop_recovery";

// The dash text picture: half size, pulsing by kDashCharGrowth every kDashCharPeriod seconds;
// hidden while she is more than kDashCharBehind points behind the player.
constexpr float kDashCharScale = 0.5f;
constexpr float kDashCharGrowth = 0.25f;
constexpr float kDashCharPeriod = 0.15f;
constexpr float kDashCharBehind = 50.0f;
// Seconds before the holder goes once dashing stops.
constexpr float kDashCharStopDelay = 0.05f;
// The holder sits this far below gauge bar 1, points.
constexpr float kDashCharBelowGauge = 30.0f;

// Stamina regained when the player gets too far ahead: a share of the maximum, for a girl at
// kLowStamina or less.
constexpr float kLowStamina = 0.5f;
constexpr float kRecoveryShare = 0.05f;

// Cursor: its scale falls from 1.2 by 1 per kCursorFadeDistance points apart, to
// kCursorMinScale; it sits kCursorLift above her corner, and the icon at least kIconLift × the
// scale above the bottom edge.
constexpr float kCursorFadeDistance = 6000.0f;
constexpr float kCursorMaxScale = 1.2f;
constexpr float kCursorMinScale = 0.2f;
constexpr float kCursorLift = 20.0f;
constexpr float kIconLift = 40.0f;

GameManager& run()
{
    return *GameManager::getInstance();
}

// A sprite of a sheet's frame or, failing that, of a file; an empty sprite when neither exists
// (the rules that place and show it still work).
engine::RefPtr<engine::Sprite> pictureSprite(const std::string& name)
{
    engine::RefPtr<engine::Sprite> sprite;
    // The cache is asked first, so a loaded sheet's frame wins over a file of the same name.
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr) {
        sprite = engine::Sprite::createWithSpriteFrameName(name);
    }
    if (!sprite) {
        sprite = engine::Sprite::create(name);
    }
    if (!sprite) {
        sprite = engine::Sprite::create();
    }
    return sprite;
}

}  // namespace

engine::RefPtr<GirlPlayer> GirlPlayer::createGirlPlayer(int mode, Player* player)
{
    return engine::makeRef<GirlPlayer>(
        [&](GirlPlayer& girl) { return girl.initWithMode(mode, player); });
}

GirlPlayer::GirlPlayer() = default;

GirlPlayer::~GirlPlayer() = default;

// --- creation

bool GirlPlayer::initWithMode(int mode, Player* player)
{
    // May be null: playerPosition then takes the position from GameManager.
    m_player = player;
    m_girlInfo = AppInfo::getInstance()->getGirlInfo(run().getStageId(), run().getStageSubId());
    // A sub-stage without a target girl cannot be run.
    if (m_girlInfo == nullptr) {
        return false;
    }
    if (!PlayerBase::initWithMode(mode, m_girlInfo->charaId, true)) {
        return false;
    }
    // The base is set up before this point because the scale and the body both work on its sprite.
    getPlayerSprite()->setScale(kGirlSpriteScale);
    if (!createBody()) {
        return false;
    }
    setJumpMaxCount(kJumpMaxCount);

    setBaseSpeedRate(m_girlInfo->baseSpeedRate);
    setArrivalAccelSpeedRate(m_girlInfo->baseSpeedRate);
    setCurrentAccelSpeedRate(m_girlInfo->baseSpeedRate);
    calcDashSpeed(m_girlInfo->speedLevel);
    // Zero or less in the girl's data means no value of her own: what the base has set stays. The
    // next two fields follow the same rule.
    if (m_girlInfo->acceleration > 0.0f) {
        setAcceleration(m_girlInfo->acceleration);
    }
    if (m_girlInfo->deceleration > 0.0f) {
        setDeceleration(m_girlInfo->deceleration);
    }
    if (m_girlInfo->maxSpeedRate > 0.0f) {
        setMaxSpeedRate(m_girlInfo->maxSpeedRate);
    }
    // She starts full and regains stamina only through staminaRecovery (her per-frame
    // recovery stays 0).
    calcStamina(m_girlInfo->staminaLevel);
    setStamina(getMaxStamina());

    // Has to be done before the first step of a run, as showCursor and hideCursor use both
    // pictures without a null check.
    addCursor();
    schedule([this](float dt) { errorStopRecovery(dt); }, kStuckCheckSeconds, kStuckCheckKey);
    // The per-frame step is scheduled by the base.
    return true;
}

bool GirlPlayer::createBody()
{
    engine::AnimationPlayer* sprite = getPlayerSprite();
    const engine::Size size = sprite->getContentSize();
    // For a sprite of 110 × 180 the box is 44 × 108 points.
    auto body = engine::PhysicsBody::createBox(
        {size.width * kBodyWidthShare, size.height * kBodyHeightShare}, {1.0f, 0.0f, 0.0f},
        kBodyOffset);
    if (!body) {
        return false;
    }
    body->setMass(1.0f);
    // RunView finds her by comparing this category for equality, so an extra bit here would hide
    // her from it.
    body->setCategoryBitmask(CategoryGirlRunner);
    body->setContactTestBitmask(physics_mask::kGirlRunnerContactTest);
    body->setCollisionBitmask(physics_mask::kRunnerCollision);
    // The run's first frame enables it.
    body->setEnabled(false);
    // The body belongs to the sprite, not to this node, which is why her position is read from the
    // sprite throughout.
    engine::setPhysicsBody(*sprite, body);
    return true;
}

void GirlPlayer::addCursor()
{
    m_cursor = pictureSprite(kCursorFrame);
    m_cursor->setVisible(false);
    addChild(m_cursor, kCursorZOrder, kCursorName);
    // Room for 31 characters and the terminator; a longer kIconFrame needs a larger buffer, since
    // snprintf would cut the name short.
    char icon[32];
    std::snprintf(icon, sizeof icon, kIconFrame, getCharaId());
    m_icon = pictureSprite(icon);
    m_icon->setVisible(false);
    addChild(m_icon, kCursorZOrder, kIconName);
}

void GirlPlayer::setContactTestMask(uint32_t mask)
{
    if (engine::PhysicsBody* body = getBody()) {
        body->setContactTestBitmask(mask);
    }
}

// --- the per-frame step

void GirlPlayer::update(float dt)
{
    PlayerBase::update(dt);
    // Action points are checked before the start of the run too; the cursor, the dash and the
    // waiting are not.
    checkAction();
    if (run().isGameStart()) {
        stepRun(dt);
    }
}

void GirlPlayer::stepRun(float dt)
{
    if (isScreenOut()) {
        showCursor();
    } else {
        hideCursor();
    }
    // Ends the dash before stamina runs out, so she never tires.
    if (getDash() && getStamina() - dt <= 0.0f) {
        endDash();
    }
    // d is positive while she is ahead and decides the waiting; the dash goes by the plain
    // distance a, so she also dashes when she is a little behind him.
    const float d = getPlayerSprite()->getPositionX() - playerPosition().x;
    const float a = std::abs(d);
    // Between the two limits she keeps doing what she did. With 500 and 800, at 650 points a dash
    // goes on but none starts, so she does not flicker between the two.
    if (a < getGirlRunawayStartPosX() && !getDash() && isDashAvailable()) {
        startDash(true);
    } else if (a > getGirlRunawayEndPosX() && getDash()) {
        endDash();
    }
    const float windowWidth = engine::Director::getInstance()->getVisibleSize().width;
    if (d > windowWidth + kWaitAheadDistance) {
        // Called again on each frame she stays too far ahead, and resumePlayer on each other
        // frame, so both have to bear repeated calls.
        pausePlayer();
    } else {
        resumePlayer();
    }
    if (engine::Node* holder = getDashCharNode()) {
        // The holder follows gauge bar 1, which must exist whenever there is a holder.
        const engine::LoadingBar* bar = getStaminaBar(1);
        holder->setPosition(bar->getPositionX(), bar->getPositionY() - kDashCharBelowGauge);
        // Flying hides the dash text; one stop at a time, as the base does.
        if (getStatus() == StatusFlying && getActionByTag(kDashStopActionTag) == nullptr) {
            if (auto stop = getDashStopCharAnimation(holder)) {
                // The tag is what the test above finds on the next frame; without it every frame
                // of the delay would start another stop.
                stop->setTag(kDashStopActionTag);
                runAction(stop);
            }
        }
    }
}

engine::Vec2 GirlPlayer::playerPosition() const
{
    // The sprite's own position is preferred; GameManager's serves when there is no player or he
    // has no sprite.
    if (m_player != nullptr && m_player->getPlayerSprite() != nullptr) {
        return m_player->getPlayerSprite()->getPosition();
    }
    return run().getPlayerPosition();
}

// --- action points

void GirlPlayer::setActionLists(int type, engine::Vec2 point)
{
    if (type < 0 || type >= m_actionListCount) {
        return;
    }
    // The points may come in any order, since checkAction searches the whole list.
    m_actionLists[static_cast<size_t>(type)].push_back(point);
}

const std::vector<engine::Vec2>& GirlPlayer::getActionList(int type) const
{
    // Gives an unknown type something to refer to. For a known type the caller gets the live list,
    // which shrinks as she passes its points.
    static const std::vector<engine::Vec2> kNone;
    if (type < 0 || type >= m_actionListCount) {
        return kNone;
    }
    return m_actionLists[static_cast<size_t>(type)];
}

void GirlPlayer::checkAction()
{
    const float x = getPlayerSprite()->getPositionX();
    for (int type = 0; type < m_actionListCount; ++type) {
        // A point fires once she is strictly past it. If one frame carries her from 90 to 130,
        // points at 100 and 120 both fire in that frame.
        const auto& list = m_actionLists[static_cast<size_t>(type)];
        // runAction drops the point it is given (and its twins), so each pass shortens the list.
        for (auto it =
                 std::find_if(list.begin(), list.end(), [x](engine::Vec2 p) { return p.x < x; });
             it != list.end();
             it = std::find_if(list.begin(), list.end(), [x](engine::Vec2 p) { return p.x < x; })) {
            // The point is passed by value because runAction erases from this list. That also
            // invalidates the iterator, hence the new search from the beginning each time.
            runAction(type, *it);
        }
    }
}

void GirlPlayer::runAction(int type, engine::Vec2 point)
{
    if (type < 0 || type >= m_actionListCount) {
        return;
    }
    if (type == ActionJump) {
        jumpStart();
    }
    auto& list = m_actionLists[static_cast<size_t>(type)];
    // The point goes even when jumpStart refused the jump: it is not tried again, and the loop in
    // checkAction depends on this to end. Only x is compared, so (300, 0) and (300, 80) make one
    // jump.
    std::erase_if(list, [&point](engine::Vec2 p) { return p.x == point.x; });
}

// --- jumps and stamina

void GirlPlayer::jumpStart()
{
    if (!isJumpEnable()) {
        return;
    }
    PlayerBase::jumpStart();
    jump(getBaseJumpPower());
}

void GirlPlayer::jumpBlockRecovery()
{
    if (!isJumpEnable()) {
        return;
    }
    PlayerBase::jumpStart();
    // Same steps as jumpStart with a stronger push; they are repeated here because jumpStart has
    // no way to take another power.
    jump(getBaseJumpPower() + kBlockJumpBonus);
}

float GirlPlayer::staminaDecelation()
{
    if (run().getGirlPlayerLost()) {
        return 0.0f;
    }
    // Half the base's rate: 1.0 there is 0.5 here. Once the run counts her as lost, the rate is
    // zero.
    return PlayerBase::staminaDecelation() * 0.5f;
}

void GirlPlayer::staminaRecovery()
{
    // The limit is an amount of stamina, not a share of it. With a maximum of 6, a girl at 0.5
    // goes to 0.8, while one at 0.6 gets nothing.
    if (getStamina() <= kLowStamina) {
        setStamina(std::min(getMaxStamina(), getStamina() + getMaxStamina() * kRecoveryShare));
    }
}

void GirlPlayer::errorStopRecovery(float /*dt*/)
{
    if (!run().isGameStart()) {
        return;
    }
    const float x = getPlayerSprite()->getPositionX();
    // The difference keeps its sign, so moving backwards counts as stuck as well. The check does
    // not ask why she has not advanced.
    if (x - m_lastX < kStuckDistance) {
        // Changes which contacts are reported, not what she collides with; the sequence below puts
        // the normal mask back.
        setContactTestMask(kStuckContactTestMask);
        runAction(engine::Sequence::create(
            engine::DelayTime::create(kStuckMaskSeconds), engine::CallFunc::create([this] {
                setContactTestMask(physics_mask::kGirlRunnerContactTest);
            })));
    }
    // Stored whether or not she was stuck, so each check measures just the distance since the one
    // before.
    m_lastX = x;
}

// --- dash

float GirlPlayer::getGirlRunawayStartPosX() const
{
    // The limits apply to a tenth of the stored speed: 450 gives 45 and so 600 points.
    const float m = run().getSpeedMater() / 10.0f;
    if (m >= 60.0f) {
        return 700.0f;
    }
    return m >= 40.0f ? 600.0f : 500.0f;
}

float GirlPlayer::getGirlRunawayEndPosX() const
{
    // Uses the same speed bands as the start distance and lies 300 points above it in each. Change
    // the two together, or the gap that keeps the dash steady is lost.
    const float m = run().getSpeedMater() / 10.0f;
    if (m >= 60.0f) {
        return 1000.0f;
    }
    return m >= 40.0f ? 900.0f : 800.0f;
}

std::string GirlPlayer::getStringImageFileName(StringImage image)
{
    // Without a default case, a compiler that checks enum switches can point out an image that has
    // no picture here. A value outside the list gives an empty name.
    switch (image) {
        case StringImageJump:
            return "run_layer/string_image/se_image_1b.png";
        case StringImageDash:
            return "run_layer/string_image/se_image_7.png";
        case StringImageJumpItem:
            return "run_layer/string_image/se_image_4.png";
        case StringImageTired:
            return "run_layer/string_image/se_image_2b.png";
        case StringImageClash:
            return "run_layer/string_image/se_image_3b.png";
        case StringImageDashItem:
            return "run_layer/string_image/se_image_5.png";
    }
    return {};
}

engine::RefPtr<engine::Action> GirlPlayer::getDashCharAnimation(engine::Node* node)
{
    auto picture = createStringImage(StringImageDash, {0.0f, 0.0f});
    picture->setScale(kDashCharScale);
    engine::Sprite* target = picture.get();
    // The picture is attached while the action is built, before it runs, so every call on the same
    // holder adds another one.
    node->addChild(picture);
    // The picture is the holder's child and the holder the runner's: the action, which runs on
    // the holder, stops before either goes.
    auto beat = [this, target] {
        // With the player at 1000 she loses the text below 950.
        const bool behind =
            getPlayerSprite()->getPositionX() < playerPosition().x - kDashCharBehind;
        target->setOpacity(getStatus() == StatusFlying || behind ? 0 : 255);
        // Each beat the picture swells by a quarter of its size from half size, a pulse.
        target->stopAllActions();
        // The last swell may have left the picture at up to 0.75, so the size is put back by hand.
        // Stopping the picture's actions does not stop the beat, which runs on the holder.
        target->setScale(kDashCharScale);
        target->runAction(
            engine::ScaleTo::create(kDashCharPeriod, kDashCharScale + kDashCharGrowth));
        // Leaves the tired animation alone instead of replacing it on every beat.
        if (!getTired()) {
            startAnimationDash();
        }
    };
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create(beat), engine::DelayTime::create(kDashCharPeriod)));
}

engine::RefPtr<engine::Action> GirlPlayer::getDashStopCharAnimation(engine::Node* /*node*/)
{
    return engine::Sequence::create(engine::CallFunc::create([this] { startAnimationRun(); }),
                                    engine::DelayTime::create(kDashCharStopDelay),
                                    engine::CallFunc::create([this] {
                                        // Looked up when the delay is over rather than captured,
                                        // as the holder may have gone by then. The pointer is
                                        // cleared afterwards because stepRun takes any non-null
                                        // holder as still in place.
                                        if (engine::Node* holder = getDashCharNode()) {
                                            removeChild(holder);
                                        }
                                        setDashCharNode(nullptr);
                                    }));
}

// --- the off-screen cursor

bool GirlPlayer::isScreenOutRight() const
{
    return std::abs(getPlayerSprite()->getPositionX()) >
           std::abs(run().getScreenOutWidthRightFromPlayer());
}

bool GirlPlayer::isScreenOutLeft() const
{
    // Her full width is added, so she counts as out once x + width is short of the edge. With the
    // edge at 1000 and a width of 110, x = 880 is out and x = 900 is not.
    const float w = getPlayerSprite()->getContentSize().width;
    return std::abs(getPlayerSprite()->getPositionX() + w) <
           std::abs(run().getScreenOutWidthLeftFromPlayer());
}

bool GirlPlayer::isScreenOutTop() const
{
    return getPlayerSprite()->getPositionY() > std::abs(run().getScreenOutHeightTopFromPlayer());
}

bool GirlPlayer::isScreenOutBottom() const
{
    const float h = getPlayerSprite()->getContentSize().height;
    // The bottom edge is taken with its sign, unlike the other three, so an edge below zero works
    // as it stands.
    return getPlayerSprite()->getPositionY() + h < run().getScreenOutHeightBottomFromPlayer();
}

bool GirlPlayer::isScreenOut() const
{
    return isScreenOutRight() || isScreenOutLeft() || isScreenOutTop() || isScreenOutBottom();
}

float GirlPlayer::getCursorScale() const
{
    const float d = std::abs(playerPosition().x - getPlayerSprite()->getPositionX());
    if (d > kCursorFadeDistance) {
        return kCursorMinScale;
    }
    // 3000 points apart gives 1.2 - 0.5 = 0.7. At 6000 the result is 0.2, the minimum, so the size
    // does not jump where the fixed value takes over.
    return kCursorMaxScale - d / kCursorFadeDistance;
}

float GirlPlayer::getCursorPositionY() const
{
    const float y = getPlayerSprite()->getPositionY() + kCursorLift;
    // std::clamp needs its upper bound to be no lower than its lower one; the max ensures that
    // even when the top edge is below the bottom edge.
    return std::clamp(y, run().getScreenOutHeightBottomFromPlayer(),
                      std::max(run().getScreenOutHeightBottomFromPlayer(),
                               run().getScreenOutHeightTopFromPlayer()));
}

float GirlPlayer::getCursorRotation() const
{
    const engine::Vec2 her = getPlayerSprite()->getPosition();
    const engine::Vec2 him = playerPosition();
    // Straight to his right, atan2 gives 180 and the arrow stays at 0. As far above him as to his
    // right, it gives -135 and so 315, the same turn as the -45 placeCursor uses for that corner.
    const float degrees =
        180.0f - std::atan2(him.y - her.y, him.x - her.x) * 180.0f / std::numbers::pi_v<float>;
    // On the left the sign is turned round: above and equally far to his left, 180 + 45 = 225
    // becomes -225, again the value of the fixed corner.
    return isScreenOutLeft() ? -degrees : degrees;
}

void GirlPlayer::hideCursor()
{
    m_cursor->setVisible(false);
    m_icon->setVisible(false);
}

void GirlPlayer::showCursor()
{
    // Tested here as well because placeCursor takes a girl who is out on no other side to be below
    // the window.
    if (!isScreenOut()) {
        hideCursor();
        return;
    }
    const float s = getCursorScale();
    // Only the icon is resized. The arrow keeps its size, and s affects just its distance from the
    // edge.
    m_icon->setScale(s);
    m_cursor->setVisible(true);
    m_icon->setVisible(true);
    placeCursor(s);
}

void GirlPlayer::placeCursor(float s)
{
    const engine::Size arrow = m_cursor->getContentSize();
    const engine::Size icon = m_icon->getContentSize();
    const float cw = arrow.width * s;
    const float e = kIconLift * s;
    const float bottomEdge = run().getScreenOutHeightBottomFromPlayer();
    const float x = getPlayerSprite()->getPositionX();
    const float y = getCursorPositionY();
    const bool top = isScreenOutTop();
    const bool bottom = isScreenOutBottom();
    // The sides come before top and bottom, so a girl in a corner is marked on the side edge and
    // the corner shows in the rotation alone.
    if (isScreenOutRight()) {
        m_cursor->setPosition(std::abs(run().getScreenOutWidthRightFromPlayer()) - cw / 2, y);
        m_cursor->setRotation(bottom ? 45.0f : top ? -45.0f : getCursorRotation());
        const engine::Vec2 at = m_cursor->getPosition();
        // The icon goes on the inner side of the arrow. With the arrow at 1985 and 60 wide, an
        // icon 80 wide and s = 0.5, x is 1985 - 20 - 30 = 1935. The max keeps it at least 40 × s
        // above the bottom edge.
        m_icon->setPosition(std::trunc(at.x - icon.width * 0.5f * s - arrow.width / 2),
                            std::trunc(std::max(bottomEdge + e, at.y)));
    } else if (isScreenOutLeft()) {
        // Mirror of the right side: arrow half a scaled width inside the left edge, icon further
        // in to its right.
        m_cursor->setPosition(std::abs(run().getScreenOutWidthLeftFromPlayer()) + cw / 2, y);
        m_cursor->setRotation(bottom ? 225.0f : top ? -225.0f : getCursorRotation());
        const engine::Vec2 at = m_cursor->getPosition();
        m_icon->setPosition(at.x + icon.width * 0.5f * s + arrow.width / 2,
                            std::max(bottomEdge + e, at.y));
    } else if (top) {
        // Out at the top alone, she is still within the window's width, so the arrow follows her
        // x; the icon hangs below it to stay in view.
        m_cursor->setPosition(std::abs(x) - cw / 2, y);
        m_cursor->setRotation(-90.0f);
        const engine::Vec2 at = m_cursor->getPosition();
        m_icon->setPosition(at.x, at.y - icon.height * 0.5f * s - arrow.height / 2);
    } else {
        // What remains is a girl below the window: the arrow turns the other way and the icon
        // stands above it.
        m_cursor->setPosition(std::abs(x) - cw / 2, y);
        m_cursor->setRotation(90.0f);
        const engine::Vec2 at = m_cursor->getPosition();
        m_icon->setPosition(at.x, at.y + icon.height * 0.5f * s + arrow.height / 2);
    }
}
