#include "tools/art/chibi.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace art {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180.0;

Point along(Point from, double angle, double length)
{
    // Angle 0 hangs straight down (y down), positive swings forward (+x).
    return {from.x + length * std::sin(angle), from.y + length * std::cos(angle)};
}

Point onCircle(const HeadFrame& h, double angleDeg, double radius)
{
    return {h.cx + radius * h.r * std::cos(angleDeg * deg),
            h.cy + radius * h.r * std::sin(angleDeg * deg)};
}

// Where the face looks: features shift towards +x as the head turns.
double faceX(const HeadFrame& h)
{
    return h.cx + h.facing * 0.42 * h.r;
}

Rgb mouthColor()
{
    return Rgb::hex(0x8a2c50);
}

// The top of the hair: an arc over the head, with spikes for spiky hair.
void addCrown(std::vector<Point>& pts, const ChibiLook& look, const HeadFrame& h, double from,
              double to, double radius)
{
    const int steps = 14;
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        double rr = radius;
        if (look.hair == HairStyle::Spiky && i % 2 == 1 && i > 1 && i < steps - 1) {
            rr += 0.2;
        }
        pts.push_back(onCircle(h, a, rr));
    }
}

// How far the side locks of the fringe hang, below the head's centre, in head radii.
double sideLockLength(HairStyle hair)
{
    switch (hair) {
        case HairStyle::Short:
        case HairStyle::Spiky:
            return 0.3;
        case HairStyle::Bob:
            return 0.78;
        default:
            return 0.6;
    }
}

void drawEye(Pen& pen, const ChibiLook& look, double ex, double ey, double rx, double ry,
             double outerSide, bool closed, double r)
{
    const Rgb dark = palette::outline;
    if (closed) {
        // A happy closed eye: an upturned arc.
        pen.line({{ex - rx * 1.1, ey + ry * 0.15},
                  {ex - rx * 0.5, ey - ry * 0.45},
                  {ex + rx * 0.5, ey - ry * 0.45},
                  {ex + rx * 1.1, ey + ry * 0.15}},
                 0.09 * r, dark);
        return;
    }
    pen.fill(shapes::ellipse(ex, ey, rx, ry), dark);
    const auto iris = shapes::ellipse(ex, ey + ry * 0.06, rx * 0.78, ry * 0.8);
    const bool surprised = look.expression == Expression::Surprised;
    pen.fill(iris, look.eyeColor);
    pen.fillInside(iris, shapes::rect(ex - rx, ey + ry * 0.12, rx * 2, ry * 2),
                   look.eyeColor.lighter(0.38));
    const double pupil = surprised ? 0.24 : 0.38;
    pen.fill(shapes::ellipse(ex, ey + ry * 0.04, rx * pupil, ry * pupil * 1.1),
             dark.mix(look.eyeColor, 0.25));
    // Two highlights: a big one up towards the light (top left), a small one low on the right.
    pen.fill(shapes::circle(ex - rx * 0.28, ey - ry * 0.36, rx * 0.4), palette::white);
    pen.fill(shapes::circle(ex + rx * 0.34, ey + ry * 0.46, rx * 0.18), palette::white);
    // Upper lash line, heavier than the outline, with a flick at the outer corner for girls.
    const double o = outerSide;
    pen.line({{ex - rx * 1.12 * o, ey - ry * 0.5},
              {ex - rx * 0.45 * o, ey - ry * 1.08},
              {ex + rx * 0.45 * o, ey - ry * 1.08},
              {ex + rx * 1.18 * o, ey - ry * 0.58}},
             0.075 * r, dark);
    if (look.lashes) {
        const double ox = ex + rx * 1.15 * outerSide;
        pen.line({{ox, ey - ry * 0.58}, {ox + rx * 0.42 * outerSide, ey - ry * 0.98}}, 0.06 * r,
                 dark);
    }
}

// A hit: the eye squeezed shut into a chevron pointing towards the nose (`towards` is -1 or +1
// along x).
void drawSqueezedEye(Pen& pen, double ex, double ey, double rx, double ry, double towards, double r)
{
    pen.line({{ex - rx * 0.9 * towards, ey - ry * 0.6},
              {ex + rx * 0.9 * towards, ey},
              {ex - rx * 0.9 * towards, ey + ry * 0.6}},
             0.09 * r, palette::outline);
}

// Out of breath: the upper lid sinks over half the eye, a heavy lash line along its edge.
void drawHeavyLid(Pen& pen, const ChibiLook& look, double ex, double ey, double rx, double ry,
                  double r)
{
    const auto eye = shapes::ellipse(ex, ey, rx * 1.25, ry * 1.25);
    pen.fillInside(eye, shapes::rect(ex - rx * 1.5, ey - ry * 1.6, rx * 3, ry * 1.55), look.skin);
    pen.line({{ex - rx * 1.15, ey - ry * 0.02}, {ex + rx * 1.15, ey - ry * 0.08}}, 0.08 * r,
             palette::outline);
}

