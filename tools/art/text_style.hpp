#pragma once

#include <cairo.h>

#include <optional>
#include <string>

#include "tools/art/canvas.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/rgb.hpp"

namespace art {

enum class FontWeight { Bold, ExtraBold, Black };

// The house text look: M+ bold, white fill with a thick coloured outline, optionally a thin plum
// rim around that, a plum drop shadow, a tilt and a bounce per character (onomatopoeia).
// Lengths in pixels, angles in radians (positive turns clockwise on the picture).
struct TextStyle {
    double size = 32.0;  // em size in pixels
    FontWeight weight = FontWeight::Bold;
    Rgb fill = palette::white;
    // Lower half of each glyph in this colour, for a two-tone fill; none keeps it flat.
    std::optional<Rgb> fillLower;
    Rgb outline = palette::pink;
    double outlineWidth = 5.0;  // beyond the glyph edge
    std::optional<Rgb> rim = palette::outline;
    double rimWidth = 2.5;      // beyond the outline
    std::optional<Rgb> shadow;  // plum drop shadow when set
    double shadowDx = 0.0;
    double shadowDy = 4.0;
    double tilt = 0.0;           // the whole text, around its centre
    double letterSpacing = 0.0;  // extra pixels between characters
    double bounce = 0.0;         // characters alternately raised and lowered by this much
    double wobble = 0.0;         // characters alternately turned by this much

    // The onomatopoeia look: heavier weight, tilted, bouncing letters.
    static TextStyle onomatopoeia(double size, const Rgb& outline);
    // Button labels and captions: bold, flat, no tilt.
    static TextStyle label(double size, const Rgb& outline);
};

// Draws `text` (UTF-8, one line) centred on (cx, cy) in the house style.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);

// The text alone on a transparent picture cropped to its ink plus `margin` pixels.
Canvas renderText(const std::string& text, const TextStyle& style, int margin = 2);

// Width and height of the glyphs' logical box, before outlines, tilt and bounce.
struct TextSize {
    double width = 0.0;
    double height = 0.0;
};
TextSize measureText(const std::string& text, const TextStyle& style);

}  // namespace art
