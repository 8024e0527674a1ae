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
#include "tools/content/status_layer_pieces.hpp"

// The run HUD's sheet, status_layer.png + status_layer.plist: the hearts, the DASH and JUMP
// buttons with their faces, the plates behind the timer and the counters, the centre hint, the
// warning banner, the count-down's numbers, the start call, and the speech bubbles
// (speech_bubbles.cpp). docs/hud-art.md lists every frame with its size and where it goes.
namespace content {

using namespace art;

namespace {

constexpr double pi = std::numbers::pi;

// --- hearts

Canvas heartPicture(int width, int height, const Rgb& color, double outline)
{
    Canvas canvas(width, height);
    Pen pen(canvas.cr(), outline);
    drawHeart(pen, width / 2.0, height / 2.0 + 1, width - 2 * outline - 2, color);
    return canvas;
}

// The success heart over the couple: deep red, two sparkles at its shoulders.
Canvas redHeart()
{
    Canvas canvas(160, 150);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawHeart(pen, 80, 80, 128, palette::red);
    Pen thin(canvas.cr(), palette::outlineWidth);
    drawSparkle(thin, 22, 26, 30, palette::yellow);
    drawSparkle(thin, 142, 120, 24, palette::white);
    return canvas;
}

// The first clear's wipe: a disc the HUD spins and blows up ten times over the screen, so its
// middle becomes the backdrop of the couple's talk: pink rays turning round a soft heart.
Canvas heartCircle()
{
    const int size = 256;
    const double c = size / 2.0;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    const auto disc = shapes::circle(c, c, c - 4);
    pen.flat(disc, palette::pinkLight);
    {
        SavedState saved(cr);
        cairo_new_path(cr);
        disc(cr);
        cairo_clip(cr);
        paintSunburst(cr, c, c, c, 16, palette::pinkPale.withAlpha(0.75));
        pen.fill(shapes::circle(c, c, 44), palette::pinkPale.withAlpha(0.55));
        pen.fill(shapes::heart(c, c + 2, 58), palette::white.withAlpha(0.85));
        for (int k = 0; k < 8; ++k) {
            const double a = 2 * pi * (k + 0.5) / 8;
            pen.fill(shapes::heart(c + 78 * std::cos(a), c + 78 * std::sin(a), 22),
                     (k % 2 ? palette::white : palette::pink).withAlpha(0.7));
        }
    }
    return canvas;
}

// --- buttons

constexpr int buttonSize = 168;
constexpr Rgb dashColour = palette::pink.mix(palette::pinkDeep, 0.4);
constexpr Rgb jumpColour = palette::sky.mix(palette::skyDeep, 0.5);
constexpr double buttonCentre = buttonSize / 2.0;
constexpr double buttonFaceY = 78;  // the face's centre when up
constexpr double buttonPress = 6;   // how far the face goes down when pressed
constexpr double buttonRadius = 70;

// A round candy button seen a little from above: a darker lip under a shaded face with a
// white ring and a shine. Pressed, the face sinks onto the lip and darkens a little.
Canvas roundButton(const Rgb& color, bool pressed)
{
    Canvas canvas(buttonSize, buttonSize);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    const double lipY = buttonFaceY + 9;
    const double faceY = buttonFaceY + (pressed ? buttonPress : 0);
    pen.fill(shapes::circle(buttonCentre + 2, lipY + 3, buttonRadius),
             palette::shadeTint.withAlpha(0.28));
    pen.flat(shapes::circle(buttonCentre, lipY, buttonRadius), color.mix(palette::shadeTint, 0.45));
    const Rgb face = pressed ? color.mix(palette::shadeTint, 0.16) : color;
    const auto top = shapes::circle(buttonCentre, faceY, buttonRadius);
    pen.shaded(top, Tone::of(face, 0.2), 8);
    {
        SavedState saved(canvas.cr());
        cairo_new_path(canvas.cr());
        shapes::circle(buttonCentre, faceY, buttonRadius - 9)(canvas.cr());
        setSource(canvas.cr(), palette::white.withAlpha(pressed ? 0.3 : 0.45));
        cairo_set_line_width(canvas.cr(), 3);
        cairo_stroke(canvas.cr());
    }
    pen.fillInside(top, shapes::ellipse(buttonCentre - 30, faceY - 40, 20, 9),
                   palette::white.withAlpha(pressed ? 0.35 : 0.6));
    return canvas;
}

// DASH: two chevrons rushing right with speed lines.
void drawDashIcon(Pen& pen, double cx, double cy)
{
    for (int i = 0; i < 3; ++i) {
        const double y = cy - 14 + i * 14;
        pen.line({{cx - 50, y}, {cx - 34 + (i == 1 ? -6 : 0), y}}, 5, palette::white, true);
    }
    for (int i = 0; i < 2; ++i) {
        const double x = cx - 20 + i * 30;
        const auto chevron = shapes::roundedPolygon({{x, cy - 26},
                                                     {x + 16, cy - 26},
                                                     {x + 40, cy},
                                                     {x + 16, cy + 26},
                                                     {x, cy + 26},
                                                     {x + 24, cy}},
                                                    3);
        pen.shaded(chevron, Tone::of(palette::white, 0.12), 3);
    }
}

// JUMP: an arrow springing up over a little arc of ground.
void drawJumpIcon(Pen& pen, double cx, double cy)
{
    const auto arrow = shapes::roundedPolygon({{cx, cy - 32},
                                               {cx + 28, cy - 4},
                                               {cx + 11, cy - 4},
                                               {cx + 11, cy + 20},
                                               {cx - 11, cy + 20},
                                               {cx - 11, cy - 4},
                                               {cx - 28, cy - 4}},
                                              4);
    pen.shaded(arrow, Tone::of(palette::white, 0.12), 3);
    pen.line({{cx - 34, cy + 30}, {cx - 18, cy + 25}, {cx + 18, cy + 25}, {cx + 34, cy + 30}}, 5,
             palette::white, true);
}

// A button's face: its icon and word, drawn on the button's box so that both share a centre.
Canvas buttonFace(bool dash, bool pressed)
{
    Canvas canvas(buttonSize, buttonSize);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    const double y = buttonFaceY + (pressed ? buttonPress : 0);
    if (dash) {
        drawDashIcon(pen, buttonCentre + 4, y - 14);
    } else {
        drawJumpIcon(pen, buttonCentre, y - 16);
    }
    TextStyle word = TextStyle::label(30, dash ? palette::pinkDeep : palette::skyDeep);
    word.weight = FontWeight::ExtraBold;
    word.outlineWidth = 4.5;
    word.rimWidth = 2;
    word.letterSpacing = 1;
    drawText(cr, dash ? "DASH" : "JUMP", buttonCentre, y + 33, word);
    return canvas;
}

// --- plates and icons beside the numbers

// The timer's plate: a white pill with an alarm clock at its left; the time goes on the right.
Canvas timerPlate()
{
    Canvas canvas(210, 84);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    pen.fill(shapes::roundedRect(6, 10, 200, 70, 35), palette::shadeTint.withAlpha(0.25));
    pen.shaded(shapes::roundedRect(4, 6, 200, 70, 35), Tone{palette::white, palette::skyPale}, 6);
    // The clock: two bells, a face, two hands at ten past ten.
    const double cx = 44, cy = 42;
    pen.flat(shapes::circle(cx - 17, cy - 21, 8), palette::gold);
    pen.flat(shapes::circle(cx + 17, cy - 21, 8), palette::gold);
    pen.shaded(shapes::circle(cx, cy, 24), Tone::of(palette::red, 0.2), 4);
    pen.fill(shapes::circle(cx, cy, 17), palette::white);
    pen.line({{cx, cy - 11}, {cx, cy}, {cx + 8, cy + 4}}, 3.5, palette::outline);
    pen.fill(shapes::circle(cx, cy, 2.5), palette::outline);
    return canvas;
}

// Behind the girls' count and the speed meter: a soft white pill.
Canvas counterPlate()
{
    Canvas canvas(260, 64);
    Pen pen(canvas.cr(), palette::outlineWidth);
    pen.fill(shapes::roundedRect(5, 8, 250, 52, 26), palette::shadeTint.withAlpha(0.22));
    pen.shaded(shapes::roundedRect(4, 5, 250, 52, 26),
               Tone{palette::white.withAlpha(0.92), palette::pinkPale.withAlpha(0.92)}, 5);
    return canvas;
}

// The speed meter's icon: a gauge with its needle far to the right.
Canvas speedIcon()
{
    Canvas canvas(64, 56);
    Pen pen(canvas.cr(), palette::outlineWidth);
    const double cx = 32, cy = 38;
    const auto dial = [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, 27, pi, 2 * pi);
        cairo_line_to(cr, cx + 27, cy + 8);
        cairo_line_to(cr, cx - 27, cy + 8);
        cairo_close_path(cr);
    };
    pen.shaded(dial, Tone::of(palette::skyDeep, 0.2), 4);
    pen.fill(shapes::ellipse(cx, cy + 1, 20, 19), palette::white);
    pen.fillInside(dial, shapes::rect(0, cy + 2, 64, 20), palette::skyDeep);
    for (int k = 0; k <= 4; ++k) {
        const double a = pi + pi * k / 4;
        pen.line({{cx + 14 * std::cos(a), cy + 14 * std::sin(a)},
                  {cx + 18 * std::cos(a), cy + 18 * std::sin(a)}},
                 2.5, k >= 3 ? palette::red : palette::outline);
    }
    pen.line({{cx, cy}, {cx + 15 * std::cos(-0.45), cy + 15 * std::sin(-0.45)}}, 4, palette::red);
    pen.flat(shapes::circle(cx, cy, 4), palette::outline);
    return canvas;
}

// --- the centre hint and the warning

// Shown while the boy is worn out: let go of DASH and the stamina comes back.
Canvas centreHint()
{
    Canvas canvas(470, 112);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    const auto body = shapes::roundedRect(6, 6, 458, 96, 48);
    pen.fill(shapes::roundedRect(8, 12, 458, 96, 48), palette::shadeTint.withAlpha(0.25));
    pen.shaded(body, Tone{palette::white, palette::lavender.lighter(0.6)}, 7);
    // A sweat drop and a little refill arrow at the left.
    const double dx = 56, dy = 54;
    const auto drop = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, dx, dy - 26);
        cairo_curve_to(c, dx + 8, dy - 10, dx + 18, dy - 2, dx + 18, dy + 8);
        cairo_arc(c, dx, dy + 8, 18, 0, pi);
        cairo_curve_to(c, dx - 18, dy - 2, dx - 8, dy - 10, dx, dy - 26);
        cairo_close_path(c);
    };
    pen.shaded(drop, Tone::of(palette::sky, 0.2), 4);
    pen.fill(shapes::ellipse(dx - 6, dy + 2, 4, 6), palette::white.withAlpha(0.9));
    TextStyle top = TextStyle::label(24, palette::lavender.mix(palette::shadeTint, 0.3));
    top.outlineWidth = 4;
    top.rimWidth = 2;
    drawText(cr, "バテちゃった…", 262, 34, top);
    TextStyle hint = TextStyle::label(30, palette::pinkDeep);
    hint.outlineWidth = 4.5;
    hint.rimWidth = 2;
    drawText(cr, "DASHを離すと回復！", 262, 72, hint);
    return canvas;
}

