// The camera windows of a run: which stage objects are in the scene (with their bodies in the
// physics world), the one-way ground, and the background that grows ahead of the player.
//
// The stage repeats after its width SW: pass d of the stage spans [d SW, (d + 1) SW). An
// object at base x appears at x + d SW in pass d; each frame looks for it in the player's pass,
// the next and the one before, and (for the girl runner) in her window too. So that a frame
// costs the same on a long stage as on a short one, only the objects whose base x can fall in a
// window, and those shown now, are looked at: an object in neither list is hidden already, and
// hiding it again would change nothing.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/action/actions.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "game/chara/girl_animation.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_category.hpp"
#include "game/stage/game_run_layer.hpp"

namespace {

// A frame animation of the sheets, looped for ever, the first frame back at each loop's end.
// Null when the sheets lack a frame (the item then shows its still picture).
engine::RefPtr<engine::Action> loopedFrames(const char* pattern, int count, float seconds)
{
    std::vector<std::string> names;
    for (int frame = 1; frame <= count; ++frame) {
        char name[96];
        std::snprintf(name, sizeof name, pattern, frame);
        names.emplace_back(name);
    }
    engine::RefPtr<engine::Animation> animation =
        engine::Animation::createWithSpriteFrameNames(names, seconds);
    if (!animation) {
        return nullptr;
    }
    animation->setRestoreOriginalFrame(true);
    return engine::RepeatForever::create(engine::Animate::create(animation));
}

engine::Size windowSize()
{
    return engine::Director::getInstance()->getVisibleSize();
}

// Objects of these categories are shown for the player only.
bool playerOnly(int category)
{
    return category == CategorySmallGirl || category == CategoryYabeDash;
}

}  // namespace

void GameRunLayer::calcShowRect()
{
    const engine::Size size = windowSize();
    const float s = GameManager::getInstance()->getTragetScale();
    const auto around = [&](engine::Vec2 at) {
        return engine::Rect(at.x - size.width / s, at.y - size.height / s, 3.0f * size.width / s,
                            2.0f * size.height / s);
    };
    if (const Player* player = getPlayer()) {
        m_playerWindow = around(player->getPlayerSprite()->getPosition());
    }
    if (const GirlPlayer* girl = getGirlPlayer()) {
        m_girlWindow = around(girl->getPlayerSprite()->getPosition());
    }
}

void GameRunLayer::indexObjects()
{
    m_objectsByX.clear();
    m_objectsBySprite.clear();
    for (size_t i = 0; i < m_objects.size(); ++i) {
        m_objectsByX.push_back({m_objects[i]->getPosition().x, i});
        m_objectsBySprite[m_objects[i]->getObjectSprite()] = m_objects[i].get();
    }
    std::stable_sort(m_objectsByX.begin(), m_objectsByX.end(),
                     [](const ObjectAtX& a, const ObjectAtX& b) { return a.x < b.x; });
}

void GameRunLayer::removeObjectAt(size_t index)
{
    m_objectsBySprite.erase(m_objects[index]->getObjectSprite());
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
    const auto drop = [index](size_t& at) {
        if (at > index) {
            --at;
        }
    };
    m_objectsByX.erase(std::remove_if(m_objectsByX.begin(), m_objectsByX.end(),
                                      [index](const ObjectAtX& o) { return o.index == index; }),
                       m_objectsByX.end());
    for (ObjectAtX& entry : m_objectsByX) {
        drop(entry.index);
    }
    m_shownObjects.erase(std::remove(m_shownObjects.begin(), m_shownObjects.end(), index),
                         m_shownObjects.end());
    for (size_t& at : m_shownObjects) {
        drop(at);
    }
}

PhysicsObject* GameRunLayer::getPhysicsObject(const engine::Node* sprite) const
{
    const auto it = m_objectsBySprite.find(sprite);
    return it != m_objectsBySprite.end() ? it->second : nullptr;
}

