#pragma once

#include <string>

#include "engine/anim/animation_data.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/render/texture.hpp"

namespace engine::anim_test {

// The sample rig's part texture: 64 x 64, the body's half, the head's and the arm's quarters
// each in one colour.
inline constexpr Color4B kBodyColor{200, 40, 40, 255};
inline constexpr Color4B kHeadColor{40, 200, 40, 255};
inline constexpr Color4B kArmColor{40, 40, 200, 255};

// tests/engine/anim/fixtures/<name>.
std::string fixturePath(const std::string& name);
std::string readFixture(const std::string& name);

// The sample part texture, drawn in code.
RefPtr<Texture> makeSampleTexture();
// A texture of one colour.
RefPtr<Texture> makeSolidTexture(int width, int height, Color4B color);
// Writes the sample part texture as a PNG file; false when it cannot.
bool writeSampleTexture(const std::string& path);

// Parses `text` or fails the test with the parser's message.
RefPtr<AnimationData> parseOrFail(const std::string& text);

// Fresh engine singletons for each test: director, texture and animation caches, search paths
// on the fixture folder; the sample texture is in the texture cache as "chara_0001_part.png".
class FreshState {
public:
    FreshState();
    ~FreshState();
    FreshState(const FreshState&) = delete;
    FreshState& operator=(const FreshState&) = delete;
};

// A player showing the sample rig (fixtures/animations/sample_chara.json).
RefPtr<AnimationPlayer> makeSamplePlayer();

}  // namespace engine::anim_test