void drawMouth(Pen& pen, const ChibiLook& look, double mx, double my, double r)
{
    const Rgb dark = palette::outline;
    switch (look.expression) {
        case Expression::Smile:
        case Expression::Wink:
            pen.line({{mx - 0.13 * r, my - 0.02 * r},
                      {mx - 0.05 * r, my + 0.06 * r},
                      {mx + 0.05 * r, my + 0.06 * r},
                      {mx + 0.13 * r, my - 0.02 * r}},
                     0.055 * r, dark);
            break;
        case Expression::Determined:
            pen.line({{mx - 0.12 * r, my + 0.02 * r},
                      {mx + 0.02 * r, my + 0.04 * r},
                      {mx + 0.12 * r, my - 0.01 * r}},
                     0.055 * r, dark);
            break;
        case Expression::Hurt: {
            // A wobbly open mouth, wider than it is tall.
            const double saved = pen.outlineWidth();
            pen.setOutlineWidth(std::min(saved, 0.045 * r));
            pen.flat(shapes::ellipse(mx, my + 0.05 * r, 0.14 * r, 0.085 * r), mouthColor());
            pen.setOutlineWidth(saved);
            break;
        }
        case Expression::Tired: {
            // Panting: a small open mouth, the tongue just showing.
            const double saved = pen.outlineWidth();
            pen.setOutlineWidth(std::min(saved, 0.045 * r));
            const auto mouth = shapes::ellipse(mx, my + 0.06 * r, 0.09 * r, 0.11 * r);
            pen.flat(mouth, mouthColor());
            pen.fillInside(mouth, shapes::ellipse(mx, my + 0.16 * r, 0.08 * r, 0.06 * r),
                           palette::pink);
            pen.setOutlineWidth(saved);
            break;
        }
        case Expression::Surprised: {
            const double saved = pen.outlineWidth();
            pen.setOutlineWidth(std::min(saved, 0.045 * r));
            pen.flat(shapes::ellipse(mx, my + 0.05 * r, 0.075 * r, 0.1 * r), mouthColor());
            pen.setOutlineWidth(saved);
            break;
        }
        case Expression::Grin:
        case Expression::Joy: {
            // An open "D": flat top, round bottom, a tongue inside.
            const double w = 0.17 * r;
            auto mouth = [=](cairo_t* cr) {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, mx - w, my - 0.04 * r);
                cairo_curve_to(cr, mx - w * 0.3, my - 0.07 * r, mx + w * 0.3, my - 0.07 * r, mx + w,
                               my - 0.04 * r);
                cairo_curve_to(cr, mx + w * 0.9, my + 0.2 * r, mx - w * 0.9, my + 0.2 * r, mx - w,
                               my - 0.04 * r);
                cairo_close_path(cr);
            };
            const double saved = pen.outlineWidth();
            pen.setOutlineWidth(std::min(saved, 0.045 * r));
            pen.flat(mouth, mouthColor());
            pen.fillInside(mouth, shapes::ellipse(mx, my + 0.14 * r, 0.11 * r, 0.06 * r),
                           palette::pink);
            pen.setOutlineWidth(saved);
            break;
        }
    }
}

void drawHairTie(Pen& pen, const ChibiLook& look, double x, double y, double r)
{
    pen.shaded(shapes::circle(x, y, 0.13 * r), Tone::of(look.accent), 0.05 * r);
}

}  // namespace

ChibiBody ChibiBody::forHeight(double height, double headShare)
{
    ChibiBody b;
    b.r = headShare * height / 2 * 0.92;
    // Below the head (and the hair above it): a little less torso than legs.
    const double rest = height - 2.02 * b.r;
    b.torso = rest * 0.48;
    b.thigh = rest * 0.52 * 0.45;
    b.shin = rest * 0.52 * 0.45;
    b.hipHeight = rest * 0.52;
    return b;
}

ChibiPose ChibiPose::standing()
{
    ChibiPose p;
    p.frontArm = -0.12;
    p.backArm = 0.12;
    p.frontElbow = 0.2;
    p.backElbow = 0.2;
    p.frontThigh = 0.06;
    p.backThigh = -0.06;
    return p;
}

ChibiPose ChibiPose::run(int key, bool dash)
{
    // Phase of the stride; the front leg leads at key 0. Arms swing against the legs.
    const double phase = (key % 8) / 8.0 * 2 * pi;
    const double swing = dash ? 0.85 : 0.7;
    ChibiPose p;
    p.lean = dash ? 0.32 : 0.16;
    // Two bobs per stride: highest when the legs pass each other.
    p.bob = 0.02 * (1 - std::cos(2 * phase)) * 0.5 + 0.01;
    p.frontThigh = swing * std::cos(phase) - 0.05;
    p.backThigh = -swing * std::cos(phase) - 0.05;
    // Knees fold most on the leg swinging forward from behind.
    p.frontKnee = 0.25 + 1.1 * std::max(0.0, std::sin(phase));
    p.backKnee = 0.25 + 1.1 * std::max(0.0, -std::sin(phase));
    p.frontArm = -0.9 * std::cos(phase);
    p.backArm = 0.9 * std::cos(phase);
    p.frontElbow = 1.2;
    p.backElbow = 1.2;
    p.headTurn = -p.lean * 0.4;  // the head stays up while the body leans
    return p;
}

ChibiPose ChibiPose::armsUp()
{
    ChibiPose p;
    p.lean = -0.06;
    p.frontArm = 2.35;
    p.backArm = -2.35;
    p.frontElbow = 0.3;
    p.backElbow = -0.3;
    p.frontThigh = 0.25;
    p.frontKnee = 0.3;
    p.backThigh = -0.2;
    p.backKnee = 0.6;
    return p;
}

namespace {

// The crown's outline from the left round over the top to the right, as the bob and the long
// hair share it.
std::vector<Point> crownArc(const HeadFrame& h)
{
    std::vector<Point> pts;
    for (int i = 0; i <= 10; ++i) {
        pts.push_back(onCircle(h, 180 + i * 18.0, 1.13));
    }
    return pts;
}

// Spikes round the back of the head, alternating long and short.
std::vector<Point> spikyHairOutline(const HeadFrame& h)
{
    std::vector<Point> pts;
    for (int i = 0; i <= 12; ++i) {
        const double a = 100 + i * 15.0;
        pts.push_back(onCircle(h, a, (i % 2 == 0) ? 1.08 : 1.36));
    }
    pts.push_back(onCircle(h, 300, 0.5));
    return pts;
}

// Long hair flowing back (towards -x) as the figure runs, ending in three soft points.
std::vector<Point> longHairOutline(const HeadFrame& h)
{
    const double r = h.r;
    std::vector<Point> pts = crownArc(h);
    pts.push_back({h.cx + 1.05 * r, h.cy + 1.2 * r});
    pts.push_back({h.cx + 0.5 * r, h.cy + 2.2 * r});
    pts.push_back({h.cx + 0.1 * r, h.cy + 2.0 * r});
    pts.push_back({h.cx - 0.35 * r, h.cy + 2.35 * r});
    pts.push_back({h.cx - 0.75 * r, h.cy + 2.05 * r});
    pts.push_back({h.cx - 1.3 * r, h.cy + 2.2 * r});
    pts.push_back({h.cx - 1.3 * r, h.cy + 0.9 * r});
    return pts;
}

}  // namespace

