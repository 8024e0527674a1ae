/*
 * Paints the pictures of the result screen and the share cards in code and passes them to the
 * content writer. Functions that return a Canvas make one finished picture, while the helpers that
 * take a Pen add a motif to a picture already begun. Layers go on from back to front, so the order
 * of the calls decides what covers what. makeResultScreen runs it all: the share cards, the
 * backdrop and the digit strips are written as pictures of their own, and the remaining pieces are
 * collected in one SheetBuilder that is handed over at the end.
 */
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "tools/art/canvas.hpp"
#include "tools/art/chibi.hpp"
#include "tools/art/dice.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/sheet_builder.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/cast.hpp"
#include "tools/content/content_groups.hpp"
#include "tools/content/dialog_pieces.hpp"

// The result screen ("GameResultLayer.csb", "ResultDialog.csb" in assets/layouts): a festive
// backdrop with a road along the bottom for the parade, the result card, the buttons that lead
// on, the counters' frame, the ranking ribbon, the movie offer with the dash boy holding a
// present, and the two digit strips. Pixels, y down.
namespace content {

using namespace art;

namespace {

constexpr double pi = std::numbers::pi;

// --- buttons

// A pill button with a picture on the left and a label, `greyed` for its disabled look.
struct PillLook {
    // The caller greys this beforehand when the button is disabled; drawLabelledPill has no notion
    // of enabled or disabled.
    Rgb color;
    Rgb textOutline;
    // Callers fill this struct by position, so the main label comes before the smaller line even
    // though it is drawn below it.
    std::string label;
    std::string small;  // a line above the label; may be empty
    double labelSize = 34;
};

// Reduces a colour to its brightness and tints it slightly towards lavender. The three weights add
// up to 1, so white keeps its full brightness; a colour of 1, 0.5, 0.2 gives 0.3 + 0.275 + 0.03 =
// 0.605 before the tint.
Rgb greyedOut(const Rgb& color)
{
    const double v = 0.3 * color.r + 0.55 * color.g + 0.15 * color.b;
    return Rgb{v, v, v, color.a}.mix(palette::lavender, 0.18);
}

// Draws the pill and returns the face's vertical middle.
double drawLabelledPill(Canvas& canvas, const PillLook& look, double textX)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawPill(pen, canvas.width(), canvas.height(), look.color);
    // The face's middle sits above the canvas middle: for a height of 122 it is 4 + 107 / 2 =
    // 57.5, not 61. Icons placed by the callers use the returned value to line up with the label.
    const double faceMid = 4 + (canvas.height() - 7 - 8) / 2.0;
    if (look.small.empty()) {
        drawText(cr, look.label, textX, faceMid,
                 TextStyle::label(look.labelSize, look.textOutline));
    } else {
        // With two lines the text straddles the middle: at 57.5 the small line is centred on 37.5
        // and the label on 69.5.
        drawText(cr, look.small, textX, faceMid - 20, TextStyle::label(20, look.textOutline));
        drawText(cr, look.label, textX, faceMid + 12,
                 TextStyle::label(look.labelSize, look.textOutline));
    }
    return faceMid;
}

// A fat arrow pointing right, centred on (cx, cy).
void drawArrow(Pen& pen, double cx, double cy, double s, const Rgb& color)
{
    // Seven corners: a shaft 0.4 s thick and a head 0.96 s tall. At s = 64 and cx = 268 it runs
    // from 236 to about 301, inside a button 330 wide.
    pen.shaded(shapes::roundedPolygon({{cx - s * 0.5, cy - s * 0.2},
                                       {cx, cy - s * 0.2},
                                       {cx, cy - s * 0.48},
                                       {cx + s * 0.52, cy},
                                       {cx, cy + s * 0.48},
                                       {cx, cy + s * 0.2},
                                       {cx - s * 0.5, cy + s * 0.2}},
                                      s * 0.06),
               Tone::of(color, 0.15), s * 0.06);
}

// A circular "again" arrow around (cx, cy).
void drawAgainArrow(Pen& pen, double cx, double cy, double s, const Rgb& color)
{
    const double r = s * 0.36;
    std::vector<Point> arc;
    // Seventeen points, both ends included, from -27 to 234 degrees. With y down that leaves the
    // gap at the upper right.
    for (int i = 0; i <= 16; ++i) {
        const double a = -pi * 0.15 + i * (pi * 1.45) / 16;
        arc.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    pen.line(arc, s * 0.16, color, true);
    // The head sits on the arc's first point, so the arrow reads as turning anticlockwise. The
    // triangle's apex is above that point because the curve heads upwards there.
    const Point tip = arc.front();
    pen.shaded(shapes::roundedPolygon({{tip.x - s * 0.22, tip.y + s * 0.04},
                                       {tip.x + s * 0.2, tip.y + s * 0.06},
                                       {tip.x + s * 0.02, tip.y - s * 0.3}},
                                      s * 0.04),
               Tone::of(color, 0.15), 2);
}

// Both states share the canvas size and the positions and differ in colour alone, so one can
// replace the other in the same place.
Canvas nextButton(bool enabled)
{
    Canvas canvas(330, 122);
    const Rgb pink = palette::pink.mix(palette::pinkDeep, 0.55);
    const Rgb color = enabled ? pink : greyedOut(pink);
    const double mid =
        drawLabelledPill(canvas,
                         {color, enabled ? palette::pinkDeep : color.mix(palette::outline, 0.3),
                          "ステージへ", "つぎの", 38},
                         140);
    // The arrow goes over the finished pill. The label is centred on x 140 rather than 165 to
    // leave the right side free for it.
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawArrow(pen, 268, mid, 64, enabled ? palette::yellow : palette::cream);
    return canvas;
}

// Built like nextButton, with the same size, label position and icon position, so the two buttons
// match side by side.
Canvas retryButton(bool enabled)
{
    Canvas canvas(330, 122);
    const Rgb color = enabled ? palette::skyDeep : greyedOut(palette::skyDeep);
    const double mid = drawLabelledPill(
        canvas,
        {color,
         enabled ? palette::skyDeep.mix(palette::outline, 0.25) : color.mix(palette::outline, 0.3),
         "リトライ", "もういちど", 40},
        140);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawAgainArrow(pen, 268, mid, 70, enabled ? palette::yellow : palette::cream);
    return canvas;
}

// A round button with an icon and a caption underneath: the shop, the collection, the rankings.
enum class RoundIcon { PowerUp, Collection, Ranking, StageSelect };

// Draws one icon in fractions of s around (cx, cy), so a single size argument scales it whole. The
// switch has no default: a new RoundIcon value draws nothing until it gets a case here.
void drawRoundIcon(Pen& pen, RoundIcon icon, double cx, double cy, double s)
{
    switch (icon) {
        case RoundIcon::PowerUp:
            pen.shaded(shapes::roundedPolygon({{cx, cy - s * 0.5},
                                               {cx + s * 0.42, cy},
                                               {cx + s * 0.18, cy},
                                               {cx + s * 0.18, cy + s * 0.42},
                                               {cx - s * 0.18, cy + s * 0.42},
                                               {cx - s * 0.18, cy},
                                               {cx - s * 0.42, cy}},
                                              s * 0.05),
                       Tone::of(palette::yellow, 0.2), 3);
            drawSparkle(pen, cx + s * 0.38, cy - s * 0.36, s * 0.3, palette::white);
            break;
        case RoundIcon::Collection:
            // An album with a heart on its cover.
            pen.shaded(
                shapes::roundedRect(cx - s * 0.36, cy - s * 0.42, s * 0.72, s * 0.84, s * 0.08),
                Tone::of(palette::lavender, 0.2), 3);
            // The spine takes the left 0.12 s of the cover. What remains runs from -0.24 s to 0.36
            // s, and its middle is the 0.06 s by which the heart is shifted.
            pen.fill(shapes::rect(cx - s * 0.36, cy - s * 0.42, s * 0.12, s * 0.84),
                     palette::lavender.mix(palette::shadeTint, 0.3));
            drawHeart(pen, cx + s * 0.06, cy, s * 0.44, palette::pink);
            break;
        case RoundIcon::Ranking:
            // A gold cup.
            pen.shaded(shapes::roundedPolygon({{cx - s * 0.4, cy - s * 0.42},
                                               {cx + s * 0.4, cy - s * 0.42},
                                               {cx + s * 0.26, cy + s * 0.04},
                                               {cx + s * 0.08, cy + s * 0.12},
                                               {cx + s * 0.08, cy + s * 0.3},
                                               {cx + s * 0.26, cy + s * 0.42},
                                               {cx - s * 0.26, cy + s * 0.42},
                                               {cx - s * 0.08, cy + s * 0.3},
                                               {cx - s * 0.08, cy + s * 0.12},
                                               {cx - s * 0.26, cy + s * 0.04}},
                                              s * 0.05),
                       Tone::of(palette::gold, 0.2), 3);
            drawSparkle(pen, cx - s * 0.1, cy - s * 0.2, s * 0.22, palette::white);
            break;
        case RoundIcon::StageSelect:
            // A folded map with a pin.
            pen.shaded(shapes::roundedPolygon({{cx - s * 0.46, cy - s * 0.3},
                                               {cx - s * 0.15, cy - s * 0.4},
                                               {cx + s * 0.15, cy - s * 0.3},
                                               {cx + s * 0.46, cy - s * 0.4},
                                               {cx + s * 0.46, cy + s * 0.3},
                                               {cx + s * 0.15, cy + s * 0.4},
                                               {cx - s * 0.15, cy + s * 0.3},
                                               {cx - s * 0.46, cy + s * 0.4}},
                                              s * 0.04),
                       Tone::of(palette::mint, 0.2), 3);
            // The route ends just under the heart, which is drawn after it and serves as the pin.
            pen.line({{cx - s * 0.3, cy + s * 0.1},
                      {cx - s * 0.05, cy - s * 0.05},
                      {cx + s * 0.2, cy + s * 0.12}},
                     s * 0.05, palette::white);
            drawHeart(pen, cx + s * 0.24, cy - s * 0.1, s * 0.32, palette::pinkDeep);
            break;
    }
}

// Stacks a shadow, a darker rim, the face, a pale disc, a glint, the icon and the caption. When
// disabled, the face turns grey and the disc fades, but the icon keeps its colours because
// drawRoundIcon isn't told the state.
Canvas roundButton(RoundIcon icon, const std::string& caption, const Rgb& color, bool enabled)
{
    Canvas canvas(140, 140);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    const Rgb face = enabled ? color : greyedOut(color);
    // The centre is 4 pixels up and left of the canvas middle, which leaves room for the shadow:
    // that one is centred on (68, 72) with radius 60 and ends at 128 and 132 of 140.
    const double c = 66;
    pen.fill(shapes::circle(c + 2, c + 6, 60), palette::shadeTint.withAlpha(0.3));
    // The same circle 5 pixels lower. The face then hides all but a crescent at the bottom, which
    // reads as the button's thickness.
    pen.flat(shapes::circle(c, c + 5, 60), face.mix(palette::shadeTint, 0.4));
    pen.shaded(shapes::circle(c, c, 60), Tone::of(face, 0.18), 7);
    pen.fill(shapes::circle(c, c - 4, 46), palette::white.withAlpha(enabled ? 0.9 : 0.6));
    pen.fill(shapes::ellipse(c - 30, c - 36, 12, 7), palette::white.withAlpha(0.8));
    // The icon is centred on y 54 and the caption on y 104, so both the icon size and the caption
    // size are limited by this spacing.
    drawRoundIcon(pen, icon, c, c - 12, 52);
    TextStyle text = TextStyle::label(19, enabled ? face.mix(palette::outline, 0.3) : face);
    drawText(cr, caption, c, c + 38, text);
    return canvas;
}

// The light behind a highlighted round button: a soft white ring wider than the button.
Canvas roundHighlight()
{
    Canvas canvas(188, 188);
    cairo_t* cr = canvas.cr();
    // The gradient starts at radius 40, and the area inside takes the first stop's colour. Behind
    // a button of radius 60 the part that shows is roughly the band from 60 to 92.
    cairo_pattern_t* glow = cairo_pattern_create_radial(94, 94, 40, 94, 94, 92);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 0.9, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 0.55, 1, 0.93, 0.55, 0.7);
    // Alpha reaches zero at radius 92, which is also the radius of the filled circle, so the glow
    // fades out without a visible edge. Change the two together.
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 0.8, 0.9, 0.0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, 94, 94, 92, 0, 2 * pi);
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern. This releases the one from the
    // create call, which would otherwise leak.
    cairo_pattern_destroy(glow);
    return canvas;
}

