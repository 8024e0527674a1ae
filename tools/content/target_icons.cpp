#include <cstdio>
#include <string>

#include "tools/art/chibi.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/content/cast.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

using namespace art;

namespace {

// The girl runner's cursor at the screen's edge while she is out of view: an arrow pointing
// right (the game turns it towards her) and her face in a badge beside it.
constexpr int iconSize = 72;
constexpr int arrowSize = 56;
constexpr int firstTarget = 3001;
constexpr int lastTarget = 3032;

Canvas arrow()
{
    Canvas canvas(arrowSize, arrowSize);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    const double s = arrowSize;
    const auto shape = shapes::roundedPolygon({{s * 0.08, s * 0.36},
                                               {s * 0.5, s * 0.36},
                                               {s * 0.5, s * 0.12},
                                               {s * 0.93, s * 0.5},
                                               {s * 0.5, s * 0.88},
                                               {s * 0.5, s * 0.64},
                                               {s * 0.08, s * 0.64}},
                                              4);
    pen.shaded(shape, Tone::of(palette::pink, 0.22), 5);
    pen.fillInside(shape, shapes::rect(0, s * 0.36, s, 4), palette::white.withAlpha(0.55));
    return canvas;
}

Canvas targetIcon(const ChibiLook& look)
{
    Canvas canvas(iconSize, iconSize);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    const double c = iconSize / 2.0;
    const auto badge = shapes::circle(c, c, c - 4);
    pen.shaded(badge, Tone{palette::white, palette::pinkPale}, 4);
    pen.setOutlineWidth(palette::outlineWidth);
    {
        SavedState saved(canvas.cr());
        cairo_new_path(canvas.cr());
        badge(canvas.cr());
        cairo_clip(canvas.cr());
        // Her head fills the badge, a little low so the hair's crown shows.
        const HeadFrame head{c - 1, c + 6, iconSize * 0.3, 0.2};
        drawHairBack(pen, look, head);
        drawFace(pen, look, head);
        drawHairFront(pen, look, head);
    }
    // A pink ring: the same colour as the arrow, so the two read as one cursor.
    SavedState saved(canvas.cr());
    cairo_new_path(canvas.cr());
    badge(canvas.cr());
    setSource(canvas.cr(), palette::pink);
    cairo_set_line_width(canvas.cr(), 3.5);
    cairo_stroke(canvas.cr());
    return canvas;
}

}  // namespace

void makeTargetIcons(ContentWriter& out)
{
    out.picture("images/ic_target_arrow.png", arrow());
    for (int id = firstTarget; id <= lastTarget; ++id) {
        const CastMember* member = findCastMember(id);
        if (!member) {
            continue;  // the content test lists every icon the girls' table asks for
        }
        char name[64];
        std::snprintf(name, sizeof name, "images/girls_icon/ic_target_%04d.png", id);
        out.picture(name, targetIcon(member->look));
    }
}

}  // namespace content
