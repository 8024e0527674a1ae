/*
 * Draws a line of text as vector outlines, stacked from back to front: shadow, rim, outline, fill.
 * The text is first laid out whole to find where each character belongs, then each character gets
 * a layout of its own so that it can be raised and turned separately. Every pass rebuilds the
 * glyph path, because stroking or filling consumes it. Rendering to a picture measures the text,
 * draws it on a scratch canvas large enough for the tilt, and crops that to the ink.
 */
#include "tools/art/text_style.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "tools/art/house_fonts.hpp"
#include "tools/art/pen.hpp"

namespace art {

namespace {

// Pango hands out a layout with a reference the caller owns, which has to be dropped through
// GObject rather than with delete.
struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

PangoWeight pangoWeight(FontWeight weight)
{
    switch (weight) {
        case FontWeight::Bold:
            return PANGO_WEIGHT_BOLD;
        case FontWeight::ExtraBold:
            return PANGO_WEIGHT_ULTRABOLD;
        case FontWeight::Black:
            return PANGO_WEIGHT_HEAVY;
    }
    // Reached only by a value outside the enumerators.
    return PANGO_WEIGHT_BOLD;
}

// Builds the layout used both for measuring and for drawing, so that the two agree on font,
// spacing and hinting.
LayoutPtr makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style)
{
    LayoutPtr layout(pango_cairo_create_layout(cr));
    // The context belongs to the layout and is not released here.
    PangoContext* context = pango_layout_get_context(layout.get());
    // Unhinted outlines at fractional positions: the same shapes at any size and on any machine.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Pango otherwise rounds glyph positions to whole units, which would make the spacing uneven
    // at small sizes.
    pango_context_set_round_glyph_positions(context, FALSE);
    // A layout does not notice changes to its context by itself, so it must be told before it is
    // measured.
    pango_layout_context_changed(layout.get());

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, HouseFonts::family);
    pango_font_description_set_weight(font, pangoWeight(style.weight));
    // An absolute size is in device units rather than points, so 32 means 32 pixels whatever the
    // resolution. Pango counts in 1/PANGO_SCALE units.
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);

    if (style.letterSpacing != 0.0) {
        PangoAttrList* attrs = pango_attr_list_new();
        // The list takes over the attribute, so only the list is released below.
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(
                                          static_cast<int>(style.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout.get(), attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

// One character of the text with where it sits in the text's own frame (origin at the text's
// centre, y down) and the turn it gets.
struct PlacedChar {
    LayoutPtr layout;
    double x = 0.0;  // centre of its logical box
    double y = 0.0;
    double width = 0.0;
    double turn = 0.0;
};

// Returns the characters in text order and sets lineHeight from the whole line, which addCharPaths
// needs to centre them vertically.
std::vector<PlacedChar> placeChars(cairo_t* cr, const std::string& text, const TextStyle& style,
                                   double& lineHeight)
{
    LayoutPtr whole = makeLayout(cr, text, style);
    PangoRectangle logical;
    pango_layout_get_extents(whole.get(), nullptr, &logical);
    const double totalWidth = logical.width / double(PANGO_SCALE);
    lineHeight = logical.height / double(PANGO_SCALE);

    std::vector<PlacedChar> chars;
    int visible = 0;
    // Steps by whole UTF-8 characters, with the length read from the lead byte: 0xe3 starts three
    // bytes, a plain ASCII letter is one. Pango's index below counts bytes too.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xf0) {
            len = 4;
        } else if (lead >= 0xe0) {
            len = 3;
        } else if (lead >= 0xc0) {
            len = 2;
        }
        const std::string ch = text.substr(i, len);
        PangoRectangle pos;
        // The position comes from the whole line, so kerning and letter spacing are kept even
        // though the characters are drawn one by one.
        pango_layout_index_to_pos(whole.get(), static_cast<int>(i), &pos);
        PlacedChar placed;
        TextStyle single = style;
        // Spacing is already in the position; leaving it here would widen the character's own box
        // and move its centre.
        single.letterSpacing = 0.0;
        placed.layout = makeLayout(cr, ch, single);
        PangoRectangle own;
        pango_layout_get_extents(placed.layout.get(), nullptr, &own);
        placed.width = own.width / double(PANGO_SCALE);
        const double left = pos.x / double(PANGO_SCALE);
        placed.x = left + placed.width / 2 - totalWidth / 2;
        placed.y = 0.0;
        // Spaces do not count in the alternation, so in "A B" the A goes up and the B down. With y
        // pointing down, the negative sign raises.
        if (ch != " ") {
            const double sign = (visible % 2 == 0) ? -1.0 : 1.0;
            placed.y = sign * style.bounce;
            placed.turn = sign * style.wobble;
            ++visible;
        }
        chars.push_back(std::move(placed));
        i += len;
    }
    return chars;
}

void addCharPaths(cairo_t* cr, const std::vector<PlacedChar>& chars, double lineHeight)
{
    cairo_new_path(cr);
    for (const PlacedChar& c : chars) {
        // Save and restore cover the transform but not the path, so the glyphs gather into one
        // path while each has its own placement.
        cairo_save(cr);
        cairo_translate(cr, c.x, c.y);
        cairo_rotate(cr, c.turn);
        // Moves from the centre of the box to its top-left corner, where the layout starts, so the
        // turn is around the character's centre.
        cairo_translate(cr, -c.width / 2, -lineHeight / 2);
        cairo_move_to(cr, 0, 0);
        pango_cairo_layout_path(cr, c.layout.get());
        cairo_restore(cr);
    }
}

}  // namespace

