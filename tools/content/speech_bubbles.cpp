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

constexpr const char* kStyles[] = {"nomal", "shout", "heart", "think"};

// The body's box; the tail hangs below it down to about kSpeechBubbleHeight - 4.
constexpr double bodyX = 10;
constexpr double bodyY = 8;
constexpr double bodyW = kSpeechBubbleWidth - 20;
constexpr double bodyH = 130;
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
                                    tail(s, 64, 112, {30, kSpeechBubbleHeight - 6}));
    shadedWith(pen, shape, s, palette::white, 7);
    pen.fillInside(shape, shapes::roundedRect(sideX(s, 40) - 22, bodyY + 9, 44, 7, 3.5),
                   palette::white.mix(s.tint, 0.25));
    drawSparkle(pen, sideX(s, bodyX + bodyW - 18), bodyY + 12, 22, s.accent);
}

// The corners of a burst round the rounded box (x, y, w, h, radius r): `count` points spaced
// evenly along its edge, every other one pushed `spike` out along the edge's normal.
std::vector<Point> burstCorners(double x, double y, double w, double h, double r, double spike,
                                int count)
{
    // The edge as a fine polyline with outward normals, clockwise from the top-left corner's end.
    struct Sample {
        Point p;
        Point n;
    };
    std::vector<Sample> edge;
    const Point centres[] = {
        {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= 24; ++k) {
            const double a = -pi / 2 + pi / 2 * (c + k / 24.0);
            const Point n{std::cos(a), std::sin(a)};
            edge.push_back({{centres[c].x + r * n.x, centres[c].y + r * n.y}, n});
        }
    }
    std::vector<double> along = {0};
    for (size_t i = 1; i <= edge.size(); ++i) {
        const Point& p = edge[i - 1].p;
        const Point& q = edge[i % edge.size()].p;
        along.push_back(along.back() + std::hypot(q.x - p.x, q.y - p.y));
    }
    std::vector<Point> corners;
    size_t i = 0;
    for (int k = 0; k < count; ++k) {
        const double at = along.back() * (k + 0.5) / count;
        while (along[i + 1] < at) {
            ++i;
        }
        const double t = (at - along[i]) / (along[i + 1] - along[i]);
        const Sample& a = edge[i];
        const Sample& b = edge[(i + 1) % edge.size()];
        const double out = k % 2 == 0 ? spike : 0;
        const Point n{a.n.x + (b.n.x - a.n.x) * t, a.n.y + (b.n.y - a.n.y) * t};
        corners.push_back(
            {a.p.x + (b.p.x - a.p.x) * t + n.x * out, a.p.y + (b.p.y - a.p.y) * t + n.y * out});
    }
    return corners;
}

// A burst of spikes, with a zigzag tail: a cry or a shout.
void drawShout(Pen& pen, const Speaker& s)
{
    const double cx = kSpeechBubbleWidth / 2.0;
    const double cy = bodyY + bodyH / 2.0;
    // Spikes stand out evenly round a rounded box just larger than the line's room, so the
    // burst keeps the room's corners inside it.
    const std::vector<Point> corners =
        burstCorners(bodyX + 20, bodyY + 14, bodyW - 40, bodyH - 28, 40, 17, 44);
    const auto burst = shapes::roundedPolygon(corners, 3);
    const auto bolt = sidePolygon(s,
                                  {{76, bodyBottom - 20},
                                   {118, bodyBottom - 20},
                                   {86, bodyBottom + 12},
                                   {96, bodyBottom + 10},
                                   {34, kSpeechBubbleHeight - 4.0},
                                   {62, bodyBottom + 8},
                                   {54, bodyBottom + 10}},
                                  2.5);
    const Rgb face = Rgb::hex(0xfff3b8);
    shadedWith(pen, shapes::both(burst, bolt), s, face, 6);
    pen.fillInside(burst, shapes::ellipse(cx, cy, bodyW * 0.36, bodyH * 0.3),
                   palette::white.withAlpha(0.55));
    Pen thin(pen.cr(), 2.0);
    pen.line({at(s, 348, 20), at(s, 364, 10)}, 4, s.accent, false);
    pen.line({at(s, 360, 30), at(s, 380, 26)}, 4, s.accent, false);
}