Canvas newBadge()
{
    Canvas canvas(86, 62);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    // Star and text share the point (43, 31), half of 86 by 62; a new canvas size means moving
    // both.
    pen.shaded(shapes::star(43, 31, 40, 27, 12, 0), Tone::of(palette::red, 0.2), 4);
    TextStyle text = TextStyle::label(22, palette::red.mix(palette::outline, 0.3));
    text.tilt = -0.12;
    drawText(cr, "NEW", 43, 31, text);
    return canvas;
}

// Passes an empty second line, which selects drawLabelledPill's one-line layout with the label on
// the face's middle. The label isn't measured here, so the caller has to choose a size that fits
// the width.
Canvas smallPill(const std::string& label, const Rgb& color, int width, int height, double size)
{
    Canvas canvas(width, height);
    drawLabelledPill(canvas, {color, color.mix(palette::outline, 0.3), label, "", size},
                     width / 2.0);
    return canvas;
}

// The share button: the bubble of a post and its label.
Canvas shareButton()
{
    Canvas canvas(196, 70);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawPill(pen, canvas.width(), canvas.height(), palette::sky);
    // Repeats the formula of drawLabelledPill, since the pill is drawn directly here: 4 + 55 / 2 =
    // 31.5 for this height. A change to one should be made to the other.
    const double mid = 4 + (canvas.height() - 15) / 2.0;
    // Two of the tail's three corners lie inside the ellipse, so bubble and tail overlap and leave
    // no gap.
    pen.shaded(
        shapes::both(shapes::ellipse(40, mid, 20, 15),
                     shapes::roundedPolygon({{28, mid + 8}, {22, mid + 20}, {38, mid + 12}}, 2)),
        Tone::of(palette::white, 0.12), 3);
    drawHeart(pen, 40, mid, 16, palette::pink);
    drawText(cr, "シェア", 116, mid, TextStyle::label(28, palette::skyDeep));
    return canvas;
}