void drawHairBack(Pen& pen, const ChibiLook& look, const HeadFrame& h)
{
    const Tone tone = Tone::of(look.hairColor, 0.25);
    const double r = h.r;
    const double depth = 0.14 * r;
    switch (look.hair) {
        case HairStyle::Short:
            pen.shaded(shapes::ellipse(h.cx - 0.05 * r, h.cy - 0.06 * r, 1.1 * r, 1.04 * r), tone,
                       depth);
            break;
        case HairStyle::Spiky: {
            pen.shaded(
                shapes::both(shapes::roundedPolygon(spikyHairOutline(h), 0.1 * r),
                             shapes::ellipse(h.cx - 0.04 * r, h.cy - 0.06 * r, 1.1 * r, 1.04 * r)),
                tone, depth);
            break;
        }
        case HairStyle::Bob: {
            std::vector<Point> pts = crownArc(h);
            pts.push_back({h.cx + 1.12 * r, h.cy + 0.82 * r});
            pts.push_back({h.cx + 0.55 * r, h.cy + 0.98 * r});
            pts.push_back({h.cx - 0.65 * r, h.cy + 1.0 * r});
            pts.push_back({h.cx - 1.18 * r, h.cy + 0.84 * r});
            pen.shaded(shapes::roundedPolygon(pts, 0.25 * r), tone, depth);
            break;
        }
        case HairStyle::Long:
            pen.shaded(shapes::roundedPolygon(longHairOutline(h), 0.3 * r), tone, depth);
            break;
        case HairStyle::TwinTails: {
            for (double side : {-1.0, 1.0}) {
                const double x = h.cx + side * 0.95 * r;
                pen.shaded(shapes::blob({{x - 0.12 * r * side, h.cy - 0.55 * r},
                                         {x + 0.42 * r * side, h.cy - 0.35 * r},
                                         {x + 0.6 * r * side, h.cy + 0.55 * r},
                                         {x + 0.35 * r * side, h.cy + 1.45 * r},
                                         {x + 0.62 * r * side, h.cy + 1.85 * r},
                                         {x + 0.05 * r * side, h.cy + 1.55 * r},
                                         {x - 0.05 * r * side, h.cy + 0.5 * r}}),
                           tone, depth);
            }
            pen.shaded(shapes::ellipse(h.cx - 0.04 * r, h.cy - 0.06 * r, 1.1 * r, 1.05 * r), tone,
                       depth);
            break;
        }
        case HairStyle::Ponytail: {
            pen.shaded(shapes::blob({{h.cx - 0.55 * r, h.cy - 0.95 * r},
                                     {h.cx - 1.2 * r, h.cy - 1.1 * r},
                                     {h.cx - 1.95 * r, h.cy - 0.55 * r},
                                     {h.cx - 2.05 * r, h.cy + 0.35 * r},
                                     {h.cx - 1.7 * r, h.cy - 0.1 * r},
                                     {h.cx - 1.2 * r, h.cy - 0.3 * r},
                                     {h.cx - 0.8 * r, h.cy - 0.35 * r}}),
                       tone, depth);
            pen.shaded(shapes::ellipse(h.cx - 0.04 * r, h.cy - 0.06 * r, 1.1 * r, 1.05 * r), tone,
                       depth);
            break;
        }
        case HairStyle::Buns: {
            for (double side : {-1.0, 1.0}) {
                pen.shaded(shapes::circle(h.cx + side * 0.66 * r, h.cy - 0.9 * r, 0.38 * r), tone,
                           0.1 * r);
            }
            pen.shaded(shapes::ellipse(h.cx - 0.04 * r, h.cy - 0.06 * r, 1.1 * r, 1.05 * r), tone,
                       depth);
            break;
        }
    }
}

void drawFace(Pen& pen, const ChibiLook& look, const HeadFrame& h)
{
    const double r = h.r;
    pen.shaded(shapes::ellipse(h.cx, h.cy, r, 0.95 * r), Tone::of(look.skin, 0.14), 0.1 * r);

    const double fx = faceX(h);
    const double ey = h.cy + 0.14 * r;
    const double rx = 0.15 * r;
    const double ry = 0.22 * r;
    const double farScale = 1.0 - 0.3 * h.facing;
    const double nearX = fx + 0.38 * r;
    const double farX = fx - 0.38 * r * farScale;

    // Blush first, under the eyes' lower edge.
    pen.fill(shapes::ellipse(nearX + 0.06 * r, h.cy + 0.47 * r, 0.17 * r, 0.085 * r),
             palette::blush.withAlpha(0.7));
    pen.fill(shapes::ellipse(farX - 0.06 * r, h.cy + 0.47 * r, 0.15 * r * farScale, 0.08 * r),
             palette::blush.withAlpha(0.7));

    const bool joy = look.expression == Expression::Joy;
    const bool wink = look.expression == Expression::Wink;
    if (look.expression == Expression::Hurt) {
        drawSqueezedEye(pen, nearX, ey, rx, ry, -1.0, r);
        drawSqueezedEye(pen, farX, ey, rx * farScale, ry, 1.0, r);
    } else {
        drawEye(pen, look, nearX, ey, rx, ry, 1.0, joy || wink, r);
        drawEye(pen, look, farX, ey, rx * farScale, ry, -1.0, joy, r);
    }
    if (look.expression == Expression::Tired) {
        drawHeavyLid(pen, look, nearX, ey, rx, ry, r);
        drawHeavyLid(pen, look, farX, ey, rx * farScale, ry, r);
    }

    // Brows: soft arcs; determined brows slant down towards the nose, worried ones up.
    const double by = ey - ry - 0.17 * r;
    const bool worried =
        look.expression == Expression::Hurt || look.expression == Expression::Tired;
    const double slant = look.expression == Expression::Determined ? 0.07 * r
                         : worried                                 ? -0.07 * r
                                                                   : 0.0;
    const double browW = 0.11 * r;
    pen.line(
        {{nearX - browW, by + slant}, {nearX, by - 0.03 * r}, {nearX + browW, by - slant * 0.3}},
        0.05 * r, look.hairColor.mix(palette::outline, 0.5));
    pen.line({{farX - browW * farScale, by - slant * 0.3},
              {farX, by - 0.03 * r},
              {farX + browW * farScale, by + slant}},
             0.05 * r, look.hairColor.mix(palette::outline, 0.5));

    drawMouth(pen, look, fx + 0.02 * r, h.cy + 0.55 * r, r);
}

