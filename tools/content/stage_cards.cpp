#include "tools/content/stage_cards.hpp"

#include <cmath>

#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/shapes.hpp"
#include "tools/content/stage_backgrounds.hpp"

namespace content {

using namespace art;

namespace {

constexpr double cardRadius = 30;
constexpr double frameInset = 4;  // room for the outer outline
// Where the scenery's ground line lies on the card, pixels from the top.
constexpr double backGroundLine = 268;
constexpr double frontGroundLine = 304;
constexpr double backScale = 0.62;
constexpr double frontScale = 0.74;

PathFn cardShape()
{
    return shapes::roundedRect(frameInset, frameInset, cardWidth - 2 * frameInset,
                               cardHeight - 2 * frameInset, cardRadius);
}

// A layer scaled by `scale`, its ground line (`ground` pixels from its top before scaling) put
// on `line`, repeated side by side across the card as the run repeats it.
void paintLayer(cairo_t* cr, const Canvas& layer, double scale, double ground, double line,
                double shift)
{
    SavedState saved(cr);
    const double top = line - ground * scale;
    const double step = layer.width() * scale;
    for (double x = -shift; x < cardWidth; x += step) {
        SavedState each(cr);
        cairo_translate(cr, x, top);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, layer.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
}

// The same layer as a flat shape of one colour, for the locked stage's silhouette.
void maskLayer(cairo_t* cr, const Canvas& layer, double scale, double ground, double line,
               double shift, const Rgb& color)
{
    SavedState saved(cr);
    const double top = line - ground * scale;
    const double step = layer.width() * scale;
    for (double x = -shift; x < cardWidth; x += step) {
        SavedState each(cr);
        cairo_translate(cr, x, top);
        cairo_scale(cr, scale, scale);
        setSource(cr, color);
        cairo_mask_surface(cr, layer.surface(), 0, 0);
    }
}

struct Ground {
    Rgb base;
    Rgb line;
    double tile;  // pixels between the joints
};

// The stage's ground in front: floor boards, concrete, paving, pastel bricks, wet asphalt,
// cobbles.
Ground groundOf(int stage)
{
    switch (stage) {
        case 2:
            return {Rgb::hex(0xb9b3c4), Rgb::hex(0x8d8499), 70};
        case 3:
            return {Rgb::hex(0xe8cfa8), Rgb::hex(0xc4a57c), 44};
        case 4:
            return {Rgb::hex(0xffc4d8), Rgb::hex(0xe89ab5), 36};
        case 5:
            return {Rgb::hex(0x3a3450), Rgb::hex(0xff5fb8), 90};
        case 6:
            return {Rgb::hex(0x6b5a70), Rgb::hex(0x4a3d52), 30};
        default:
            return {Rgb::hex(0xe9b27a), Rgb::hex(0xc98c55), 52};
    }
}

void paintGround(Pen& pen, int stage)
{
    const Ground g = groundOf(stage);
    const double top = frontGroundLine;
    pen.fill(shapes::rect(0, top, cardWidth, cardHeight - top), g.base);
    pen.fill(shapes::rect(0, top, cardWidth, 5), palette::white.withAlpha(0.3));
    cairo_t* cr = pen.cr();
    SavedState saved(cr);
    setSource(cr, g.line.withAlpha(stage == 5 ? 0.55 : 0.8));
    cairo_set_line_width(cr, 2);
    for (double x = 0; x < cardWidth; x += g.tile) {
        cairo_move_to(cr, x, top + 6);
        cairo_line_to(cr, x - 18, cardHeight);
    }
    if (stage == 3 || stage == 4 || stage == 6) {
        for (double y = top + 22; y < cardHeight; y += 22) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, cardWidth, y);
        }
    }
    cairo_stroke(cr);
}

// The frame around a card: the plum outline, a white piping and a thin pink line inside it.
void paintFrame(Pen& pen)
{
    cairo_t* cr = pen.cr();
    const auto inner = [](double inset) {
        return shapes::roundedRect(frameInset + inset, frameInset + inset,
                                   cardWidth - 2 * (frameInset + inset),
                                   cardHeight - 2 * (frameInset + inset), cardRadius - inset);
    };
    SavedState saved(cr);
    cairo_new_path(cr);
    cardShape()(cr);
    setSource(cr, palette::outline);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_new_path(cr);
    inner(5)(cr);
    setSource(cr, palette::white);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_new_path(cr);
    inner(9.5)(cr);
    setSource(cr, palette::pinkLight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

}  // namespace

Canvas drawStageCard(int stage)
{
    Canvas canvas(cardWidth, cardHeight);
    cairo_t* cr = canvas.cr();
    const Canvas sky = drawSky(stage);
    const Canvas back = drawBackgroundBack(stage);
    const Canvas front = drawBackgroundFront(stage);
    {
        SavedState clip(cr);
        cairo_new_path(cr);
        cardShape()(cr);
        cairo_clip(cr);
        // The sky's upper two thirds over the card's height, its horizon behind the ground.
        {
            SavedState s(cr);
            cairo_scale(cr, double(cardWidth) / skyWidth, double(cardHeight) / (skyHeight * 0.8));
            cairo_set_source_surface(cr, sky.surface(), 0, -skyHeight * 0.1);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
        }
        const double backGround = backHeight - hiddenBelowGround;
        const double frontGround = frontHeight - hiddenBelowGround;
        paintLayer(cr, back, backScale, backGround, backGroundLine, 90);
        paintLayer(cr, front, frontScale, frontGround, frontGroundLine, 40);
        Pen pen(cr, palette::outlineWidth);
        paintGround(pen, stage);
    }
    Pen frame(cr, palette::outlineWidthBold);
    paintFrame(frame);
    return canvas;
}

Canvas drawStageSilhouette(int stage)
{
    // Drawn at the card's size, then shrunk: the game shows it ten times larger, so the scenery
    // reads as a soft shape without a detail to give the stage away.
    Canvas full(cardWidth, cardHeight);
    cairo_t* cr = full.cr();
    const Canvas back = drawBackgroundBack(stage);
    const Canvas front = drawBackgroundFront(stage);
    {
        // The whole rectangle, as the veil over it is.
        SavedState saved(cr);
        // Light enough that the game's dark veil over it still lets the shapes read.
        paintSky(cr, 0, 0, cardWidth, cardHeight, Rgb::hex(0xd8cdef), Rgb::hex(0xf0d8ea));
        const double backGround = backHeight - hiddenBelowGround;
        const double frontGround = frontHeight - hiddenBelowGround;
        maskLayer(cr, back, backScale, backGround, backGroundLine, 90, Rgb::hex(0xa493c8));
        maskLayer(cr, front, frontScale, frontGround, frontGroundLine, 40, Rgb::hex(0x7a68a3));
        setSource(cr, Rgb::hex(0x66568c));
        cairo_rectangle(cr, 0, frontGroundLine, cardWidth, cardHeight - frontGroundLine);
        cairo_fill(cr);
    }
    Canvas small(cardWidth / kSilhouetteScale, cardHeight / kSilhouetteScale);
    cairo_t* s = small.cr();
    cairo_scale(s, 1.0 / kSilhouetteScale, 1.0 / kSilhouetteScale);
    cairo_set_source_surface(s, full.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(s), CAIRO_FILTER_BEST);
    cairo_paint(s);
    return small;
}

}  // namespace content
