#include <cmath>
#include <numbers>

#include "tools/art/canvas.hpp"
#include "tools/art/dice.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/sheet_builder.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

using namespace art;

namespace {

// The curtain covers the widest screen we expect: 640 points high is 1494 points wide at 21:9
// (the longest phones) and 2276 at 32:9 (the widest desktop monitors, in a maximised window).
constexpr int curtainWidth = 2304;
constexpr int curtainHeight = 640;

constexpr double valanceDepth = 92.0;

// One pleat of the drape, x to x + w: its shaded valley, a band that sways a little and widens
// towards the floor, and the thin lit crest beside it.
PathFn pleatValley(double x, double w, double sway)
{
    return [=](cairo_t* cr) {
        const double h = curtainHeight;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x + w * 0.52, 0);
        cairo_curve_to(cr, x + w * (0.46 + sway), h * 0.35, x + w * (0.34 - sway), h * 0.7,
                       x + w * 0.3, h);
        cairo_line_to(cr, x + w * 0.9, h);
        cairo_curve_to(cr, x + w * (0.82 - sway), h * 0.7, x + w * (0.7 + sway), h * 0.35,
                       x + w * 0.64, 0);
        cairo_close_path(cr);
    };
}

PathFn pleatCrest(double x, double w, double sway)
{
    return [=](cairo_t* cr) {
        const double h = curtainHeight;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x + w * 0.16, 0);
        cairo_curve_to(cr, x + w * (0.15 + sway), h * 0.35, x + w * (0.1 - sway), h * 0.7,
                       x + w * 0.08, h);
        cairo_line_to(cr, x + w * 0.16, h);
        cairo_curve_to(cr, x + w * (0.18 - sway), h * 0.7, x + w * (0.22 + sway), h * 0.35,
                       x + w * 0.22, 0);
        cairo_close_path(cr);
    };
}

// The cloth: pink pleats and a lattice of hearts.
void drawCurtainCloth(Pen& pen)
{
    Dice dice(1600640);
    const Rgb cloth = Rgb::hex(0xff6fae);
    const Rgb valley = cloth.mix(palette::shadeTint, 0.22);
    const Rgb crest = cloth.lighter(0.32);

    pen.fill(shapes::rect(0, 0, curtainWidth, curtainHeight), cloth);
    // Pleats of slightly uneven widths, so the drape does not read as wallpaper stripes.
    for (double x = -20; x < curtainWidth;) {
        const double w = dice.uniform(72, 96);
        const double sway = dice.uniform(-0.06, 0.06);
        pen.fill(pleatValley(x, w, sway), valley);
        pen.fill(pleatCrest(x, w, sway), crest.withAlpha(0.75));
        x += w;
    }
    // A scatter of small hearts in a diagonal lattice: festive but calm.
    for (int row = 0; row * 64 < curtainHeight + 64; ++row) {
        for (int col = 0; col * 80 < curtainWidth + 80; ++col) {
            const double x = col * 80 + (row % 2) * 40 + 20;
            const double y = row * 64 + 30;
            const Rgb color = (row + col) % 3 == 0 ? palette::pinkPale : palette::white;
            pen.fill(shapes::heart(x, y, 17), color.withAlpha(0.32));
        }
    }
}

// The hem: a gold band with white dots, a soft shadow of the cloth over it.
void drawCurtainHem(Pen& pen)
{
    const double hemTop = curtainHeight - 34;
    pen.fill(shapes::rect(0, hemTop - 10, curtainWidth, 10), palette::shadeTint.withAlpha(0.18));
    pen.shaded(shapes::rect(-10, hemTop, curtainWidth + 20, 60), Tone::of(palette::gold, 0.18), 8);
    for (double x = 20; x < curtainWidth; x += 40) {
        pen.fill(shapes::circle(x, hemTop + 16, 4), palette::white.withAlpha(0.9));
    }
}