// The banner while the boy has run too far past the girl: a red band with hazard stripes at
// its ends and a yellow WARNING tab.
Canvas warningBanner()
{
    const int width = 780;
    const int height = 150;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    const auto band = shapes::roundedRect(10, 44, width - 20, 90, 26);
    pen.fill(shapes::roundedRect(12, 52, width - 20, 90, 26), palette::shadeTint.withAlpha(0.3));
    pen.shaded(band, Tone::of(palette::red, 0.22), 8);
    // The hazard stripes: clipped to the band's ends.
    for (const double start : {10.0, width - 10.0 - 100.0}) {
        SavedState saved(cr);
        cairo_new_path(cr);
        band(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, start, 0, 100, height);
        cairo_clip(cr);
        for (double x = start - 60; x < start + 120; x += 32) {
            cairo_new_path(cr);
            shapes::roundedPolygon({{x, 134}, {x + 16, 134}, {x + 56, 44}, {x + 40, 44}}, 1)(cr);
            setSource(cr, palette::yellow);
            cairo_fill(cr);
        }
    }
    pen.fillInside(band, shapes::roundedRect(40, 52, width - 80, 8, 4),
                   palette::white.withAlpha(0.35));
    TextStyle line = TextStyle::label(40, palette::red.mix(palette::outline, 0.35));
    line.weight = FontWeight::ExtraBold;
    line.outlineWidth = 6;
    line.rimWidth = 2.5;
    drawText(cr, "ターゲットを追い越してるよ！", width / 2.0, 91, line);
    // The tab.
    const auto tab = shapes::roundedRect(width / 2.0 - 120, 8, 240, 50, 25);
    pen.shaded(tab, Tone::of(palette::yellow, 0.2), 5);
    TextStyle word = TextStyle::onomatopoeia(34, palette::red);
    word.tilt = 0;
    word.bounce = 2;
    word.wobble = 0.04;
    word.outlineWidth = 5;
    drawText(cr, "WARNING!!", width / 2.0, 33, word);
    return canvas;
}

