/*
 * Turns shape descriptions into closures that issue cairo path calls when they are handed a
 * context. The geometry is captured by value, so a returned path can be replayed later and on
 * several contexts. Nothing here clears the current path, fills or strokes: calls add sub-paths to
 * whatever the context already holds, and the caller decides when to start afresh. The compound
 * shapes rely on that, running several simpler closures one after another on the same context,
 * while others compute their points first and hand them on.
 */
#include "tools/art/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace art::shapes {

namespace {
constexpr double pi = std::numbers::pi;
}

PathFn rect(double x, double y, double w, double h)
{
    return [=](cairo_t* cr) { cairo_rectangle(cr, x, y, w, h); };
}

PathFn roundedRect(double x, double y, double w, double h, double r)
{
    // The arcs run clockwise on screen from the top-right corner. cairo_arc draws a line from the
    // current point to its own start, which supplies the straight edges between corners.
    return [=](cairo_t* cr) {
        // Limiting the radius to half the shorter side keeps opposite arcs from overlapping: a 40
        // x 20 box asked for radius 15 gets 10, a pill.
        const double rr = std::clamp(r, 0.0, std::min(w, h) / 2.0);
        // Without a new sub-path, the first arc would be joined by a line to whatever point the
        // context was left at.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - rr, y + rr, rr, -pi / 2, 0);
        cairo_arc(cr, x + w - rr, y + h - rr, rr, 0, pi / 2);
        cairo_arc(cr, x + rr, y + h - rr, rr, pi / 2, pi);
        cairo_arc(cr, x + rr, y + rr, rr, pi, 3 * pi / 2);
        cairo_close_path(cr);
    };
}

PathFn ellipse(double cx, double cy, double rx, double ry)
{
    // A unit circle is drawn under a scaled matrix. Both radii must be non-zero, since cairo
    // rejects a matrix it cannot invert.
    return [=](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
        cairo_close_path(cr);
        // Restoring brings back the matrix but keeps the path, which cairo does not save with its
        // state. A later stroke therefore has an even width instead of one stretched by rx and ry.
        cairo_restore(cr);
    };
}

PathFn circle(double cx, double cy, double r)
{
    return ellipse(cx, cy, r, r);
}

PathFn heart(double cx, double cy, double width)
{
    return [=](cairo_t* cr) {
        const double s = width / 2.0;
        // Two lobes meeting in a soft cleft, tapering to a rounded tip; drawn in a unit box.
        const double top = cy - 0.42 * s;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, top + 0.22 * s);
        // This curve and the next meet at x = cx - s with both handles on that same x, so the side
        // is smooth there and reaches exactly half the width. The right side mirrors it: a width
        // of 100 spans cx - 50 to cx + 50.
        cairo_curve_to(cr, cx - 0.15 * s, top - 0.18 * s, cx - 1.0 * s, top - 0.2 * s, cx - 1.0 * s,
                       top + 0.42 * s);
        cairo_curve_to(cr, cx - 1.0 * s, top + 0.95 * s, cx - 0.3 * s, top + 1.2 * s, cx - 0.06 * s,
                       top + 1.42 * s);
        cairo_curve_to(cr, cx - 0.02 * s, top + 1.46 * s, cx + 0.02 * s, top + 1.46 * s,
                       cx + 0.06 * s, top + 1.42 * s);
        cairo_curve_to(cr, cx + 0.3 * s, top + 1.2 * s, cx + 1.0 * s, top + 0.95 * s, cx + 1.0 * s,
                       top + 0.42 * s);
        cairo_curve_to(cr, cx + 1.0 * s, top - 0.2 * s, cx + 0.15 * s, top - 0.18 * s, cx,
                       top + 0.22 * s);
        cairo_close_path(cr);
    };
}

PathFn star(double cx, double cy, double outerRadius, double innerRadius, int points,
            double rotation)
{
    std::vector<Point> corners;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outerRadius : innerRadius;
        // Corners alternate between the two radii at half the angle between tips; five points give
        // ten corners 36 degrees apart. Subtracting pi / 2 turns the first one upwards, because y
        // grows downwards.
        const double a = rotation - pi / 2 + i * pi / points;
        corners.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    // The rounding grows with the star: an outer radius of 50 cuts its corners 6 units along the
    // edges. Fewer than two points leave under three corners, for which roundedPolygon adds
    // nothing.
    return roundedPolygon(std::move(corners), outerRadius * 0.12);
}

