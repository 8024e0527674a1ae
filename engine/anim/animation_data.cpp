#include "engine/anim/animation_data.hpp"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
Vec2 lerp(Vec2 a, Vec2 b, float t)
{
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}
bool lerp(bool a, bool /*b*/, float /*t*/)
{
    return a;
}

// The value of a list of keys at `frame`: the first key's before it, the last key's after it,
// in between the earlier key's value stepped or interpolated toward the later one.
template <typename T>
T sampleKeys(const std::vector<AnimationKey<T>>& keys, double frame, T fallback)
{
    if (keys.empty()) {
        return fallback;
    }
    // The first key after `frame`.
    const auto next = std::upper_bound(
        keys.begin(), keys.end(), frame,
        [](double f, const AnimationKey<T>& key) { return f < static_cast<double>(key.frame); });
    if (next == keys.begin()) {
        return keys.front().value;
    }
    const AnimationKey<T>& key = *(next - 1);
    if (next == keys.end() || key.step) {
        return key.value;
    }
    const double span = next->frame - key.frame;
    const auto t = static_cast<float>((frame - key.frame) / span);
    return lerp(key.value, next->value, t);
}

}  // namespace

PartPose RigAnimation::sample(size_t part, double frame, const PartPose& setup) const
{
    if (part >= tracks.size()) {
        return setup;
    }
    const PartTrack& track = tracks[part];
    PartPose pose;
    pose.position = sampleKeys(track.position, frame, setup.position);
    pose.rotation = sampleKeys(track.rotation, frame, setup.rotation);
    pose.scale = sampleKeys(track.scale, frame, setup.scale);
    pose.opacity = sampleKeys(track.opacity, frame, setup.opacity);
    pose.visible = sampleKeys(track.visible, frame, setup.visible);
    return pose;
}

AnimationData::AnimationData(std::vector<AnimationTexture> textures,
                             std::vector<AnimationPart> parts, std::vector<RigAnimation> animations)
    : m_textures(std::move(textures)),
      m_parts(std::move(parts)),
      m_animations(std::move(animations))
{
    for (size_t i = 0; i < m_animations.size(); ++i) {
        m_animationIndex.emplace(m_animations[i].name, i);
    }
    // Parents first: repeatedly take the parts whose parent is already placed. The parser has
    // refused cycles, so every pass places at least one part.
    std::vector<bool> placed(m_parts.size(), false);
    while (m_evaluationOrder.size() < m_parts.size()) {
        const size_t before = m_evaluationOrder.size();
        for (size_t i = 0; i < m_parts.size(); ++i) {
            const int parent = m_parts[i].parent;
            if (!placed[i] && (parent == AnimationPart::kNoParent || placed[size_t(parent)])) {
                placed[i] = true;
                m_evaluationOrder.push_back(static_cast<int>(i));
            }
        }
        if (m_evaluationOrder.size() == before) {
            break;  // a cycle slipped through: its parts are never drawn
        }
    }
    m_drawOrder = m_evaluationOrder;
    std::sort(m_drawOrder.begin(), m_drawOrder.end());
    std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(),
                     [&](int a, int b) { return m_parts[size_t(a)].z < m_parts[size_t(b)].z; });
}

const RigAnimation* AnimationData::findAnimation(std::string_view name) const
{
    const auto it = m_animationIndex.find(std::string(name));
    return it == m_animationIndex.end() ? nullptr : &m_animations[it->second];
}

int AnimationData::findPart(std::string_view name) const
{
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimationData::findTexture(std::string_view name) const
{
    for (size_t i = 0; i < m_textures.size(); ++i) {
        if (m_textures[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace engine