// --- the count-down and the start call

// The count-down's numbers, each centred on one 200 x 220 box, so that a sprite swapping them
// keeps its size and place.
Canvas countNumber(int n)
{
    const Rgb outlines[] = {palette::pinkDeep, palette::gold, palette::skyDeep};
    TextStyle style = TextStyle::onomatopoeia(200, outlines[(n - 1) % 3]);
    style.weight = FontWeight::Black;
    style.tilt = -0.06;
    style.outlineWidth = 14;
    style.rimWidth = 4;
    style.shadow = palette::outline.withAlpha(0.6);
    style.shadowDx = 4;
    style.shadowDy = 9;
    style.fillLower = palette::white.mix(outlines[(n - 1) % 3], 0.18);
    const Canvas text = renderText(std::to_string(n), style, 4);
    Canvas canvas(200, 220);
    canvas.blit(text, (canvas.width() - text.width()) / 2, (canvas.height() - text.height()) / 2);
    return canvas;
}

Canvas startCall(bool go)
{
    TextStyle style =
        TextStyle::onomatopoeia(go ? 150 : 120, go ? palette::pink : palette::skyDeep);
    style.weight = FontWeight::Black;
    style.tilt = go ? -0.1 : -0.05;
    style.outlineWidth = 12;
    style.rimWidth = 4;
    style.bounce = go ? 8 : 5;
    style.shadow = palette::outline.withAlpha(0.6);
    style.shadowDx = 4;
    style.shadowDy = 8;
    style.fillLower = go ? palette::pinkPale : palette::skyPale;
    Canvas text = renderText(go ? "ドン！" : "よーい", style, 4);
    if (!go) {
        return text;
    }
    // Sparkles burst round the call.
    Canvas canvas(text.width() + 80, text.height() + 50);
    canvas.blit(text, 40, 25);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawSparkle(pen, 28, 40, 44, palette::yellow);
    drawSparkle(pen, canvas.width() - 30.0, canvas.height() - 44.0, 40, palette::yellow);
    drawHeart(pen, canvas.width() - 34.0, 34, 36, palette::pink);
    drawSparkle(pen, 44, canvas.height() - 30.0, 26, palette::white);
    return canvas;
}

}  // namespace

