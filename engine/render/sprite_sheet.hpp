#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.hpp"

namespace engine {

// One frame as a sprite sheet lists it; units and origins as in SpriteFrame (texture pixels,
// rect origin top-left, offset y up).
struct SpriteSheetFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// The content of a sprite sheet file: an XML property list with a "frames" dictionary (name ->
// frame description) and a "metadata" dictionary naming the texture. Formats 1 and 2 describe a
// frame with "frame", "offset", "rotated", "sourceSize" (and "sourceColorRect"); format 3 with
// "textureRect", "spriteOffset", "textureRotated", "spriteSourceSize".
struct SpriteSheet {
    std::vector<SpriteSheetFrame> frames;  // in file order
    std::string textureFileName;           // relative to the sheet; empty when not given
    int format = 2;

    // Null when the text is not a well-formed sheet: bad XML, no frames dictionary, a frame
    // without a readable rectangle, or values that do not parse.
    [[nodiscard]] static std::optional<SpriteSheet> parse(std::string_view plistText);
};

// "{x,y}" -> point; "{{x,y},{w,h}}" -> rectangle. Whitespace is allowed; anything else fails.
[[nodiscard]] std::optional<Vec2> parsePlistPoint(std::string_view text);
[[nodiscard]] std::optional<Size> parsePlistSize(std::string_view text);
[[nodiscard]] std::optional<Rect> parsePlistRect(std::string_view text);

}  // namespace engine
