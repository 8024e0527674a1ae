/*
 * Paints the run layer's obstacles, items, figures and marks, each call returning a fresh canvas
 * and sharing no state with other calls. Tile items go through Square, which lets them be laid out
 * in 64-unit coordinates at whatever pixel size is asked for. Rivals and the dash character go
 * through standingFigure, which places and mirrors a chibi, while the small girl mark calls
 * drawChibi directly. Where a number or flag picks the picture, unlisted values fall to a default,
 * so there is no error path. Shapes are painted back to front, so the order of the pen calls
 * decides what covers what.
 */
#include "tools/content/run_objects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/art/chibi.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/cast.hpp"

namespace content {

using namespace art;

namespace {

constexpr double pi = std::numbers::pi;

// Items are drawn in a 64-unit square whatever their size; outlines keep the house width.
struct Square {
    // Declared before the pen because members are built in this order and the pen takes its
    // context from the canvas.
    Canvas canvas;
    Pen pen;
    double scale;

    explicit Square(int size, double units = 64.0)
        : canvas(size, size), pen(canvas.cr(), palette::outlineWidth), scale(size / units)
    {
        // From here on coordinates are in units: with size 128 the scale is 2, and a point at 32
        // lands on pixel 64.
        cairo_scale(canvas.cr(), scale, scale);
        // The context's scale also multiplies line widths, so the width is divided by it first. At
        // scale 2 the pen is set to half the house width and comes out at the full width in
        // pixels.
        pen.setOutlineWidth(palette::outlineWidth / scale);
    }
    cairo_t* cr() const { return canvas.cr(); }
};

// The determined look is set before the switch so that a case can override it, as the scout does.
// Fields a case leaves alone, such as the scout's skin, keep ChibiLook's own values, and the
// blazer is put on everyone at the end.
ChibiLook rivalLook(int rival)
{
    ChibiLook look;
    look.expression = Expression::Determined;
    switch (rival) {
        case 2:  // a street scout: bleached spikes, black suit, pink tie
            look.hair = HairStyle::Spiky;
            look.hairColor = Rgb::hex(0xffd36a);
            look.top = Rgb::hex(0x3d3b52);
            look.bottom = Rgb::hex(0x2f2d40);
            look.accent = palette::pink;
            look.shoes = Rgb::hex(0x2a2838);
            look.expression = Expression::Grin;
            break;
        case 3:  // a night bouncer: black suit, purple tie, tanned
            look.hair = HairStyle::Short;
            look.hairColor = Rgb::hex(0x2a2438);
            look.skin = palette::skinTan;
            look.top = Rgb::hex(0x2b2838);
            look.bottom = Rgb::hex(0x24212f);
            look.accent = palette::lavender;
            look.shoes = Rgb::hex(0x1f1c28);
            break;
        default:  // the P.E. teacher: red tracksuit, whistle ready
            look.hair = HairStyle::Short;
            look.hairColor = Rgb::hex(0x3a3046);
            look.skin = palette::skinWarm;
            look.top = Rgb::hex(0xe8505b);
            look.bottom = Rgb::hex(0x3e4a8a);
            look.accent = palette::white;
            look.shoes = palette::white;
            break;
    }
    look.outfit = Outfit::Blazer;
    return look;
}

// The head's place in a chibi figure, as drawChibi lays it out.
Point headCentre(double footX, double footY, double height, double headShare)
{
    // The factors 0.04 and 0.9 have to follow drawChibi's layout; if that changes and these don't,
    // the sunglasses slide off the face. Y grows downwards, so going up from the feet means
    // subtracting.
    const ChibiBody b = ChibiBody::forHeight(height, headShare);
    return {footX + 0.04 * b.r, footY - b.hipHeight - b.torso - 0.9 * b.r};
}

// All measures are shares of the head radius, so the glasses fit a figure of any size. They are
// drawn in the figure's unmirrored coordinates and must be painted after the head.
void drawSunglasses(Pen& pen, Point head, double r)
{
    const double y = head.y + 0.12 * r;
    // Shifts the glasses by about 0.15 of the radius towards positive x, which becomes left once
    // standingFigure's mirror is applied.
    const double x = head.x + 0.35 * 0.42 * r;
    pen.flat(shapes::roundedRect(x - 0.62 * r, y - 0.16 * r, 0.56 * r, 0.34 * r, 0.12 * r),
             Rgb::hex(0x2a2438));
    pen.flat(shapes::roundedRect(x + 0.06 * r, y - 0.16 * r, 0.56 * r, 0.34 * r, 0.12 * r),
             Rgb::hex(0x2a2438));
    // The bridge is 0.16 r wide over a gap of 0.12 r, so it overlaps each lens by 0.02 r and no
    // seam shows.
    pen.fill(shapes::rect(x - 0.08 * r, y - 0.08 * r, 0.16 * r, 0.06 * r), Rgb::hex(0x2a2438));
    pen.fill(shapes::ellipse(x - 0.42 * r, y - 0.05 * r, 0.1 * r, 0.05 * r),
             palette::white.withAlpha(0.7));
}

// A figure of `look` standing on the picture's bottom, facing left.
Canvas standingFigure(const ChibiLook& look, const ChibiPose& pose, int width, int height,
                      double headShare, bool sunglasses)
{
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    const double figure = height * 0.94;
    const double footY = height - 2.5;
    // Together these two calls map x to width - x. The translation has to come first, or the
    // flipped figure would land at negative x, outside the picture. Nothing here undoes the
    // mirror, so later drawing on this context is flipped too.
    cairo_translate(cr, width, 0);
    cairo_scale(cr, -1, 1);
    pen.fill(shapes::ellipse(width / 2.0, footY, width * 0.32, 3), palette::outline.withAlpha(0.2));
    drawChibi(pen, look, pose, width / 2.0, footY, figure, headShare);
    if (sunglasses) {
        // Uses the same height and head share as the drawChibi call above, otherwise the radius
        // and the head's place would not match the figure.
        const ChibiBody b = ChibiBody::forHeight(figure, headShare);
        drawSunglasses(pen, headCentre(width / 2.0, footY, figure, headShare), b.r);
    }
    return canvas;
}

// A box-shaped obstacle filling the tile: the house outline, two tones.
void boxBody(Pen& pen, const PathFn& shape, const Rgb& base)
{
    pen.shaded(shape, Tone::of(base, 0.22), 5);
}

// Three tiers from the top down, at y 22, 35.5 and 49, each wider than the one above. A tier is 14
// high but the step is 13.5, so neighbours overlap by half a unit and leave no gap. The white pad
// comes last to cover the top tier's upper edge.
void vaultingBox(Pen& pen)
{
    const Rgb wood = Rgb::hex(0xe9b26a);
    for (int tier = 0; tier < 3; ++tier) {
        const double y = 22 + tier * 13.5;
        const double inset = 7 - tier * 2.5;
        boxBody(
            pen,
            shapes::roundedPolygon(
                {{inset + 2, y + 14}, {inset + 4, y}, {60 - inset, y}, {62 - inset, y + 14}}, 2),
            wood.mix(palette::pinkLight, tier * 0.06));
        pen.fill(shapes::roundedRect(26, y + 4, 12, 5, 2.5), palette::outline.withAlpha(0.55));
    }
    pen.shaded(shapes::roundedRect(8, 8, 48, 16, 7), Tone::of(palette::white, 0.12), 3);
    pen.fillInside(shapes::roundedRect(8, 8, 48, 16, 7), shapes::rect(8, 13, 48, 3),
                   palette::red.withAlpha(0.7));
}

// The bands and the highlight are plain rectangles clipped to the drum's outline, and the lid is
// painted last so that it covers the highlight's upper end.
void oilDrum(Pen& pen)
{
    const auto drum = shapes::roundedRect(10, 4, 44, 58, 6);
    boxBody(pen, drum, Rgb::hex(0xe0653f));
    for (double y : {18.0, 34.0, 50.0}) {
        pen.fillInside(drum, shapes::rect(10, y, 44, 3.5), palette::outline.withAlpha(0.35));
    }
    pen.fillInside(drum, shapes::rect(14, 6, 6, 54), palette::white.withAlpha(0.25));
    pen.flat(shapes::ellipse(32, 6, 20, 4), Rgb::hex(0xb54a33));
}

void cardboardBoxes(Pen& pen)
{
    const Rgb card = Rgb::hex(0xdcae7a);
    boxBody(pen, shapes::roundedRect(3, 30, 58, 32, 3), card);
    // Reaches down to y 32 while the lower box starts at 30, so it overlaps and hides part of that
    // box's top edge.
    boxBody(pen, shapes::roundedRect(10, 4, 44, 28, 3), card.lighter(0.08));
    pen.fill(shapes::rect(28, 30, 8, 32), Rgb::hex(0xf6e3b4).withAlpha(0.9));
    pen.fill(shapes::rect(28, 4, 8, 28), Rgb::hex(0xf6e3b4).withAlpha(0.9));
    pen.fill(shapes::rect(40, 40, 14, 10), palette::white.withAlpha(0.8));
    pen.line({{42, 45}, {52, 45}}, 1.5, palette::outline.withAlpha(0.5));
}

// The lid is 60 wide against the box's 54 and overlaps its top. The ribbon is painted after both
// so that it runs unbroken from lid to floor, and the knot goes over the inner ends of the two
// loops.
void giftBox(Pen& pen)
{
    boxBody(pen, shapes::roundedRect(5, 20, 54, 42, 5), Rgb::hex(0xb9f0dc));
    boxBody(pen, shapes::roundedRect(2, 12, 60, 14, 4), Rgb::hex(0xc7f5e5));
    pen.fill(shapes::rect(27, 12, 10, 50), palette::pink);
    pen.shaded(shapes::ellipse(22, 9, 10, 6), Tone::of(palette::pink), 2);
    pen.shaded(shapes::ellipse(42, 9, 10, 6), Tone::of(palette::pink), 2);
    pen.flat(shapes::circle(32, 10, 4.5), palette::pinkDeep);
    for (double x : {14.0, 48.0}) {
        pen.fill(shapes::heart(x, 44, 10), palette::white.withAlpha(0.8));
    }
}

void speaker(Pen& pen)
{
    const auto cabinet = shapes::roundedRect(6, 2, 52, 60, 5);
    boxBody(pen, cabinet, Rgb::hex(0x3a3350));
    // Clipping to the cabinet lets these full-width strips follow its rounded corners.
    pen.fillInside(cabinet, shapes::rect(6, 2, 52, 3), Rgb::hex(0xff5fa2));
    pen.fillInside(cabinet, shapes::rect(6, 59, 52, 3), Rgb::hex(0xff5fa2));
    pen.flat(shapes::circle(32, 38, 15), Rgb::hex(0x2a2438));
    pen.flat(shapes::circle(32, 38, 6), Rgb::hex(0x5b5478));
    pen.flat(shapes::circle(32, 14, 6), Rgb::hex(0x2a2438));
    pen.fill(shapes::circle(29, 35, 2.5), palette::white.withAlpha(0.5));
}

void sakeBarrel(Pen& pen)
{
    // Kept as one path so that the body and the hoops' clipping share the same outline. The
    // control points at x 4 and 60 pull the sides out to about 5.5 and 58.5 at mid-height.
    const auto barrel = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 10, 8);
        cairo_curve_to(cr, 4, 24, 4, 46, 10, 62);
        cairo_line_to(cr, 54, 62);
        cairo_curve_to(cr, 60, 46, 60, 24, 54, 8);
        cairo_close_path(cr);
    };
    boxBody(pen, barrel, Rgb::hex(0xf5efe6));
    pen.fillInside(barrel, shapes::rect(0, 14, 64, 5), Rgb::hex(0xc99a5b));
    pen.fillInside(barrel, shapes::rect(0, 52, 64, 5), Rgb::hex(0xc99a5b));
    pen.flat(shapes::ellipse(32, 8, 22, 4.5), Rgb::hex(0xd9b27a));
    TextStyle label = TextStyle::label(20, palette::red);
    // Outline and rim are switched off so that only the red glyph itself is painted.
    label.outlineWidth = 0;
    label.rim.reset();
    label.fill = palette::red;
    label.weight = FontWeight::Black;
    drawText(pen.cr(), "酒", 32, 36, label);
}