Canvas closeButton()
{
    Canvas canvas(80, 80);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    const double c = 39;
    pen.fill(shapes::circle(c + 1, c + 4, 33), palette::shadeTint.withAlpha(0.3));
    pen.shaded(shapes::circle(c, c, 33), Tone::of(palette::white, 0.14), 6);
    pen.fill(shapes::circle(c, c, 25), palette::skyPale);
    const double d = 11;
    // Each stroke reaches 11 pixels from the centre in x and y, about 15.6 along the diagonal.
    // With half of the 9 pixel width added it still stays inside the inner disc of radius 25.
    pen.line({{c - d, c - d}, {c + d, c + d}}, 9, palette::skyDeep, true);
    pen.line({{c + d, c - d}, {c - d, c + d}}, 9, palette::skyDeep, true);
    return canvas;
}

// A little television with a play mark: the movie's sign.
void drawTelevision(Pen& pen, double cx, double cy, double s)
{
    // The aerial comes first. Its lowest point is at -0.36 s, just below the set's top edge at
    // -0.38 s, so the body covers the joint.
    pen.line({{cx - s * 0.2, cy - s * 0.55}, {cx, cy - s * 0.36}, {cx + s * 0.22, cy - s * 0.6}},
             s * 0.06, palette::outline);
    pen.shaded(shapes::roundedRect(cx - s * 0.5, cy - s * 0.38, s, s * 0.74, s * 0.14),
               Tone::of(palette::coral, 0.2), 3);
    // The screen is set to the left, from -0.38 s to 0.24 s, which leaves a strip on the right for
    // the two knobs.
    pen.flat(shapes::roundedRect(cx - s * 0.38, cy - s * 0.27, s * 0.62, s * 0.52, s * 0.08),
             palette::skyPale);
    pen.fill(
        shapes::roundedPolygon(
            {{cx - s * 0.14, cy - s * 0.14}, {cx + s * 0.12, cy}, {cx - s * 0.14, cy + s * 0.14}},
            s * 0.03),
        palette::pinkDeep);
    pen.flat(shapes::circle(cx + s * 0.38, cy - s * 0.12, s * 0.06), palette::yellow);
    pen.flat(shapes::circle(cx + s * 0.38, cy + s * 0.08, s * 0.06), palette::yellow);
}

