/*
 * Supplies the 2D value types for layout and hit tests: vectors, sizes, rectangles and the affine
 * maps that move them between coordinate spaces. Rectangles derive their edges from origin and
 * size, and maps act on single points or, through the four corners, on whole rectangles. Nothing
 * here allocates, and bad input such as a zero divisor or a singular map raises no error.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// A point or a direction in design points (origin bottom-left, y up).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact float comparison, so two results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // `t` is not clamped: 0 gives `a`, 0.5 the midpoint, and values outside 0 to 1 continue along
    // the line.
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

// A width and height in design points.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

// An axis-aligned rectangle; origin is its bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    // Expects a size that is not negative; with a negative width this lies left of getMinX() and
    // containsPoint() accepts nothing.
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside, so a touch on the border of a button hits it.
    constexpr bool containsPoint(Vec2 p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests for a gap on either axis and negates it. The comparisons are strict, so rectangles
    // that only touch, such as x 0..10 and 10..20, intersect.
    constexpr bool intersectsRect(const Rect& r) const
    {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const
    {
        const float minX = std::min(getMinX(), r.getMinX());
        const float minY = std::min(getMinY(), r.getMinY());
        const float maxX = std::max(getMaxX(), r.getMaxX());
        const float maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // The map that applies `first`, then this one.
    constexpr AffineTransform concat(const AffineTransform& first) const
    {
        return {a * first.a + c * first.b,        b * first.a + d * first.b,
                a * first.c + c * first.d,        b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }

    AffineTransform inverse() const
    {
        const float det = a * d - b * c;
        // A map that flattens the plane has no inverse, so the identity is returned and the caller
        // gets no signal.
        if (det == 0.0f) {
            return {};
        }
        const float inv = 1.0f / det;
        return {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // Bounding box of a rectangle after the map.
    Rect applyToRect(const Rect& r) const
    {
        // All four corners are needed, since a rotation can make another one the extreme. A
        // quarter turn (a = 0, b = 1, c = -1, d = 0) takes the 4 by 2 rectangle at the origin to
        // (-2, 0, 2, 4).
        const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                           apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

}  // namespace engine
