/*
 * Turns progress into sprite frames: the progress is converted back to seconds, folded into a
 * single loop and divided by the frame delay to give an index. Before the end, the sprite is
 * changed only when that index changes. Starting remembers the frame on show, which an early stop
 * or the final update puts back if the animation asks for it.
 */
#include "engine/action/animate.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/assert.hpp"
#include "engine/render/sprite.hpp"

namespace engine {

namespace {

float totalDuration(const Animation* animation)
{
    ENGINE_ASSERT(animation != nullptr, "Animate of no animation");
    return animation->getDuration() * float(animation->getLoops());
}

}  // namespace

// The base is initialised before the member, so totalDuration() reads the pointer before it is
// moved away.
Animate::Animate(RefPtr<Animation> animation)
    : ActionInterval(totalDuration(animation.get())), m_animation(std::move(animation))
{}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation)
{
    return RefPtr<Animate>::adopt(new Animate(std::move(animation)));
}

RefPtr<Action> Animate::clone() const
{
    // The animation is a shared description; the copy plays the same one.
    return RefPtr<Animate>::adopt(new Animate(m_animation));
}

void Animate::startWithTarget(Node* target)
{
    m_sprite = dynamic_cast<Sprite*>(target);
    ENGINE_ASSERT(m_sprite != nullptr, "Animate runs on a Sprite");
    ActionInterval::startWithTarget(target);
    m_originalFrame = RefPtr<SpriteFrame>(m_sprite->getSpriteFrame());
    m_shownIndex = -1;
}

void Animate::stop()
{
    // Tested before the base stop() clears the target. A finished action has already set its
    // closing frame in update().
    if (getTarget() != nullptr && !isDone()) {
        restoreOriginal();
    }
    m_originalFrame = nullptr;
    m_sprite = nullptr;
    ActionInterval::stop();
}

void Animate::restoreOriginal()
{
    if (m_animation->getRestoreOriginalFrame() && m_sprite != nullptr) {
        m_sprite->setSpriteFrame(m_originalFrame);
    }
}

void Animate::update(float t)
{
    const auto& frames = m_animation->getFrames();
    if (frames.empty() || m_sprite == nullptr) {
        return;
    }
    if (t >= 1.0f) {
        if (m_animation->getRestoreOriginalFrame()) {
            restoreOriginal();
        } else {
            m_sprite->setSpriteFrame(frames.back());
        }
        m_shownIndex = int(frames.size()) - 1;
        return;
    }
    const double delay = m_animation->getDelayPerUnit();
    const double loopTime = delay * double(frames.size());
    if (delay <= 0.0) {
        return;
    }
    const double time = double(t) * double(m_duration);
    // With 4 frames of 0.1 s, time 0.5 folds to 0.1 and gives index 1. The epsilon keeps a sum
    // such as 0.099999 from staying on frame 0.
    const double inLoop = std::fmod(time + kActionTimeEpsilon, loopTime);
    const int index = std::clamp(int(std::floor(inLoop / delay)), 0, int(frames.size()) - 1);
    if (index != m_shownIndex) {
        m_sprite->setSpriteFrame(frames[size_t(index)]);
        m_shownIndex = index;
    }
}

}  // namespace engine