Canvas movieYesButton()
{
    Canvas canvas(320, 104);
    // The label is centred on 186 instead of 160 because the television takes up x 27 to 89.
    const double mid = drawLabelledPill(
        canvas,
        {palette::pink.mix(palette::pinkDeep, 0.55), palette::pinkDeep, "動画を見る", "", 36}, 186);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    // Lowered by 4 because the aerial reaches 0.6 s above the centre while the body ends 0.36 s
    // below it; level with the label, the set would look too high.
    drawTelevision(pen, 58, mid + 4, 62);
    return canvas;
}

// --- the screen's pieces

// The title of the screen, on a television set: it fills the space left of the counters.
Canvas tvTitle()
{
    Canvas canvas(330, 84);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    // The shadow is the body's shape moved by 2 and 6 pixels and must come before it. It ends at y
    // 80, within the 84 of the canvas.
    pen.fill(shapes::roundedRect(6, 14, 318, 66, 33), palette::shadeTint.withAlpha(0.25));
    pen.shaded(shapes::roundedRect(4, 8, 316, 66, 33), Tone::of(palette::white, 0.1), 5);
    pen.fill(shapes::roundedRect(90, 18, 216, 46, 23), palette::pinkPale);
    drawTelevision(pen, 48, 44, 64);
    TextStyle title = TextStyle::label(34, palette::pinkDeep);
    title.letterSpacing = 4;
    // (198, 41) is the middle of the pink plate: 90 + 216 / 2 and 18 + 46 / 2. drawText centres on
    // the point it gets, so moving the plate means moving this too.
    drawText(cr, "リザルト", 198, 41, title);
    drawSparkle(pen, 308, 14, 22, palette::yellow);
    return canvas;
}

// The counters' frame: a heart slot and a gem slot; the digits go right-aligned in each.
Canvas moneyFrame()
{
    Canvas canvas(360, 64);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    pen.fill(shapes::roundedRect(4, 8, 352, 54, 27), palette::shadeTint.withAlpha(0.25));
    pen.shaded(shapes::roundedRect(2, 3, 352, 54, 27), Tone::of(palette::white, 0.1), 5);
    // The slots end at x 180 and x 340. Their left ends run under the heart and the gem, which are
    // drawn afterwards.
    pen.fill(shapes::roundedRect(34, 12, 146, 36, 18), palette::pinkPale);
    pen.fill(shapes::roundedRect(212, 12, 128, 36, 18), palette::skyPale);
    drawHeart(pen, 30, 30, 40, palette::pink);
    // A cut gem.
    pen.shaded(shapes::roundedPolygon({{196, 16}, {222, 16}, {232, 28}, {209, 50}, {186, 28}}, 2),
               Tone::of(palette::sky, 0.22), 3);
    // The facets follow the gem's own corners: one line joins its widest points at y 28, the other
    // drops from the top edge to the bottom tip at (209, 50).
    pen.line({{186, 28}, {232, 28}}, 1.6, palette::white.withAlpha(0.8));
    pen.line({{203, 16}, {198, 28}, {209, 50}}, 1.4, palette::white.withAlpha(0.6));
    return canvas;
}

Canvas rankingFrame()
{
    Canvas canvas(560, 96);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawRibbon(pen, 280, 48, 540, 80, Tone::of(palette::sky, 0.2), Tone::of(palette::skyDeep, 0.2));
    // The pale field starts at x 104, exactly where the crown's right point ends, so the two don't
    // overlap.
    pen.fill(shapes::roundedRect(104, 56, 380, 30, 15), palette::white.withAlpha(0.85));
    // A crown at the left end.
    pen.shaded(shapes::roundedPolygon(
                   {{50, 64}, {44, 30}, {62, 44}, {74, 24}, {86, 44}, {104, 30}, {98, 64}}, 3),
               Tone::of(palette::yellow, 0.2), 3);
    (void)cr;
    return canvas;
}

