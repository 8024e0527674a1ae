#pragma once

#include <cairo.h>

#include "tools/art/dice.hpp"
#include "tools/art/pen.hpp"

// Pieces of scenery in the house style, shared by splash screens, backgrounds and menus.
// Pixels, y down; positions are the piece's stated anchor.
namespace art {

// The only gradients we allow: skies, top colour to bottom colour over the rectangle.
void paintSky(cairo_t* cr, double x, double y, double w, double h, const Rgb& top,
              const Rgb& bottom);

// Soft wedges of light turning around (cx, cy); festive backdrops for titles.
void paintSunburst(cairo_t* cr, double cx, double cy, double radius, int rays, const Rgb& color);

// A puffy cloud in the w x h box whose top-left is (x, y).
void drawCloud(Pen& pen, double x, double y, double w, double h, int puffs = 4);

// A plump heart with a shine, centred.
void drawHeart(Pen& pen, double cx, double cy, double width, const Rgb& color);

// A four-pointed twinkle, centred; `size` is tip to tip.
void drawSparkle(Pen& pen, double cx, double cy, double size, const Rgb& color);

// How far a title ribbon's folded tails reach, in points, and how much its band sags.
struct RibbonShape {
    double tailReach = 54;   // outer tip of a tail beyond the band's end
    double tailNotch = 38;   // the notch cut into the tail's end
    double tailTuck = 12;    // how far a tail tucks under the band
    double notchRise = 10;   // the notch's height above the band's middle
    double sag = 9;          // the curve of the band's top and bottom edges
    double shineHeight = 4;  // the white shine stripe along the top
    double shineAlpha = 0.6;
};

// A title ribbon with folded tails and a shine, its band w x h centred on (cx, cy).
void drawRibbon(Pen& pen, double cx, double cy, double w, double h, const Tone& band,
                const Tone& tail, const RibbonShape& shape = {});

// A school building standing on `baseY`, `width` wide starting at x, with a clock tower.
// Drawn with a softened outline so that it sits back in the distance.
void drawSchool(Pen& pen, double x, double baseY, double width, double height);

// A cherry tree in bloom standing on (x, baseY), `size` tall.
void drawBlossomTree(Pen& pen, double x, double baseY, double size, Dice& dice);

}  // namespace art
