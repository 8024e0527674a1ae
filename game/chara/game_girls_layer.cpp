/*
 * Keeps the crowd as a list of figures and re-places it along the player's recorded path. addGirl
 * records the girl in GameManager, and the count read back from there picks her row and draw
 * order; her figure is then created or taken over, given a random lag and offset, and popped in.
 * setGirlsPosition only reads those stored values, so a figure holds its place in the stream
 * between frames.
 */
#include "game/chara/game_girls_layer.hpp"

#include <cmath>

#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/base/random.hpp"
#include "engine/render/sprite.hpp"
#include "game/chara/girl_animation.hpp"
#include "game/run/game_manager.hpp"

namespace {

// A sprite of the frame, or an empty one when no loaded sheet has it: the crowd keeps its
// figures, their places and their timing even without the pictures.
engine::RefPtr<engine::Sprite> spriteOfFrame(const char* frameName)
{
    if (auto sprite = engine::Sprite::createWithSpriteFrameName(frameName)) {
        return sprite;
    }
    return engine::Sprite::create();
}

}  // namespace

engine::RefPtr<GameGirlsLayer> GameGirlsLayer::create()
{
    return engine::makeRef<GameGirlsLayer>([](GameGirlsLayer& l) { return l.init(); });
}

bool GameGirlsLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    GirlAnimation::loadGirlsSheet();
    return true;
}

int GameGirlsLayer::zOrderFor(int n)
{
    // The row (n % 3) weighs most: each higher row draws 10 further back. n = 3 gives 0 + 1 - 0 +
    // 3 = 4, n = 1 gives -7 and n = 2 gives -17.
    return 10 * (n / 9) + n / 3 - 10 * (n % 3) + 3;
}

void GameGirlsLayer::addGirl(int girlId)
{
    GameManager* run = GameManager::getInstance();
    run->addGirl(girlId);
    const int n = run->getGirlSize();
    engine::Random& random = engine::Random::getInstance();

    GirlObject* entry = nullptr;
    if (int(m_crowd.size()) >= kCrowdMax) {
        entry = &m_crowd[size_t(random.nextInt(0, kReusedEntries - 1))];
        // Ends the endless run cycle of the girl shown so far; otherwise it would go on changing
        // frames under the new one.
        entry->sprite->stopAllActions();
        entry->sprite->setSpriteFrame(kHeartFrame);
        // A fresh arrival among the figures of its z-order: drawn above its equals.
        const int z = entry->sprite->getLocalZOrder();
        entry->sprite->setLocalZOrder(z + 1);
        entry->sprite->setLocalZOrder(z);
    } else {
        entry = &createEntry(n);
    }

    entry->sprite->setFlippedX(isFlippedX());
    const double entries = double(m_crowd.size());
    // The range grows with the crowd: one entry draws from 2 up to 16 frames, 31 entries from 2 up
    // to 46.
    entry->trailLag =
        kMinTrailLag + (entries - kMinTrailLag + kTrailLagSpread) * random.nextDouble();
    entry->offsetY = kRowOffsetY + kRowStep * float(n % 3);
    entry->offsetX = -float(random.nextInt(0, kMaxBehind));
    popIn(*entry->sprite, girlId);
}

GameGirlsLayer::GirlObject& GameGirlsLayer::createEntry(int n)
{
    GirlObject entry;
    entry.sprite = spriteOfFrame(kHeartFrame);
    entry.charSprite = spriteOfFrame(kDashCharFrame);
    // Hidden until its first draw, 0.5 s on.
    entry.charSprite->setVisible(false);
    auto blink = engine::CallFuncN::create([](engine::Node* text) {
        text->setVisible(engine::Random::getInstance().nextInt(1, kDashCharDraw) >
                         kDashCharShownAbove);
    });
    entry.charSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(kDashCharSeconds), blink)));
    const int z = zOrderFor(n);
    addChild(entry.sprite, z);
    addChild(entry.charSprite, z + 1);
    m_crowd.push_back(std::move(entry));
    // The reference holds until the next push_back, which may move the entries.
    return m_crowd.back();
}

void GameGirlsLayer::popIn(engine::Sprite& sprite, int girlId)
{
    sprite.setOpacity(0);
    // An endless cycle has no length to be a step of a sequence, so the last step starts it as an
    // action of its own.
    auto startRunning = engine::CallFuncN::create([girlId](engine::Node* girl) {
        girl->runAction(engine::RepeatForever::create(GirlAnimation::getGirlRunFrameAnim(girlId)));
    });
    sprite.runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kPopSeconds, kPopScale),
                              engine::FadeIn::create(kPopSeconds)),
        engine::ScaleTo::create(kSettleSeconds, 1.0f), startRunning));
}

void GameGirlsLayer::setGirlsPosition(const std::vector<engine::Rect>& trail)
{
    if (trail.empty()) {
        return;
    }
    const double count = double(trail.size());
    for (const GirlObject& girl : m_crowd) {
        // With 100 boxes and a lag of 10.4 this is index 89. A lag longer than the trail gives a
        // negative number and falls back on the oldest box; the minimum lag of 2 keeps the index
        // inside the list.
        const double behind = std::trunc(count - girl.trailLag);
        const engine::Rect& box = trail[behind > 0 ? size_t(behind) : 0];
        const float beside = girl.sprite->isFlippedX() ? kBesideMirrored : kBesideFacingRight;
        girl.sprite->setPosition(box.getMidX() + girl.offsetX + beside,
                                 box.getMinY() + girl.offsetY);
        // Read after the figure has moved, so the text sits on its new top edge.
        girl.charSprite->setPosition(girl.sprite->getPositionX(),
                                     girl.sprite->getBoundingBox().getMaxY());
    }
}

void GameGirlsLayer::setGirlsDirection(Direction direction)
{
    if (direction == m_direction) {
        return;
    }
    m_direction = direction;
    for (const GirlObject& girl : m_crowd) {
        girl.sprite->setFlippedX(isFlippedX());
    }
}
