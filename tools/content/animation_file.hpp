#pragma once

#include <string>
#include <vector>

#include "tools/content/cast_motion.hpp"

// Writes a runner's animation data set in the engine's animation format
// (docs/animation-format.md): the shared puppet's parts cut from one texture slot, and the
// motion clips as key frames. Numbers are printed with fixed precision, so the same clips always
// give the same bytes.
namespace content {

struct AnimationDataSet {
    std::string name;         // "chara_anime_normal_player": written as animations/<name>.json
    std::string textureSlot;  // the texture name the game swaps: "chara_0001_part"
    std::string picture;      // the slot's own picture: "chara_0001_part.png"
    MotionStyle style;
};

// The file's text.
std::string animationFileText(const AnimationDataSet& set);

}  // namespace content
