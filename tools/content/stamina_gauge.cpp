// The runners' stamina gauge: a trough, seven fills of two stamina units each that lie on top of
// one another (bar k covers bar k - 1 as stamina grows past 2 (k - 1)), and a white frame that
// the game tints yellow or red while it blinks.
#include <cairo.h>

#include <array>
#include <string>

#include "tools/art/canvas.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/sheet_builder.hpp"
#include "tools/art/tone.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

using namespace art;

namespace {

// Every piece is drawn on the same box, so the game puts them all at one point.
constexpr int kWidth = 112;
constexpr int kHeight = 22;
// The frame's band and the fills inside it, pixels.
constexpr double kOuterInset = 2.5;
constexpr double kInnerInset = 6.0;

PathFn outerShape()
{
    return shapes::roundedRect(kOuterInset, kOuterInset, kWidth - 2 * kOuterInset,
                               kHeight - 2 * kOuterInset, (kHeight - 2 * kOuterInset) / 2);
}

PathFn innerShape()
{
    const double h = kHeight - 2 * kInnerInset;
    return shapes::roundedRect(kInnerInset, kInnerInset, kWidth - 2 * kInnerInset, h, h / 2);
}

// The empty trough under the fills: dark plum, half see-through, so the stage shows faintly.
Canvas drawBack()
{
    Canvas canvas(kWidth, kHeight);
    Pen pen(canvas.cr());
    pen.fill(outerShape(), palette::outline.withAlpha(0.55));
    pen.fill(innerShape(), palette::outline.mix(palette::shadeTint, 0.5).withAlpha(0.7));
    return canvas;
}

// One fill: a lit top with a shine stripe and a shaded bottom, spanning the whole trough (the
// bar shows its left part by the percent).
Canvas drawFill(const Rgb& color)
{
    Canvas canvas(kWidth, kHeight);
    Pen pen(canvas.cr());
    const Tone tone = Tone::of(color, 0.28);
    pen.fill(innerShape(), tone.shade);
    const double h = kHeight - 2 * kInnerInset;
    pen.fillInside(innerShape(), shapes::rect(0, 0, kWidth, kInnerInset + h * 0.62), tone.base);
    pen.fillInside(innerShape(),
                   shapes::roundedRect(kInnerInset + 4, kInnerInset + 1.5,
                                       kWidth - 2 * kInnerInset - 8, h * 0.22, h * 0.11),
                   color.lighter(0.6).withAlpha(0.85));
    return canvas;
}

// The frame: a white band with plum contours, lightly shaded below so a tint still reads as a
// rim, and the hole where the fills show.
Canvas drawFrame()
{
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    pen.flat(outerShape(), palette::white);
    pen.fillInside(outerShape(), shapes::rect(0, kHeight * 0.6, kWidth, kHeight),
                   Rgb::hex(0xe9e0f2));
    {
        SavedState saved(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        innerShape()(cr);
        cairo_fill(cr);
    }
    {
        SavedState saved(cr);
        innerShape()(cr);
        setSource(cr, palette::outline);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    return canvas;
}

}  // namespace

void makeStaminaGauge(ContentWriter& out)
{
    // Greener for the first units, warmer and redder for a big stock.
    const std::array<Rgb, 7> fills = {
        palette::mint,   palette::sky,   palette::lavender, palette::pink,
        palette::yellow, palette::coral, palette::red,
    };
    SheetBuilder sheet("chara/stamina_gauge");
    sheet.add("frame_stamina_back_0.png", drawBack());
    for (size_t k = 0; k < fills.size(); ++k) {
        // Trimmed to the fill, which is centred in the box: the bar cuts across its own pixels.
        sheet.add("frame_stamina_back_" + std::to_string(k + 1) + ".png", drawFill(fills[k]),
                  /*trim=*/true);
    }
    sheet.add("frame_stamina.png", drawFrame());
    out.sheet(sheet);
}

}  // namespace content
