// The aura's frame animation, apart from the rest of Player: the engine's frame animations and
// its character animation data both name a type Animation, and player.cpp needs the latter.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/action/animate.hpp"
#include "engine/action/animation.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/render/sprite.hpp"
#include "game/chara/player.hpp"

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
