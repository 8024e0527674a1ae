/*
 * Builds a frame list with one delay and a loop count, either from given frames or from names
 * looked up in the SpriteFrameCache. Both ways add frames through addSpriteFrame(), which asserts
 * that the frame exists.
 */
#include "engine/action/animation.hpp"

#include "engine/base/assert.hpp"
#include "engine/render/sprite_frame_cache.hpp"

namespace engine {

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit,
                                    unsigned loops)
{
    RefPtr<Animation> animation = RefPtr<Animation>::adopt(new Animation());
    for (const auto& frame : frames) {
        animation->addSpriteFrame(frame);
    }
    animation->m_delayPerUnit = delayPerUnit;
    animation->m_loops = loops;
    return animation;
}

RefPtr<Animation> Animation::createWithSpriteFrameNames(const std::vector<std::string>& names,
                                                        float delayPerUnit, unsigned loops)
{
    RefPtr<Animation> animation = create({}, delayPerUnit, loops);
    for (const auto& name : names) {
        // One unknown name gives up the whole animation: for a, b, c with b unknown, the result is
        // null and c is not looked up.
        if (!animation->addSpriteFrameWithName(name)) {
            return nullptr;
        }
    }
    return animation;
}

void Animation::addSpriteFrame(RefPtr<SpriteFrame> frame)
{
    ENGINE_ASSERT(frame, "an animation frame must exist");
    m_frames.push_back(std::move(frame));
}

bool Animation::addSpriteFrameWithName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) {
        return false;
    }
    addSpriteFrame(RefPtr<SpriteFrame>(frame));
    return true;
}

}  // namespace engine
