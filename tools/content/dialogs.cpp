/*
 * Paints the message box panel, the veil, the buttons and the share dialog's pictures, and hands
 * them to the writer under their file names. Each picture function creates its own canvas, points
 * a pen at it, paints from back to front and returns the canvas. The panel and pill painters are
 * shared through dialog_pieces.hpp, so they sit outside the unnamed namespace. Their margins
 * reappear as plain numbers in shareBackdrop and shareButton, so a change to either has to be
 * carried over there.
 */
#include <cmath>
#include <numbers>
#include <string>

#include "tools/art/canvas.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/sheet_builder.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/content_groups.hpp"
#include "tools/content/dialog_pieces.hpp"

namespace content {

using namespace art;

void drawPanelBody(Pen& pen, double x, double y, double w, double h, double radius)
{
    // The shadow reaches 2 px right of the given box and 7 px below it, so callers must leave that
    // room in their canvas.
    pen.fill(shapes::roundedRect(x + 2, y + 7, w, h, radius), palette::shadeTint.withAlpha(0.28));
    pen.shaded(shapes::roundedRect(x, y, w, h, radius), Tone::of(palette::pink, 0.22), 7);
    const double band = 11;
    // Shrinks the box by the inset on every side and the corner radius by the same amount, which
    // keeps the corners concentric. The radius must therefore exceed the largest inset, 11; the
    // callers here pass 40 and 44.
    const auto piping = [&](double inset) {
        return shapes::roundedRect(x + inset, y + inset, w - 2 * inset, h - 2 * inset,
                                   radius - inset);
    };
    // The white line is what remains of two stacked fills: white from inset 6, then pink again
    // from inset 8, leaving 2 px of white. The face covers everything from inset 11 inwards.
    pen.fill(piping(band - 5), palette::white.withAlpha(0.85));
    pen.fill(piping(band - 3), palette::pink.mix(palette::pinkDeep, 0.25));
    const auto face = piping(band);
    // The face wants a thinner, pink outline. The pen belongs to the caller, who goes on drawing
    // ornaments with it, so its colour and width are put back afterwards.
    const Rgb savedOutline = pen.outlineColor();
    const double savedWidth = pen.outlineWidth();
    pen.setOutlineColor(palette::pinkDeep);
    pen.setOutlineWidth(1.5);
    pen.shaded(face, Tone{palette::cream.lighter(0.5), palette::pinkPale}, 9);
    pen.setOutlineColor(savedOutline);
    pen.setOutlineWidth(savedWidth);
}

// A darker lip below the face, a shine stripe across the face's top.
void drawPill(Pen& pen, double w, double h, const Rgb& color)
{
    const double lip = 7;
    const double m = 4;
    // Half the face's height, so both ends are full semicircles: a 94 px picture gives (94 - 7 -
    // 8) / 2 = 39.5. The height must be more than 15 for a radius to remain.
    const double r = (h - lip - 2 * m) / 2;
    const Tone face = Tone::of(color, 0.18);
    // The lip is the face's own shape moved 7 px down and painted first; the face then hides all
    // but its lower rim.
    pen.flat(shapes::roundedRect(m, m + lip, w - 2 * m, h - lip - 2 * m, r),
             color.mix(palette::shadeTint, 0.45));
    const auto top = shapes::roundedRect(m, m, w - 2 * m, h - lip - 2 * m, r);
    pen.shaded(top, face, 6);
    pen.fillInside(top,
                   shapes::roundedRect(m + r * 0.6, m + 5, w - 2 * m - r * 1.2, r * 0.55, r * 0.3),
                   palette::white.withAlpha(0.35));
    pen.fill(shapes::circle(m + r * 0.55, m + r * 0.62, 3.2), palette::white.withAlpha(0.8));
}

namespace {

// --- the message box's panel

// The panel is cut into thirds for nine-slice stretching: everything along an edge must look the
// same when stretched along it, and the corners (72 px) hold what must not stretch.
constexpr int panelSize = 216;

Canvas dialogPanel()
{
    Canvas canvas(panelSize, panelSize);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    // The box spans 5 to 210 across and 4 to 206 down, which leaves room for the outline and for
    // the shadow, ending at 212 and 213 within the 216 px canvas.
    drawPanelBody(pen, 5, 4, panelSize - 11, panelSize - 14, 40);
    // Corner ornaments, inside the corner cells so they never stretch.
    drawHeart(pen, 24, 22, 26, palette::pink.lighter(0.15));
    // Centred at x = 192, well inside the right-hand corner cell, which starts at 144.
    drawSparkle(pen, panelSize - 24, 21, 24, palette::yellow);
    return canvas;
}

// --- buttons

// Label-less buttons: the button's title carries the word.
Canvas plainButton(const Rgb& color)
{
    Canvas canvas(256, 94);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawPill(pen, canvas.width(), canvas.height(), color);
    return canvas;
}

// Share buttons with their label drawn in: an icon on the left, one or two lines on the right.
struct ShareButtonLook {
    // The looks below are filled in by position, so the order of these fields matters; the two
    // strings could be swapped without the compiler noticing.
    Rgb color;
    Rgb textOutline;
    std::string small;  // upper line, may be empty
    std::string big;
    enum class Icon { Heart, Bubble, Share } icon;
};

void drawBubbleIcon(Pen& pen, double cx, double cy, double s)
{
    auto bubble = [=](cairo_t* cr) {
        // Starts a fresh subpath, since cairo_arc would otherwise draw a line from any current
        // point to the start of the circle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy - s * 0.08, s * 0.42, 0, 2 * std::numbers::pi);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.3, cy + s * 0.12);
        cairo_line_to(cr, cx - s * 0.42, cy + s * 0.44);
        cairo_line_to(cr, cx - s * 0.02, cy + s * 0.28);
        cairo_close_path(cr);
    };
    pen.shaded(bubble, Tone::of(palette::white, 0.12), s * 0.08);
    // Three dots level with the disc's centre, which lies a little above cy to leave room for the
    // tail. At size 50 they are 8.5 px apart.
    for (int i = -1; i <= 1; ++i) {
        pen.fill(shapes::circle(cx + i * s * 0.17, cy - s * 0.08, s * 0.06), palette::outline);
    }
}

void drawShareIcon(Pen& pen, double cx, double cy, double s)
{
    const Point a{cx + s * 0.26, cy - s * 0.3};
    const Point b{cx - s * 0.28, cy};
    const Point c{cx + s * 0.26, cy + s * 0.3};
    // The connecting line goes first so that the three discs cover its ends and its bend.
    pen.line({a, b, c}, s * 0.09, palette::white, true);
    for (const Point& p : {a, b, c}) {
        pen.shaded(shapes::circle(p.x, p.y, s * 0.17), Tone::of(palette::white, 0.12), 2);
    }
}

Canvas shareButton(const ShareButtonLook& look)
{
    Canvas canvas(300, 100);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawPill(pen, canvas.width(), canvas.height(), look.color);
    // The middle of the pill's face, not of the picture: 4 + (100 - 7 - 8) / 2 = 46.5, as the lip
    // takes up the bottom. The 4, 7 and 8 repeat drawPill's margin, lip and doubled margin and
    // must follow them.
    const double faceMid = 4 + (canvas.height() - 7 - 8) / 2.0;
    const double iconX = 56;
    switch (look.icon) {
        case ShareButtonLook::Icon::Heart:
            drawHeart(pen, iconX, faceMid + 1, 44, palette::pinkLight.lighter(0.3));
            break;
        case ShareButtonLook::Icon::Bubble:
            drawBubbleIcon(pen, iconX, faceMid, 50);
            break;
        case ShareButtonLook::Icon::Share:
            drawShareIcon(pen, iconX, faceMid, 50);
            break;
    }
    const double textX = 180;
    // Without an upper line the big one is centred on the face; with one, the two are placed at
    // 27.5 and 59.5.
    if (look.small.empty()) {
        drawText(cr, look.big, textX, faceMid, TextStyle::label(34, look.textOutline));
    } else {
        drawText(cr, look.small, textX, faceMid - 19, TextStyle::label(20, look.textOutline));
        drawText(cr, look.big, textX, faceMid + 13, TextStyle::label(34, look.textOutline));
    }
    return canvas;
}

Canvas closeButton()
{
    Canvas canvas(76, 76);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    // One pixel up and left of the canvas centre, because the shadow falls down and to the right,
    // reaching y = 72 of 76.
    const double c = 37;
    pen.fill(shapes::circle(c + 1, c + 4, 31), palette::shadeTint.withAlpha(0.3));
    pen.shaded(shapes::circle(c, c, 31), Tone::of(palette::white, 0.14), 6);
    pen.fill(shapes::circle(c, c, 24), palette::skyPale);
    const double d = 11;
    pen.line({{c - d, c - d}, {c + d, c + d}}, 9, palette::pinkDeep, true);
    pen.line({{c + d, c - d}, {c - d, c + d}}, 9, palette::pinkDeep, true);
    pen.fill(shapes::ellipse(c - 14, c - 17, 6, 3.5), palette::white.withAlpha(0.9));
    return canvas;
}

// --- the share dialog's backdrop

constexpr int shareWidth = 760;
constexpr int shareHeight = 480;

// A smartphone held up, its screen showing a chat bubble with a heart.
void drawPhone(Pen& pen, double cx, double cy)
{
    cairo_t* cr = pen.cr();
    SavedState saved(cr);
    cairo_translate(cr, cx, cy);
    // With y pointing down, a negative angle turns anticlockwise, so the phone leans left by about
    // 8 degrees. From here on, coordinates are relative to its centre and tilt along with it.
    cairo_rotate(cr, -0.14);
    const double w = 104;
    const double h = 176;
    pen.shaded(shapes::roundedRect(-w / 2, -h / 2, w, h, 20), Tone::of(palette::lavender, 0.22), 7);
    const auto screen = shapes::roundedRect(-w / 2 + 9, -h / 2 + 22, w - 18, h - 44, 8);
    pen.flat(screen, palette::skyPale);
    // The header bar is clipped to the screen, so its square corners follow the screen's rounded
    // ones.
    pen.fillInside(screen, shapes::rect(-w / 2, -h / 2 + 22, w, 22), palette::sky);
    pen.fill(shapes::roundedRect(-14, -h / 2 + 9, 28, 6, 3), palette::outline.withAlpha(0.7));
    pen.flat(shapes::circle(0, h / 2 - 11, 6), palette::lavender.lighter(0.4));
    // Two chat lines and a heart on the screen.
    pen.flat(shapes::roundedRect(-w / 2 + 17, -h / 2 + 54, 52, 20, 9), palette::white);
    pen.flat(shapes::roundedRect(-w / 2 + 32, -h / 2 + 82, 54, 20, 9), palette::pinkPale);
    drawHeart(pen, 0, 36, 38, palette::pink);
}

// A speech balloon bursting with hearts, the share going out.
void drawShareBalloon(Pen& pen, double cx, double cy)
{
    auto balloon = [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Flattens the circle of radius 118 to about 85 high. Cairo keeps path points as already
        // transformed, so the restore leaves the ellipse in place while the tail and the later
        // outline are drawn unsquashed.
        cairo_scale(cr, 1.0, 0.72);
        cairo_arc(cr, 0, 0, 118, 0, 2 * std::numbers::pi);
        cairo_restore(cr);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - 92, cy + 40);
        cairo_line_to(cr, cx - 138, cy + 86);
        cairo_line_to(cr, cx - 58, cy + 68);
        cairo_close_path(cr);
    };
    pen.shaded(balloon, Tone::of(palette::white, 0.1), 9);
    drawHeart(pen, cx - 44, cy - 4, 62, palette::pink);
    drawHeart(pen, cx + 26, cy - 22, 46, palette::sky);
    drawHeart(pen, cx + 58, cy + 30, 36, palette::pinkLight);
    drawHeart(pen, cx - 2, cy + 46, 28, palette::coral);
}

Canvas shareBackdrop()
{
    Canvas canvas(shareWidth, shareHeight);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    const double top = 34;
    // The top 34 px stay free for the ribbon, which straddles the panel's upper edge. At the
    // bottom the box ends at 468 and its shadow at 475, inside the 480 px canvas.
    drawPanelBody(pen, 6, top, shareWidth - 14, shareHeight - top - 12, 44);

    // The face behind the picture: pale sky with turning rays, a few clouds.
    const double faceX = 6 + 11;
    // Retraces the face drawPanelBody has just painted: the same box inset by its band of 11 on
    // each side, with radius 44 - 11 = 33. If the band changes, these numbers must too, or the sky
    // will overlap the frame or fall short of it.
    const double faceY = top + 11;
    const double faceW = shareWidth - 14 - 22;
    const double faceH = shareHeight - top - 12 - 22;
    const auto face = shapes::roundedRect(faceX, faceY, faceW, faceH, 33);
    {
        SavedState saved(cr);
        // Drops any path left over from earlier drawing, which would otherwise become part of the
        // clip.
        cairo_new_path(cr);
        face(cr);
        cairo_clip(cr);
        // The sky covers only the upper 70% of the face; its second colour is the cream
        // drawPanelBody uses there, so the two can meet without a visible edge.
        paintSky(cr, faceX, faceY, faceW, faceH * 0.7, palette::skyLight,
                 palette::cream.lighter(0.5));
        paintSunburst(cr, shareWidth / 2.0, 200, 520, 16, palette::white.withAlpha(0.35));
        drawCloud(pen, 40, 130, 130, 48, 3);
        drawCloud(pen, shareWidth - 175, 110, 140, 52, 4);
    }

    // Drawn after the clipped block has closed, so the phone, the balloon and the ribbon are not
    // cut off at the face's edge.
    drawPhone(pen, 262, 208);
    drawShareBalloon(pen, 470, 186);
    drawSparkle(pen, 150, 250, 30, palette::yellow);
    drawSparkle(pen, 620, 108, 26, palette::white);
    drawSparkle(pen, 640, 290, 22, palette::yellow);
    drawHeart(pen, 96, 282, 24, palette::pinkLight);
    drawHeart(pen, 660, 210, 28, palette::pink);

    // The strip behind the buttons: a soft cream shelf.
    pen.fill(shapes::roundedRect(faceX + 14, 334, faceW - 28, 112, 30),
             palette::pinkPale.withAlpha(0.75));

    // Painted last so that it lies over the frame; centred on y = 40 and 58 high, it spans roughly
    // 11 to 69, and the title shares its centre.
    drawRibbon(pen, shareWidth / 2.0, 40, 430, 58, Tone::of(palette::sky, 0.2),
               Tone::of(palette::skyDeep, 0.2));
    TextStyle title = TextStyle::label(32, palette::skyDeep);
    title.shadow = palette::outline.withAlpha(0.35);
    title.shadowDy = 3;
    drawText(cr, "みんなにシェアしよう！", shareWidth / 2.0, 40, title);
    return canvas;
}

}  // namespace

