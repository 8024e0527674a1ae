/*
 * Evaluates keyframe tracks: keyIndexAt picks the key in force at a frame by binary search, which
 * relies on ascending frames, and valueAt blends from it towards the next key by the progress
 * applyKeyEase returns.
 */
#include "engine/layout/timeline_data.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/assert.hpp"

namespace engine {

float applyKeyEase(KeyEase ease, float t)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case KeyEase::Constant:
            return 0.0f;
        case KeyEase::Linear:
            return t;
        case KeyEase::EaseIn:
            return t * t;
        case KeyEase::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case KeyEase::EaseInOut:
            // Both halves meet at 0.5; t = 0.75 gives 1 - 2 * 0.0625 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case KeyEase::SineIn:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case KeyEase::SineOut:
            return std::sin(t * kPi * 0.5f);
        case KeyEase::SineInOut:
            return 0.5f * (1.0f - std::cos(t * kPi));
    }
    return t;
}

size_t TimelineTrack::keyIndexAt(int frame) const
{
    ENGINE_ASSERT(!keys.empty(), "a timeline track without keys");
    // The first key after `frame`, minus one.
    auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                  [](int f, const TimelineKey& key) { return f < key.frame; });
    // With keys at 0, 10 and 20, frame 10 finds the key at 20 and yields index 1.
    return after == keys.begin() ? 0 : size_t(after - keys.begin()) - 1;
}

std::array<float, 3> TimelineTrack::valueAt(int frame) const
{
    const size_t i = keyIndexAt(frame);
    const TimelineKey& key = keys[i];
    // The last-key test also guards the access to keys[i + 1] below.
    if (i + 1 == keys.size() || frame <= key.frame || isDiscrete() ||
        key.ease == KeyEase::Constant) {
        return key.value;
    }
    const TimelineKey& next = keys[i + 1];
    // Two keys never share a frame, so the divisor is not zero. From 100 at frame 10 to 200 at
    // frame 20, frame 15 gives 150 with Linear and 125 with EaseIn.
    const float t = float(frame - key.frame) / float(next.frame - key.frame);
    const float e = applyKeyEase(key.ease, t);
    std::array<float, 3> value;
    for (size_t c = 0; c < value.size(); ++c) {
        value[c] = key.value[c] + (next.value[c] - key.value[c]) * e;
    }
    return value;
}

const TimelineRange* TimelineData::findRange(const std::string& rangeName) const
{
    for (const TimelineRange& range : ranges) {
        if (range.name == rangeName) {
            return &range;
        }
    }
    return nullptr;
}

}  // namespace engine