PathFn blob(std::vector<Point> points, double tension)
{
    return [points = std::move(points), tension](cairo_t* cr) {
        const std::size_t n = points.size();
        if (n < 3) {
            return;
        }
        cairo_new_sub_path(cr);
        cairo_move_to(cr, points[0].x, points[0].y);
        for (std::size_t i = 0; i < n; ++i) {
            // Indices wrap round the ring to close the curve. Adding n before subtracting 1 keeps
            // the unsigned index from wrapping below zero at i = 0; with four points it picks
            // point 3.
            const Point& p0 = points[(i + n - 1) % n];
            const Point& p1 = points[i];
            const Point& p2 = points[(i + 1) % n];
            const Point& p3 = points[(i + 2) % n];
            // The tangent at a point is half the vector between its two neighbours, and a Bezier
            // handle is a third of the tangent, hence the 6. With tension 1 and neighbours 60
            // apart, the handles reach 10 out. Adjoining segments use the same vector at their
            // shared point, so no kink appears.
            const double k = tension / 6.0;
            cairo_curve_to(cr, p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k,
                           p2.x - (p3.x - p1.x) * k, p2.y - (p3.y - p1.y) * k, p2.x, p2.y);
        }
        cairo_close_path(cr);
    };
}

PathFn roundedPolygon(std::vector<Point> points, double r)
{
    return [points = std::move(points), r](cairo_t* cr) {
        const std::size_t n = points.size();
        if (n < 3) {
            return;
        }
        cairo_new_sub_path(cr);
        for (std::size_t i = 0; i < n; ++i) {
            const Point& prev = points[(i + n - 1) % n];
            const Point& at = points[i];
            const Point& next = points[(i + 1) % n];
            // Cut each corner at distance d along both edges and join the cuts with a curve
            // through the corner: a cheap, even rounding that works for any angle.
            auto towards = [](const Point& a, const Point& b, double d) {
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                // The cut stops at the middle of the edge, so the cuts from both ends can meet but
                // not cross. Two equal neighbouring points have no direction between them, and the
                // cut then stays on the corner.
                const double t = len > 0 ? std::min(d / len, 0.5) : 0.0;
                return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            };
            const Point in = towards(at, prev, r);
            const Point out = towards(at, next, r);
            if (i == 0) {
                cairo_move_to(cr, in.x, in.y);
            } else {
                cairo_line_to(cr, in.x, in.y);
            }
            // The handles lie two thirds of the way from each cut to the corner, a quadratic curve
            // with the corner as its control point written as a cubic. For a corner at (0,0) with
            // cuts at (0,6) and (6,0), the handles are (0,2) and (2,0) and the middle of the curve
            // is (1.5,1.5).
            cairo_curve_to(cr, (in.x + 2 * at.x) / 3, (in.y + 2 * at.y) / 3, (out.x + 2 * at.x) / 3,
                           (out.y + 2 * at.y) / 3, out.x, out.y);
        }
        cairo_close_path(cr);
    };
}

PathFn cloud(double x, double y, double w, double h, int puffs)
{
    return [=](cairo_t* cr) {
        // A flat rounded base with puffs along the top, the middle ones the tallest.
        const double baseH = h * 0.45;
        roundedRect(x, y + h - baseH, w, baseH, baseH / 2)(cr);
        const int n = std::max(puffs, 2);
        for (int i = 0; i < n; ++i) {
            const double t = (i + 0.5) / n;
            const double lift = std::sin(t * pi);
            // With w = 200 and four puffs, t is 0.125, 0.375, 0.625 and 0.875, which places the
            // centres 40, 80, 120 and 160 from the left. The lift of about 0.38 or 0.92 gives
            // radii of about 34 outside and 44 in the middle.
            const double r = (w / n) * (0.55 + 0.35 * lift);
            const double cx = x + w * (0.1 + 0.8 * t);
            const double cy = y + h - baseH * 0.6 - (h - baseH) * lift * 0.75;
            // The larger of the two heights pushes a puff down when its top would rise above y.
            // The base and the puffs wind the same way, so a nonzero fill merges their overlaps.
            circle(cx, std::max(cy, y + r), r)(cr);
        }
    };
}

PathFn both(PathFn a, PathFn b)
{
    return [a = std::move(a), b = std::move(b)](cairo_t* cr) {
        a(cr);
        b(cr);
    };
}

}  // namespace art::shapes