void GameRunLayer::collectNear(const engine::Rect& window, float offset)
{
    const float from = window.getMinX() - offset - 1.0f;
    const float to = window.getMaxX() - offset + 1.0f;
    auto it = std::lower_bound(m_objectsByX.begin(), m_objectsByX.end(), from,
                               [](const ObjectAtX& o, float x) { return o.x < x; });
    for (; it != m_objectsByX.end() && it->x <= to; ++it) {
        markNear(it->index);
    }
}

void GameRunLayer::markNear(size_t index)
{
    m_nearMask[index / 64] |= uint64_t{1} << (index % 64);
}

void GameRunLayer::updateMap()
{
    if (getPlayer() == nullptr) {
        return;
    }
    calcShowRect();
    updateBackground();

    const int stageWidth = static_cast<int>(GameManager::getInstance()->getStageSize().width);
    if (stageWidth <= 0) {
        return;
    }
    const float px = getPlayer()->getPlayerSprite()->getPositionX();
    const int pass =
        static_cast<int>(px / static_cast<float>(stageWidth) - (px < 0.0f ? 1.0f : 0.0f));
    const int current = stageWidth * pass;
    const int next = stageWidth * (pass + 1);
    const int previous = stageWidth * (pass - 1);

    // One bit per object of the list: the shown ones and those the windows may reach. Read
    // back in the list's order, as a walk over every object would meet them, without sorting.
    m_nearMask.assign((m_objects.size() + 63) / 64, 0);
    for (size_t index : m_shownObjects) {
        markNear(index);
    }
    for (int offset : {current, next, previous}) {
        collectNear(m_playerWindow, static_cast<float>(offset));
    }
    if (getGirlPlayer() != nullptr) {
        for (int offset : {current, next}) {
            collectNear(m_girlWindow, static_cast<float>(offset));
        }
    }
    m_nearObjects.clear();
    for (size_t word = 0; word < m_nearMask.size(); ++word) {
        for (uint64_t bits = m_nearMask[word]; bits != 0; bits &= bits - 1) {
            m_nearObjects.push_back(word * 64 + static_cast<size_t>(std::countr_zero(bits)));
        }
    }
    m_shownObjects.clear();
    for (size_t index : m_nearObjects) {
        // Held while it is looked at: nothing here takes an object out of the list, but a rule
        // it sets off might one day.
        const engine::RefPtr<PhysicsObject> object = m_objects[index];
        updateObject(*object, current, next, previous);
        if (object->getObjectSprite()->getParent() == this) {
            m_shownObjects.push_back(index);
        }
    }
}

void GameRunLayer::updateObject(PhysicsObject& object, int current, int next, int previous)
{
    // The base x, not the sprite's: a sprite keeps the x of the pass it was last shown in.
    const float x = object.getPosition().x;
    const float y = object.getObjectSprite()->getPositionY();
    const auto at = [&](int offset) { return engine::Vec2(x + static_cast<float>(offset), y); };
    const auto show = [&](engine::Vec2 point) {
        showObject(&object, {std::trunc(point.x), point.y});
    };
    for (int offset : {current, next, previous}) {
        if (m_playerWindow.containsPoint(at(offset))) {
            show(at(offset));
            return;
        }
    }
    if (getGirlPlayer() != nullptr) {
        for (int offset : {current, next}) {
            if (m_girlWindow.containsPoint(at(offset))) {
                // Small girls and dash characters near the girl runner alone stay as they are.
                if (!playerOnly(object.getCategory())) {
                    show(at(offset));
                }
                return;
            }
        }
    }
    hideObject(object);
}

void GameRunLayer::hideObject(PhysicsObject& object)
{
    object.removePhysicsBodyForSprite();
    object.getObjectSprite()->removeFromParent();
}