// A pale pink bubble edged with little hearts along its top and bottom.
void drawHeart(Pen& pen, const Speaker& s)
{
    const auto shape = shapes::both(shapes::roundedRect(bodyX, bodyY + 4, bodyW, bodyH - 4, 54),
                                    tail(s, 70, 116, {36, kSpeechBubbleHeight - 6}));
    shadedWith(pen, shape, s, palette::pinkPale.lighter(0.55), 7);
    pen.fillInside(shape, shapes::roundedRect(sideX(s, 44) - 24, bodyY + 13, 48, 7, 3.5),
                   palette::white);
    Pen thin(pen.cr(), 2.0);
    int k = 0;
    for (double x = bodyX + 66; x <= bodyX + bodyW - 60; x += 41, ++k) {
        const Rgb colour = k % 2 ? palette::pinkLight : palette::pink;
        art::drawHeart(thin, x, bodyY + 1, 17, colour);
        if (std::abs(sideX(s, x) - 90) > 40) {  // the tail leaves a gap in the bottom row
            art::drawHeart(thin, sideX(s, x), bodyBottom - 1, 17, k % 2 ? palette::pink : s.accent);
        }
    }
    Pen mid(pen.cr(), palette::outlineWidth);
    art::drawHeart(mid, sideX(s, bodyX + bodyW - 22), bodyY + 16, 30, palette::pink);
}

// A cloud of puffs with two little puffs trailing down to the speaker: a thought.
void drawThink(Pen& pen, const Speaker& s)
{
    const double top = bodyY + 24;
    const double bottom = bodyBottom - 22;
    const double mid = (top + bottom) / 2;
    const auto cloud = [=](cairo_t* cr) {
        shapes::roundedRect(bodyX + 24, top, bodyW - 48, bottom - top, (bottom - top) / 2)(cr);
        // Puffs along the top and, between them, along the bottom; one at each end.
        const double topRadii[] = {25, 30, 27, 31, 28, 24};
        const double bottomRadii[] = {23, 27, 25, 27, 23};
        const double step = (bodyW - 124) / 5;
        for (int i = 0; i < 6; ++i) {
            shapes::circle(bodyX + 62 + step * i, top + 4, topRadii[i])(cr);
        }
        for (int i = 0; i < 5; ++i) {
            shapes::circle(bodyX + 62 + step * (i + 0.5), bottom - 4, bottomRadii[i])(cr);
        }
        shapes::circle(bodyX + 34, mid, 32)(cr);
        shapes::circle(bodyX + bodyW - 34, mid, 32)(cr);
        shapes::circle(bodyX + 50, bottom - 2, 24)(cr);
        shapes::circle(bodyX + bodyW - 50, bottom - 2, 24)(cr);
    };
    shadedWith(pen, cloud, s, palette::white, 7);
    const Point trail[] = {{64, bodyBottom + 9}, {40, kSpeechBubbleHeight - 12.0}};
    const double radii[] = {9, 6};
    for (int i = 0; i < 2; ++i) {
        const Point p = at(s, trail[i].x, trail[i].y);
        shadedWith(pen, shapes::circle(p.x, p.y, radii[i]), s, palette::white, 2);
    }
    pen.fillInside(cloud, shapes::ellipse(sideX(s, 110), bodyY + 14, 24, 5),
                   palette::white.mix(s.tint, 0.2));
}

Canvas bubble(const std::string& style, const Speaker& s)
{
    Canvas canvas(kSpeechBubbleWidth, kSpeechBubbleHeight);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    if (style == "shout") {
        drawShout(pen, s);
    } else if (style == "heart") {
        drawHeart(pen, s);
    } else if (style == "think") {
        drawThink(pen, s);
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