// A zigzag of nine points between x 20 and 44, evenly spaced in height, so the spring stretches
// with the distance given. From 53 to 42 each step rises 1.375 units; from 53 to 20 it rises
// 4.125.
void coil(Pen& pen, double bottom, double top)
{
    std::vector<Point> points;
    const int turns = 4;
    for (int i = 0; i <= turns * 2; ++i) {
        points.push_back({i % 2 ? 44.0 : 20.0, bottom - (bottom - top) * i / (turns * 2.0)});
    }
    pen.line(points, 4, Rgb::hex(0xc9c6d8), true);
}

}  // namespace

Canvas drawEnemy(int rival, int width, int height)
{
    ChibiPose pose = ChibiPose::standing();
    pose.frontArm = 1.9;  // one hand up: stop right there
    pose.frontElbow = 0.2;
    pose.backArm = -0.4;
    // Only rival 1 goes without sunglasses. A number that rivalLook does not list gets the default
    // look but keeps them on.
    return standingFigure(rivalLook(rival), pose, width, height, 0.42, rival != 1);
}

Canvas drawBlock(int image, int size)
{
    Square sq(size);
    switch (image) {
        case 2:
            oilDrum(sq.pen);
            break;
        case 3:
            cardboardBoxes(sq.pen);
            break;
        case 4:
            giftBox(sq.pen);
            break;
        case 5:
            speaker(sq.pen);
            break;
        case 6:
            sakeBarrel(sq.pen);
            break;
        default:
            vaultingBox(sq.pen);
            break;
    }
    // A member of a local object is not moved implicitly on return, so the move is spelled out
    // here and in the other functions that use Square.
    return std::move(sq.canvas);
}