void makeDialogs(ContentWriter& out)
{
    out.picture("dialog.png", dialogPanel());
    out.picture("btn_positive.png", plainButton(palette::pink.mix(palette::pinkDeep, 0.55)));
    out.picture("btn_negative.png", plainButton(palette::skyDeep));
    {
        // The veil is stretched over the whole screen and faded by its users (opacity 120 to
        // 130): an even, opaque plum-black.
        Canvas veil(16, 16);
        setSource(veil.cr(), Rgb::hex(0x1c1020));
        cairo_paint(veil.cr());
        out.picture("bg_black.png", veil);
    }

    using Icon = ShareButtonLook::Icon;
    // The same mix as btn_positive.png above, so the pink buttons match across the dialogs.
    const Rgb pinkButton = palette::pink.mix(palette::pinkDeep, 0.55);
    out.picture("twitter_dialog/bg_twitter_dialog.png", shareBackdrop());
    out.picture(
        "twitter_dialog/btn_twitter2.png",
        shareButton({pinkButton, palette::pinkDeep, "シェアして", "ハート2倍！", Icon::Heart}));
    out.picture("twitter_dialog/btn_twitter3.png",
                shareButton({palette::skyDeep, palette::skyDeep.mix(palette::outline, 0.2),
                             "シェアして", "ハート3倍！", Icon::Heart}));
    out.picture("twitter_dialog/btn_close.png", closeButton());

    // The share buttons' pictures when sharing earns nothing, as frames of the dialog's sheet.
    SheetBuilder sheet("twitter_dialog/twitter_dialog");
    // An empty upper line makes shareButton centre the single word, and the icon changes from a
    // heart to a plain sharing sign.
    sheet.add("result_layer/btn_tw_left_ios.png",
              shareButton({pinkButton, palette::pinkDeep, "", "つぶやく", Icon::Bubble}));
    sheet.add("result_layer/btn_tw_right_ios.png",
              shareButton({palette::skyDeep, palette::skyDeep.mix(palette::outline, 0.2), "",
                           "シェアする", Icon::Share}));
    out.sheet(sheet);

    makeTargetDialog(out);
}

}  // namespace content