// The backdrop: a festive sky with turning rays and bunting, shop fronts far away, and a road
// along the bottom where the parade runs. Wider than the design so wide windows stay covered.
Canvas backdrop()
{
    // Far bigger than the other pictures here. The ground lines below (452, 470, 488) are
    // absolute, so a new height alone would only lengthen the road.
    constexpr int width = 1600;
    constexpr int height = 640;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    // The sky ends at 470, lower than the top of the pavement at 452. The pavement is painted
    // later and hides that edge along with the feet of the houses.
    paintSky(cr, 0, 0, width, 470, palette::skyLight, palette::pinkPale);
    paintSunburst(cr, width / 2.0, 300, 1000, 22, palette::white.withAlpha(0.22));
    // One Dice with a fixed seed feeds the clouds, the houses and the hearts in turn. An extra
    // roll in one of them changes what the later ones get.
    Dice dice(812);
    for (int i = 0; i < 7; ++i) {
        drawCloud(pen, dice.uniform(0, width - 160), dice.uniform(30, 220), dice.uniform(110, 190),
                  dice.uniform(38, 60), 3 + i % 2);
    }
    // Far houses: soft pastel blocks with windows.
    for (double x = -20; x < width; x += dice.uniform(90, 150)) {
        // Width and step are rolled separately. A house 130 wide followed by a step of 90 is
        // overlapped by 40, while 80 followed by 150 leaves a gap of 70, so the row looks
        // irregular.
        const double w = dice.uniform(80, 130);
        const double h = dice.uniform(90, 170);
        const Rgb colors[] = {palette::pinkLight, palette::lavender.lighter(0.3),
                              palette::mint.lighter(0.3), palette::cream, palette::skyPale};
        // The bounds 0 and 4 are the first and last index of the colour list and must change with
        // it. The share of pale sky washes the wall out so that it looks distant.
        const Rgb wall = colors[dice.integer(0, 4)].mix(palette::skyPale, 0.35);
        pen.shaded(shapes::roundedRect(x, 470 - h, w, h + 10, 8), Tone::of(wall, 0.12), 5);
        // Windows start 18 below the roof and repeat every 34. A house 100 tall has its roof at
        // 370 and gets rows at 388 and 422; a row that starts just before 450 disappears behind
        // the pavement.
        for (double wy = 470 - h + 18; wy < 450; wy += 34) {
            // The limit keeps a margin on the right: at a width of 100 the windows start 14, 44
            // and 74 in, and the last ends at 90.
            for (double wx = x + 14; wx < x + w - 22; wx += 30) {
                pen.fill(shapes::roundedRect(wx, wy, 16, 18, 4), palette::white.withAlpha(0.75));
            }
        }
    }
    // Bunting across the top.
    for (int row = 0; row < 2; ++row) {
        // The rows hang around y 40 and 110. A sine period spans 20 steps of 40 pixels, so two
        // waves cross the picture; adding the row to the angle keeps the strings from running
        // parallel.
        const double y0 = 40 + row * 70;
        std::vector<Point> string;
        for (int i = 0; i <= 40; ++i) {
            const double x = i * width / 40.0;
            string.push_back({x, y0 + 26 * std::sin(i * pi / 10.0 + row)});
        }
        pen.line(string, 2.2, palette::outline.withAlpha(0.6));
        // Odd points only, which gives 20 flags 80 pixels apart. Each flag takes its place from
        // the string's own points, so it stays attached if the curve changes.
        for (int i = 1; i < 40; i += 2) {
            const Point p = string[static_cast<size_t>(i)];
            // i / 2 numbers the flags 0, 1, 2 and so on, giving pink, yellow, sky in turn. The row
            // shifts the cycle by one, so the second string starts with yellow.
            const Rgb flag = (i / 2 + row) % 3 == 0   ? palette::pink
                             : (i / 2 + row) % 3 == 1 ? palette::yellow
                                                      : palette::sky;
            pen.flat(shapes::roundedPolygon({{p.x - 12, p.y}, {p.x + 12, p.y}, {p.x, p.y + 26}}, 2),
                     flag);
        }
    }
    // The pavement and the road where the runner and the girls parade.
    pen.shaded(shapes::rect(-4, 452, width + 8, 40), Tone::of(palette::cream, 0.18), 6);
    // Starts 4 pixels before the pavement ends at 492 so no seam shows, and runs 4 past the sides
    // and the bottom to keep its edges out of the picture.
    pen.flat(shapes::rect(-4, 488, width + 8, height - 488 + 4), Rgb::hex(0xc9b8d6));
    // Lane marks 56 long with gaps of 40. The last one starts at 1554 and is cut by the right
    // edge.
    for (double x = 0; x < width; x += 96) {
        pen.fill(shapes::roundedRect(x + 18, 560, 56, 10, 5), palette::white.withAlpha(0.8));
    }
    // The joints between slabs are 36 tall, from 452 to 488, and so stop where the road begins.
    for (double x = 0; x < width; x += 48) {
        pen.fill(shapes::rect(x, 452, 2, 36), palette::shadeTint.withAlpha(0.15));
    }
    // These float between 250 and 420, over the houses but clear of the pavement.
    for (int i = 0; i < 14; ++i) {
        drawHeart(pen, dice.uniform(20, width - 20), dice.uniform(250, 420), dice.uniform(14, 26),
                  dice.chance(0.5) ? palette::pinkLight : palette::white);
    }
    return canvas;
}

// --- the result card

Canvas dialogBackdrop()
{
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawPanelBody(pen, 6, 40, 628, 430, 44);
    // The total's band (layout y 152). The three lines' shelves are pictures of their own
    // under each line's caption, so a failed run's hidden target line leaves no empty shelf.
    const double totalY = 480 - 152;
    // The layout counts y from the bottom and the canvas from the top, hence 480 - 152 = 328. The
    // band is 72 tall around that line, from 292 to 364, and the rule above it sits at 278.
    pen.fill(shapes::roundedRect(30, totalY - 36, 580, 72, 36), palette::pinkPale);
    pen.line({{60, totalY - 50}, {580, totalY - 50}}, 3, palette::pinkLight);
    drawHeart(pen, 36, 84, 26, palette::pink);
    drawSparkle(pen, 606, 82, 24, palette::yellow);
    (void)cr;
    return canvas;
}

// Serves both outcomes of a run, with only text and colours changing, so the two titles have the
// same size and can share a place. The ribbon doesn't grow with the text.
Canvas titleRibbon(const std::string& text, const Rgb& band, const Rgb& textOutline)
{
    Canvas canvas(480, 110);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawRibbon(pen, 240, 58, 460, 78, Tone::of(band, 0.2),
               Tone::of(band.mix(palette::shadeTint, 0.3), 0.2));
    TextStyle title = TextStyle::onomatopoeia(44, textOutline);
    title.tilt = -0.04;
    drawText(cr, text, 240, 54, title);
    drawSparkle(pen, 26, 22, 28, palette::yellow);
    drawSparkle(pen, 452, 26, 24, palette::white);
    return canvas;
}