void drawHairFront(Pen& pen, const ChibiLook& look, const HeadFrame& h)
{
    const double r = h.r;
    const Tone tone = Tone::of(look.hairColor, 0.25);
    const double side = sideLockLength(look.hair);
    const double fx = faceX(h);

    std::vector<Point> pts;
    pts.push_back({h.cx - 0.96 * r, h.cy + side * r});
    pts.push_back({h.cx - 1.08 * r, h.cy - 0.05 * r});
    addCrown(pts, look, h, 192, 348, look.hair == HairStyle::Spiky ? 1.1 : 1.08);
    pts.push_back({h.cx + 1.05 * r, h.cy - 0.05 * r});
    pts.push_back({h.cx + 0.98 * r, h.cy + side * 0.85 * r});
    pts.push_back({h.cx + 0.8 * r, h.cy + side * 0.4 * r});
    pts.push_back({h.cx + 0.78 * r, h.cy - 0.2 * r});
    // The fringe: tips swept towards the back of the head, parted over the far eye.
    const int bangs = look.hair == HairStyle::Spiky ? 4 : 5;
    const double left = h.cx - 0.8 * r;
    const double right = h.cx + 0.78 * r;
    for (int i = 0; i < bangs; ++i) {
        const double t0 = double(i) / bangs;
        const double t1 = double(i + 1) / bangs;
        const double xs = right + (left - right) * t0;
        const double xe = right + (left - right) * t1;
        const bool parting = std::abs((xs + xe) / 2 - (fx - 0.25 * r)) < 0.2 * r;
        const double tipY = h.cy - (parting ? 0.3 : 0.08) * r - 0.04 * r * (i % 2);
        pts.push_back({xs + (xe - xs) * 0.15, h.cy - 0.52 * r});
        pts.push_back({xs + (xe - xs) * 0.72, tipY});
    }
    pts.push_back({left, h.cy - 0.3 * r});
    pts.push_back({h.cx - 0.78 * r, h.cy + side * 0.5 * r});
    const PathFn fringe = shapes::roundedPolygon(pts, 0.07 * r);
    pen.shaded(fringe, tone, 0.12 * r);

    // The shine: a broken band round the crown, on the side the light comes from.
    // Light hair shines towards white; dark hair towards sky blue, which keeps it from greying.
    const Rgb& hc = look.hairColor;
    const double luminance = 0.3 * hc.r + 0.59 * hc.g + 0.11 * hc.b;
    const Rgb shine = luminance < 0.4 ? hc.mix(palette::skyLight, 0.6) : hc.lighter(0.5);
    for (const auto& arc : {std::pair{206.0, 232.0}, std::pair{238.0, 256.0}}) {
        const double from = arc.first, to = arc.second;  // degrees
        auto band = [=](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, h.cx, h.cy, 0.88 * r, from * deg, to * deg);
            cairo_arc_negative(cr, h.cx, h.cy, 0.74 * r, to * deg, from * deg);
            cairo_close_path(cr);
        };
        pen.fillInside(fringe, band, shine);
    }

    switch (look.hair) {
        case HairStyle::TwinTails:
            drawHairTie(pen, look, h.cx - 0.98 * r, h.cy - 0.5 * r, r);
            drawHairTie(pen, look, h.cx + 0.98 * r, h.cy - 0.5 * r, r);
            break;
        case HairStyle::Ponytail:
            drawHairTie(pen, look, h.cx - 0.82 * r, h.cy - 0.72 * r, r);
            break;
        case HairStyle::Long:
        case HairStyle::Bob: {
            // A small heart clip above the near eye.
            const Point at = onCircle(h, 318, 0.86);
            pen.shaded(shapes::heart(at.x, at.y, 0.32 * r), Tone::of(look.accent), 0.06 * r);
            break;
        }
        default:
            break;
    }
}

bool showsArms(Outfit outfit)
{
    return outfit == Outfit::Sailor || outfit == Outfit::Dress || outfit == Outfit::Gown;
}

bool wearsTrousers(Outfit outfit)
{
    return outfit == Outfit::Blazer || outfit == Outfit::Hoodie || outfit == Outfit::Jacket;
}

void drawSleevedHand(Pen& pen, const ChibiLook& look, Point elbow, Point wrist, double r)
{
    const double width = 0.27 * r;  // the sleeve's
    const double dx = wrist.x - elbow.x;
    const double dy = wrist.y - elbow.y;
    const double length = std::max(1e-6, std::hypot(dx, dy));
    const auto beyond = [&](double d) {
        return Point{wrist.x + dx / length * d, wrist.y + dy / length * d};
    };
    const Point hand = beyond(0.07 * r);
    const Tone skin = Tone::of(look.skin, 0.14);
    if (look.outfit == Outfit::Hoodie) {
        // A ribbed band a little wider than the sleeve; the hand comes out of it.
        pen.limb({beyond(-0.12 * r), wrist}, width * 1.12,
                 Tone::of(look.top.mix(palette::shadeTint, 0.18)));
        pen.shaded(shapes::circle(hand.x, hand.y, 0.17 * r), skin, 0.05 * r);
        return;
    }
    pen.shaded(shapes::circle(hand.x, hand.y, 0.17 * r), skin, 0.05 * r);
    pen.fill(shapes::circle(wrist.x, wrist.y, width * 0.42), look.inner);
}

