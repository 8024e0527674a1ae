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

// A school building standing on `baseY`, `width` wide starting at x, with a clock tower.
// Drawn with a softened outline so that it sits back in the distance.
void drawSchool(Pen& pen, double x, double baseY, double width, double height);

// A cherry tree in bloom standing on (x, baseY), `size` tall.
void drawBlossomTree(Pen& pen, double x, double baseY, double size, Dice& dice);

}  // namespace art