// The valance: sky-blue scallops hanging from the top with a gold trim and tassels.
void drawCurtainValance(Pen& pen)
{
    const double scallop = 100.0;
    auto valanceAt = [=](double drop) {
        return [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, -10, -10);
            cairo_line_to(c, curtainWidth + 10, -10);
            cairo_line_to(c, curtainWidth + 10, valanceDepth - 30 + drop);
            for (double x = curtainWidth; x > -scallop; x -= scallop) {
                cairo_curve_to(c, x - scallop * 0.1, valanceDepth + 6 + drop, x - scallop * 0.9,
                               valanceDepth + 6 + drop, x - scallop, valanceDepth - 30 + drop);
            }
            cairo_close_path(c);
        };
    };
    pen.fill(valanceAt(9), palette::shadeTint.withAlpha(0.22));
    const auto valance = valanceAt(0);
    pen.shaded(valance, Tone::of(palette::sky, 0.2), 12);
    pen.fillInside(valance, shapes::rect(0, 10, curtainWidth, 8), palette::white.withAlpha(0.55));
    for (double x = 25; x < curtainWidth; x += 50) {
        pen.fillInside(valance, shapes::circle(x, 32, 3), palette::white.withAlpha(0.8));
    }
    for (double x = curtainWidth; x > -scallop; x -= scallop) {
        // Trim line just inside each scallop's edge.
        std::vector<Point> trim;
        for (int i = 0; i <= 12; ++i) {
            const double t = i / 12.0;
            const double u = 1 - t;
            // The same cubic as the scallop, pulled up a little.
            const double px = u * u * u * x + 3 * u * u * t * (x - scallop * 0.1) +
                              3 * u * t * t * (x - scallop * 0.9) + t * t * t * (x - scallop);
            const double py = u * u * u * (valanceDepth - 30) + 3 * u * u * t * (valanceDepth + 6) +
                              3 * u * t * t * (valanceDepth + 6) + t * t * t * (valanceDepth - 30);
            trim.push_back({px, py - 10});
        }
        pen.line(trim, 5, palette::gold);
        drawHeart(pen, x - scallop / 2, valanceDepth - 38, 22, palette::pink);
        // A tassel where two scallops meet.
        const double tx = x;
        const double ty = valanceDepth - 30;
        pen.line({{tx, ty}, {tx, ty + 16}}, 3, palette::gold, true);
        pen.shaded(
            shapes::roundedPolygon(
                {{tx - 7, ty + 14}, {tx + 7, ty + 14}, {tx + 9, ty + 36}, {tx - 9, ty + 36}}, 4),
            Tone::of(palette::gold, 0.2), 4);
        pen.flat(shapes::circle(tx, ty + 13, 5.5), palette::yellow);
    }
}

// The leading edge, the one that slides across the screen: a gold braid.
void drawCurtainEdge(Pen& pen)
{
    const double edge = curtainWidth - 16;
    pen.shaded(shapes::rect(edge, -10, 30, curtainHeight + 20), Tone::of(palette::gold, 0.18), 6);
    for (double y = 12; y < curtainHeight; y += 24) {
        pen.line({{edge + 3, y}, {edge + 13, y + 10}}, 3, palette::yellow.lighter(0.4));
    }
}

Canvas curtain()
{
    Canvas canvas(curtainWidth, curtainHeight);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawCurtainCloth(pen);
    drawCurtainHem(pen);
    drawCurtainValance(pen);
    drawCurtainEdge(pen);
    return canvas;
}

Canvas white()
{
    // A few pixels rather than one, so that filtering inside never reaches the padding.
    Canvas canvas(4, 4);
    cairo_set_source_rgb(canvas.cr(), 1, 1, 1);
    cairo_paint(canvas.cr());
    return canvas;
}

Canvas heart()
{
    Canvas canvas(48, 44);
    Pen pen(canvas.cr(), palette::outlineWidth);
    drawHeart(pen, 24, 23, 40, palette::pink);
    return canvas;
}

Canvas star()
{
    Canvas canvas(48, 48);
    Pen pen(canvas.cr(), palette::outlineWidth);
    const auto shape = shapes::star(24, 25.5, 20, 9.5, 5);
    pen.shaded(shape, Tone::of(palette::yellow, 0.2), 4);
    pen.fillInside(shape, shapes::ellipse(19, 18, 3.2, 2.2), palette::white.withAlpha(0.9));
    return canvas;
}

Canvas sparkle()
{
    Canvas canvas(36, 36);
    Pen pen(canvas.cr(), palette::outlineWidth);
    drawSparkle(pen, 18, 18, 30, palette::white);
    return canvas;
}

}  // namespace

void makeCommonSheet(ContentWriter& out)
{
    SheetBuilder sheet("common/common");
    sheet.add("common/curtain.png", curtain());
    sheet.add("common/white.png", white());
    sheet.add("common/heart.png", heart(), true);
    sheet.add("common/star.png", star(), true);
    sheet.add("common/sparkle.png", sparkle(), true);
    out.sheet(sheet);
}

}  // namespace content