double trouserWidth(Outfit outfit, double r)
{
    return (outfit == Outfit::Jacket ? 0.32 : 0.36) * r;
}

void drawTrouserHem(Pen& pen, const ChibiLook& look, Point knee, Point ankle, double r)
{
    if (look.outfit != Outfit::Hoodie) {
        return;
    }
    // Jeans turned up once above the shoe, the lighter inside of the denim showing.
    const Point from{knee.x + (ankle.x - knee.x) * 0.74, knee.y + (ankle.y - knee.y) * 0.74};
    pen.limb({from, ankle}, 0.4 * r, Tone::of(look.bottom.lighter(0.3), 0.15));
}

void drawShoe(Pen& pen, const ChibiLook& look, double r)
{
    const auto shoe = shapes::roundedRect(-0.22 * r, -0.1 * r, 0.66 * r, 0.3 * r, 0.14 * r);
    pen.shaded(shoe, Tone::of(look.shoes), 0.07 * r);
    switch (look.outfit) {
        case Outfit::Jacket:
            // Leather: a dark heel and sole, a shine on the toe.
            pen.fillInside(shoe, shapes::rect(-0.3 * r, 0.13 * r, 0.8 * r, 0.2 * r),
                           look.shoes.mix(palette::outline, 0.55));
            pen.fill(shapes::ellipse(0.25 * r, -0.01 * r, 0.11 * r, 0.04 * r),
                     palette::white.withAlpha(0.6));
            break;
        case Outfit::Hoodie:
            // Sneakers: a white sole and toe cap, laces across the instep.
            pen.fillInside(shoe, shapes::rect(-0.3 * r, 0.12 * r, 0.8 * r, 0.2 * r),
                           palette::white);
            pen.fillInside(shoe, shapes::ellipse(0.46 * r, 0.1 * r, 0.17 * r, 0.16 * r),
                           palette::white);
            for (double x : {0.0, 0.11}) {
                pen.line({{x * r, -0.07 * r}, {(x + 0.05) * r, 0.05 * r}}, 0.05 * r,
                         palette::white);
            }
            break;
        default:
            pen.fillInside(shoe, shapes::rect(-0.3 * r, 0.12 * r, 0.8 * r, 0.2 * r),
                           palette::white);
            break;
    }
}

void drawArm(Pen& pen, const ChibiLook& look, const ChibiBody& b, Point shoulder, double angle,
             double elbow)
{
    const double r = b.r;
    const double upper = b.torso * 0.5;
    const double lower = b.torso * 0.46;
    const Point e = along(shoulder, angle, upper);
    const Point w = along(e, angle + elbow, lower);
    const Point hand = along(e, angle + elbow, lower + 0.07 * r);
    const double width = 0.27 * r;
    const Tone sleeve = Tone::of(look.top);
    const Tone skin = Tone::of(look.skin, 0.14);
    if (showsArms(look.outfit)) {
        pen.limb({shoulder, e, w}, width * 0.85, skin);
        pen.shaded(shapes::circle(hand.x, hand.y, 0.15 * r), skin, 0.05 * r);
        pen.shaded(shapes::circle(shoulder.x, shoulder.y + 0.1 * r, 0.22 * r), sleeve, 0.07 * r);
        return;
    }
    pen.limb({shoulder, e, w}, width, sleeve);
    drawSleevedHand(pen, look, e, w, r);
}

void drawLeg(Pen& pen, const ChibiLook& look, const ChibiBody& b, Point hip, double thighAngle,
             double knee)
{
    const double r = b.r;
    const Point k = along(hip, thighAngle, b.thigh);
    const double shinAngle = thighAngle - knee;
    const Point ankle = along(k, shinAngle, b.shin);
    if (wearsTrousers(look.outfit)) {
        pen.limb({hip, k, ankle}, trouserWidth(look.outfit, r), Tone::of(look.bottom));
        drawTrouserHem(pen, look, k, ankle, r);
    } else {
        pen.limb({hip, k, ankle}, 0.27 * r, Tone::of(look.skin, 0.14));
        const Point sock = along(k, shinAngle, b.shin * 0.45);
        pen.limb({sock, ankle}, 0.3 * r, Tone::of(look.socks, 0.12));
    }
    // The shoe points along the foot, square to the shin.
    SavedState saved(pen.cr());
    cairo_translate(pen.cr(), ankle.x, ankle.y);
    cairo_rotate(pen.cr(), -shinAngle);
    drawShoe(pen, look, r);
}

