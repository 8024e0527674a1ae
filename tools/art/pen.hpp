#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "tools/art/palette.hpp"
#include "tools/art/shapes.hpp"
#include "tools/art/tone.hpp"

namespace art {

// Draws shapes the house way on a cairo context it does not own: a plum outline outside the
// shape, a flat base colour, and a shaded crescent on the side away from the light (top left).
// Outlines are stroked behind the fill at twice the outline width, so overlapping sub-paths
// (a cloud made of puffs, a heart and a bow) get one contour around their union.
class Pen {
public:
    explicit Pen(cairo_t* cr, double outlineWidth = palette::outlineWidth);

    cairo_t* cr() const { return m_cr; }
    double outlineWidth() const { return m_outlineWidth; }
    void setOutlineWidth(double width) { m_outlineWidth = width; }
    Rgb outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const Rgb& color) { m_outlineColor = color; }

    // Base colour with a shade crescent `depth` pixels wide along the bottom-right edge.
    void shaded(const PathFn& path, const Tone& tone, double depth);
    // Base colour and outline, no shading (small parts, flat details).
    void flat(const PathFn& path, const Rgb& color);
    // Colour only, no outline.
    void fill(const PathFn& path, const Rgb& color);
    // The outline alone, outside the shape.
    void outline(const PathFn& path);
    // `detail` filled with `color`, clipped to `clip`: stripes, patterns, shine inside a shape.
    void fillInside(const PathFn& clip, const PathFn& detail, const Rgb& color);

    // An open stroke through the points with round caps and joins, `width` wide; with an
    // outline when `outlined`. Used for mouths, brows, speed lines and seams.
    void line(const std::vector<Point>& points, double width, const Rgb& color,
              bool outlined = false);
    // An arm or leg: a thick outlined stroke through its joints with two-tone shading.
    void limb(const std::vector<Point>& joints, double width, const Tone& tone);

private:
    void addPolyline(const std::vector<Point>& points) const;

    cairo_t* m_cr;
    double m_outlineWidth;
    Rgb m_outlineColor = palette::outline;
};

// Saves the cairo state on construction and restores it on destruction.
class SavedState {
public:
    explicit SavedState(cairo_t* cr) : m_cr(cr) { cairo_save(cr); }
    ~SavedState() { cairo_restore(m_cr); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    cairo_t* m_cr;
};

void setSource(cairo_t* cr, const Rgb& color);

}  // namespace art
