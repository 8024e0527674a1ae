/*
 * Paints the pictures of the main_layer group with cairo and hands them to the content writer.
 * makeMainLayer is the entry point: it writes the wide backdrop and the digit strip as pictures of
 * their own, then gathers the cards, buttons, panels, icons and moving bits into one sheet,
 * written last. The helpers here that return a Canvas create and paint a new one, so no picture
 * depends on another. Within a picture the order of calls is the layering, since later paint
 * covers earlier paint. Pixel coordinates start at the top left with y growing downward.
 */
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/dice.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/sheet_builder.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/content_groups.hpp"
#include "tools/content/dialog_pieces.hpp"
#include "tools/content/stage_cards.hpp"

namespace content {

using namespace art;

namespace {

constexpr double pi = std::numbers::pi;
constexpr int screenWidth = 1136;
constexpr int screenHeight = 640;
// The backdrop reaches past the design's sides as far as the curtain does (32:9 windows); the
// design's 1136 points sit in its middle.
constexpr int backdropWidth = 2304;
// (2304 - 1136) / 2 = 584, the backdrop x of the design's left edge. Scenery given in design
// coordinates adds this, so negative x or x above 1136 falls in the side areas that only wide
// windows show.
constexpr double designLeft = (backdropWidth - screenWidth) / 2.0;
// The runner runs on this line, 55 points above the screen's bottom.
constexpr double trackY = screenHeight - 55;

// --- the backdrop

void drawBackdrop(Canvas& canvas)
{
    // Painted from back to front: sky, rays, hills, track, lawn, floating bits, flowers. Moving a
    // step changes what covers what.
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    // The seed is constant and each flower draws x, y and petal colour in that order. An extra
    // draw in between shifts the values of every flower after it.
    Dice dice(8100);
    const double w = backdropWidth;
    const double ox = designLeft;
    paintSky(cr, 0, 0, w, screenHeight, Rgb::hex(0x8fd4ff), Rgb::hex(0xffe6f2));
    // The rays' centre is 584 + 568 = 1152, the middle of the 2304 wide picture as well as of the
    // design.
    paintSunburst(cr, ox + screenWidth / 2.0, 330, 1400, 28, palette::white.withAlpha(0.18));

    // Far hills in a row, soft outlines so they sit back behind the card.
    Pen far(cr, palette::outlineWidth);
    // The softened outline is set on a second pen, so the track, lawn and hearts drawn with the
    // first pen keep the normal outline colour.
    far.setOutlineColor(palette::outline.mix(palette::skyLight, 0.5));
    const struct {
        double x, y, rx, ry;
        std::uint32_t color;
    } hills[] = {
        {-420, 560, 380, 120, 0xb2ecd6}, {120, 560, 360, 110, 0xbdf0dc},
        {1010, 555, 380, 120, 0xb2ecd6}, {1560, 565, 360, 110, 0xbdf0dc},
        {560, 585, 520, 90, 0xa8e8cf},   {-200, 600, 420, 80, 0xa8e8cf},
        {1340, 600, 420, 80, 0xa8e8cf},
    };
    // Array order is paint order: the three lower hills come last and overlap the feet of the four
    // behind them. The outermost ones run past the picture, the leftmost reaching 584 - 420 - 380
    // = -216, so no hill ends short of the sides.
    for (const auto& h : hills) {
        far.shaded(shapes::ellipse(ox + h.x, h.y, h.rx, h.ry), Tone::of(Rgb::hex(h.color), 0.1),
                   10);
    }

    // The running track the boy runs on, and the lawn's scalloped edge below it.
    pen.shaded(shapes::rect(-10, trackY - 26, w + 20, 70), Tone::of(Rgb::hex(0xffd6c8), 0.12), 8);
    // With trackY at 585 the two white lines start at y 573 and 603, one on each side of the line
    // the runner's feet follow.
    pen.fill(shapes::rect(0, trackY - 12, w, 3), palette::white.withAlpha(0.85));
    pen.fill(shapes::rect(0, trackY + 18, w, 3), palette::white.withAlpha(0.85));
    // A closed shape running up the left side, along the scallops and down the right side. Its
    // sides and bottom lie 10 or more pixels outside the picture, so their outline stays out of
    // view. The top at y 619 is above the track's lower edge at 629, so the lawn must be drawn
    // after the track to hide that edge.
    auto lawn = [w](cairo_t* c) {
        const double top = trackY + 34;
        cairo_new_sub_path(c);
        cairo_move_to(c, -10, screenHeight + 10);
        cairo_line_to(c, -10, top);
        // Each scallop is one curve 56 wide; control points 10 above its ends lift the middle by
        // 7.5. The loop runs until the far side is passed: 42 scallops end at -10 + 42 * 56 =
        // 2342, beyond the width of 2304.
        for (double x = -10; x < w + 10; x += 56) {
            cairo_curve_to(c, x + 14, top - 10, x + 42, top - 10, x + 56, top);
        }
        cairo_line_to(c, w + 10, screenHeight + 10);
        cairo_close_path(c);
    };
    pen.shaded(lawn, Tone::of(palette::mint, 0.16), 10);

    // Hearts and sparkles floating in the sky, away from the card and the texts.
    const struct {
        double x, y, size;
        bool heart;
        Rgb color;
    } bits[] = {
        {300, 120, 26, true, palette::pinkLight},  {980, 130, 22, true, palette::skyLight},
        {1100, 260, 30, true, palette::pinkLight}, {36, 280, 26, true, palette::skyLight},
        {1090, 420, 24, false, palette::yellow},   {40, 430, 22, false, palette::white},
        {210, 540, 18, false, palette::yellow},    {930, 545, 20, false, palette::white},
        {-150, 140, 28, true, palette::pinkLight}, {-380, 300, 22, false, palette::yellow},
        {-260, 450, 24, true, palette::skyLight},  {1290, 150, 26, true, palette::skyLight},
        {1470, 320, 22, false, palette::white},    {1350, 470, 26, true, palette::pinkLight},
    };
    // Positions are design coordinates like the hills': the heart at x -150 lands at 584 - 150 =
    // 434 in the picture.
    for (const auto& b : bits) {
        if (b.heart) {
            drawHeart(pen, ox + b.x, b.y, b.size, b.color);
        } else {
            drawSparkle(pen, ox + b.x, b.y, b.size, b.color);
        }
    }
    // Tiny flowers on the lawn.
    for (int i = 0; i < 52; ++i) {
        const double x = dice.uniform(10, w - 10);
        const double y = dice.uniform(trackY + 50, screenHeight - 6);
        const Rgb petal = dice.chance(0.5) ? palette::white : palette::yellow;
        for (int k = 0; k < 5; ++k) {
            // Five petals 72 degrees apart. Their centres are about 4.5 apart with a radius of 3,
            // so neighbours overlap into one flower, and the gold dot drawn afterwards covers the
            // small gap in the middle.
            const double a = 2 * pi * k / 5;
            pen.fill(shapes::circle(x + 3.8 * std::cos(a), y + 3.8 * std::sin(a), 3), petal);
        }
        pen.fill(shapes::circle(x, y, 2.2), palette::gold);
    }
}

// --- the sub-stage buttons

constexpr int stageButtonSize = 116;

// The colour of each sub-stage's button, 1 to 6: one game's candy colours in turn.
Rgb subStageColor(int number)
{
    static const Rgb colors[] = {palette::pink, palette::sky,      palette::mint,
                                 palette::gold, palette::lavender, palette::coral};
    // Numbers count from 1 and must not be lower: 1 gives index 0, pink, and 7 would wrap round to
    // pink, but 0 would give index -1, outside the array.
    return colors[(number - 1) % 6];
}

// A plump round button: a darker lip below, a white ring, the face and a shine.
void drawRoundFace(Pen& pen, double size, const Rgb& color)
{
    const double c = size / 2;
    // For a size of 116 the centre is 58 and the radius 52. The 6 pixel margin has to hold the
    // lip, which is shifted down by 4 and so ends at y 114, plus part of the outline.
    const double r = size / 2 - 6;
    // The lip goes first; the white disc of the same radius then covers all of it but a crescent
    // at the bottom.
    pen.flat(shapes::circle(c, c + 4, r), color.mix(palette::shadeTint, 0.45));
    pen.shaded(shapes::circle(c, c, r), Tone::of(palette::white, 0.1), 4);
    // A radius 7 smaller than the white disc's leaves that much of it visible as the ring. The
    // same shape also bounds the shine below.
    const auto face = shapes::circle(c, c, r - 7);
    pen.shaded(face, Tone::of(color, 0.18), 7);
    pen.fillInside(face, shapes::ellipse(c - r * 0.28, c - r * 0.45, r * 0.42, r * 0.2),
                   palette::white.withAlpha(0.45));
}

Canvas subStageButton(int number)
{
    Canvas canvas(stageButtonSize, stageButtonSize);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    const Rgb color = subStageColor(number);
    drawRoundFace(pen, stageButtonSize, color);
    // The digit takes the button's own colour darkened towards the outline colour, so it follows
    // subStageColor without a second table. The fields set next replace what the label preset
    // chose.
    TextStyle digit = TextStyle::label(64, color.mix(palette::outline, 0.35));
    digit.weight = FontWeight::Black;
    digit.outlineWidth = 6;
    drawText(canvas.cr(), std::to_string(number), stageButtonSize / 2.0, stageButtonSize / 2.0 - 1,
             digit);
    return canvas;
}

// s scales the whole lock around (cx, cy): the shackle's centre line rises 0.38 s above that point
// and the body reaches 0.57 s below it.
void drawPadlock(Pen& pen, double cx, double cy, double s)
{
    cairo_t* cr = pen.cr();
    {
        SavedState saved(cr);
        cairo_new_path(cr);
        // With y pointing down, the angles from pi to 2 pi pass over the top, from the left end to
        // the right end. The right leg continues this path; the left leg is a separate piece that
        // ends where the arc began.
        cairo_arc(cr, cx, cy - s * 0.1, s * 0.28, pi, 2 * pi);
        cairo_line_to(cr, cx + s * 0.28, cy + s * 0.05);
        cairo_move_to(cr, cx - s * 0.28, cy + s * 0.05);
        cairo_line_to(cr, cx - s * 0.28, cy - s * 0.1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setSource(cr, palette::outline);
        cairo_set_line_width(cr, s * 0.16 + 5);
        // The path is kept for a second, narrower stroke. The dark one is 5 wider, which leaves a
        // 2.5 pixel border on both sides of the grey metal.
        cairo_stroke_preserve(cr);
        setSource(cr, Rgb::hex(0xd9d2e6));
        cairo_set_line_width(cr, s * 0.16);
        cairo_stroke(cr);
    }
    // The body's top is 0.1 s above the ends of the shackle's legs, so drawing it after the
    // shackle hides their round caps.
    const auto body =
        shapes::roundedRect(cx - s * 0.42, cy - s * 0.05, s * 0.84, s * 0.62, s * 0.12);
    pen.shaded(body, Tone::of(palette::gold, 0.2), 5);
    pen.fill(shapes::circle(cx, cy + s * 0.2, s * 0.08), palette::outline);
    pen.fill(shapes::rect(cx - s * 0.03, cy + s * 0.22, s * 0.06, s * 0.16), palette::outline);
}

Canvas lockButton()
{
    Canvas canvas(stageButtonSize, stageButtonSize);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawRoundFace(pen, stageButtonSize, Rgb::hex(0xa99fbf));
    // The lock reaches further below its reference point than above it, so it is placed 4 pixels
    // above the button's middle to look centred.
    drawPadlock(pen, stageButtonSize / 2.0, stageButtonSize / 2.0 - 4, 62);
    return canvas;
}

// The golden ring around the sub-stage that Enter starts.
Canvas selectionRing()
{
    // 116 + 24 = 140, so centred on a button the ring has 12 pixels to spare on each side. Its
    // radius is 63 and its dark stroke spans 57.5 to 68.5, clear of the button's disc of radius 52
    // and inside the picture's half width of 70. Changing either stroke or radius must keep both
    // gaps.
    const int size = stageButtonSize + 24;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    const double c = size / 2.0;
    const double r = size / 2.0 - 7;
    {
        SavedState saved(cr);
        cairo_new_path(cr);
        cairo_arc(cr, c, c, r, 0, 2 * pi);
        setSource(cr, palette::outline);
        cairo_set_line_width(cr, 11);
        cairo_stroke_preserve(cr);
        setSource(cr, palette::yellow);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    for (int k = 0; k < 4; ++k) {
        // The sparkles sit on the ring's diagonals, at 45, 135, 225 and 315 degrees, where the
        // square picture has the most room outside the circle.
        const double a = pi / 4 + k * pi / 2;
        drawSparkle(pen, c + r * std::cos(a), c + r * std::sin(a), 20, palette::white);
    }
    return canvas;
}

// --- the menu buttons

// A speaker with sound waves, or crossed out.
Canvas soundButton(bool on)
{
    const int size = 92;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawRoundFace(pen, size, on ? palette::sky : Rgb::hex(0xa99fbf));
    // The speaker stands 8 pixels left of the middle to leave room for the waves or the cross on
    // its right.
    const double cx = size / 2.0 - 8;
    const double cy = size / 2.0;
    pen.flat(shapes::roundedPolygon({{cx - 16, cy - 8},
                                     {cx - 6, cy - 8},
                                     {cx + 8, cy - 20},
                                     {cx + 8, cy + 20},
                                     {cx - 6, cy + 8},
                                     {cx - 16, cy + 8}},
                                    2.5),
             palette::white);
    if (on) {
        for (int k = 1; k <= 2; ++k) {
            SavedState saved(cr);
            cairo_new_path(cr);
            // Both arcs are centred on the speaker's mouth at cx + 8, with radii 10 and 18, and
            // open about 51 degrees above and below the horizontal.
            cairo_arc(cr, cx + 8, cy, 8.0 * k + 2, -pi / 3.5, pi / 3.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            setSource(cr, palette::outline);
            cairo_set_line_width(cr, 8);
            cairo_stroke_preserve(cr);
            setSource(cr, palette::white);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    } else {
        // The cross takes the waves' place: its arms span x 53 to 67, to the right of the mouth at
        // 46.
        const double x = cx + 22;
        pen.line({{x - 7, cy - 7}, {x + 7, cy + 7}}, 5, palette::red.lighter(0.2), true);
        pen.line({{x + 7, cy - 7}, {x - 7, cy + 7}}, 5, palette::red.lighter(0.2), true);
    }
    return canvas;
}

// An up arrow made of a star: the shop's sign.
void drawPowerIcon(Pen& pen, double cx, double cy)
{
    pen.shaded(shapes::roundedPolygon({{cx, cy - 24},
                                       {cx + 20, cy - 2},
                                       {cx + 8, cy - 2},
                                       {cx + 8, cy + 22},
                                       {cx - 8, cy + 22},
                                       {cx - 8, cy - 2},
                                       {cx - 20, cy - 2}},
                                      3),
               Tone::of(palette::yellow, 0.2), 4);
    drawSparkle(pen, cx + 18, cy - 18, 14, palette::white);
}

Canvas menuButton(const Rgb& color, const std::string& upper, const std::string& lower, bool heart)
{
    Canvas canvas(214, 88);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawPill(pen, canvas.width(), canvas.height(), color);
    // For the height of 88 this is 4 + 73 / 2 = 40.5, slightly above the picture's middle at 44.
    // Icon and text both hang from it, so they move together.
    const double mid = 4 + (canvas.height() - 7 - 8) / 2.0;
    if (heart) {
        drawHeart(pen, 42, mid + 1, 40, palette::pinkLight.lighter(0.3));
    } else {
        drawPowerIcon(pen, 42, mid);
    }
    const Rgb ink = color.mix(palette::outline, 0.3);
    // A single line sits on mid in the larger size; two lines are set 27 pixels apart around it
    // and one size smaller.
    if (lower.empty()) {
        drawText(cr, upper, 128, mid, TextStyle::label(22, ink));
    } else {
        drawText(cr, upper, 128, mid - 14, TextStyle::label(21, ink));
        drawText(cr, lower, 128, mid + 13, TextStyle::label(21, ink));
    }
    return canvas;
}

// A fat rounded arrow, pointing left or right, with a heart on its tail.
Canvas pageArrow(bool right)
{
    Canvas canvas(84, 120);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    {
        SavedState saved(cr);
        if (right) {
            // The arrow is drawn once, pointing left, and mirrored for the right: x becomes 84 -
            // x, so the tip at 10 moves to 74. The shift must precede the flip, otherwise the
            // arrow would land left of the picture.
            cairo_translate(cr, canvas.width(), 0);
            cairo_scale(cr, -1, 1);
        }
        const auto arrow = shapes::roundedPolygon({{10, 60}, {70, 10}, {70, 110}}, 12);
        pen.shaded(arrow, Tone::of(palette::pink, 0.2), 7);
        pen.fillInside(arrow, shapes::ellipse(50, 38, 12, 7), palette::white.withAlpha(0.55));
    }
    // Drawn outside the mirrored block, so the heart itself is not flipped and its place is
    // mirrored by hand: 84 - 54 = 30.
    drawHeart(pen, right ? 30 : 54, 60, 22, palette::white);
    return canvas;
}

// The ribbon that carries the stage's number and name.
Canvas titleRibbon()
{
    Canvas canvas(700, 104);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    RibbonShape shape;
    shape.tailReach = 58;
    shape.tailNotch = 40;
    shape.sag = 8;
    drawRibbon(pen, 350, 50, 560, 66, Tone::of(palette::pink, 0.2),
               Tone::of(palette::pinkDeep, 0.2), shape);
    return canvas;
}

// --- the counters

Canvas moneyPanel()
{
    Canvas canvas(256, 52);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    // The shadow has the body's size, moved 1 right and 4 down, and goes first so only its rim
    // shows. A corner radius of 21 is half the height of 42, which makes the ends half circles.
    pen.fill(shapes::roundedRect(4, 7, 248, 42, 21), palette::shadeTint.withAlpha(0.25));
    pen.shaded(shapes::roundedRect(3, 3, 248, 42, 21), Tone{palette::white, palette::pinkPale}, 5);
    // The dark inset starts 43 pixels from the body's left end but stops 9 before its right end,
    // leaving a white space on the left.
    pen.fill(shapes::roundedRect(46, 10, 196, 28, 14), palette::pink.mix(palette::pinkDeep, 0.35));
    return canvas;
}

Canvas heartIcon()
{
    Canvas canvas(56, 52);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawHeart(pen, 28, 27, 44, palette::pink);
    return canvas;
}

// A cut gem seen from the front: a table, crown facets and a pointed pavilion.
Canvas jemIcon()
{
    Canvas canvas(56, 52);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    const auto gem = shapes::roundedPolygon({{8, 18}, {18, 7}, {38, 7}, {48, 18}, {28, 46}}, 2);
    pen.shaded(gem, Tone::of(palette::sky, 0.2), 5);
    // The facets reuse the gem's corner points and are kept inside its rounded outline. Both meet
    // at y 18, where the line drawn next marks the edge between crown and pavilion.
    pen.fillInside(gem, shapes::roundedPolygon({{18, 7}, {38, 7}, {33, 18}, {23, 18}}, 1),
                   palette::skyPale);
    pen.fillInside(gem, shapes::roundedPolygon({{8, 18}, {48, 18}, {28, 46}}, 1),
                   palette::skyDeep.withAlpha(0.35));
    pen.line({{8, 18}, {48, 18}}, 1.5, palette::outline.withAlpha(0.6));
    drawSparkle(pen, 40, 10, 12, palette::white);
    return canvas;
}

// The counters' digit strip: 0 to 9, then the units of ten thousand to 10^48 in the cells of
// ':' to 'E', as the game's number shortening writes them.
constexpr int digitWidth = 24;
constexpr int digitHeight = 34;

Canvas digitStrip()
{
    // The position in this list is the character code counted from '0': index 10 is ':' and index
    // 21 is 'E'. Inserting or reordering a glyph would make counters show the wrong unit.
    const std::vector<std::string> glyphs = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",
                                             "8",  "9",  "万", "億", "兆", "京", "垓", "予",
                                             "穣", "溝", "澗", "正", "載", "極"};
    Canvas canvas(digitWidth * int(glyphs.size()), digitHeight);
    TextStyle digit = TextStyle::label(28, palette::pinkDeep);
    digit.outlineWidth = 3.5;
    digit.rimWidth = 1.5;
    TextStyle unit = TextStyle::label(19, palette::pinkDeep);
    unit.outlineWidth = 3;
    unit.rimWidth = 1.5;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Each glyph is centred in its own cell: index 10 goes to 24 * 10.5 = 252. Units use the
        // smaller style because their characters are wider than digits and must fit the same 24
        // pixels.
        drawText(canvas.cr(), glyphs[i], digitWidth * (double(i) + 0.5), digitHeight / 2.0 + 1,
                 i < 10 ? digit : unit);
    }
    return canvas;
}

// --- what moves on the backdrop

Canvas cloudPicture(int w, int h, int puffs)
{
    // The puffs rise above the cloud's box; the sheet trims what is left empty.
    Canvas canvas(w + 20, h + 60);
    Pen pen(canvas.cr(), palette::outlineWidth);
    pen.setOutlineColor(palette::outline.mix(palette::skyLight, 0.4));
    // The box starts at (10, 50), which leaves 10 pixels at the sides and below and 50 above for
    // the puffs.
    drawCloud(pen, 10, 50, w, h, puffs);
    return canvas;
}

Canvas sparklePicture(const Rgb& color)
{
    Canvas canvas(44, 44);
    Pen pen(canvas.cr(), palette::outlineWidth);
    drawSparkle(pen, 22, 22, 38, color);
    return canvas;
}

}  // namespace

void makeMainLayer(ContentWriter& out)
{
    Canvas backdrop(backdropWidth, screenHeight);
    drawBackdrop(backdrop);
    out.picture("main_layer/bg_main.png", backdrop);
    // Kept out of the sheet, so the strip stays one row in which cell i starts at x 24 * i.
    out.picture("main_layer/number_money.png", digitStrip());

    SheetBuilder sheet("main_layer/main_layer");
    for (int stage = 1; stage <= 6; ++stage) {
        // Each card is paired with a silhouette under the same name plus "_s"; stage 3 gives
        // bg_stage3.png and bg_stage3_s.png.
        sheet.add("main_layer/bg_stage" + std::to_string(stage) + ".png", drawStageCard(stage));
        sheet.add("main_layer/bg_stage" + std::to_string(stage) + "_s.png",
                  drawStageSilhouette(stage));
    }
    for (int number = 1; number <= 6; ++number) {
        sheet.add("main_layer/btn_" + std::to_string(number) + ".png", subStageButton(number));
    }
    sheet.add("main_layer/btn_lock.png", lockButton());
    sheet.add("main_layer/btn_select.png", selectionRing());
    sheet.add("main_layer/btn_sound_on.png", soundButton(true));
    sheet.add("main_layer/btn_sound_off.png", soundButton(false));
    sheet.add("main_layer/btn_powerup.png",
              menuButton(palette::gold.mix(palette::coral, 0.35), "パワーアップ", "", false));
    sheet.add(
        "main_layer/btn_girls_collection.png",
        menuButton(palette::pink.mix(palette::pinkDeep, 0.4), "ガールズ", "コレクション", true));
    sheet.add("main_layer/arrow_left.png", pageArrow(false));
    sheet.add("main_layer/arrow_right.png", pageArrow(true));
    sheet.add("main_layer/bg_stage_title.png", titleRibbon());
    sheet.add("main_layer/bg_money.png", moneyPanel());
    sheet.add("main_layer/ic_heart.png", heartIcon());
    sheet.add("main_layer/ic_jem.png", jemIcon());
    sheet.add("main_layer/cloud_1.png", cloudPicture(190, 76, 4), true);
    sheet.add("main_layer/cloud_2.png", cloudPicture(140, 56, 3), true);
    sheet.add("main_layer/sparkle.png", sparklePicture(palette::white), true);
    sheet.add("main_layer/sparkle_yellow.png", sparklePicture(palette::yellow), true);
    // The sheet is handed over once, after the last add, so a new picture has to be added above
    // this line.
    out.sheet(sheet);
}

}  // namespace content