// The shelf a line of the dialog sits on, 560 x 46, the width of the dialog's inside.
Canvas lineShelf()
{
    Canvas canvas(560, 46);
    Pen pen(canvas.cr(), palette::outlineWidth);
    // The radius is half the height, which makes the ends full half circles.
    pen.fill(shapes::roundedRect(0, 0, 560, 46, 23), palette::white.withAlpha(0.8));
    return canvas;
}

// A line's caption with its icon on the left.
enum class ItemIcon { Girl, Target, Heart, Total };

// Puts an icon in roughly the first 50 pixels and the text after it, so captions of different
// lengths line up on the left.
Canvas itemLabel(ItemIcon icon, const std::string& text, const Rgb& outline)
{
    Canvas canvas(300, 52);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    switch (icon) {
        case ItemIcon::Girl: {
            // Only the fields set below are chosen here; the others keep ChibiLook's defaults.
            ChibiLook look;
            look.hair = HairStyle::TwinTails;
            look.hairColor = Rgb::hex(0xf08ab8);
            look.outfit = Outfit::Dress;
            look.top = palette::pinkLight;
            look.expression = Expression::Joy;
            look.lashes = true;
            drawChibi(pen, look, ChibiPose::standing(), 24, 50, 48, 0.5);
            break;
        }
        case ItemIcon::Target:
            pen.shaded(shapes::circle(24, 26, 20), Tone::of(palette::white, 0.1), 3);
            pen.flat(shapes::circle(24, 26, 13), palette::pink);
            pen.flat(shapes::circle(24, 26, 6), palette::white);
            drawHeart(pen, 36, 14, 16, palette::red);
            break;
        case ItemIcon::Heart:
            drawHeart(pen, 24, 28, 36, palette::pink);
            drawSparkle(pen, 40, 12, 16, palette::yellow);
            break;
        case ItemIcon::Total:
            drawHeart(pen, 20, 30, 30, palette::pinkLight);
            drawHeart(pen, 32, 24, 36, palette::pinkDeep);
            break;
    }
    // drawText centres on its x, so half of the measured width is added to fix the left edge at
    // 58: a text 144 wide is centred on 130 and runs from 58 to 202. Measuring and drawing must
    // use the same style, or the edge shifts.
    drawText(cr, text, 58 + measureText(text, TextStyle::label(24, outline)).width / 2, 26,
             TextStyle::label(24, outline));
    return canvas;
}

// --- the movie offer

// The dash boy, beaming, holding out a wrapped present: he offers the movie.
Canvas presentCharacter()
{
    constexpr int width = 300;
    constexpr int height = 420;
    Canvas canvas(width, height);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    ChibiLook look;
    look.hair = HairStyle::Short;
    look.hairColor = Rgb::hex(0x8a5a44);
    look.top = palette::mint;
    look.bottom = Rgb::hex(0x5a6a9a);
    look.accent = palette::yellow;
    look.shoes = palette::sky;
    look.expression = Expression::Grin;
    ChibiPose pose = ChibiPose::standing();
    pose.frontArm = 1.2;
    pose.frontElbow = 0.6;
    pose.backArm = 1.0;
    pose.backElbow = 0.7;
    pose.headTurn = -0.06;
    // The figure stands left of the middle, at 0.44 of the width, to leave room for the present.
    // He must be drawn first, because the box goes over his hands.
    drawChibi(pen, look, pose, width * 0.44, height - 6, height - 20, 0.44);
    // The present in his hands.
    const double bx = width * 0.62;
    const double by = height * 0.5;
    // With bx at 186 and by at 210 the box covers x 134 to 238 and y 170 to 250. Ribbon, bow and
    // sparkles are placed from the same two values and move with it.
    pen.shaded(shapes::roundedRect(bx - 52, by - 40, 104, 80, 8), Tone::of(palette::pink, 0.2), 5);
    pen.fill(shapes::rect(bx - 10, by - 40, 20, 80), palette::yellow);
    pen.fill(shapes::rect(bx - 52, by - 8, 104, 16), palette::yellow);
    // The loops are centred 10 pixels above the lid, and the gold knot comes last to cover the
    // place where they meet.
    pen.flat(shapes::both(shapes::ellipse(bx - 20, by - 50, 20, 12),
                          shapes::ellipse(bx + 20, by - 50, 20, 12)),
             palette::yellow);
    pen.flat(shapes::circle(bx, by - 46, 9), palette::gold);
    drawSparkle(pen, bx + 62, by - 64, 30, palette::yellow);
    drawSparkle(pen, bx - 70, by - 90, 22, palette::white);
    return canvas;
}

// The speech balloon of the offer; the number of hearts goes right of the heart.
Canvas offerBalloon()
{
    constexpr int width = 540;
    constexpr int height = 340;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    // Two corners of the tail are at x 34, inside the body that starts at 30, so the shapes
    // overlap; the tip reaches out to x 2.
    const auto balloon = shapes::both(shapes::roundedRect(30, 10, width - 40, height - 30, 48),
                                      shapes::roundedPolygon({{34, 176}, {2, 246}, {34, 226}}, 3));
    // The shadow repeats the body alone, moved by 4 and 8 pixels; the tail casts none.
    pen.fill(shapes::roundedRect(34, 18, width - 40, height - 30, 48),
             palette::shadeTint.withAlpha(0.25));
    pen.shaded(balloon, Tone{palette::white, palette::pinkPale}, 9);
    TextStyle line = TextStyle::label(30, palette::pinkDeep);
    // The balloon's body runs from 30 to 530, so its middle is 280, which is the canvas middle
    // plus 10.
    drawText(cr, "動画を見ると", width / 2.0 + 10, 62, line);
    TextStyle big = TextStyle::onomatopoeia(40, palette::pinkDeep);
    drawText(cr, "ハート3倍ゲット！", width / 2.0 + 10, 112, big);
    // The heart before the number (layout: node_heart_point at the balloon's x, 12 below its
    // middle).
    pen.fill(shapes::roundedRect(110, 150, 360, 64, 32), palette::pinkPale);
    // At y 182 the heart is level with the pale field, which spans 150 to 214. The field to its
    // right stays empty for the number.
    drawHeart(pen, 150, 182, 50, palette::pink);
    drawSparkle(pen, 500, 40, 28, palette::yellow);
    return canvas;
}