void GameRunLayer::showObject(PhysicsObject* object, engine::Vec2 point)
{
    engine::Sprite* sprite = object->getObjectSprite();
    if (sprite->getParent() == nullptr && sprite->isVisible()) {
        sprite->setPosition(std::trunc(point.x), std::trunc(point.y));
        const auto add = [&] {
            addChild(engine::RefPtr<engine::Node>(sprite), object->getObjectOrder());
            object->setPhysicsBodyForSprite();
        };
        switch (object->getCategory()) {
            case CategorySmallGirl: {
                // Small girls come on stage only near the player, a little behind him and up
                // to a screen and a half ahead.
                const engine::Vec2 p = getPlayer()->getPlayerSprite()->getPosition();
                const engine::Size size = windowSize();
                const float s = GameManager::getInstance()->getTragetScale();
                const engine::Rect near(p.x - 500.0f, p.y - 0.5f * size.height / s,
                                        1.5f * size.width / s, 1.5f * size.height / s);
                if (near.containsPoint(point)) {
                    sprite->stopAllActions();
                    add();
                    sprite->runAction(
                        engine::RepeatForever::create(GirlAnimation::getGirlAnimationWalk(object)));
                }
                break;
            }
            case CategoryDashItem:
            case CategoryJumpItem: {
                sprite->stopAllActions();
                const bool dash = object->getCategory() == CategoryDashItem;
                if (auto frames = loopedFrames(
                        dash ? kDashItemAnimFrame : kJumpItemAnimFrame, kItemAnimFrameCount,
                        dash ? kDashItemFrameSeconds : kJumpItemFrameSeconds)) {
                    sprite->runAction(frames);
                }
                add();
                break;
            }
            default:
                add();
                break;
        }
    }
    if (object->getCategory() == CategoryGround) {
        setGroundCollision(*object);
    }
}

void GameRunLayer::setGroundCollision(PhysicsObject& object)
{
    engine::PhysicsBody* body = object.getPhysicsBody();
    if (body == nullptr) {
        return;
    }
    // One-way ground: it holds up small girls always, and a runner only once he is above it,
    // so the runners jump up through it and land on it.
    const float top = object.getObjectSprite()->getPositionY() + kGroundOneWayMargin;
    uint32_t mask = CategorySmallGirl;
    if (top < getPlayer()->getPlayerSprite()->getPositionY()) {
        mask |= CategoryPlayer;
    }
    if (const GirlPlayer* girl = getGirlPlayer();
        girl != nullptr && top < girl->getPlayerSprite()->getPositionY()) {
        mask |= CategoryGirlRunner;
    }
    if (body->getCollisionBitmask() != mask) {
        body->setCollisionBitmask(mask);
    }
}

void GameRunLayer::updateBackground()
{
    const engine::Size size = windowSize();
    const float s = GameManager::getInstance()->getTragetScale();
    if (m_skySprite) {
        const engine::Size sky{2.0f * size.width / s, 8.5f * size.height / s};
        if (!(m_skySprite->getContentSize() == sky)) {
            m_skySprite->setContentSize(sky);
        }
        m_skySprite->setPosition(getPlayer()->getPlayerSprite()->getPositionX(), 0.0f);
    }
    if (m_frontNode) {
        updateStrip(*m_frontNode, m_frontFrameName, &m_frontRangeMin, &m_frontRangeMax);
    }
    if (m_backNode) {
        updateStrip(*m_backNode, m_backFrameName, &m_backRangeMin, &m_backRangeMax);
    }
}

void GameRunLayer::updateStrip(engine::Node& strip, const std::string& frameName, float* rangeMin,
                               float* rangeMax)
{
    // At most one picture a side a frame. A picture to the right goes at the end of what the
    // strip covers, so the covered range stays without a hole.
    if (m_playerWindow.getMinX() < *rangeMin) {
        if (engine::RefPtr<engine::Sprite> sprite = createBackgroundSprite(frameName)) {
            *rangeMin -= sprite->getContentSize().width;
            sprite->setPosition(std::trunc(*rangeMin), 0.0f);
            strip.addChild(sprite);
        }
    }
    if (m_playerWindow.getMaxX() > *rangeMax) {
        if (engine::RefPtr<engine::Sprite> sprite = createBackgroundSprite(frameName)) {
            sprite->setPosition(std::trunc(*rangeMax), 0.0f);
            *rangeMax += sprite->getContentSize().width;
            strip.addChild(sprite);
        }
    }
}
