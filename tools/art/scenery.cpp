/*
 * Paints backdrops and props with cairo. The sky and sunburst work straight on a cairo context,
 * while the props go through a Pen: they build outlines as path functions, hand them to the pen to
 * shade, and reuse some of those paths to place highlights. Paint goes down back to front, so the
 * order of calls decides what covers what. The school and the tree swap the pen's outline colour
 * for a softer one and put the caller's back at the end.
 */
#include "tools/art/scenery.hpp"

#include <cmath>
#include <numbers>

namespace art {

namespace {
constexpr double pi = std::numbers::pi;
}

void paintSky(cairo_t* cr, double x, double y, double w, double h, const Rgb& top,
              const Rgb& bottom)
{
    SavedState saved(cr);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    // cairo_set_source took its own reference, so this gives up only the one from creation;
    // without it the pattern would leak.
    cairo_pattern_destroy(gradient);
}

void paintSunburst(cairo_t* cr, double cx, double cy, double radius, int rays, const Rgb& color)
{
    SavedState saved(cr);
    setSource(cr, color);
    for (int i = 0; i < rays; ++i) {
        // A wedge takes half of its 2 * pi / rays slot, so light and gap are equally wide: 12 rays
        // give 15 degree wedges, 30 degrees apart.
        const double a0 = 2 * pi * i / rays;
        const double a1 = a0 + pi / rays;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + radius * std::cos(a0), cy + radius * std::sin(a0));
        cairo_line_to(cr, cx + radius * std::cos(a1), cy + radius * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_fill(cr);
}

void drawCloud(Pen& pen, double x, double y, double w, double h, int puffs)
{
    const auto shape = shapes::cloud(x, y, w, h, puffs);
    pen.shaded(shape, {palette::white, palette::skyPale.mix(palette::lavender, 0.15)}, h * 0.16);
}

void drawHeart(Pen& pen, double cx, double cy, double width, const Rgb& color)
{
    const auto shape = shapes::heart(cx, cy, width);
    pen.shaded(shape, Tone::of(color), width * 0.1);
    pen.fillInside(
        shape, shapes::ellipse(cx - width * 0.24, cy - width * 0.16, width * 0.1, width * 0.065),
        palette::white.withAlpha(0.9));
}

void drawSparkle(Pen& pen, double cx, double cy, double size, const Rgb& color)
{
    const double r = size / 2;
    auto shape = [=](cairo_t* cr) {
        // Four concave sides meeting in sharp-ish tips.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - r);
        // Both control points of a side share one spot near the centre, which pulls the side
        // inwards. With r = 50 that spot is 6 out on both axes and the side's middle passes 10.75
        // out; a factor of 0.5 would give a straight-sided diamond.
        cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
        cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
        cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
        cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
        cairo_close_path(cr);
    };
    pen.shaded(shape, Tone::of(color, 0.12), r * 0.18);
}

void drawSchool(Pen& pen, double x, double baseY, double width, double height)
{
    const Rgb softOutline = palette::outline.mix(palette::skyLight, 0.45);
    const Rgb savedOutline = pen.outlineColor();
    pen.setOutlineColor(softOutline);
    const Tone wall = Tone::of(palette::cream.mix(palette::pinkPale, 0.35), 0.12);
    const Tone roof = Tone::of(palette::pinkLight, 0.15);
    const Rgb window = palette::skyLight;
    // Trims, windows and door are sized in tenths of the height while the blocks' widths follow
    // `width`, so a wider school gets more windows, not wider ones.
    const double unit = height / 10.0;

    // Two wings and a taller middle block with the clock tower.
    const double wingTop = baseY - height * 0.62;
    pen.shaded(shapes::rect(x, wingTop, width, baseY - wingTop), wall, unit * 0.4);
    pen.shaded(shapes::rect(x - unit * 0.3, wingTop - unit * 0.45, width + unit * 0.6, unit * 0.5),
               roof, unit * 0.2);
    const double midW = width * 0.22;
    const double midX = x + width * 0.5 - midW / 2;
    const double midTop = baseY - height * 0.8;
    pen.shaded(shapes::rect(midX, midTop, midW, baseY - midTop), wall, unit * 0.4);
    // The tower: a narrow block with a pointed roof and the clock.
    const double towerW = midW * 0.55;
    const double towerX = midX + (midW - towerW) / 2;
    const double towerTop = baseY - height;
    pen.shaded(shapes::rect(towerX, towerTop + unit * 1.2, towerW, midTop - towerTop), wall,
               unit * 0.3);
    // The peak is set 0.6 units above towerTop, so the roof rises a little past `height`.
    pen.shaded(shapes::roundedPolygon({{towerX - unit * 0.4, towerTop + unit * 1.3},
                                       {towerX + towerW / 2, towerTop - unit * 0.6},
                                       {towerX + towerW + unit * 0.4, towerTop + unit * 1.3}},
                                      unit * 0.15),
               roof, unit * 0.25);
    const double clockR = towerW * 0.32;
    const double clockY = towerTop + unit * 2.6;
    pen.flat(shapes::circle(towerX + towerW / 2, clockY, clockR), palette::white);
    pen.line({{towerX + towerW / 2, clockY}, {towerX + towerW / 2, clockY - clockR * 0.7}},
             unit * 0.14, softOutline);
    pen.line({{towerX + towerW / 2, clockY}, {towerX + towerW / 2 + clockR * 0.5, clockY}},
             unit * 0.14, softOutline);
    pen.shaded(shapes::rect(midX - unit * 0.3, midTop - unit * 0.4, midW + unit * 0.6, unit * 0.45),
               roof, unit * 0.2);

    // Window rows on the wings, a door in the middle.
    const double winW = unit * 1.1;
    const double winH = unit * 1.3;
    for (int row = 0; row < 2; ++row) {
        const double wy = wingTop + unit * 0.9 + row * unit * 2.3;
        for (double wx = x + unit * 0.7; wx + winW < x + width - unit * 0.4; wx += unit * 1.9) {
            // Drops panes that would come within 0.3 units of the middle block. With x = 0, width
            // 300 and height 100 the block spans 117 to 183: the pane at 102 ends at 113 and
            // stays, those from 121 to 178 go, and the row resumes at 197.
            if (wx + winW > midX - unit * 0.3 && wx < midX + midW + unit * 0.3) {
                continue;
            }
            const auto pane = shapes::roundedRect(wx, wy, winW, winH, unit * 0.15);
            pen.flat(pane, window);
            pen.fillInside(pane, shapes::rect(wx, wy, winW * 0.4, winH),
                           palette::white.withAlpha(0.45));
            pen.line({{wx + winW / 2, wy}, {wx + winW / 2, wy + winH}}, unit * 0.12, softOutline);
        }
    }
    for (int row = 0; row < 2; ++row) {
        const double wy = midTop + unit * 0.8 + row * unit * 2.0;
        pen.flat(shapes::roundedRect(midX + midW / 2 - winW * 0.8, wy, winW * 1.6, winH * 0.9,
                                     unit * 0.15),
                 window);
    }
    pen.flat(shapes::roundedRect(midX + midW / 2 - unit * 1.1, baseY - unit * 1.9, unit * 2.2,
                                 unit * 1.9, unit * 0.4),
             palette::sky.mix(palette::lavender, 0.3));
    pen.setOutlineColor(savedOutline);
}

void drawBlossomTree(Pen& pen, double x, double baseY, double size, Dice& dice)
{
    const Rgb savedOutline = pen.outlineColor();
    pen.setOutlineColor(palette::outline.mix(palette::skyLight, 0.35));
    const Tone bark = Tone::of(Rgb::hex(0xa06a6a), 0.2);
    pen.shaded(shapes::roundedPolygon({{x - size * 0.05, baseY},
                                       {x - size * 0.03, baseY - size * 0.45},
                                       {x + size * 0.03, baseY - size * 0.45},
                                       {x + size * 0.06, baseY}},
                                      size * 0.02),
               bark, size * 0.03);
    // A crown of overlapping puffs; one outline goes round them all.
    PathFn crown = shapes::circle(x, baseY - size * 0.62, size * 0.26);
    const int puffs = 6;
    for (int i = 0; i < puffs; ++i) {
        // Runs from pi to 2 * pi, which with y down is the upper half, left to right; dividing by
        // puffs - 1 puts a puff at both ends.
        const double a = pi + pi * i / (puffs - 1) + dice.uniform(-0.15, 0.15);
        const double rr = size * dice.uniform(0.15, 0.2);
        // Puff centres lie at most 0.8 of the size above the ground and radii reach at most 0.2,
        // so the crown's path stays within `size`.
        crown =
            shapes::both(crown, shapes::circle(x + std::cos(a) * size * 0.26,
                                               baseY - size * 0.6 + std::sin(a) * size * 0.2, rr));
    }
    crown = shapes::both(crown, shapes::ellipse(x, baseY - size * 0.48, size * 0.34, size * 0.12));
    pen.shaded(crown, Tone::of(palette::pinkLight, 0.18), size * 0.08);
    // Blossoms: small white-pink dots inside the crown.
    for (int i = 0; i < 14; ++i) {
        const double bx = x + dice.uniform(-0.3, 0.3) * size;
        const double by = baseY - size * dice.uniform(0.42, 0.82);
        // Puffs and dots call the dice 40 times in a fixed order, so adding or moving a call
        // changes the tree and whatever later draws from the same dice.
        pen.fillInside(crown, shapes::circle(bx, by, size * 0.018), palette::white.withAlpha(0.9));
    }
    pen.setOutlineColor(savedOutline);
}

void drawRibbon(Pen& pen, double cx, double cy, double w, double h, const Tone& band,
                const Tone& tail, const RibbonShape& shape)
{
    // The tails go down first so that the band covers their tucked ends. `side` mirrors the
    // offsets: with cx = 200, w = 300 and the default shape, the right tail runs from 338 to 404,
    // the left one from 62 to -4.
    for (double side : {-1.0, 1.0}) {
        const double edge = cx + side * w / 2;
        // notchRise is added to cy, so a larger value lowers the notch; 10 puts it 2 above the
        // tail's own middle, which hangs at cy + 12.
        pen.shaded(shapes::roundedPolygon({{edge - side * shape.tailTuck, cy - h / 2 + 12},
                                           {edge + side * shape.tailReach, cy - h / 2 + 12},
                                           {edge + side * shape.tailNotch, cy + shape.notchRise},
                                           {edge + side * shape.tailReach, cy + h / 2 + 12},
                                           {edge - side * shape.tailTuck, cy + h / 2 + 12}},
                                          4),
                   tail, 6);
    }
    auto bandPath = [=](cairo_t* c) {
        // A gentle smile-shaped band.
        cairo_new_sub_path(c);
        cairo_move_to(c, cx - w / 2, cy - h / 2);
        // The edge drops three quarters of `sag` in the middle, 6.75 for 9. The lower edge repeats
        // the curve in reverse, which keeps the band h thick all along.
        cairo_curve_to(c, cx - w / 6, cy - h / 2 + shape.sag, cx + w / 6, cy - h / 2 + shape.sag,
                       cx + w / 2, cy - h / 2);
        cairo_line_to(c, cx + w / 2, cy + h / 2);
        cairo_curve_to(c, cx + w / 6, cy + h / 2 + shape.sag, cx - w / 6, cy + h / 2 + shape.sag,
                       cx - w / 2, cy + h / 2);
        cairo_close_path(c);
    };
    pen.shaded(bandPath, band, 8);
    // The stripe is straight while the band's top edge bends, so the band's path is passed to
    // bound it.
    pen.fillInside(bandPath, shapes::rect(cx - w / 2, cy - h / 2 + 6, w, shape.shineHeight),
                   palette::white.withAlpha(shape.shineAlpha));
}

}  // namespace art
