#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/render/sprite_frame.hpp"

namespace engine {

// The description of a frame animation, shared by the Animate actions that play it: sprite
// frames shown for `delayPerUnit` seconds each, the whole run `loops` times.
// restoreOriginalFrame: when the animation has played (or is stopped), the sprite gets back the
// frame it had when the animation started; run again and again by a RepeatForever that is at
// the end of every loop.
class Animation : public Ref {
public:
    [[nodiscard]] static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames,
                                                  float delayPerUnit, unsigned loops = 1);
    // Frames by name from SpriteFrameCache; null when a name is unknown.
    [[nodiscard]] static RefPtr<Animation> createWithSpriteFrameNames(
        const std::vector<std::string>& names, float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(RefPtr<SpriteFrame> frame);
    // False (and nothing added) when SpriteFrameCache has no frame of that name.
    bool addSpriteFrameWithName(const std::string& name);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    // Seconds of one loop.
    float getDuration() const { return m_delayPerUnit * float(m_frames.size()); }

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delayPerUnit = 0.0f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace engine
