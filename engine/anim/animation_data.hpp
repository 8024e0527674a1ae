#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

// The values of one part at one moment. Position in the parent part's space (points), rotation
// in degrees clockwise, opacity 0..255 (a float while it is interpolated).
struct PartPose {
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    float opacity = 255.0f;
    bool visible = true;
};

// A piece of a rig: an optional rectangle of a texture, drawn with its pivot at the part's
// origin, in the space of its parent part.
struct AnimationPart {
    static constexpr int kNoParent = -1;
    static constexpr int kNoTexture = -1;

    std::string name;
    int parent = kNoParent;    // index into AnimationData::getParts()
    int texture = kNoTexture;  // index into AnimationData::getTextures()
    Rect rect;                 // texture pixels, origin top-left
    Vec2 pivot{0.5f, 0.5f};    // fractions of rect from its bottom-left
    int z = 0;
    PartPose setup;
};

// One texture slot of a data set: the name the game swaps it by, and the picture file.
struct AnimationTexture {
    std::string name;
    std::string file;
};

// A key of one value of one part: the value holds from `frame` and goes to the next key's
// value linearly, or stays until that key when `step` is set.
template <typename T>
struct AnimationKey {
    int frame = 0;
    T value{};
    bool step = false;
};

// The keys of one part in one animation, one list per value, each in ascending frame order.
// An empty list leaves that value at the part's setup pose.
struct PartTrack {
    std::vector<AnimationKey<Vec2>> position;
    std::vector<AnimationKey<float>> rotation;
    std::vector<AnimationKey<Vec2>> scale;
    std::vector<AnimationKey<float>> opacity;
    std::vector<AnimationKey<bool>> visible;  // always stepped

    bool empty() const
    {
        return position.empty() && rotation.empty() && scale.empty() && opacity.empty() &&
               visible.empty();
    }
};

// One animation ("run/anime_1"): its length in frames, its frame rate, and a track per part
// (indexed like the parts; parts it does not move have empty tracks).
struct RigAnimation {
    std::string name;
    double fps = 30.0;
    int frames = 1;
    std::vector<PartTrack> tracks;

    // The duration of one play in seconds.
    double getDuration() const { return frames / fps; }
    // The pose of part `part` at `frame` (0..frames, fractions allowed), starting from `setup`.
    PartPose sample(size_t part, double frame, const PartPose& setup) const;
};

// A rig and its animations, read once from a file and shared by every player that shows it.
// Immutable once built; players keep per-character state (textures, time) themselves.
class AnimationData : public Ref {
public:
    // The parts, the texture slots and the animations must already be consistent (parents and
    // textures in range, no cycle, a track per part in each animation); the parser checks this.
    AnimationData(std::vector<AnimationTexture> textures, std::vector<AnimationPart> parts,
                  std::vector<RigAnimation> animations);

    const std::vector<AnimationTexture>& getTextures() const { return m_textures; }
    const std::vector<AnimationPart>& getParts() const { return m_parts; }
    const std::vector<RigAnimation>& getAnimations() const { return m_animations; }
    // Part indices with every parent before its children (the order to compose transforms).
    const std::vector<int>& getEvaluationOrder() const { return m_evaluationOrder; }
    // Part indices by ascending z, equal z in the order of the parts (the order to draw).
    const std::vector<int>& getDrawOrder() const { return m_drawOrder; }

    // Null when there is none of that name.
    const RigAnimation* findAnimation(std::string_view name) const;
    // −1 when there is none of that name.
    int findPart(std::string_view name) const;
    int findTexture(std::string_view name) const;

private:
    std::vector<AnimationTexture> m_textures;
    std::vector<AnimationPart> m_parts;
    std::vector<RigAnimation> m_animations;
    std::vector<int> m_evaluationOrder;
    std::vector<int> m_drawOrder;
    std::unordered_map<std::string, size_t> m_animationIndex;
};

}  // namespace engine