Canvas hudButtonPicture(bool dash, bool pressed)
{
    const Rgb colour = dash ? dashColour : jumpColour;
    Canvas canvas = roundButton(colour, pressed);
    const Canvas face = buttonFace(dash, pressed);
    cairo_set_source_surface(canvas.cr(), face.surface(), 0, 0);
    cairo_paint(canvas.cr());
    return canvas;
}

void makeStatusLayer(ContentWriter& out)
{
    SheetBuilder sheet("status_layer");
    sheet.add("status_layer/heart.png", heartPicture(44, 42, palette::pink, palette::outlineWidth));
    sheet.add("status_layer/ic_heart.png",
              heartPicture(64, 60, palette::pink, palette::outlineWidthBold));
    sheet.add("status_layer/heart_red.png", redHeart());
    sheet.add("status_layer/heart_circle.png", heartCircle());

    const Rgb dash = dashColour;
    const Rgb jump = jumpColour;
    sheet.add("status_layer/btn_dash.png", roundButton(dash, false));
    sheet.add("status_layer/btn_dash_pressed.png", roundButton(dash, true));
    sheet.add("status_layer/btn_jump.png", roundButton(jump, false));
    sheet.add("status_layer/btn_jump_pressed.png", roundButton(jump, true));
    sheet.add("status_layer/btn_dash_image.png", buttonFace(true, false));
    sheet.add("status_layer/btn_dash_image_pressed.png", buttonFace(true, true));
    sheet.add("status_layer/btn_jump_image.png", buttonFace(false, false));
    sheet.add("status_layer/btn_jump_image_pressed.png", buttonFace(false, true));

    sheet.add("status_layer/bg_timer.png", timerPlate());
    sheet.add("status_layer/bg_counter.png", counterPlate());
    sheet.add("status_layer/ic_speed.png", speedIcon());
    sheet.add("status_layer/fukidashi_center.png", centreHint());
    sheet.add("status_layer/warning.png", warningBanner());
    for (int n = 1; n <= 3; ++n) {
        sheet.add("status_layer/count_" + std::to_string(n) + ".png", countNumber(n));
    }
    sheet.add("status_layer/ready.png", startCall(false));
    sheet.add("status_layer/go.png", startCall(true));

    addSpeechBubbles(sheet);
    out.sheet(sheet);
}

}  // namespace content