// Lengths follow the size: at 100 pixels the outline is 13, the rim 5 and the bounce 6. The
// negative tilt turns the text anticlockwise, and the rim keeps at least 2 pixels below size 40.
TextStyle TextStyle::onomatopoeia(double size, const Rgb& outline)
{
    TextStyle style;
    style.size = size;
    style.weight = FontWeight::Black;
    style.outline = outline;
    style.outlineWidth = size * 0.13;
    style.rimWidth = std::max(2.0, size * 0.05);
    style.shadow = palette::outline;
    style.shadowDx = size * 0.04;
    style.shadowDy = size * 0.07;
    style.tilt = -0.12;
    style.bounce = size * 0.06;
    style.wobble = 0.08;
    return style;
}

// The minimum widths keep the border visible on small captions: the outline stays at 2.5 up to a
// size of about 20.
TextStyle TextStyle::label(double size, const Rgb& outline)
{
    TextStyle style;
    style.size = size;
    style.weight = FontWeight::Bold;
    style.outline = outline;
    style.outlineWidth = std::max(2.5, size * 0.12);
    style.rimWidth = std::max(1.5, size * 0.045);
    return style;
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style)
{
    if (text.empty()) {
        return;
    }
    SavedState saved(cr);
    cairo_translate(cr, cx, cy);
    // Rotating after the move makes the tilt turn around (cx, cy).
    cairo_rotate(cr, style.tilt);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // With the even-odd rule, overlapping characters would cut holes in each other.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

    double lineHeight = 0.0;
    const std::vector<PlacedChar> chars = placeChars(cr, text, style, lineHeight);
    const double rim = style.rim ? style.rimWidth : 0.0;
    const double border = style.outlineWidth + rim;

    if (style.shadow) {
        cairo_save(cr);
        // This shift follows the tilt, so the shadow's offset turns with the text. The path keeps
        // the shift after the restore, as its points were transformed when added.
        cairo_translate(cr, style.shadowDx, style.shadowDy);
        addCharPaths(cr, chars, lineHeight);
        cairo_restore(cr);
        setSource(cr, *style.shadow);
        // A stroke is centred on the glyph edge, so half its width falls inside. An outline of 5
        // and a rim of 2.5 need a width of 15 to reach 7.5 outwards.
        cairo_set_line_width(cr, border * 2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    if (style.rim && rim > 0) {
        addCharPaths(cr, chars, lineHeight);
        setSource(cr, *style.rim);
        // As wide as outline and rim together; the outline drawn next covers all but the outer
        // rimWidth.
        cairo_set_line_width(cr, border * 2);
        cairo_stroke(cr);
    }
    if (style.outlineWidth > 0) {
        addCharPaths(cr, chars, lineHeight);
        setSource(cr, style.outline);
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke(cr);
    }
    // Filling last covers the inner half of the outline stroke, so the letters keep their full
    // weight.
    addCharPaths(cr, chars, lineHeight);
    setSource(cr, style.fill);
    if (style.fillLower) {
        cairo_fill_preserve(cr);
        // The split runs a little below the middle of the line, under the x-height's centre.
        cairo_save(cr);
        // The kept path becomes the clip, which limits the oversized rectangle to the glyphs. The
        // split is one straight line across the text, whatever each character's bounce.
        cairo_clip(cr);
        cairo_rectangle(cr, -1e5, lineHeight * 0.08, 2e5, 1e5);
        setSource(cr, *style.fillLower);
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        cairo_fill(cr);
    }
}

TextSize measureText(const std::string& text, const TextStyle& style)
{
    // A layout needs a cairo context, but measuring touches no pixels, so one pixel is enough.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    TextSize size;
    {
        // The inner scope releases the layout before its cairo context is destroyed.
        LayoutPtr layout = makeLayout(cr, text, style);
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        size = {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return size;
}

Canvas renderText(const std::string& text, const TextStyle& style, int margin)
{
    const TextSize logical = measureText(text, style);
    const double border = style.outlineWidth + (style.rim ? style.rimWidth : 0.0) +
                          std::abs(style.bounce) + std::hypot(style.shadowDx, style.shadowDy);
    // The extra em leaves half an em on each side for turned characters and for ink outside the
    // logical box.
    const double w = logical.width + 2 * border + style.size;
    const double h = logical.height + 2 * border + style.size;
    // Room for any tilt: the diagonal fits every rotation.
    const int side = static_cast<int>(std::ceil(std::hypot(w, h))) + 2 * margin;
    Canvas scratch(side, side);
    drawText(scratch.cr(), text, side / 2.0, side / 2.0, style);
    const std::optional<PixelBox> box = scratch.inkBox();
    // Text without ink, such as an empty string, still gives a valid picture of one pixel.
    if (!box) {
        return Canvas(1, 1);
    }
    // Clamped to the canvas, with x1 and y1 exclusive: ink from 10, 20 wide, with margin 2 gives 8
    // to 32, so 24 pixels.
    const int x0 = std::max(0, box->x - margin);
    const int y0 = std::max(0, box->y - margin);
    const int x1 = std::min(side, box->x + box->w + margin);
    const int y1 = std::min(side, box->y + box->h + margin);
    return scratch.crop(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace art
