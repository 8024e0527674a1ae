// The run's contact rules between the runners and the stage objects: what a touch sets off
// (begin), landing and walls (pre-solve), leaving a wall (separate).
#include <string>

#include "engine/action/actions.hpp"
#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_contact.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "game/chara/girl_animation.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_category.hpp"
#include "game/stage/game_run_layer.hpp"

namespace {

// Sorts the two bodies of a physics contact into a runner and the other body through findRunner,
// then acts on the other body's category bits. Begin contacts go on to applyBeginRule, where one
// bit picks the effect; contacts without a runner can still turn a small girl at a platform edge.
// Pre-solve takes a runner's speed away at a tall block and separate gives it back after a delay,
// so these two have to be changed together. Until the game has started the rules for runners are
// skipped, though a begin contact is still notified.
constexpr uint32_t kRunnerBits = CategoryPlayer | CategoryGirlRunner;

bool isRunnerBody(const engine::PhysicsBody* body)
{
    return body != nullptr && (body->getCategoryBitmask() & kRunnerBits) != 0;
}

void playEffect(const char* name)
{
    SoundManager::getInstance()->playSE(name, GameRunLayer::kEffectVolume);
}

}  // namespace

// A contact with a runner in it: the runner and the other body.
struct GameRunLayer::RunnerContact {
    // Both pointers are borrowed, not owned. Code that needs the runner beyond the callback takes
    // its own RefPtr, as onContactSeparate does.
    PlayerBase* runner = nullptr;
    engine::PhysicsBody* other = nullptr;
};

// Builds and stores the listener but does not register it. The lambdas capture this, so the layer
// has to outlive the callbacks they serve.
void GameRunLayer::createContactListener()
{
    m_contactListener = engine::PhysicsContactListener::create();
    m_contactListener->onContactBegin = [this](engine::PhysicsContact& contact) {
        return onContactBegin(contact);
    };
    m_contactListener->onContactPreSolve = [this](engine::PhysicsContact& contact) {
        return onContactPreSolve(contact);
    };
    m_contactListener->onContactSeparate = [this](engine::PhysicsContact& contact) {
        onContactSeparate(contact);
    };
}

// Falls back to an empty sprite when the frame is missing, so the callers can still scale, place
// and animate the label; it then shows nothing. Unlike createPieceSprite it logs nothing and gives
// the sprite no size.
engine::RefPtr<engine::Sprite> GameRunLayer::createFrameSprite(const std::string& frameName)
{
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        if (engine::RefPtr<engine::Sprite> sprite =
                engine::Sprite::createWithSpriteFrameName(frameName)) {
            return sprite;
        }
    }
    return engine::Sprite::create();
}

// Tries bodyA as the runner first, then bodyB, and stops at the first match. When two runners
// touch, bodyA's runner is reported and the second runner becomes the other body. The out value
// may be read only after a true result, because other is already filled in when the runner turns
// out to be null.
bool GameRunLayer::findRunner(const engine::PhysicsContact& contact, RunnerContact& out) const
{
    const engine::PhysicsBody* playerBodyNow = playerBody();
    for (auto [runner, other] :
         {std::pair{contact.bodyA, contact.bodyB}, std::pair{contact.bodyB, contact.bodyA}}) {
        if (!isRunnerBody(runner)) {
            continue;
        }
        // The player is known by the identity of his body; a body with runner bits that is not his
        // is taken for the girl runner's. The casts give both branches one pointer type.
        out.runner = runner == playerBodyNow ? static_cast<PlayerBase*>(getPlayer())
                                             : static_cast<PlayerBase*>(getGirlPlayer());
        out.other = other;
        return out.runner != nullptr;
    }
    return false;
}

// --- begin

