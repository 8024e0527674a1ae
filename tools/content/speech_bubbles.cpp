#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/content/status_layer_pieces.hpp"

// The speech bubbles of the run: one picture per style and speaker. The line is drawn over the
// picture by the game in the talk line's own colour (black unless it says otherwise), so every
// face is light. The boy's bubbles lean sky blue and point down to the left; the rival's lean
// lavender and point down to the right.
namespace content {

using namespace art;

namespace {

constexpr double pi = std::numbers::pi;

constexpr const char* kStyles[] = {"nomal", "shout", "happy", "think", "sad"};

// The body's box; the tail hangs below it down to about kSpeechBubbleHeight - 6.
constexpr double bodyX = 10;
constexpr double bodyY = 8;
constexpr double bodyW = kSpeechBubbleWidth - 20;
constexpr double bodyH = 110;
constexpr double bodyBottom = bodyY + bodyH;

struct Speaker {
    bool rival;
    Rgb accent;  // ornaments
    Rgb tint;    // what the face's shaded side leans to
};

// x as seen from the speaker's side: the rival's pictures are the boy's mirrored (the drawing,
// not the light, which always comes from the top left).
double sideX(const Speaker& s, double x)
{
    return s.rival ? kSpeechBubbleWidth - x : x;
}

Point at(const Speaker& s, double x, double y)
{
    return {sideX(s, x), y};
}

// A polygon on the speaker's side. Mirroring turns a path's direction round, and a shape made
// of sub-paths turning different ways would leave a hole where they overlap, so the rival's
// corners are taken in the reverse order.
PathFn sidePolygon(const Speaker& s, std::vector<Point> corners, double radius)
{
    for (Point& p : corners) {
        p = at(s, p.x, p.y);
    }
    if (s.rival) {
        std::reverse(corners.begin(), corners.end());
    }
    return shapes::roundedPolygon(std::move(corners), radius);
}

// A curved tail from inside the body's bottom edge down to its tip (x from the speaker's side).
PathFn tail(const Speaker& s, double baseLeft, double baseRight, Point tip)
{
    return [=](cairo_t* cr) {
        const double y = bodyBottom - 16;
        const Point a = at(s, baseLeft, y);
        const Point b = at(s, baseRight, y);
        const Point t = at(s, tip.x, tip.y);
        const Point c1 = at(s, baseRight - 14, bodyBottom + 14);
        const Point c2 = at(s, baseLeft + 6, bodyBottom + 6);
        cairo_new_sub_path(cr);
        if (!s.rival) {
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
            cairo_curve_to(cr, c1.x, c1.y, t.x + (c1.x - t.x) * 0.4, t.y - 4, t.x, t.y);
            cairo_curve_to(cr, c2.x, c2.y - 4, c2.x, c2.y, a.x, a.y);
        } else {
            cairo_move_to(cr, a.x, a.y);
            cairo_curve_to(cr, c2.x, c2.y, c2.x, c2.y - 4, t.x, t.y);
            cairo_curve_to(cr, t.x + (c1.x - t.x) * 0.4, t.y - 4, c1.x, c1.y, b.x, b.y);
            cairo_line_to(cr, a.x, a.y);
        }
        cairo_close_path(cr);
    };
}

void shadedWith(Pen& pen, const PathFn& shape, const Speaker& s, const Rgb& face, double depth)
{
    pen.shaded(shape, Tone{face, face.mix(s.tint, 0.55)}, depth);
}

void drawNormal(Pen& pen, const Speaker& s)
{
    const auto shape = shapes::both(shapes::roundedRect(bodyX, bodyY, bodyW, bodyH, 50),
                                    tail(s, 64, 112, {30, 144}));
    shadedWith(pen, shape, s, palette::white, 7);
    pen.fillInside(shape, shapes::roundedRect(sideX(s, 40) - 22, bodyY + 9, 44, 7, 3.5),
                   palette::white.mix(s.tint, 0.25));
    drawSparkle(pen, sideX(s, bodyX + bodyW - 18), bodyY + 12, 22, s.accent);
}

// A burst of spikes round an oval, with a zigzag tail: a cry or a shout.
void drawShout(Pen& pen, const Speaker& s)
{
    const double cx = kSpeechBubbleWidth / 2.0;
    const double cy = bodyY + bodyH / 2.0;
    std::vector<Point> corners;
    const int spikes = 22;
    for (int i = 0; i < spikes * 2; ++i) {
        const double a = pi * i / spikes;
        const double r = i % 2 == 0 ? 1.0 : 0.84;
        corners.push_back(
            {cx + (bodyW / 2.0) * r * std::cos(a), cy + (bodyH / 2.0 + 2) * r * std::sin(a)});
    }
    const auto burst = shapes::roundedPolygon(corners, 3);
    const auto bolt = sidePolygon(s,
                                  {{76, bodyBottom - 20},
                                   {118, bodyBottom - 20},
                                   {86, 130},
                                   {96, 128},
                                   {34, 146},
                                   {62, 126},
                                   {54, 128}},
                                  2.5);
    const Rgb face = Rgb::hex(0xfff3b8);
    shadedWith(pen, shapes::both(burst, bolt), s, face, 6);
    pen.fillInside(burst, shapes::ellipse(cx, cy, bodyW * 0.36, bodyH * 0.3),
                   palette::white.withAlpha(0.55));
    Pen thin(pen.cr(), 2.0);
    pen.line({at(s, 348, 20), at(s, 364, 10)}, 4, s.accent, false);
    pen.line({at(s, 360, 30), at(s, 380, 26)}, 4, s.accent, false);
}

// A pink-cheeked bubble with little hearts on its rim.
void drawHappy(Pen& pen, const Speaker& s)
{
    const auto shape = shapes::both(shapes::roundedRect(bodyX, bodyY + 4, bodyW, bodyH - 4, 54),
                                    tail(s, 70, 116, {36, 144}));
    shadedWith(pen, shape, s, palette::pinkPale.lighter(0.55), 7);
    pen.fillInside(shape, shapes::roundedRect(sideX(s, 44) - 24, bodyY + 13, 48, 7, 3.5),
                   palette::white);
    Pen thin(pen.cr(), palette::outlineWidth);
    drawHeart(thin, sideX(s, bodyX + bodyW - 26), bodyY + 12, 30, palette::pink);
    drawHeart(thin, sideX(s, bodyX + bodyW - 58), bodyY + 4, 18, s.accent);
    drawHeart(thin, sideX(s, bodyX + 20), bodyY + 22, 20, palette::pinkLight);
}

// A cloud of puffs with three little puffs trailing down to the speaker: a thought.
void drawThink(Pen& pen, const Speaker& s)
{
    const double top = bodyY + 24;
    const double bottom = bodyBottom - 22;
    const double mid = (top + bottom) / 2;
    const auto cloud = [=](cairo_t* cr) {
        shapes::roundedRect(bodyX + 24, top, bodyW - 48, bottom - top, (bottom - top) / 2)(cr);
        // Puffs along the top and the bottom, bigger towards the middle, and one at each end.
        const double xs[] = {74, 128, 186, 246, 304};
        const double rs[] = {24, 30, 27, 31, 24};
        for (int i = 0; i < 5; ++i) {
            shapes::circle(bodyX + xs[i] + 8, top + 4, rs[i])(cr);
            shapes::circle(bodyX + xs[i] + 26, bottom - 4, rs[4 - i] - 2)(cr);
        }
        shapes::circle(bodyX + 36, mid, 32)(cr);
        shapes::circle(bodyX + bodyW - 36, mid, 32)(cr);
    };
    shadedWith(pen, cloud, s, palette::white, 7);
    const Point trail[] = {{70, 128}, {48, 139}, {30, 145}};
    const double radii[] = {8, 6, 4};
    for (int i = 0; i < 3; ++i) {
        const Point p = at(s, trail[i].x, trail[i].y);
        shadedWith(pen, shapes::circle(p.x, p.y, radii[i]), s, palette::white, 2);
    }
    pen.fillInside(cloud, shapes::ellipse(sideX(s, 110), bodyY + 14, 24, 5),
                   palette::white.mix(s.tint, 0.2));
}

// A drooping bubble, its lower edge sagging, a tear drop at its side.
void drawSad(Pen& pen, const Speaker& s)
{
    const double l = bodyX + 4;
    const double r = bodyX + bodyW - 4;
    const double t = bodyY + 6;
    const double b = bodyBottom - 6;
    // The body is drawn the same way round for both speakers (see sidePolygon).
    const auto body = [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, l + 40, t);
        cairo_curve_to(cr, l + 140, t - 6, r - 140, t - 6, r - 40, t);
        cairo_curve_to(cr, r + 2, t + 4, r + 4, b - 12, r - 36, b + 2);
        cairo_curve_to(cr, r - 130, b + 9, l + 130, b + 9, l + 36, b + 2);
        cairo_curve_to(cr, l - 4, b - 12, l - 2, t + 4, l + 40, t);
        cairo_close_path(cr);
    };
    const auto shape = shapes::both(body, tail(s, 66, 108, {34, 144}));
    shadedWith(pen, shape, s, palette::skyPale.lighter(0.55), 7);
    pen.fillInside(shape, shapes::roundedRect(sideX(s, 50) - 22, bodyY + 13, 44, 6, 3),
                   palette::white);
    // The tear: a drop pointing up, outside the body's far end.
    const double dx = sideX(s, bodyX + bodyW - 18);
    const double dy = bodyY + 10;
    const auto drop = [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, dx, dy - 13);
        cairo_curve_to(cr, dx + 4, dy - 4, dx + 9, dy, dx + 9, dy + 5);
        cairo_arc(cr, dx, dy + 5, 9, 0, pi);
        cairo_curve_to(cr, dx - 9, dy, dx - 4, dy - 4, dx, dy - 13);
        cairo_close_path(cr);
    };
    Pen thin(pen.cr(), palette::outlineWidth);
    thin.shaded(drop, Tone::of(palette::sky, 0.2), 3);
    thin.fill(shapes::ellipse(dx - 3, dy + 2, 2.2, 3), palette::white.withAlpha(0.9));
}

Canvas bubble(const std::string& style, const Speaker& s)
{
    Canvas canvas(kSpeechBubbleWidth, kSpeechBubbleHeight);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    if (style == "shout") {
        drawShout(pen, s);
    } else if (style == "happy") {
        drawHappy(pen, s);
    } else if (style == "think") {
        drawThink(pen, s);
    } else if (style == "sad") {
        drawSad(pen, s);
    } else {
        drawNormal(pen, s);
    }
    return canvas;
}

}  // namespace

std::span<const char* const> speechBubbleStyles()
{
    return kStyles;
}

void addSpeechBubbles(SheetBuilder& sheet)
{
    const Speaker boy{false, palette::sky, palette::skyLight};
    const Speaker rival{true, palette::lavender, palette::lavender.lighter(0.3)};
    for (const char* style : kStyles) {
        sheet.add(std::string("images/fukidashi_") + style + "_player.png", bubble(style, boy));
        sheet.add(std::string("images/fukidashi_") + style + "_rival.png", bubble(style, rival));
    }
}

}  // namespace content
