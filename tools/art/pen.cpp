/*
 * Paints filled shapes and strokes on a cairo context by laying the outline first and the colour
 * over its inner half. Colour, width, clip and operator are changed inside a SavedState, so none
 * of them carries over into the next drawing. cairo does not save the current path with that
 * state, so each drawing starts by clearing it.
 */
#include "tools/art/pen.hpp"

#include <cmath>

namespace art {

void setSource(cairo_t* cr, const Rgb& color)
{
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

// These three settings stay on the context after the Pen is gone, unless the caller saves and
// restores around it. The winding rule makes overlapping sub-paths that run the same way fill as
// one area.
Pen::Pen(cairo_t* cr, double outlineWidth) : m_cr(cr), m_outlineWidth(outlineWidth)
{
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
}

void Pen::outline(const PathFn& path)
{
    if (m_outlineWidth <= 0) {
        return;
    }
    SavedState saved(m_cr);
    cairo_new_path(m_cr);
    path(m_cr);
    setSource(m_cr, m_outlineColor);
    // Half of a stroke lies inside the path, where the fill covers it: a width of 2.5 strokes 5
    // and leaves 2.5 showing.
    cairo_set_line_width(m_cr, m_outlineWidth * 2);
    cairo_stroke(m_cr);
}

void Pen::fill(const PathFn& path, const Rgb& color)
{
    SavedState saved(m_cr);
    cairo_new_path(m_cr);
    path(m_cr);
    setSource(m_cr, color);
    cairo_fill(m_cr);
}

void Pen::flat(const PathFn& path, const Rgb& color)
{
    outline(path);
    fill(path, color);
}

void Pen::shaded(const PathFn& path, const Tone& tone, double depth)
{
    outline(path);
    SavedState saved(m_cr);
    // In a group so that the base is laid only where the shade already is (ATOP): the base is
    // the same shape moved towards the light, leaving a crescent of shade on the far side.
    cairo_push_group(m_cr);
    cairo_new_path(m_cr);
    path(m_cr);
    setSource(m_cr, tone.shade);
    cairo_fill(m_cr);
    // The group has its own saved state, so ATOP ends with the pop and cairo_paint composes
    // normally.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_ATOP);
    cairo_new_path(m_cr);
    cairo_save(m_cr);  // the path keeps its device coordinates after the restore
    // The shift is about as long as depth: 10 gives 5.5 left and 8.5 up, some 10.1 in all.
    cairo_translate(m_cr, -depth * 0.55, -depth * 0.85);
    path(m_cr);
    cairo_restore(m_cr);
    setSource(m_cr, tone.base);
    cairo_fill(m_cr);
    cairo_pop_group_to_source(m_cr);
    cairo_paint(m_cr);
}

void Pen::fillInside(const PathFn& clip, const PathFn& detail, const Rgb& color)
{
    SavedState saved(m_cr);
    cairo_new_path(m_cr);
    clip(m_cr);
    cairo_clip(m_cr);
    cairo_new_path(m_cr);
    detail(m_cr);
    setSource(m_cr, color);
    cairo_fill(m_cr);
}

void Pen::addPolyline(const std::vector<Point>& points) const
{
    cairo_new_path(m_cr);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            cairo_move_to(m_cr, points[i].x, points[i].y);
        } else {
            cairo_line_to(m_cr, points[i].x, points[i].y);
        }
    }
}

void Pen::line(const std::vector<Point>& points, double width, const Rgb& color, bool outlined)
{
    if (points.size() < 2) {
        return;
    }
    SavedState saved(m_cr);
    if (outlined && m_outlineWidth > 0) {
        addPolyline(points);
        setSource(m_cr, m_outlineColor);
        cairo_set_line_width(m_cr, width + m_outlineWidth * 2);
        cairo_stroke(m_cr);
    }
    addPolyline(points);
    setSource(m_cr, color);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
}

void Pen::limb(const std::vector<Point>& joints, double width, const Tone& tone)
{
    if (joints.size() < 2) {
        return;
    }
    SavedState saved(m_cr);
    addPolyline(joints);
    setSource(m_cr, m_outlineColor);
    cairo_set_line_width(m_cr, width + m_outlineWidth * 2);
    cairo_stroke(m_cr);

    cairo_push_group(m_cr);
    addPolyline(joints);
    setSource(m_cr, tone.shade);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_ATOP);
    cairo_save(m_cr);
    cairo_translate(m_cr, -width * 0.14, -width * 0.2);
    addPolyline(joints);
    cairo_restore(m_cr);
    setSource(m_cr, tone.base);
    // Thinner than the shade, and only the path was shifted: at width 20 a base of 18.4 lies 2.8
    // left and 4 up, and ATOP crops what sticks out.
    cairo_set_line_width(m_cr, width * 0.92);
    cairo_stroke(m_cr);
    cairo_pop_group_to_source(m_cr);
    cairo_paint(m_cr);
}

}  // namespace art