namespace {

void drawBlazerJacket(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing);
void drawSailorBlouse(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing);

// A blazer over a shirt and tie, a skirt showing below.
void drawBlazer(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    const double r = b.r;
    const double t = b.torso;
    const Tone bottom = Tone::of(look.bottom);
    pen.shaded(shapes::roundedRect(-0.5 * r, -0.16 * t, 1.0 * r, 0.3 * t, 0.1 * r), bottom,
               0.06 * r);
    drawBlazerJacket(pen, look, b, facing);
}

// The blazer itself: jacket, shirt, tie and buttons, down to just below the hips.
void drawBlazerJacket(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    const double r = b.r;
    const double t = b.torso;
    const double dx = facing * 0.18 * r;  // the chest's middle, turned like the face
    const Tone top = Tone::of(look.top);
    const auto jacket = shapes::roundedPolygon(
        {{-0.4 * r, -t}, {0.4 * r, -t}, {0.52 * r, 0.06 * t}, {-0.5 * r, 0.06 * t}}, 0.2 * r);
    pen.shaded(jacket, top, 0.14 * r);
    pen.flat(shapes::roundedPolygon({{dx - 0.2 * r, -t}, {dx + 0.2 * r, -t}, {dx, -t + 0.42 * t}},
                                    0.04 * r),
             palette::white);
    pen.flat(shapes::roundedPolygon({{dx - 0.05 * r, -t + 0.05 * t},
                                     {dx + 0.05 * r, -t + 0.05 * t},
                                     {dx + 0.07 * r, -t + 0.38 * t},
                                     {dx, -t + 0.47 * t},
                                     {dx - 0.07 * r, -t + 0.38 * t}},
                                    0.02 * r),
             look.accent);
    pen.line({{dx, -t + 0.45 * t}, {dx + 0.02 * r, 0.04 * t}}, 0.04 * r, palette::outline);
    pen.fill(shapes::circle(dx + 0.1 * r, -0.35 * t, 0.045 * r), palette::gold);
    pen.fill(shapes::circle(dx + 0.1 * r, -0.15 * t, 0.045 * r), palette::gold);
}

// A sailor blouse with its collar and bow, a pleated skirt.
void drawSailor(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    const double r = b.r;
    const double t = b.torso;
    const Tone bottom = Tone::of(look.bottom);
    drawSailorBlouse(pen, look, b, facing);
    const auto skirt = shapes::roundedPolygon({{-0.42 * r, -0.16 * t},
                                               {0.42 * r, -0.16 * t},
                                               {0.72 * r, 0.42 * t},
                                               {-0.74 * r, 0.42 * t}},
                                              0.08 * r);
    pen.shaded(skirt, bottom, 0.1 * r);
    for (double x : {-0.36, -0.12, 0.12, 0.36}) {
        pen.line({{x * 0.8 * r, 0.0}, {x * 1.5 * r, 0.4 * t}}, 0.03 * r,
                 palette::outline.withAlpha(0.45));
    }
}

// The sailor blouse with its collar and bow.
void drawSailorBlouse(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    const double r = b.r;
    const double t = b.torso;
    const double dx = facing * 0.18 * r;  // the chest's middle, turned like the face
    const Tone top = Tone::of(look.top);
    const auto blouse = shapes::roundedPolygon(
        {{-0.38 * r, -t}, {0.38 * r, -t}, {0.42 * r, -0.05 * t}, {-0.42 * r, -0.05 * t}}, 0.18 * r);
    pen.shaded(blouse, top, 0.12 * r);
    // The collar: a V at the front framed by a stripe, a bow at its point.
    const auto collar = shapes::roundedPolygon({{-0.42 * r, -t},
                                                {0.42 * r, -t},
                                                {dx + 0.2 * r, -t + 0.1 * t},
                                                {dx, -t + 0.5 * t},
                                                {dx - 0.2 * r, -t + 0.1 * t}},
                                               0.05 * r);
    pen.shaded(collar, Tone::of(look.bottom), 0.05 * r);
    pen.fill(
        shapes::roundedPolygon(
            {{dx - 0.13 * r, -t + 0.06 * t}, {dx + 0.13 * r, -t + 0.06 * t}, {dx, -t + 0.36 * t}},
            0.02 * r),
        look.top);
    pen.shaded(shapes::both(shapes::ellipse(dx - 0.12 * r, -t + 0.5 * t, 0.12 * r, 0.08 * r),
                            shapes::ellipse(dx + 0.12 * r, -t + 0.5 * t, 0.12 * r, 0.08 * r)),
               Tone::of(look.accent), 0.04 * r);
    pen.flat(shapes::circle(dx, -t + 0.5 * t, 0.05 * r), look.accent);
}

// A one-piece dress with a white hem band, a sash and a collar.
void drawDress(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    const double r = b.r;
    const double t = b.torso;
    const double dx = facing * 0.18 * r;  // the chest's middle, turned like the face
    const Tone top = Tone::of(look.top);
    const auto dress = shapes::roundedPolygon({{-0.36 * r, -t},
                                               {0.36 * r, -t},
                                               {0.4 * r, -0.2 * t},
                                               {0.8 * r, 0.44 * t},
                                               {-0.82 * r, 0.44 * t},
                                               {-0.4 * r, -0.2 * t}},
                                              0.14 * r);
    pen.shaded(dress, top, 0.14 * r);
    pen.fillInside(dress, shapes::rect(-r, 0.3 * t, 2 * r, 0.3 * t), palette::white);
    pen.line({{-0.4 * r, -0.22 * t}, {0.4 * r, -0.22 * t}}, 0.1 * r, look.accent, true);
    pen.flat(shapes::ellipse(dx - 0.12 * r, -t + 0.04 * t, 0.14 * r, 0.07 * r), palette::white);
    pen.flat(shapes::ellipse(dx + 0.12 * r, -t + 0.04 * t, 0.14 * r, 0.07 * r), palette::white);
}

// A pleated skirt in `bottom` from the waist down to `hem` (pixels below the hips), with its
// pleat lines; gives its outline.
PathFn drawPleatedSkirt(Pen& pen, const ChibiLook& look, const ChibiBody& b, double hem)
{
    const double r = b.r;
    const double t = b.torso;
    const double flare = 0.3 * r + 0.12 * (hem - 0.42 * t);  // wider the longer it hangs
    const auto skirt = shapes::roundedPolygon({{-0.42 * r, -0.16 * t},
                                               {0.42 * r, -0.16 * t},
                                               {0.42 * r + flare, hem},
                                               {-0.44 * r - flare, hem}},
                                              0.08 * r);
    pen.shaded(skirt, Tone::of(look.bottom), 0.1 * r);
    for (double x : {-0.36, -0.12, 0.12, 0.36}) {
        pen.line({{x * 0.8 * r, 0.0}, {x * (0.8 * r + 1.6 * flare), hem * 0.95}}, 0.03 * r,
                 palette::outline.withAlpha(0.45));
    }
    return skirt;
}

// The blazer over a pleated skirt and bare legs.
void drawBlazerSkirt(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    drawPleatedSkirt(pen, look, b, 0.42 * b.torso);
    drawBlazerJacket(pen, look, b, facing);
}

// A sailor blouse over a skirt that reaches the ankles, a white band near its hem.
void drawLongSkirt(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    drawSailorBlouse(pen, look, b, facing);
    const double hem = b.hipHeight * 0.86;
    const PathFn skirt = drawPleatedSkirt(pen, look, b, hem);
    const double r = b.r;
    pen.fillInside(skirt, shapes::rect(-2 * r, hem * 0.82, 4 * r, 0.05 * r),
                   palette::white.withAlpha(0.85));
}

// A long evening dress: a fitted bodice on thin straps, a sash, a skirt flaring to the ankles.
void drawGown(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    const double r = b.r;
    const double t = b.torso;
    const double dx = facing * 0.18 * r;  // the chest's middle, turned like the face
    const double hem = b.hipHeight * 0.8;
    const Tone tone = Tone::of(look.top);
    const auto skirt = shapes::blob({{-0.36 * r, -0.3 * t},
                                     {0.36 * r, -0.3 * t},
                                     {0.62 * r, 0.3 * hem},
                                     {0.98 * r, hem},
                                     {0.2 * r, hem * 1.04},
                                     {-0.6 * r, hem * 1.02},
                                     {-1.0 * r, hem * 0.96},
                                     {-0.62 * r, 0.3 * hem}},
                                    0.7);
    pen.shaded(skirt, tone, 0.14 * r);
    pen.line({{-0.3 * r, 0.2 * hem}, {-0.5 * r, hem * 0.9}}, 0.03 * r,
             palette::outline.withAlpha(0.4));
    pen.line({{0.25 * r, 0.25 * hem}, {0.55 * r, hem * 0.92}}, 0.03 * r,
             palette::outline.withAlpha(0.4));
    const auto bodice = shapes::roundedPolygon({{-0.38 * r, -0.78 * t},
                                                {dx, -0.7 * t},
                                                {0.38 * r, -0.78 * t},
                                                {0.4 * r, -0.2 * t},
                                                {-0.4 * r, -0.2 * t}},
                                               0.12 * r);
    pen.line({{-0.24 * r, -0.78 * t}, {-0.2 * r, -t}}, 0.06 * r, look.top, true);
    pen.line({{0.24 * r, -0.78 * t}, {0.2 * r, -t}}, 0.06 * r, look.top, true);
    pen.shaded(bodice, tone, 0.12 * r);
    pen.line({{-0.42 * r, -0.24 * t}, {0.42 * r, -0.24 * t}}, 0.1 * r, look.accent, true);
    pen.shaded(shapes::star(dx + 0.12 * r, -0.24 * t, 0.14 * r, 0.07 * r, 5), Tone::of(look.accent),
               0.03 * r);
}

// The top of the trousers at the hips, under whatever is worn over them.
void drawWaistband(Pen& pen, const ChibiLook& look, const ChibiBody& b)
{
    const double r = b.r;
    const double t = b.torso;
    pen.shaded(shapes::roundedRect(-0.5 * r, -0.16 * t, 1.0 * r, 0.3 * t, 0.1 * r),
               Tone::of(look.bottom), 0.06 * r);
}

// An open zip hoodie over a T-shirt: the hood rolled behind the neck, the drawstrings hanging
// at the opening, a ribbed hem, a star printed on the shirt.
void drawHoodie(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    const double r = b.r;
    const double t = b.torso;
    const double dx = facing * 0.18 * r;  // the chest's middle, turned like the face
    const Tone top = Tone::of(look.top);
    drawWaistband(pen, look, b);
    // The hood lies on the shoulders behind the neck, its lining showing at the rim.
    const auto hood = shapes::blob({{-0.62 * r, -t + 0.2 * t},
                                    {-0.55 * r, -t - 0.16 * r},
                                    {-0.1 * r, -t - 0.24 * r},
                                    {0.3 * r, -t - 0.1 * r},
                                    {0.2 * r, -t + 0.14 * t},
                                    {-0.3 * r, -t + 0.3 * t}},
                                   0.8);
    pen.shaded(hood, top, 0.1 * r);
    pen.fillInside(hood, shapes::ellipse(-0.08 * r, -t - 0.02 * r, 0.38 * r, 0.14 * r),
                   look.accent.mix(palette::white, 0.35));
    const auto body = shapes::roundedPolygon(
        {{-0.42 * r, -t}, {0.42 * r, -t}, {0.54 * r, 0.08 * t}, {-0.52 * r, 0.08 * t}}, 0.2 * r);
    pen.shaded(body, top, 0.14 * r);
    const Rgb rib = look.top.mix(palette::shadeTint, 0.18);
    pen.fillInside(body, shapes::rect(-r, -0.06 * t, 2 * r, 0.2 * t), rib);
    pen.line({{-0.52 * r, -0.06 * t}, {0.54 * r, -0.06 * t}}, 0.035 * r,
             palette::outline.withAlpha(0.5));
    // The shirt in the opening, a little wider at the neck than at the hem.
    const auto shirt = shapes::roundedPolygon({{dx - 0.2 * r, -t},
                                               {dx + 0.2 * r, -t},
                                               {dx + 0.11 * r, 0.08 * t},
                                               {dx - 0.13 * r, 0.08 * t}},
                                              0.03 * r);
    pen.flat(shirt, look.inner);
    pen.fillInside(shirt, shapes::ellipse(dx, -t - 0.02 * t, 0.14 * r, 0.07 * t),
                   look.inner.mix(palette::shadeTint, 0.25));
    pen.fillInside(shirt, shapes::star(dx + 0.02 * r, -0.5 * t, 0.2 * r, 0.09 * r, 5), look.accent);
    // The drawstrings, each with a metal tip.
    for (double side : {-1.0, 1.0}) {
        const double x = dx + side * 0.17 * r;
        const Point end{x + side * 0.02 * r, -t + 0.42 * t + (side > 0 ? 0.0 : 0.05 * t)};
        pen.line({{x, -t + 0.04 * t}, end}, 0.055 * r, look.accent, true);
        pen.flat(shapes::circle(end.x, end.y + 0.02 * r, 0.045 * r), palette::white);
    }
    // The near pocket's slanted opening.
    pen.line({{dx + 0.2 * r, -0.38 * t}, {0.4 * r, -0.12 * t}}, 0.04 * r,
             palette::outline.withAlpha(0.55));
}

// A dark jacket open over a light shirt with its collar open: lapels, one button, a pocket
// square in the accent colour, the shirt showing again below the button.
void drawJacket(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    const double r = b.r;
    const double t = b.torso;
    const double dx = facing * 0.18 * r;  // the chest's middle, turned like the face
    const Tone top = Tone::of(look.top, 0.3);
    drawWaistband(pen, look, b);
    const auto jacket = shapes::roundedPolygon(
        {{-0.42 * r, -t}, {0.42 * r, -t}, {0.54 * r, 0.1 * t}, {-0.52 * r, 0.1 * t}}, 0.2 * r);
    pen.shaded(jacket, top, 0.14 * r);
    // The shirt: a deep V down to the button, and the cut-away below it.
    const double button = -0.36 * t;
    pen.flat(shapes::roundedPolygon(
                 {{dx - 0.24 * r, -t}, {dx + 0.24 * r, -t}, {dx + 0.02 * r, button}}, 0.03 * r),
             look.inner);
    pen.flat(
        shapes::roundedPolygon(
            {{dx + 0.02 * r, button + 0.04 * t}, {dx + 0.2 * r, 0.1 * t}, {dx - 0.16 * r, 0.1 * t}},
            0.03 * r),
        look.inner);
    // Lapels folded back along the V.
    const Rgb lapel = look.top.mix(palette::shadeTint, 0.35);
    for (double side : {-1.0, 1.0}) {
        const double s = side;
        pen.flat(shapes::roundedPolygon({{dx + s * 0.24 * r, -t},
                                         {dx + s * 0.34 * r, -t + 0.3 * t},
                                         {dx + s * 0.02 * r + 0.02 * r, button}},
                                        0.03 * r),
                 lapel);
    }
    // The shirt's open collar points, over the lapels.
    for (double side : {-1.0, 1.0}) {
        pen.flat(shapes::roundedPolygon({{dx + side * 0.2 * r, -t - 0.02 * t},
                                         {dx + side * 0.05 * r, -t + 0.05 * t},
                                         {dx + side * 0.2 * r, -t + 0.2 * t}},
                                        0.02 * r),
                 look.inner);
    }
    pen.flat(shapes::circle(dx + 0.04 * r, button + 0.02 * t, 0.055 * r), lapel);
    // The pocket square on the near chest.
    pen.flat(shapes::roundedPolygon({{0.24 * r, -0.66 * t},
                                     {0.32 * r, -0.72 * t},
                                     {0.4 * r, -0.64 * t},
                                     {0.4 * r, -0.58 * t},
                                     {0.24 * r, -0.58 * t}},
                                    0.02 * r),
             look.accent);
}

}  // namespace