// --- digit strips

// Cells '.', '/', '0'..'9' and the twelve myriad units (':' to 'E'), `cell` wide each. The '/'
// cell draws 倍, so a rate reads "1.20倍".
Canvas digitStrip(const Rgb& fill, const Rgb& outline, int cell, int height)
{
    // The order follows the character codes from '.' to 'E', so a cell's index is its code minus
    // that of '.'. '7' is 55 - 46 = 9, and with cells 24 wide it starts at x 216. Inserting or
    // moving an entry would shift the digits that text shows.
    static const char* const glyphs[] = {".",  "倍", "0",  "1",  "2",  "3",  "4",  "5",
                                         "6",  "7",  "8",  "9",  "万", "億", "兆", "京",
                                         "垓", "予", "穣", "溝", "澗", "正", "載", "極"};
    constexpr int count = sizeof glyphs / sizeof glyphs[0];
    Canvas canvas(cell * count, height);
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < count; ++i) {
        // Index 1 and those from 12 on are kanji, which fill more of their square than a digit
        // does. At a height of 28 they are set at about 17 against 25 for the digits, to fit a
        // cell of 24, and one pixel lower.
        const bool kanji = i == 1 || i >= 12;
        TextStyle style = TextStyle::label(kanji ? height * 0.62 : height * 0.9, outline);
        style.fill = fill;
        style.outlineWidth = 3;
        style.rimWidth = 1.5;
        // Must be taken before the clip and end with each turn of the loop. Cairo clips only ever
        // shrink, so without going back to the saved state the second cell would have nothing left
        // to draw in.
        SavedState saved(cr);
        // Cuts the glyph and its outline at the cell's borders, so nothing spills into the
        // neighbouring character.
        cairo_rectangle(cr, i * cell, 0, cell, height);
        cairo_clip(cr);
        drawText(cr, glyphs[i], i * cell + cell / 2.0, height / 2.0 + (kanji ? 1 : 0), style);
    }
    return canvas;
}

// --- share pictures

// The picture a share carries: the boy dashing with three small girls after him under the
// title, in the colours of the stages it is shared from.
struct ShareLook {
    Rgb skyTop;
    Rgb skyBottom;
    Rgb ground;
    Rgb banner;
    // Chooses sparkles over clouds and weakens the sun rays. It doesn't darken anything itself;
    // the colours above have to suit it.
    bool night;
};

// The seed decides both the scattered sky details and which girls appear, so a different seed
// changes the cast as well as the background.
Canvas shareCard(const ShareLook& look, std::uint32_t seed)
{
    constexpr int width = 640;
    constexpr int height = 336;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    paintSky(cr, 0, 0, width, 260, look.skyTop, look.skyBottom);
    paintSunburst(cr, width * 0.7, 190, 560, 18, palette::white.withAlpha(look.night ? 0.08 : 0.2));
    Dice dice(seed);
    // Night uses all ten turns for sparkles. By day only the first four draw a cloud and the
    // others do nothing.
    for (int i = 0; i < 10; ++i) {
        if (look.night) {
            drawSparkle(pen, dice.uniform(10, width - 10), dice.uniform(10, 200),
                        dice.uniform(10, 20), i % 2 ? palette::yellow : palette::pinkLight);
        } else if (i < 4) {
            drawCloud(pen, dice.uniform(0, width - 120), dice.uniform(90, 190),
                      dice.uniform(90, 130), dice.uniform(32, 44), 3);
        }
    }
    // The ground begins at 256, a little above the sky's end at 260, and reaches 4 pixels beyond
    // the bottom edge.
    pen.shaded(shapes::rect(-4, 256, width + 8, height - 252), Tone::of(look.ground, 0.2), 8);
    for (int i = 0; i < 3; ++i) {
        // The numbers stay between 1 and 17 and are 5 apart, so no girl appears twice on a card.
        // Seed 300 gives 300 % 7 = 6 and so 7, 12 and 17.
        ChibiLook girl = smallGirlLook(1 + static_cast<int>(seed % 7) + i * 5);
        // The running poses are 0, 3 and 6, which keeps the girls out of step with one another.
        drawChibi(pen, girl, ChibiPose::run((i * 3) % 8), 110 + i * 70, 312, 74, 0.5);
    }
    drawChibi(pen, boyLook(), ChibiPose::run(2, true), 470, 318, 190, 0.42);
    // The hearts fill the space between the last girl at x 250 and the boy at 470, zigzagging by
    // 20 pixels and growing towards him.
    for (int i = 0; i < 5; ++i) {
        drawHeart(pen, 330 + i * 24, 250 - (i % 2) * 20, 16 + i * 2, palette::pink);
    }
    // The banner and the slogan come last so that no cloud or sparkle covers the text.
    drawRibbon(pen, width / 2.0, 54, 520, 70, Tone::of(look.banner, 0.2),
               Tone::of(look.banner.mix(palette::shadeTint, 0.3), 0.2));
    TextStyle title = TextStyle::onomatopoeia(42, look.banner.mix(palette::outline, 0.2));
    drawText(cr, "プリンボ・ランナー", width / 2.0, 52, title);
    TextStyle line = TextStyle::label(24, palette::pinkDeep);
    drawText(cr, "メロメロにして走りぬけ！", 190, 128, line);
    return canvas;
}

}  // namespace

