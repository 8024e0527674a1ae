#pragma once

#include <string>
#include <string_view>

#include "engine/anim/animation_data.hpp"
#include "engine/base/ref_ptr.hpp"

namespace engine {

// Reads an animation data set from the JSON text of an animation file (docs/animation-format.md).
class AnimationParser {
public:
    // Limits that keep a damaged or hostile file from costing more than a real one.
    static constexpr size_t kMaxParts = 1024;
    static constexpr size_t kMaxParentDepth = 64;
    static constexpr int kMaxFrames = 100000;
    static constexpr float kMaxFps = 1000.0f;

    // The data set, or null with the reason in `error`: "source: path: what", where `source`
    // names the file ("animations/chara.json: parts[3].parent: no part named \"torsoo\"").
    [[nodiscard]] static RefPtr<AnimationData> parse(std::string_view text,
                                                     std::string* error = nullptr,
                                                     const std::string& source = {});
};

}  // namespace engine