bool GameRunLayer::onContactBegin(engine::PhysicsContact& contact)
{
    RunnerContact found;
    if (!findRunner(contact, found)) {
        // Reached whether or not the game has started, so small girls already turn at edges during
        // the opening.
        turnSmallGirlAtEdge(contact);
        return true;
    }
    // Holds the runner through the notification and the rule, both of which run code that could
    // drop other references to it.
    const engine::RefPtr<PlayerBase> runner(found.runner);
    // Sent before the started check and before the rule, so an observer hears of the touch first
    // and of its effect, such as a clash, afterwards.
    notify(kRunEventContact, runner.get(), static_cast<int>(found.other->getCategoryBitmask()));
    if (GameManager::getInstance()->isGameStart()) {
        applyBeginRule(*runner, *found.other);
    }
    return true;
}

void GameRunLayer::turnSmallGirlAtEdge(const engine::PhysicsContact& contact)
{
    engine::PhysicsBody* girlBody = contact.bodyA;
    engine::PhysicsBody* groundBody = contact.bodyB;
    // The contact gives its bodies in either order. After one swap the girl is in girlBody if she
    // is in the contact at all, and the second test rejects the pairs without her.
    if (girlBody->getCategoryBitmask() != CategorySmallGirl) {
        std::swap(girlBody, groundBody);
    }
    if (girlBody->getCategoryBitmask() != CategorySmallGirl ||
        (groundBody->getCategoryBitmask() & CategoryGround) == 0) {
        return;
    }
    PhysicsObject* girl = getPhysicsObject(girlBody->getNode());
    const PhysicsObject* ground = getPhysicsObject(groundBody->getNode());
    if (girl == nullptr || ground == nullptr) {
        return;
    }
    const std::string& piece = ground->getImagePosition();
    // Inner pieces of a platform have a neighbour to walk on to, so just the two end pieces turn
    // her.
    if (piece != PhysicsObject::kImagePositionLeft && piece != PhysicsObject::kImagePositionRight) {
        return;
    }
    // At a right edge she turns to walk left, at a left edge to walk right.
    engine::Sprite* sprite = girl->getObjectSprite();
    // The old walk has to stop first, or it would go on running beside the new one.
    sprite->stopAllActions();
    // The flag is true for a right piece and false for a left one, the inner pieces having been
    // turned away above.
    sprite->runAction(engine::RepeatForever::create(GirlAnimation::getGirlAnimationReturnWalk(
        girl, piece != PhysicsObject::kImagePositionLeft)));
}

void GameRunLayer::applyBeginRule(PlayerBase& runner, engine::PhysicsBody& other)
{
    const uint32_t category = other.getCategoryBitmask();
    // Decided before the object lookup, so a catch does not depend on the other runner's node
    // having a PhysicsObject.
    if ((category & kRunnerBits) != 0) {
        catchTarget();
        return;
    }
    // Held by reference count because knockAway takes the object out of m_objects while this call
    // still uses it.
    const engine::RefPtr<PhysicsObject> object(getPhysicsObject(other.getNode()));
    if (!object) {
        return;
    }
    // The first of the other body's bits in this order decides; enemies and damage floors,
    // at two places of the order, both hit the runner.
    const int bits = static_cast<int>(category);
    // A body with both CategoryEnemy and CategoryYabeDash set therefore clashes and is not knocked
    // away. Bits without a branch here, such as ground, do nothing at begin; landing is settled in
    // pre-solve.
    if ((category & CategorySmallGirl) != 0) {
        collectItem(runner, *object);
        // NOLINTNEXTLINE(bugprone-branch-clone): the damage floor's branch, later in the order
    } else if ((category & CategoryEnemy) != 0) {
        runner.clash(object.get());
        notify(kRunEventClash, &runner, bits);
    } else if ((category & CategoryYabeDash) != 0) {
        knockAway(runner, *object);
    } else if ((category & CategoryJumpItem) != 0) {
        runner.actionJump();
        playEffect(kJumpItemSound);
        showJumpItemLabel(runner, *object->getObjectSprite());
        notify(kRunEventItem, &runner, bits, "jump");
    } else if ((category & CategoryDashItem) != 0) {
        playEffect(kDashItemSound);
        runner.actionFlying();
        notify(kRunEventItem, &runner, bits, "dash");
    } else if ((category & CategoryDamageFloor) != 0) {
        runner.clash(object.get());
        notify(kRunEventClash, &runner, bits);
    }
}

