#include <cmath>
#include <numbers>

#include "tools/art/canvas.hpp"
#include "tools/art/dice.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/dialog_pieces.hpp"

// The target girl's card ("TargetDialog.csb", assets/layouts/TargetDialog.json): a pink card with
// a title ribbon, a portrait window on the left where the girl's runner figure stands on a
// lawn, a level rosette and an icon medallion beside it, and on the right a name plate, a post
// strip and a profile note above the OK button. The layout's texts and icon go on top of the
// places drawn here, so the coordinates below are the layout's (y turned down).
namespace content {

using namespace art;

namespace {

constexpr int cardWidth = 720;
constexpr int cardHeight = 500;
constexpr double pi = std::numbers::pi;

// Places of the layout, in picture pixels (y down = cardHeight - layout y).
constexpr double portraitX = 110;
constexpr double portraitY = 90;
constexpr double portraitW = 290;
constexpr double portraitH = 368;
constexpr double sideX = 72;        // the rosette's and the medallion's centre
constexpr double rosetteY = 128;    // layout y 372
constexpr double medallionY = 390;  // layout y 110
constexpr double columnX = 420;
constexpr double columnW = 272;

// The portrait: a morning sky with turning light, clouds and hearts, a lawn to stand on.
void drawPortrait(Pen& pen)
{
    cairo_t* cr = pen.cr();
    const auto window = shapes::roundedRect(portraitX, portraitY, portraitW, portraitH, 28);
    pen.fill(shapes::roundedRect(portraitX - 7, portraitY - 7, portraitW + 14, portraitH + 14, 34),
             palette::white);
    {
        SavedState saved(cr);
        cairo_new_path(cr);
        window(cr);
        cairo_clip(cr);
        paintSky(cr, portraitX, portraitY, portraitW, portraitH * 0.8, palette::skyLight,
                 palette::cream.lighter(0.4));
        paintSunburst(cr, portraitX + portraitW / 2, portraitY + 150, 330, 14,
                      palette::white.withAlpha(0.32));
        drawCloud(pen, portraitX - 24, portraitY + 36, 120, 44, 3);
        drawCloud(pen, portraitX + portraitW - 98, portraitY + 104, 118, 42, 3);
        drawHeart(pen, portraitX + 56, portraitY + 150, 26, palette::pinkLight);
        drawHeart(pen, portraitX + portraitW - 50, portraitY + 46, 30, palette::pink);
        drawSparkle(pen, portraitX + portraitW - 34, portraitY + 196, 24, palette::yellow);
        drawSparkle(pen, portraitX + 40, portraitY + 228, 18, palette::white);
        // The lawn: a far hill, then a near one whose soft top the figure stands on.
        pen.shaded(shapes::ellipse(portraitX + 40, portraitY + portraitH - 70, 150, 46),
                   Tone::of(Rgb::hex(0xa8ecd2), 0.1), 10);
        pen.shaded(shapes::ellipse(portraitX + portraitW / 2 + 10, portraitY + portraitH + 40,
                                   portraitW * 0.85, 132),
                   Tone::of(palette::mint, 0.16), 14);
        Dice dice(3001);
        for (int i = 0; i < 9; ++i) {
            const double x = portraitX + dice.uniform(16, portraitW - 16);
            const double y = portraitY + portraitH - dice.uniform(8, 34);
            const Rgb petal = dice.chance(0.5) ? palette::white : palette::yellow;
            for (int k = 0; k < 5; ++k) {
                const double a = 2 * pi * k / 5;
                pen.fill(shapes::circle(x + 3.6 * std::cos(a), y + 3.6 * std::sin(a), 2.9), petal);
            }
            pen.fill(shapes::circle(x, y, 2.1), palette::gold);
        }
    }
    pen.outline(window);
}

// The level rosette: a gold star burst behind a pink disc with a white ring.
void drawRosette(Pen& pen)
{
    pen.shaded(shapes::star(sideX, rosetteY, 60, 48, 14, 0), Tone::of(palette::yellow, 0.2), 5);
    pen.shaded(shapes::circle(sideX, rosetteY, 45), Tone::of(palette::pinkDeep, 0.2), 6);
    pen.fill(shapes::circle(sideX, rosetteY, 38), palette::white.withAlpha(0.9));
    pen.fill(shapes::circle(sideX, rosetteY, 35), palette::pink.mix(palette::pinkDeep, 0.4));
    pen.fill(shapes::ellipse(sideX - 14, rosetteY - 20, 11, 6), palette::white.withAlpha(0.45));
}

// The icon medallion: a white disc in a sky ring, the girl's icon drawn over its middle.
void drawMedallion(Pen& pen)
{
    pen.fill(shapes::circle(sideX + 2, medallionY + 5, 50), palette::shadeTint.withAlpha(0.25));
    pen.shaded(shapes::circle(sideX, medallionY, 50), Tone::of(palette::sky, 0.2), 6);
    pen.flat(shapes::circle(sideX, medallionY, 41), palette::skyPale.lighter(0.5));
    drawHeart(pen, sideX + 40, medallionY - 38, 22, palette::pink);
}

// The right column: name plate, post strip, profile note with its tab and ruled lines.
void drawColumn(Pen& pen)
{
    cairo_t* cr = pen.cr();
    pen.shaded(shapes::roundedRect(columnX, 90, columnW, 60, 30), Tone::of(palette::white, 0.1), 5);
    drawHeart(pen, columnX + 4, 96, 22, palette::pink);
    drawSparkle(pen, columnX + columnW - 4, 92, 22, palette::yellow);

    pen.flat(shapes::roundedRect(columnX + 8, 160, columnW - 16, 40, 20), palette::skyPale);

    const auto note = shapes::roundedRect(columnX, 212, columnW, 158, 18);
    pen.shaded(note, Tone{palette::white, palette::cream}, 6);
    for (double y = 262; y < 362; y += 27) {
        pen.fillInside(note, shapes::rect(columnX + 14, y, columnW - 28, 1.6),
                       palette::pinkLight.withAlpha(0.7));
    }
    pen.flat(shapes::roundedRect(columnX + 16, 201, 132, 26, 13), palette::pink);
    TextStyle tab = TextStyle::label(16, palette::pinkDeep);
    tab.rim.reset();
    tab.outlineWidth = 3;
    drawText(cr, "プロフィール", columnX + 82, 214, tab);
}

Canvas cardBackdrop()
{
    Canvas canvas(cardWidth, cardHeight);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawPanelBody(pen, 8, 38, cardWidth - 16, cardHeight - 48, 44);
    drawPortrait(pen);
    drawRosette(pen);
    drawMedallion(pen);
    drawColumn(pen);

    drawRibbon(pen, cardWidth / 2.0, 36, 300, 58, Tone::of(palette::pink, 0.2),
               Tone::of(palette::pinkDeep, 0.2));
    TextStyle title = TextStyle::label(34, palette::pinkDeep);
    title.shadow = palette::outline.withAlpha(0.35);
    title.shadowDy = 3;
    drawText(cr, "ターゲット", cardWidth / 2.0, 36, title);
    drawHeart(pen, cardWidth / 2.0 - 196, 30, 26, palette::pinkLight);
    drawHeart(pen, cardWidth / 2.0 + 196, 30, 26, palette::pinkLight);
    return canvas;
}

// The OK button with its word drawn in; greyed lavender while it waits.
Canvas okButton(bool enabled)
{
    Canvas canvas(240, 88);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    const Rgb face = enabled ? palette::pink.mix(palette::pinkDeep, 0.55)
                             : palette::lavender.mix(palette::white, 0.35);
    drawPill(pen, canvas.width(), canvas.height(), face);
    const double mid = 4 + (canvas.height() - 7 - 8) / 2.0;
    TextStyle word = TextStyle::label(40, enabled ? palette::pinkDeep : palette::lavender);
    if (!enabled) {
        word.fill = palette::white.mix(palette::lavender, 0.2);
        word.rim = palette::outline.withAlpha(0.45);
    }
    drawText(canvas.cr(), "OK", canvas.width() / 2.0, mid, word);
    if (enabled) {
        Pen thin(canvas.cr(), 2.0);
        drawHeart(thin, 44, mid, 24, palette::pinkPale);
        drawHeart(thin, canvas.width() - 44.0, mid, 24, palette::pinkPale);
    }
    return canvas;
}

// The icon's stand-in while a girl has no icon of her own: a heart with a question mark.
Canvas iconPlaceholder()
{
    Canvas canvas(80, 80);
    Pen pen(canvas.cr(), palette::outlineWidth);
    drawHeart(pen, 40, 42, 62, palette::pinkLight);
    TextStyle mark = TextStyle::label(30, palette::pinkDeep);
    mark.rim.reset();
    drawText(canvas.cr(), "?", 40, 40, mark);
    return canvas;
}

}  // namespace

void makeTargetDialog(ContentWriter& out)
{
    out.picture("target_dialog/bg_target_dialog.png", cardBackdrop());
    out.picture("target_dialog/btn_ok.png", okButton(true));
    out.picture("target_dialog/btn_ok_disabled.png", okButton(false));
    out.picture("target_dialog/ic_target_placeholder.png", iconPlaceholder());
}

}  // namespace content
