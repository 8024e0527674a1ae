/*
 * Builds the actions that pace a small girl and the cycles that show her moving. A leg runs seven
 * frame cycles beside a callback that sets mirroring and body velocity and then waits. The
 * callbacks act each time the action plays, so a repeated leg applies them anew, but building a
 * leg already stops the body. The overloads for stage objects unpack the sprite and girl id and
 * pass them on.
 */
#include "game/chara/girl_animation.hpp"

#include <string>
#include <vector>

#include "engine/action/animate.hpp"
#include "engine/action/animation.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/base/random.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "game/data/app_info.hpp"
#include "game/run/physics_object.hpp"

namespace {

using engine::FiniteTimeAction;
using engine::RefPtr;

// Three frames at 0.1 s each, the first frame given back at the end; a pause of that length
// when a frame is missing from the loaded sheets.
RefPtr<FiniteTimeAction> cycleOf(const std::vector<std::string>& names)
{
    RefPtr<engine::Animation> animation =
        engine::Animation::createWithSpriteFrameNames(names, GirlAnimation::kFrameSeconds);
    if (!animation) {
        // 3 names × 0.1 s = 0.3 s, the length of the real cycle, so seven of them still fill 2.1
        // s.
        return engine::DelayTime::create(GirlAnimation::kFrameSeconds * float(names.size()));
    }
    animation->setRestoreOriginalFrame(true);
    return engine::Animate::create(animation);
}

void setVelocity(const engine::Node* node, engine::Vec2 velocity)
{
    // A null node or one without a body is passed over, so the actions can also play on a bare
    // sprite.
    if (engine::PhysicsBody* body = node ? engine::getPhysicsBody(*node) : nullptr) {
        body->setVelocity(velocity);
    }
}

float speedFacing(const engine::Sprite& sprite, int speed)
{
    // Speeds come in as positive amounts; the mirroring gives the sign, so 25 becomes -25 for a
    // girl facing left.
    return float(sprite.isFlippedX() ? -speed : speed);
}

}  // namespace

void GirlAnimation::loadGirlsSheet()
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isLoaded(kSheetFile)) {
        static_cast<void>(frames->addSpriteFramesWithFile(kSheetFile));  // logged when missing
    }
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlBaseFrameAnim(int girlId)
{
    loadGirlsSheet();
    std::vector<std::string> names;
    for (int k = 1; k <= kFrameCount; ++k) {
        names.push_back(AppInfo::getWalkGirlFileName(girlId, k));
    }
    return cycleOf(names);
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlRunFrameAnim(int girlId)
{
    loadGirlsSheet();
    std::vector<std::string> names;
    for (int k = 1; k <= kFrameCount; ++k) {
        names.push_back(AppInfo::getRunGirlFileName(girlId, k));
    }
    return cycleOf(names);
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlWalk(engine::Sprite* sprite)
{
    setVelocity(sprite, {0, 0});
    auto turn = engine::CallFuncN::create([](engine::Node* target) {
        auto* girl = dynamic_cast<engine::Sprite*>(target);
        if (!girl) {
            return;
        }
        // Must come before speedFacing, which reads the new facing: a girl facing right who draws
        // 25 is mirrored and gets -25.
        girl->setFlippedX(!girl->isFlippedX());
        // Drawn inside the callback, so each leg of a repeated walk has its own speed.
        const int speed = engine::Random::getInstance().nextInt(kWalkSpeedMin, kWalkSpeedMax);
        setVelocity(girl, {speedFacing(*girl, speed), 0});
    });
    // The delay only holds the leg open. The velocity stays on the body after it, until the next
    // leg or other code changes it.
    return engine::Sequence::create(turn, engine::DelayTime::create(kLegSeconds));
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlAnimationWalk(engine::Sprite* sprite, int girlId)
{
    // The spawn lasts as long as its longer part, the 2.2 s leg; the frames finish 0.1 s earlier
    // and rest on the first picture.
    return engine::Spawn::create(
        engine::Repeat::create(getGirlBaseFrameAnim(girlId), kCyclesPerLeg), getGirlWalk(sprite));
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlReturnWalk(engine::Sprite* sprite, bool left)
{
    setVelocity(sprite, {0, 0});
    if (sprite) {
        sprite->setFlippedX(left);
    }
    // Drawn while building, unlike in getGirlWalk: repeating this action keeps one speed.
    const int speed = engine::Random::getInstance().nextInt(kReturnSpeedMin, kReturnSpeedMax);
    const float velocityX = float(left ? -speed : speed);
    auto walkAway = engine::CallFuncN::create([left, velocityX](engine::Node* target) {
        if (auto* girl = dynamic_cast<engine::Sprite*>(target)) {
            // Sets the facing outright instead of toggling it, so a repeat does not turn her back
            // to the edge.
            girl->setFlippedX(left);
        }
        setVelocity(target, {velocityX, 0});
    });
    return engine::Sequence::create(walkAway, engine::DelayTime::create(kLegSeconds));
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlAnimationReturnWalk(engine::Sprite* sprite,
                                                                   int girlId, bool left)
{
    return engine::Spawn::create(
        engine::Repeat::create(getGirlBaseFrameAnim(girlId), kCyclesPerLeg),
        getGirlReturnWalk(sprite, left));
}

// These overloads read the object without a check, so it must not be null.
RefPtr<FiniteTimeAction> GirlAnimation::getGirlBaseFrameAnim(const PhysicsObject* object)
{
    return getGirlBaseFrameAnim(object->getGirlId());
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlWalk(const PhysicsObject* object)
{
    return getGirlWalk(object->getObjectSprite());
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlAnimationWalk(const PhysicsObject* object)
{
    return getGirlAnimationWalk(object->getObjectSprite(), object->getGirlId());
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlReturnWalk(const PhysicsObject* object, bool left)
{
    return getGirlReturnWalk(object->getObjectSprite(), left);
}

RefPtr<FiniteTimeAction> GirlAnimation::getGirlAnimationReturnWalk(const PhysicsObject* object,
                                                                   bool left)
{
    return getGirlAnimationReturnWalk(object->getObjectSprite(), object->getGirlId(), left);
}