void GameRunLayer::catchTarget()
{
    playEffect(kTargetGetSound);
    gamePause();
    engine::AnimationDataCache* animations = engine::AnimationDataCache::getInstance();
    if (animations->getData(kHeartAnimeData) == nullptr) {
        // A missing data set is said by the cache; the catch then shows no hearts.
        static_cast<void>(animations->registerData(kHeartAnimeFile));
    }
    if (engine::RefPtr<engine::AnimationPlayer> hearts = engine::AnimationPlayer::create()) {
        // Asked again because the registration just above can fail.
        if (animations->getData(kHeartAnimeData) != nullptr) {
            static_cast<void>(hearts->setData(kHeartAnimeData));
        }
        const engine::Rect box = getPlayer()->getPlayerSprite()->getBoundingBox();
        hearts->setAnchorPoint({0.5f, 0.5f});
        hearts->setPosition(box.getMidX(), box.getMidY());
        hearts->play(kHeartAnimeName, kHeartAnimeLoops);
        addChild(hearts, kHeartAnimeZOrder);
    }
    // The result waits for kClearResultDelay, which leaves time for the hearts to be seen.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kClearResultDelay),
        engine::CallFunc::create([this] { gameResult(GameManager::Status::Clear); })));
}

void GameRunLayer::collectItem(PlayerBase& runner, PhysicsObject& object)
{
    GameManager* run = GameManager::getInstance();
    const int before = run->getGirlSize();
    runner.getItem(this, &object);
    // The count is compared around getItem, so the event goes out only when the pick-up really
    // added a girl: from 3 to 4 it is sent with her id as text, from 3 to 3 it is not.
    if (run->getGirlSize() > before) {
        notify(kRunEventGirl, &runner, CategorySmallGirl, std::to_string(object.getGirlId()));
    }
}

void GameRunLayer::knockAway(PlayerBase& runner, PhysicsObject& object)
{
    // This reference keeps the sprite alive between leaving its old parent and joining the layer
    // below.
    const engine::RefPtr<engine::Sprite> sprite(object.getObjectSprite());
    sprite->setAnchorPoint({0.5f, 0.5f});
    if (engine::PhysicsBody* body = object.getPhysicsBody()) {
        // With an empty test mask the body asks for no further contact callbacks while its
        // character is on the way out.
        body->setContactTestBitmask(0);
    }
    sprite->removeFromParent();
    const float baseX = object.getPosition().x;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].get() == &object) {
            // The loop ends straight after the removal, since the indices behind i no longer fit.
            removeObjectAt(i);
            break;
        }
    }
    // Flight and turn run together, then the fade, then the sprite removes itself, so nobody else
    // has to clean it up.
    sprite->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kKnockAwaySeconds, {baseX + kKnockAwayDistance,
                                                                         kKnockAwayHeight}),
                              engine::RotateTo::create(kKnockAwaySeconds, kKnockAwayRotation)),
        engine::FadeOut::create(kKnockAwayFadeSeconds), engine::RemoveSelf::create()));
    addChild(sprite, kKnockAwayZOrder);

    // Removing by name first keeps at most one dash label on the layer when a second knock comes
    // during the first label's flight.
    removeChildByName(kDashItemStringImageName);
    const engine::Rect box = sprite->getBoundingBox();
    engine::RefPtr<engine::Sprite> label =
        createFrameSprite(runner.getStringImageFileName(StringImageDashItem));
    label->setScale(kItemStringImageScale);
    label->setPosition(box.getMidX(), box.getMaxY());
    // The label flies for the same time and over the same distance as the character, so the two
    // stay together.
    label->runAction(engine::Sequence::create(
        engine::MoveTo::create(kKnockAwaySeconds,
                               {sprite->getPositionX() + kKnockAwayDistance, kKnockAwayHeight}),
        engine::RemoveSelf::create()));
    addChild(label, kItemStringImageZOrder, kDashItemStringImageName);
}