void drawTorso(Pen& pen, const ChibiLook& look, const ChibiBody& b, double facing)
{
    switch (look.outfit) {
        case Outfit::Blazer:
            drawBlazer(pen, look, b, facing);
            break;
        case Outfit::Sailor:
            drawSailor(pen, look, b, facing);
            break;
        case Outfit::Dress:
            drawDress(pen, look, b, facing);
            break;
        case Outfit::BlazerSkirt:
            drawBlazerSkirt(pen, look, b, facing);
            break;
        case Outfit::LongSkirt:
            drawLongSkirt(pen, look, b, facing);
            break;
        case Outfit::Gown:
            drawGown(pen, look, b, facing);
            break;
        case Outfit::Hoodie:
            drawHoodie(pen, look, b, facing);
            break;
        case Outfit::Jacket:
            drawJacket(pen, look, b, facing);
            break;
    }
}

void drawChibi(Pen& pen, const ChibiLook& look, const ChibiPose& pose, double footX, double footY,
               double height, double headShare)
{
    cairo_t* cr = pen.cr();
    const ChibiBody b = ChibiBody::forHeight(height, headShare);
    const double r = b.r;
    const double lift = pose.bob * height;
    const Point hip{footX, footY - b.hipHeight - lift};
    const double facing = 0.35;

    // The upper body turns around the hips; legs hang from the hips unturned.
    auto upper = [&](auto&& draw) {
        SavedState saved(cr);
        cairo_translate(cr, hip.x, hip.y);
        cairo_rotate(cr, pose.lean);
        draw();
    };
    // A raised arm hangs from the shoulder's outer edge so that it clears the face.
    auto raised = [](double angle) { return std::abs(angle) > 1.6; };
    const Point frontShoulder{(raised(pose.frontArm) ? 0.3 : 0.12) * r, -b.torso + 0.2 * r};
    const Point backShoulder{(raised(pose.backArm) ? -0.3 : -0.14) * r, -b.torso + 0.2 * r};
    HeadFrame head{0.04 * r, -b.torso - 0.9 * r, r, facing};
    auto withHead = [&](auto&& draw) {
        SavedState saved(cr);
        cairo_translate(cr, head.cx, -b.torso);
        cairo_rotate(cr, pose.headTurn);
        cairo_translate(cr, -head.cx, b.torso);
        draw();
    };

    upper([&] { withHead([&] { drawHairBack(pen, look, head); }); });
    upper([&] { drawArm(pen, look, b, backShoulder, pose.backArm, pose.backElbow); });
    drawLeg(pen, look, b, {hip.x - 0.16 * r, hip.y}, pose.backThigh, pose.backKnee);
    drawLeg(pen, look, b, {hip.x + 0.16 * r, hip.y}, pose.frontThigh, pose.frontKnee);
    upper([&] {
        drawTorso(pen, look, b, facing);
        withHead([&] {
            drawFace(pen, look, head);
            drawHairFront(pen, look, head);
        });
        drawArm(pen, look, b, frontShoulder, pose.frontArm, pose.frontElbow);
    });
}

}  // namespace art
