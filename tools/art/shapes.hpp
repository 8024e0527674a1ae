#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

// Path builders for the house shapes. Each returns a function that adds a closed path to a cairo
// context (in its current user space), so that a Pen can fill, shade and outline it.
// Units are pixels of the picture, origin top-left, y down.
namespace art {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

using PathFn = std::function<void(cairo_t*)>;

namespace shapes {

PathFn rect(double x, double y, double w, double h);
// Corners of radius r (clamped to half the shorter side).
PathFn roundedRect(double x, double y, double w, double h, double r);
PathFn ellipse(double cx, double cy, double rx, double ry);
PathFn circle(double cx, double cy, double r);
// A plump heart `width` wide, centred on (cx, cy); its height is about 0.9 of the width.
PathFn heart(double cx, double cy, double width);
// A star with rounded tips; `rotation` in radians, 0 points the first tip straight up.
PathFn star(double cx, double cy, double outerRadius, double innerRadius, int points,
            double rotation = 0.0);
// A closed smooth curve through the points (Catmull-Rom turned into cubic Beziers): hair
// locks, clouds, cheeks. `tension` 0 gives straight segments, 1 the classic curve.
PathFn blob(std::vector<Point> points, double tension = 1.0);
// A polygon whose corners are rounded with radius r.
PathFn roundedPolygon(std::vector<Point> points, double r);
// A cloud of overlapping puffs sitting on a flat base, w x h, top-left at (x, y).
PathFn cloud(double x, double y, double w, double h, int puffs = 4);
// Several paths as one (their union when filled with the nonzero rule).
PathFn both(PathFn a, PathFn b);

}  // namespace shapes
}  // namespace art