void GameRunLayer::showJumpItemLabel(PlayerBase& runner, const engine::Sprite& item)
{
    removeChildByName(kJumpItemStringImageName);
    const engine::Rect box = item.getBoundingBox();
    engine::RefPtr<engine::Sprite> label =
        createFrameSprite(runner.getStringImageFileName(StringImageJumpItem));
    label->setScale(kItemStringImageScale);
    label->setPosition(box.getMaxX() + kJumpItemStringImageGap, box.getMidY());
    // The scale swings for three tenths of a second and the fade takes two more, so the label is
    // gone after half a second.
    label->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 2.6f), engine::ScaleTo::create(0.1f, 2.1f),
        engine::ScaleTo::create(0.1f, 2.4f), engine::FadeOut::create(0.2f),
        engine::RemoveSelf::create()));
    addChild(label, kItemStringImageZOrder, kJumpItemStringImageName);
}

// --- pre-solve and separate

bool GameRunLayer::onContactPreSolve(engine::PhysicsContact& contact)
{
    RunnerContact found;
    // Each path answers true, so the rules below change the runner's state but leave the collision
    // itself to the physics.
    if (!GameManager::getInstance()->isGameStart() || !findRunner(contact, found)) {
        return true;
    }
    const uint32_t category = found.other->getCategoryBitmask();
    if ((category & (CategoryGround | CategoryBlock)) == 0) {
        return true;
    }
    const engine::Node* objectSprite = found.other->getNode();
    if (objectSprite == nullptr) {
        return true;
    }
    PlayerBase& runner = *found.runner;
    const float oy = objectSprite->getPositionY();
    const float ry = runner.getPlayerSprite()->getPositionY();
    // A contact along a horizontal edge with the piece below: standing on it.
    if (contact.normal.x == 0.0f && oy < ry) {
        runner.landing();
    }
    // Against a block's side: a block that stands higher than his feet stops him.
    if ((category & CategoryBlock) != 0 && contact.normal.y == 0.0f) {
        // With a margin of 10 and the runner at height 100, a block at 105 lets him keep his speed
        // and one at 111 stops him.
        if (oy > ry + kBlockStopMargin) {
            runner.setCurrentAccelSpeedRate(0.0f);
            runner.setArrivalAccelSpeedRate(kBlockStopArrivalRate);
        }
        // Outside the height test on purpose of the rule: the girl runner gets her recovery at a
        // low block's side too.
        if (&runner == getGirlPlayer()) {
            getGirlPlayer()->jumpBlockRecovery();
        }
    }
    return true;
}

void GameRunLayer::onContactSeparate(engine::PhysicsContact& contact)
{
    RunnerContact found;
    if (!GameManager::getInstance()->isGameStart() || !findRunner(contact, found)) {
        return;
    }
    // Counterpart of the side test in pre-solve: only leaving a block sideways restores speed,
    // while stepping off its top changes nothing.
    if ((found.other->getCategoryBitmask() & CategoryBlock) == 0 || contact.normal.y != 0.0f) {
        return;
    }
    // The lambda copies this reference, so the runner lives until the delayed call has run.
    const engine::RefPtr<PlayerBase> runner(found.runner);
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kBlockReleaseSeconds), engine::CallFunc::create([runner] {
            runner->setCurrentAccelSpeedRate(runner->getBaseSpeedRate());
            // The dash state is read when the delay ends, not at the separation, so a dash begun
            // in between already counts.
            runner->setArrivalAccelSpeedRate(runner->getDash() ? runner->getMaxSpeedRate()
                                                               : runner->getBaseSpeedRate());
        })));
}