Canvas drawJumpItem(int frame, int size)
{
    Square sq(size);
    Pen& pen = sq.pen;
    // The pad's top edge climbs from 34 through 24 to 12 over frames 1 to 3, and the spring, shine
    // and heart are all placed from it.
    const double padTop = frame == 1 ? 34 : (frame == 2 ? 24 : 12);
    pen.shaded(shapes::roundedRect(8, 52, 48, 10, 4), Tone::of(Rgb::hex(0x8f8aa8)), 3);
    // Ends 8 units below the pad's top. The pad is 11 high and painted afterwards, so it hides the
    // spring's last 3 units.
    coil(pen, 53, padTop + 8);
    const auto pad = shapes::roundedRect(4, padTop, 56, 11, 5.5);
    pen.shaded(pad, Tone::of(palette::pink, 0.2), 3);
    pen.fillInside(pad, shapes::rect(8, padTop + 2, 48, 2.5), palette::white.withAlpha(0.6));
    drawHeart(pen, 32, padTop - 8 - (frame == 3 ? 4 : 0), 14, palette::yellow);
    return std::move(sq.canvas);
}

Canvas drawDashItem(int frame, int size)
{
    Square sq(size);
    Pen& pen = sq.pen;
    const auto panel = shapes::roundedRect(3, 40, 58, 22, 8);
    pen.shaded(panel, Tone::of(palette::skyDeep, 0.22), 4);
    for (int k = 0; k < 3; ++k) {
        const double x = 12 + k * 15;
        // Frames count from 1 and chevrons from 0, so the light moves from left to right over
        // frames 1 to 3.
        const bool lit = k == frame - 1;
        pen.line({{x, 45}, {x + 8, 51}, {x, 57}}, 4.5, lit ? palette::yellow : palette::skyLight,
                 lit);
    }
    // Speed lines rising off the panel, longer on the lit frame.
    for (int k = 0; k < 3; ++k) {
        // Each frame uses the lengths 8, 13 and 18 once, in a different order: frame 1 gives 13,
        // 18, 8 and frame 2 gives 18, 8, 13.
        const double len = 8 + ((k + frame) % 3) * 5;
        pen.line({{14.0 + k * 16, 33 - k * 6.0}, {14.0 + k * 16 + len, 33 - k * 6.0}}, 3,
                 palette::white, true);
    }
    return std::move(sq.canvas);
}