void makeResultScreen(ContentWriter& out)
{
    // Shared from stages 1 and 2, 3 and 4, 5 and 6, and the two after them.
    const ShareLook shares[] = {
        {palette::skyLight, palette::cream, Rgb::hex(0xd9b48a), palette::pink, false},
        {Rgb::hex(0x8fd3ff), palette::pinkPale, Rgb::hex(0xe7c6d9), palette::sky, false},
        {Rgb::hex(0x2a1d52), Rgb::hex(0x7a3d8a), Rgb::hex(0x3b3350), palette::lavender, true},
        {Rgb::hex(0xffc28a), palette::pinkPale, Rgb::hex(0xc9a27e), palette::gold, false},
        {Rgb::hex(0x1b1838), Rgb::hex(0x4a2a6a), Rgb::hex(0x5a4a3a), palette::pinkDeep, true},
    };
    // The bound must match the number of looks above. File names count from 1 while the seeds run
    // from 300 to 304.
    for (int i = 0; i < 5; ++i) {
        out.picture("images/twitter_" + std::to_string(i + 1) + ".png",
                    shareCard(shares[i], 300U + static_cast<std::uint32_t>(i)));
    }
    out.picture("result_layer/bg_result.png", backdrop());
    // Both strips use the same cell size, so a number keeps its layout whichever colour is used.
    out.picture("number_blue.png", digitStrip(palette::white, palette::skyDeep, 24, 28));
    out.picture("number_pink.png", digitStrip(palette::white, palette::pinkDeep, 24, 28));

    // Pieces only gather here until out.sheet at the end.
    SheetBuilder sheet("result_layer/result_layer");
    sheet.add("result_layer/btn_nextstage.png", nextButton(true));
    sheet.add("result_layer/btn_nextstage_off.png", nextButton(false));
    sheet.add("result_layer/btn_retry.png", retryButton(true));
    sheet.add("result_layer/btn_retry_off.png", retryButton(false));
    // Makes each of these three buttons twice, the disabled one under the same name with "_off"
    // added.
    for (bool enabled : {true, false}) {
        const std::string off = enabled ? "" : "_off";
        sheet.add("result_layer/btn_power_up" + off + ".png",
                  roundButton(RoundIcon::PowerUp, "パワーアップ", palette::pink, enabled));
        sheet.add("result_layer/btn_girls_collection" + off + ".png",
                  roundButton(RoundIcon::Collection, "コレクション", palette::lavender, enabled));
        sheet.add("result_layer/btn_stage_select" + off + ".png",
                  roundButton(RoundIcon::StageSelect, "ステージ", palette::mint, enabled));
    }
    // Added outside the loop because it has no disabled picture.
    sheet.add("result_layer/btn_ranking.png",
              roundButton(RoundIcon::Ranking, "ランキング", palette::gold, true));
    // Two names for the same glow, drawn once for each, so either can later be changed alone.
    sheet.add("result_layer/btn_collection_s.png", roundHighlight());
    sheet.add("result_layer/btn_powerup.png", roundHighlight());
    sheet.add("result_layer/ic_new.png", newBadge());
    sheet.add("result_layer/btn_twitter.png", shareButton());
    sheet.add("result_layer/ic_tv.png", tvTitle());
    sheet.add("result_layer/frame_money.png", moneyFrame());
    sheet.add("result_layer/frame_ranking.png", rankingFrame());

    // From here on come the card itself, its title for either outcome, and its lines with their
    // captions.
    sheet.add("result_layer/bg_result_dialog.png", dialogBackdrop());
    sheet.add("result_layer/result_title.png",
              titleRibbon("ステージクリア！", palette::pink, palette::pinkDeep));
    sheet.add(
        "result_layer/girl_lost.png",
        titleRibbon("にげられた…", palette::skyDeep, palette::skyDeep.mix(palette::outline, 0.3)));
    sheet.add("result_layer/bg_result_line.png", lineShelf());
    sheet.add("result_layer/item_small_girl.png",
              itemLabel(ItemIcon::Girl, "メロメロ女子", palette::pinkDeep));
    sheet.add("result_layer/item_target.png",
              itemLabel(ItemIcon::Target, "ターゲット報酬", palette::pinkDeep));
    sheet.add("result_layer/item_heart.png",
              itemLabel(ItemIcon::Heart, "ハートボーナス", palette::skyDeep));
    sheet.add("result_layer/item_total.png",
              itemLabel(ItemIcon::Total, "ゲットしたハート", palette::pinkDeep));
    sheet.add("result_layer/btn_ok.png",
              smallPill("OK", palette::pink.mix(palette::pinkDeep, 0.55), 220, 86, 40));

    sheet.add("result_layer/present_yabe.png", presentCharacter(), true);
    sheet.add("result_layer/frame_movie_ad.png", offerBalloon());
    sheet.add("result_layer/btn_move_ad_yes.png", movieYesButton());
    sheet.add("result_layer/btn_move_ad_no.png", closeButton());
    // Must stay after the last add, since this call is what passes the collected pieces to the
    // writer.
    out.sheet(sheet);
}

}  // namespace content
