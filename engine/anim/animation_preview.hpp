#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_data.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene.hpp"

namespace engine {

struct AnimationPreviewOptions {
    // A data set registered with AnimationDataCache.
    std::string dataName;
    // Empty: "run/anime_1" when the data has it, else its first animation.
    std::string animation;
    // Pictures swapped in, as AnimationPlayer::setPartTexture takes them (slot or part name).
    std::vector<std::pair<std::string, RefPtr<Texture>>> textures;
    // Added to the title line (which character's picture this is, say).
    std::string caption;
};

// A scene for looking at one animation without running the program's scenes: on a plain light
// background of the 1136 x 640 design screen, the figure playing at 2.2 times its size on the
// left, and a strip of kStripPoses poses held at even steps through the animation on the right,
// each with its frame number, under a title line naming the data set and the animation.
class AnimationPreview {
public:
    static constexpr int kStripPoses = 8;
    static constexpr float kFigureScale = 2.2f;

    // Null, with the reason in `error`, when the data set or the animation is not there.
    [[nodiscard]] static RefPtr<Scene> createScene(const AnimationPreviewOptions& options,
                                                   std::string* error);
    // The animation the options ask for, or "" when the data lacks it (an empty request takes
    // the default above).
    static std::string chooseAnimation(const AnimationData& data, const std::string& requested);
};

}  // namespace engine