Canvas drawDashCharacter(int width, int height)
{
    ChibiLook look;
    look.hair = HairStyle::Short;
    look.hairColor = Rgb::hex(0x8a5a44);
    look.top = palette::mint;
    look.bottom = Rgb::hex(0x5a6a9a);
    look.accent = palette::yellow;
    look.shoes = palette::sky;
    look.expression = Expression::Surprised;
    Canvas canvas = standingFigure(look, ChibiPose::armsUp(), width, height, 0.46, false);
    // Sweat drops: he sees it coming.
    Pen pen(canvas.cr(), palette::outlineWidth);
    // The mirror set in standingFigure still applies, so the drop given at 0.2 of the width shows
    // at 0.8, behind the head of a figure facing left.
    pen.flat(shapes::blob({{width * 0.2, height * 0.12},
                           {width * 0.26, height * 0.2},
                           {width * 0.2, height * 0.23},
                           {width * 0.14, height * 0.2}}),
             palette::skyLight);
    return canvas;
}

Canvas drawDamageFloor(int image, int size)
{
    Square sq(size);
    Pen& pen = sq.pen;
    switch (image) {
        case 2: {  // a slippery purple puddle with a banana peel
            pen.shaded(shapes::blob({{6, 56}, {20, 47}, {40, 48}, {58, 54}, {44, 62}, {16, 62}}),
                       Tone::of(Rgb::hex(0xb48cf0), 0.2), 3);
            pen.fill(shapes::ellipse(24, 53, 7, 2), palette::white.withAlpha(0.6));
            const auto peel = shapes::blob(
                {{30, 50}, {38, 36}, {42, 38}, {40, 50}, {50, 44}, {52, 48}, {42, 56}, {32, 56}});
            pen.shaded(peel, Tone::of(palette::yellow, 0.2), 3);
            break;
        }
        case 3:  // a broken neon sign, still crackling
            for (int k = 0; k < 4; ++k) {
                // Shards are 12 wide at a step of 14, leaving gaps of 2. Odd ones are cyan and
                // peak 6 units lower than the pink ones.
                const double x = 8 + k * 14;
                pen.shaded(shapes::roundedPolygon(
                               {{x, 62}, {x + 6, 46.0 + (k % 2) * 6}, {x + 12, 62}}, 1.5),
                           Tone::of(k % 2 ? Rgb::hex(0x3ee6ff) : palette::pink, 0.2), 2);
            }
            pen.line({{20, 40}, {26, 32}, {23, 30}, {30, 22}}, 2.5, palette::yellow, true);
            pen.line({{44, 42}, {40, 34}, {44, 32}, {39, 25}}, 2.5, palette::yellow, true);
            break;
        default:  // thumbtacks spilled on a mat
            pen.shaded(shapes::roundedRect(4, 54, 56, 8, 4), Tone::of(palette::lavender), 2);
            for (int k = 0; k < 5; ++k) {
                const double x = 10 + k * 11;
                const double y = 50 - (k % 2) * 4;
                // The pin is drawn before the head so that the head covers its lower end.
                pen.line({{x, y}, {x, y - 10}}, 2, Rgb::hex(0xc9c6d8), true);
                pen.shaded(shapes::ellipse(x, y, 5.5, 3), Tone::of(palette::gold, 0.2), 1.5);
            }
            break;
    }
    return std::move(sq.canvas);
}

Canvas drawSmallGirlMark(int size)
{
    Canvas canvas(size, size);
    // Unlike Square, this scales the outline with the picture: at size 32 it is half the house
    // width, so a small mark does not clog up.
    Pen pen(canvas.cr(), palette::outlineWidth * size / 64.0);
    const auto looks = smallGirlLooks();
    // Takes the first look, so smallGirlLooks must return at least one; front() on an empty list
    // is undefined.
    drawChibi(pen, looks.front(), ChibiPose::standing(), size / 2.0, size - 2.0, size * 0.9, 0.5);
    return canvas;
}

Canvas drawActionMark(bool jump, int size)
{
    Square sq(size);
    Pen& pen = sq.pen;
    const Rgb color = jump ? palette::sky : palette::lavender;
    pen.shaded(shapes::circle(32, 40, 20), Tone::of(color, 0.2), 4);
    // Jump shows an upward arrow; the other action shows two upright bars set evenly either side
    // of x 32.
    if (jump) {
        pen.line({{32, 52}, {32, 28}}, 6, palette::white);
        pen.line({{22, 36}, {32, 27}, {42, 36}}, 6, palette::white);
    } else {
        pen.fill(shapes::roundedRect(24, 30, 6, 20, 3), palette::white);
        pen.fill(shapes::roundedRect(34, 30, 6, 20, 3), palette::white);
    }
    return std::move(sq.canvas);
}

}  // namespace content
