/*
 * Paints the scenery of the game's stages as separate pictures: a front layer, a back layer and a
 * sky, each chosen by stage number. The three public functions at the end create a canvas, hand it
 * to the stage's painter or colour table, and return it. Painters work from far to near, so the
 * order of calls decides what hides what. The layers tile sideways: shapes that cross an edge go
 * through wrap, and repeating patterns use steps that must divide the picture width. Randomness
 * comes from Dice with fixed seeds, so adding or moving a roll changes everything rolled after it.
 */
#include "tools/content/stage_backgrounds.hpp"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "tools/art/dice.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/text_style.hpp"

namespace content {

using namespace art;

namespace {

constexpr double pi = std::numbers::pi;
// Held as a double so that expressions such as W * i / count keep their fractions.
constexpr double W = backgroundWidth;
// The y of the ground line in each layer, measured from the top. Scenery is placed by subtracting
// heights from it, and hiddenBelowGround pixels of picture remain beneath it.
constexpr double frontGround = frontHeight - hiddenBelowGround;
constexpr double backGround = backHeight - hiddenBelowGround;

// Draws something at x and one picture width to either side, so that what crosses an edge
// comes back in on the other: the pictures tile without a seam.
void wrap(double x, const std::function<void(double)>& draw)
{
    // The callback runs three times, so whatever it draws must depend on its argument alone.
    // Random values should be picked before the call, as clouds does, or come from a Dice reseeded
    // inside, as neonBack does; otherwise the copies differ and the seam shows.
    draw(x - W);
    draw(x);
    draw(x + W);
}

// Splits UTF-8 text into one string per code point, reading each sequence's length from its first
// byte. The nine bytes of "ホテル" give three strings of three bytes, and empty text gives an empty
// vector. The text must be valid UTF-8, since continuation bytes are not checked.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Unsigned matters here: where char is signed, bytes from 0x80 up would be negative and
        // pass the test for a single byte.
        const unsigned char c = text[i];
        const size_t n = c < 0x80 ? 1 : (c < 0xe0 ? 2 : (c < 0xf0 ? 3 : 4));
        // substr stops at the end of the text, so a sequence cut short yields a shorter last piece
        // instead of reading past the end.
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The outline grows with the letters while the rim stays at 1.5: size 29 gets an outline of about
// 3.5.
TextStyle signText(double size, const Rgb& fill, const Rgb& outline)
{
    TextStyle style = TextStyle::label(size, outline);
    style.fill = fill;
    style.outlineWidth = size * 0.12;
    style.rimWidth = 1.5;
    return style;
}

// A shop sign: a rounded board with its name.
void sign(Pen& pen, double cx, double cy, double w, double h, const Rgb& board,
          const std::string& text, const Rgb& ink)
{
    // The board is centred on (cx, cy) and the letters take 58% of its height, so a 50-high board
    // gets size 29. Nothing here measures the text, so the caller must pass a width that suits the
    // name.
    pen.shaded(shapes::roundedRect(cx - w / 2, cy - h / 2, w, h, h * 0.25), Tone::of(board, 0.15),
               3);
    drawText(pen.cr(), text, cx, cy + 1, signText(h * 0.58, palette::white, ink));
}

// A sign with its letters one under the other.
void verticalSign(Pen& pen, double cx, double top, double w, const Rgb& board,
                  const std::string& text, const Rgb& ink)
{
    const auto letters = characters(text);
    // Letters advance by 0.95 of the board's width, with 0.15 of the width as padding at either
    // end. For w = 34 and three letters the step is 32.3 and the board 107.1 high; the first and
    // last letter centres both lie 21.25 from their end.
    const double step = w * 0.95;
    const double h = step * double(letters.size()) + w * 0.3;
    pen.shaded(shapes::roundedRect(cx - w / 2, top, w, h, w * 0.2), Tone::of(board, 0.15), 3);
    for (size_t i = 0; i < letters.size(); ++i) {
        drawText(pen.cr(), letters[i], cx, top + w * 0.15 + step * (double(i) + 0.5),
                 signText(w * 0.62, palette::white, ink));
    }
}

// Neon letters: the tube's colour glowing in widening, fading strokes around white text.
void neonText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
              const Rgb& glow)
{
    TextStyle style = TextStyle::label(size, glow);
    // Without this the style's rim would be drawn round every pass and cut across the glow.
    style.rim.reset();
    // Widest stroke first, so the fainter passes pile up towards the letters: at size 36 the
    // widths are 10.8, 7.2 and 3.6. The fill stays fully transparent until the last pass, which
    // lays the solid tube and white core on top.
    for (int k = 3; k >= 1; --k) {
        style.outlineWidth = size * 0.1 * k;
        style.outline = glow.withAlpha(0.25);
        style.fill = glow.withAlpha(0.0);
        drawText(cr, text, cx, cy, style);
    }
    style.outlineWidth = size * 0.08;
    style.outline = glow;
    style.fill = palette::white;
    drawText(cr, text, cx, cy, style);
}

// A block of a building with rows of windows; lit windows for the night.
void building(Pen& pen, double x, double base, double w, double h, const Tone& wall,
              const Rgb& window, int columns, int rows, Dice* lit = nullptr)
{
    // The wall runs 40 below the base so that its bottom outline disappears under the ground band
    // that back layers paint afterwards.
    pen.shaded(shapes::rect(x, base - h, w, h + 40), wall, 6);
    const double cw = w / columns;
    // Rows share the height with half a row to spare, but a row is never taller than 1.4 columns,
    // which keeps windows from stretching. A 300 by 180 block with 9 columns and 3 rows has cw =
    // 33.3 and rh = min(51.4, 46.7) = 46.7.
    const double rh = std::min(h / (rows + 0.5), cw * 1.4);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double wx = x + c * cw + cw * 0.22;
            const double wy = base - h + rh * 0.45 + r * rh;
            // Leaves 6 clear above the base. The last row ends rows * rh below the roof, at least
            // half a row short of the base, so this takes effect only when rows are under 12 high.
            // A skipped window uses no roll.
            if (wy + rh * 0.55 > base - 6) {
                continue;
            }
            Rgb color = window;
            // With dice, about six windows in ten stay lit, one roll per drawn window in row
            // order, so equal seeds and sizes give equal patterns. A null pointer leaves every
            // window in the given colour.
            if (lit && !lit->chance(0.6)) {
                color = wall.shade.mix(palette::outline, 0.3);
            }
            pen.fill(shapes::roundedRect(wx, wy, cw * 0.56, rh * 0.55, 2), color);
        }
    }
}

// The body spans exactly top to top + size, and the cord starts 0.3 of the size above it. Callers
// therefore pass the point where the lantern hangs, not its centre.
void lantern(Pen& pen, double cx, double top, double size, const Rgb& color)
{
    pen.line({{cx, top - size * 0.3}, {cx, top}}, 1.5, palette::outline);
    const auto body = shapes::ellipse(cx, top + size * 0.5, size * 0.36, size * 0.5);
    pen.shaded(body, Tone::of(color, 0.18), size * 0.08);
    for (double k : {0.25, 0.5, 0.75}) {
        // The ribs are much wider than the body on purpose; fillInside trims them to the ellipse's
        // curve.
        pen.fillInside(body, shapes::rect(cx - size, top + size * k * 1.0 - 0.6, size * 2, 1.2),
                       palette::outline.withAlpha(0.35));
    }
    // The two caps come after the body so that they cover its pointed ends.
    pen.flat(shapes::rect(cx - size * 0.2, top - 2, size * 0.4, 4), Rgb::hex(0x2a2438));
    pen.flat(shapes::rect(cx - size * 0.2, top + size - 2, size * 0.4, 4), Rgb::hex(0x2a2438));
    // The halo goes on last and reaches beyond the body, so it tints the lantern as well as what
    // is around it.
    pen.fill(shapes::ellipse(cx, top + size * 0.5, size * 0.7, size * 0.7), color.withAlpha(0.12));
}

// Each star takes its rolls in the order x, y, radius, alpha; changing that order or the count
// also shifts what a caller rolls next from the same dice.
void stars(cairo_t* cr, Dice& dice, double top, double bottom, int count)
{
    for (int i = 0; i < count; ++i) {
        const double x = dice.uniform(0, W);
        const double y = dice.uniform(top, bottom);
        const double r = dice.uniform(0.8, 2.0);
        setSource(cr, palette::white.withAlpha(dice.uniform(0.5, 0.95)));
        cairo_arc(cr, x, y, r, 0, 2 * pi);
        // Filling also clears the path, so the next arc starts fresh and is not joined to this
        // star by a line.
        cairo_fill(cr);
    }
}

void clouds(Pen& pen, Dice& dice, int count, double top, double bottom)
{
    for (int i = 0; i < count; ++i) {
        // Each cloud gets its own slot of W / count and lands in the slot's first half. With four
        // clouds the positions are therefore at least an eighth of the width apart, which spreads
        // them without looking regular.
        const double x = W * i / count + dice.uniform(0, W / count * 0.5);
        const double y = dice.uniform(top, bottom);
        const double w = dice.uniform(120, 200);
        // Position, height and width are settled before wrapping, so a cloud cut by one edge
        // continues unchanged at the other.
        wrap(x, [&](double at) { drawCloud(pen, at, y, w, w * 0.4, 4); });
    }
}

// A strip of ground in front of a layer's scenery, down to the picture's bottom.
void groundBand(Pen& pen, double top, double height, const Rgb& color)
{
    // height is the height of the whole picture, not of the band, hence the subtraction. Painters
    // call this after the buildings so that it hides their lower ends.
    pen.fill(shapes::rect(0, top, W, height - top), color);
    pen.fill(shapes::rect(0, top, W, 4), palette::white.withAlpha(0.25));
}

// Gives a pen whose outline is mixed towards the haze colour, so that back layers look farther
// away than front ones, which use the plain outline.
Pen softPen(cairo_t* cr, const Rgb& haze, double amount)
{
    Pen pen(cr, palette::outlineWidth);
    pen.setOutlineColor(palette::outline.mix(haze, amount));
    return pen;
}

// ---- 1: the school in the morning ----

void schoolBack(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen = softPen(cr, palette::skyLight, 0.45);
    Dice dice(1001);
    clouds(pen, dice, 4, 60, 200);
    pen.shaded(shapes::ellipse(200, backGround + 30, 380, 90), Tone::of(Rgb::hex(0xa8ecd2), 0.1),
               10);
    // The same hill once more: it is centred at 200 and reaches 380 to each side, so it runs out
    // at -180 on the left and has to come back in on the right.
    pen.shaded(shapes::ellipse(200 + W, backGround + 30, 380, 90),
               Tone::of(Rgb::hex(0xa8ecd2), 0.1), 10);
    pen.shaded(shapes::ellipse(760, backGround + 40, 420, 100), Tone::of(Rgb::hex(0x9ee6c8), 0.1),
               10);
    drawSchool(pen, 330, backGround - 4, 440, 240);
    for (double x : {90.0, 250.0, 830.0, 960.0}) {
        wrap(x, [&](double at) {
            drawBlossomTree(pen, at, backGround, dice.uniform(110, 150), dice);
        });
    }
    groundBand(pen, backGround, backHeight, Rgb::hex(0x9ee6c8));
}

void schoolFront(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    Dice dice(1002);
    // Cherry trees behind the fence, then the rooftop fence: posts, rails and a chain link.
    for (double x : {120.0, 470.0, 800.0}) {
        wrap(x, [&](double at) { drawBlossomTree(pen, at, frontGround - 50, 190, dice); });
    }
    const double fenceTop = frontGround - 150;
    const double wallTop = frontGround - 60;
    {
        // The clip trims the slanted lines to the fence's band. SavedState ends it with the block;
        // without that, the posts, rail and wall below would be clipped too.
        SavedState saved(cr);
        cairo_rectangle(cr, 0, fenceTop, W, wallTop - fenceTop);
        cairo_clip(cr);
        setSource(cr, Rgb::hex(0x5fbf8f).withAlpha(0.75));
        cairo_set_line_width(cr, 2.0);
        // Starts 200 left of the picture because each line leans 130 sideways; starting at 0 would
        // leave the mesh thin at the left edge.
        for (double x = -200; x < W + 200; x += 16) {
            cairo_move_to(cr, x, fenceTop);
            cairo_line_to(cr, x + 130, wallTop);
            cairo_move_to(cr, x + 130, fenceTop);
            cairo_line_to(cr, x, wallTop);
        }
        // One stroke for the whole mesh: within a single path, crossings are painted once, so the
        // 0.75 alpha does not darken where wires meet.
        cairo_stroke(cr);
    }
    // Posts begin half a spacing in, so none is cut by the edge, and the gap across the seam
    // equals the others when 128 divides W.
    for (double x = 64; x < W; x += 128) {
        pen.shaded(shapes::roundedRect(x - 5, fenceTop - 8, 10, wallTop - fenceTop + 8, 3),
                   Tone::of(Rgb::hex(0x4fae7f)), 3);
    }
    // Starting at -10 and adding 20 to the width pushes the end outlines out of the picture;
    // otherwise a vertical line would show at each seam. The walls here and in retroFront do the
    // same.
    pen.shaded(shapes::rect(-10, fenceTop - 6, W + 20, 9), Tone::of(Rgb::hex(0x6fcf9f)), 3);
    // The low wall the fence stands on, with a line of windows of the floor below.
    pen.shaded(shapes::rect(-10, wallTop, W + 20, frontHeight - wallTop + 10),
               Tone::of(palette::cream.mix(palette::pinkPale, 0.4), 0.12), 8);
    pen.fill(shapes::rect(0, wallTop, W, 8), palette::pinkLight);
    // An 80-wide pane starting at 24 has its centre at 64, so the panes and their middle bars line
    // up with the fence posts above.
    for (double x = 24; x < W; x += 128) {
        const auto pane = shapes::roundedRect(x, wallTop + 34, 80, 60, 4);
        pen.flat(pane, palette::skyLight);
        pen.fillInside(pane, shapes::rect(x, wallTop + 34, 30, 60), palette::white.withAlpha(0.5));
        pen.line({{x + 40, wallTop + 34}, {x + 40, wallTop + 94}}, 2.5, palette::outline);
    }
}

// ---- 2: the same school gone delinquent, at sunset ----

void retroBack(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen = softPen(cr, Rgb::hex(0xffb08a), 0.35);
    Dice dice(2001);
    // The sun and its halo go in before the buildings and poles, which then stand as silhouettes
    // in front of them.
    pen.fill(shapes::circle(640, backGround - 170, 90), Rgb::hex(0xffe08a).withAlpha(0.9));
    pen.fill(shapes::circle(640, backGround - 170, 120), Rgb::hex(0xffe08a).withAlpha(0.25));
    const Tone dusk = Tone::of(Rgb::hex(0x9a6a9a), 0.15);
    building(pen, 120, backGround, 300, 180, dusk, Rgb::hex(0xffd08a), 9, 3);
    building(pen, 420, backGround, 70, 260, dusk, Rgb::hex(0xffd08a), 2, 5);
    building(pen, 740, backGround, 220, 150, dusk, Rgb::hex(0xffd08a), 7, 2);
    // Telephone poles and their sagging wires.
    for (double x = 60; x < W; x += 256) {
        pen.shaded(shapes::rect(x - 5, backGround - 280, 10, 300), Tone::of(Rgb::hex(0x6a4a6a)), 3);
        pen.flat(shapes::rect(x - 30, backGround - 262, 60, 7), Rgb::hex(0x6a4a6a));
    }
    setSource(cr, Rgb::hex(0x4a2f4a));
    cairo_set_line_width(cr, 2);
    // Begins one spacing early, at -196, so that a wire enters from the left edge to the first
    // pole at 60. The last wire likewise runs out on the right, and the two meet when 256 divides
    // W.
    for (double x = 60 - 256; x < W; x += 256) {
        for (double dy : {-258.0, -240.0}) {
            cairo_move_to(cr, x, backGround + dy);
            // Both control points hang 30 lower, which makes the wire sag 22.5 at mid-span, three
            // quarters of that distance.
            cairo_curve_to(cr, x + 80, backGround + dy + 30, x + 176, backGround + dy + 30, x + 256,
                           backGround + dy);
        }
    }
    cairo_stroke(cr);
    groundBand(pen, backGround, backHeight, Rgb::hex(0xc48a7a));
    (void)dice;
}

void retroFront(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    // A concrete block wall, its blocks and the graffiti of the school's gang.
    const double top = frontGround - 170;
    pen.shaded(shapes::rect(-10, top, W + 20, frontHeight - top + 10),
               Tone::of(Rgb::hex(0xc9b3a8), 0.15), 8);
    for (double y = top + 34; y < frontHeight; y += 34) {
        pen.fill(shapes::rect(0, y, W, 2.5), Rgb::hex(0x9c8580));
    }
    int row = 0;
    for (double y = top; y < frontHeight; y += 34, ++row) {
        // Odd rows start half a block in, at 32, which staggers the upright joints as in real
        // masonry.
        for (double x = row % 2 ? 32 : 0; x < W; x += 64) {
            pen.fill(shapes::rect(x, y, 2.5, 34), Rgb::hex(0x9c8580));
        }
    }
    // The coping is painted after the joints and covers the top 2 of the wall, where the upright
    // joints begin.
    pen.shaded(shapes::rect(-10, top - 12, W + 20, 14), Tone::of(Rgb::hex(0xb39a90)), 3);
    const struct {
        double x, y;
        const char* text;
        std::uint32_t color;
        double tilt;
    } tags[] = {{190, top + 70, "夜露死苦", 0xf2546b, -0.08},
                {520, top + 95, "喧嘩上等", 0x3e9ee6, 0.06},
                {840, top + 65, "参上!!", 0xffd94f, -0.12}};
    // The tags are not wrapped, so their positions must keep the whole tilted text away from both
    // edges.
    for (const auto& t : tags) {
        TextStyle spray = TextStyle::onomatopoeia(52, Rgb::hex(t.color));
        spray.fill = Rgb::hex(t.color).lighter(0.55);
        spray.outlineWidth = 5;
        spray.tilt = t.tilt;
        drawText(cr, t.text, t.x, t.y, spray);
    }
    // A cracked patch and a rusty drain pipe.
    pen.line({{380, top + 20}, {395, top + 60}, {388, top + 90}}, 2.5, Rgb::hex(0x7a6464));
    // Starts level with the coping and is painted over it, so the pipe passes in front; it ends 8
    // below the picture, which hides its lower outline.
    pen.shaded(shapes::rect(690, top - 12, 14, frontHeight - top + 20),
               Tone::of(Rgb::hex(0xc06a4a)), 3);
}

// ---- 3: the shopping street in the afternoon ----

void streetBack(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen = softPen(cr, palette::skyLight, 0.4);
    Dice dice(3001);
    clouds(pen, dice, 3, 40, 140);
    const Tone towers[] = {Tone::of(Rgb::hex(0xd7d3f0), 0.12), Tone::of(Rgb::hex(0xc2e4f2), 0.12),
                           Tone::of(Rgb::hex(0xf0d7e2), 0.12)};
    const double xs[] = {0, 150, 300, 470, 620, 780, 900};
    const double hs[] = {260, 340, 220, 380, 250, 300, 200};
    for (int i = 0; i < 7; ++i) {
        // Each tower is as wide as the distance to the next start, and the last one fills up to W,
        // so the row has no gaps.
        const double w = (i + 1 < 7 ? xs[i + 1] : W) - xs[i];
        // The whole row is shifted by 70, so the last tower crosses the right edge and its copy
        // fills the first 70 on the left. The callback uses no dice, so the copies match.
        wrap(xs[i] + 70, [&](double x) {
            building(pen, x, backGround, w, hs[i], towers[i % 3], palette::skyPale, int(w / 34), 8);
        });
    }
    sign(pen, 385, backGround - 300, 150, 60, palette::pink, "SALE", palette::pinkDeep);
    sign(pen, 700, backGround - 200, 130, 50, palette::yellow, "NEW", palette::gold);
    pen.shaded(shapes::roundedRect(500, backGround - 330, 110, 80, 6), Tone::of(Rgb::hex(0x3a3350)),
               3);
    // The lit screen sits 6 inside its dark frame on all sides: 110 by 80 becomes 98 by 68.
    pen.fill(shapes::roundedRect(506, backGround - 324, 98, 68, 4), palette::sky);
    drawHeart(pen, 555, backGround - 290, 36, palette::pink);
    groundBand(pen, backGround, backHeight, Rgb::hex(0xcfc6d8));
}

void streetFront(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    const struct {
        double x, w, h;
        std::uint32_t wall, awning;
        const char* name;
    } shops[] = {{0, 256, 230, 0xfff1da, 0xf2546b, "ショップ"},
                 {256, 256, 270, 0xdcf3ff, 0x3e9ee6, "スポーツ"},
                 {512, 256, 220, 0xffe1ef, 0xff7eb9, "カフェ"},
                 {768, 256, 250, 0xeaf8e0, 0x4fae7f, "ゲーム"}};
    for (const auto& shop : shops) {
        // The table lists shops edge to edge from 0 to 1024; the shift by 90 makes the last one
        // straddle the seam.
        wrap(shop.x + 90, [&](double at) {
            // The callback works on a copy because it runs three times and the table entry has to
            // keep its own x.
            auto s = shop;
            s.x = at;
            const double top = frontGround - s.h;
            pen.shaded(shapes::rect(s.x, top, s.w, frontHeight - top + 10),
                       Tone::of(Rgb::hex(s.wall), 0.1), 6);
            // The shop window under a striped awning.
            const auto window = shapes::roundedRect(s.x + 30, frontGround - 110, s.w - 60, 96, 4);
            pen.flat(window, palette::skyLight);
            pen.fillInside(window, shapes::rect(s.x + 30, frontGround - 110, 50, 96),
                           palette::white.withAlpha(0.5));
            const double ay = frontGround - 150;
            const auto awning = shapes::roundedRect(s.x + 14, ay, s.w - 28, 34, 4);
            pen.flat(awning, palette::white);
            // Coloured stripes of 14 alternate with the white base. On a 228-wide awning the ninth
            // stripe starts 224 in, and fillInside cuts it to 4 and rounds it with the corner.
            for (double x = s.x + 14; x < s.x + s.w - 14; x += 28) {
                pen.fillInside(awning, shapes::rect(x, ay, 14, 34), Rgb::hex(s.awning));
            }
            sign(pen, s.x + s.w / 2, top + 40, s.w * 0.62, 46, Rgb::hex(s.awning), s.name,
                 Rgb::hex(s.awning).mix(palette::outline, 0.4));
        });
    }
    // 346 is 256 + 90, the boundary between the first two shops after their shift, so the sign
    // hangs on the line where they meet.
    verticalSign(pen, 346, frontGround - 250, 34, palette::yellow, "バスケ", palette::gold);
}

// ---- 4: the pastel fashion street by the station, by day ----

void fashionBack(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen = softPen(cr, palette::skyLight, 0.4);
    Dice dice(4001);
    clouds(pen, dice, 4, 40, 170);
    // The station: a cottage-like hall with a pointed roof, beams and a clock.
    const double sx = 360;
    const double top = backGround - 210;
    // The hall reaches 10 below the ground line, so its lower outline is covered by the ground
    // band.
    pen.shaded(shapes::rect(sx, top, 320, 220), Tone::of(palette::white, 0.1), 8);
    for (double x = sx + 20; x < sx + 320; x += 50) {
        pen.fill(shapes::rect(x, top + 20, 8, 190), Rgb::hex(0x9c6b4e).withAlpha(0.8));
    }
    pen.fill(shapes::rect(sx, top + 80, 320, 8), Rgb::hex(0x9c6b4e).withAlpha(0.8));
    pen.shaded(
        shapes::roundedPolygon({{sx - 20, top + 6}, {sx + 160, top - 120}, {sx + 340, top + 6}}, 6),
        Tone::of(Rgb::hex(0x7fa6d8), 0.15), 8);
    pen.flat(shapes::circle(sx + 160, top - 40, 24), palette::white);
    // The longer hand points up and the shorter one right, so the clock shows three.
    pen.line({{sx + 160, top - 40}, {sx + 160, top - 56}}, 3, palette::outline);
    pen.line({{sx + 160, top - 40}, {sx + 172, top - 40}}, 3, palette::outline);
    const Rgb pastels[] = {palette::pinkLight, palette::mint, palette::lavender,
                           Rgb::hex(0xfff0a8)};
    for (int i = 0; i < 5; ++i) {
        // Two wide houses stand left of the station, from 20 to 330, and three narrow ones right
        // of it, from 700 to 1020. Their positions avoid the station's roof, which overhangs to
        // 340 and 700.
        const double x = i < 2 ? 20 + i * 160 : 700 + (i - 2) * 110;
        const double w = i < 2 ? 150 : 100;
        building(pen, x, backGround, w, 150 + (i % 3) * 40, Tone::of(pastels[i % 4], 0.12),
                 palette::white, int(w / 32), 4);
    }
    groundBand(pen, backGround, backHeight, Rgb::hex(0xffd6e6));
}

void fashionFront(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    Dice dice(4002);
    const Rgb pastels[] = {Rgb::hex(0xffc8dc), Rgb::hex(0xc8f2e2), Rgb::hex(0xe0d4ff),
                           Rgb::hex(0xfff0b0)};
    for (int i = 0; i < 4; ++i) {
        // Fronts alternate between 210 and 250 high, so neighbours differ, also across the seam.
        const double top = frontGround - 210 - (i % 2) * 40;
        wrap(i * 256 + 40, [&](double x) {
            pen.shaded(shapes::rect(x, top, 256, frontHeight - top + 10), Tone::of(pastels[i], 0.1),
                       6);
            // The ledge takes the next front's colour; the modulo brings the fourth back to the
            // first.
            pen.shaded(shapes::roundedRect(x + 18, top - 14, 220, 20, 8),
                       Tone::of(pastels[(i + 1) % 4], 0.12), 3);
        });
    }
    // The crêpe stand with its giant crêpe, and a boutique with a heart sign.
    const double cx = 170;
    pen.flat(shapes::roundedRect(cx - 90, frontGround - 100, 180, 90, 8), palette::white);
    const auto awning = shapes::roundedRect(cx - 100, frontGround - 130, 200, 32, 6);
    pen.flat(awning, palette::pink);
    for (double x = cx - 100; x < cx + 100; x += 32) {
        pen.fillInside(awning, shapes::rect(x, frontGround - 130, 16, 32), palette::white);
    }
    // The cone's point is at the bottom, 100 below its open top. The round fillings follow it so
    // that they spill over the rim.
    pen.shaded(
        shapes::roundedPolygon(
            {{cx - 34, frontGround - 250}, {cx + 34, frontGround - 250}, {cx, frontGround - 150}},
            8),
        Tone::of(Rgb::hex(0xf5c87a)), 5);
    pen.shaded(shapes::circle(cx - 10, frontGround - 250, 22), Tone::of(palette::white, 0.1), 3);
    pen.shaded(shapes::circle(cx + 14, frontGround - 254, 18), Tone::of(palette::pinkLight), 3);
    pen.fill(shapes::circle(cx + 4, frontGround - 276, 7), palette::red);
    sign(pen, cx, frontGround - 60, 140, 40, palette::pink, "クレープ", palette::pinkDeep);
    sign(pen, 640, frontGround - 200, 180, 48, palette::lavender, "ブティック", Rgb::hex(0x7a5ac8));
    for (int i = 0; i < 3; ++i) {
        const double x = 560 + i * 70;
        pen.flat(shapes::roundedRect(x, frontGround - 120, 50, 100, 24), palette::skyLight);
        pen.fill(shapes::rect(x + 8, frontGround - 110, 10, 80), palette::white.withAlpha(0.5));
    }
    for (double x : {420.0, 900.0}) {
        pen.line({{x, frontGround - 60}, {x + 4, frontGround - 150}}, 1.5, palette::outline);
        // The dice decide only the colour of the two hearts, so another seed would not move
        // anything.
        drawHeart(pen, x + 4, frontGround - 170, 44,
                  dice.chance(0.5) ? palette::pink : palette::sky);
    }
}

// ---- 5: the neon district at night ----

void neonBack(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen = softPen(cr, Rgb::hex(0x2a2450), 0.2);
    Dice dice(5001);
    // Stars go in first, and the moon and towers then cover those that fall behind them.
    stars(cr, dice, 10, 260, 70);
    pen.fill(shapes::circle(840, 110, 46), Rgb::hex(0xfff3c4).withAlpha(0.2));
    pen.fill(shapes::circle(840, 110, 34), Rgb::hex(0xfff3c4));
    const double xs[] = {0, 110, 250, 360, 520, 640, 790, 900};
    const double hs[] = {330, 250, 400, 280, 350, 300, 380, 260};
    for (int i = 0; i < 8; ++i) {
        const double w = (i + 1 < 8 ? xs[i + 1] : W) - xs[i];
        // One seed per tower is rolled outside the callback, so the outer dice advance once per
        // tower and not once per copy.
        const std::uint32_t seed = dice.integer(0, 1 << 30);
        wrap(xs[i] + 50, [&](double x) {
            Dice lit(seed);  // the same windows lit on both sides of the seam
            building(pen, x, backGround, w, hs[i],
                     Tone::of(Rgb::hex(i % 2 ? 0x3a3266 : 0x453a75), 0.2), Rgb::hex(0xffe08a),
                     int(w / 26), 12, &lit);
        });
    }
    // The third tower is drawn from x = 300 and is 400 high. The mast runs from 440 to 400 above
    // the ground, so it ends exactly on that roof; changing the tower's entry means moving the
    // mast and its light.
    pen.fill(shapes::rect(250 + 60, backGround - 440, 4, 40), Rgb::hex(0x9a90c0));
    pen.fill(shapes::circle(312, backGround - 442, 5), palette::red);
    groundBand(pen, backGround, backHeight, Rgb::hex(0x2a2440));
}

void neonFront(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    Dice dice(5002);
    const double xs[] = {0, 200, 420, 600, 820};
    const double hs[] = {300, 250, 320, 240, 290};
    for (int i = 0; i < 5; ++i) {
        const double w = (i + 1 < 5 ? xs[i + 1] : W) - xs[i];
        const std::uint32_t seed = dice.integer(0, 1 << 30);
        wrap(xs[i] + 60, [&](double x) {
            Dice lit(seed);
            building(pen, x, frontGround, w, hs[i],
                     Tone::of(Rgb::hex(i % 2 ? 0x2f2946 : 0x3a3352), 0.2), Rgb::hex(0xfff0b0),
                     int(w / 40), 6, &lit);
        });
    }
    const struct {
        double x, y;
        const char* text;
        std::uint32_t glow;
    } signs[] = {{110, frontGround - 200, "カラオケ", 0xff5fa2},
                 {500, frontGround - 250, "ゲーム", 0x3ee6ff},
                 {900, frontGround - 210, "ラーメン", 0xffd94f}};
    for (const auto& s : signs) {
        pen.flat(shapes::roundedRect(s.x - 95, s.y - 30, 190, 60, 10), Rgb::hex(0x1f1b30));
        neonText(cr, s.text, s.x, s.y, 36, Rgb::hex(s.glow));
    }
    const auto letters = characters("ホテル");
    pen.flat(shapes::roundedRect(300, frontGround - 300, 50, 170, 10), Rgb::hex(0x1f1b30));
    for (size_t i = 0; i < letters.size(); ++i) {
        // Letters sit 52 apart on the board's centre line at 325, with centres 32 from its top and
        // 34 from its bottom. Another letter would need a taller board.
        neonText(cr, letters[i], 325, frontGround - 268 + double(i) * 52, 34, Rgb::hex(0xb98cff));
    }
    pen.fill(shapes::rect(0, frontGround - 14, W, 14), Rgb::hex(0xff5fa2).withAlpha(0.5));
}

// ---- 6: the small bar street, late at night ----

void barBack(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen = softPen(cr, Rgb::hex(0x1f1a3a), 0.2);
    Dice dice(6001);
    stars(cr, dice, 10, 300, 90);
    // A crescent moon: a disc with a bite taken out of it, the sky showing through.
    {
        SavedState saved(cr);
        // The bite is cut within a group of its own. Drawn straight onto the canvas, DEST_OUT
        // would also erase the stars underneath.
        cairo_push_group(cr);
        pen.fill(shapes::circle(260, 130, 40), Rgb::hex(0xfff3c4));
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        // Only the alpha of this colour counts under DEST_OUT: opaque white removes the disc
        // completely where they overlap.
        pen.fill(shapes::circle(280, 116, 36), palette::white);
        // Popping the group also restores the operator set before it, so the finished crescent is
        // painted normally.
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    for (int i = 0; i < 6; ++i) {
        const double h = 150 + (i % 3) * 30;
        const double top = backGround - h;
        wrap(i * W / 6 + 30, [&](double x) {
            pen.shaded(shapes::rect(x, top, 150, h + 20), Tone::of(Rgb::hex(0x3d3058), 0.2), 5);
            pen.shaded(shapes::roundedPolygon(
                           {{x - 14, top + 4}, {x + 75, top - 40}, {x + 164, top + 4}}, 4),
                       Tone::of(Rgb::hex(0x2c2444), 0.2), 4);
            pen.fill(shapes::rect(x + 50, top + 40, 30, 24), Rgb::hex(0xffc878).withAlpha(0.8));
        });
    }
    groundBand(pen, backGround, backHeight, Rgb::hex(0x2f2740));
}

void barFront(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    const struct {
        double x;
        const char* name;
        std::uint32_t noren;
    } bars[] = {{0, "スナック", 0x7a5ac8},
                {256, "居酒屋", 0x3e6ad8},
                {512, "バー", 0x2f8a6a},
                {768, "おでん", 0xc8503e}};
    for (const auto& bar : bars) {
        wrap(bar.x + 100, [&](double at) {
            auto b = bar;
            b.x = at;
            const double top = frontGround - 230;
            pen.shaded(shapes::rect(b.x, top, 256, frontHeight - top + 10),
                       Tone::of(Rgb::hex(0x6e5a5a), 0.18), 6);
            pen.shaded(shapes::roundedPolygon(
                           {{b.x - 10, top + 10}, {b.x + 128, top - 30}, {b.x + 266, top + 10}}, 4),
                       Tone::of(Rgb::hex(0x3d3058), 0.2), 4);
            // A lit doorway with its curtain, and the shop's sign above.
            pen.flat(shapes::rect(b.x + 70, frontGround - 130, 116, 130), Rgb::hex(0xffd08a));
            const auto noren = shapes::rect(b.x + 66, frontGround - 134, 124, 56);
            pen.flat(noren, Rgb::hex(b.noren));
            // The 124-wide curtain is divided by 31 into four panels. The loop stops before its
            // right edge, which leaves three slits, each cutting the lower 32 of its 56 height.
            for (double x = b.x + 66 + 31; x < b.x + 190; x += 31) {
                pen.fillInside(noren, shapes::rect(x - 1, frontGround - 110, 2, 32),
                               Rgb::hex(0x1f1b30));
            }
            sign(pen, b.x + 128, top + 44, 150, 44, Rgb::hex(0xfff1da), b.name, Rgb::hex(0x8a3a3a));
        });
    }
    // A string of red lanterns across the street.
    setSource(cr, Rgb::hex(0x2a2438));
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, 0, frontGround - 250);
    for (double x = 0; x < W; x += 128) {
        // Each span starts and ends at the same height, so the string meets itself at the seam
        // when 128 divides W. Control points 25 lower give a sag of 18.75 at the middle.
        cairo_curve_to(cr, x + 40, frontGround - 225, x + 88, frontGround - 225, x + 128,
                       frontGround - 250);
    }
    cairo_stroke(cr);
    for (double x = 64; x < W; x += 128) {
        // Lanterns hang at mid-span, where the string is 231.25 above the ground, so a top at 232
        // meets it. Changing the curve means changing this height.
        lantern(pen, x, frontGround - 232, 40, palette::red);
    }
}

// Ordered from top to bottom; the brace lists in skyColors depend on this field order.
struct SkyColors {
    Rgb zenith;
    Rgb middle;
    Rgb horizon;
};

SkyColors skyColors(int stage)
{
    switch (stage) {
        case 2:
            return {Rgb::hex(0x6a5ab0), Rgb::hex(0xff8f9a), Rgb::hex(0xffd08a)};
        case 3:
            return {Rgb::hex(0x4fb0f0), Rgb::hex(0x8fd4ff), Rgb::hex(0xfff0d8)};
        case 4:
            return {Rgb::hex(0x6cc8ff), Rgb::hex(0xa9e0ff), Rgb::hex(0xffe1ef)};
        case 5:
            return {Rgb::hex(0x120f2e), Rgb::hex(0x2a2458), Rgb::hex(0x6a3a8a)};
        case 6:
            return {Rgb::hex(0x0f0c24), Rgb::hex(0x1f1a3a), Rgb::hex(0x3d2a5a)};
        // Stage 1 and any unlisted number get the morning sky, matching the school that the layer
        // switches fall back to.
        default:
            return {Rgb::hex(0x5ab4f5), Rgb::hex(0x8fd4ff), Rgb::hex(0xe3f5ff)};
    }
}

}  // namespace

// Paints the near layer without any sky. A new stage needs a case here, in drawBackgroundBack and
// in skyColors, or that part falls back to the school's.
Canvas drawBackgroundFront(int stage)
{
    Canvas canvas(backgroundWidth, frontHeight);
    switch (stage) {
        case 2:
            retroFront(canvas);
            break;
        case 3:
            streetFront(canvas);
            break;
        case 4:
            fashionFront(canvas);
            break;
        case 5:
            neonFront(canvas);
            break;
        case 6:
            barFront(canvas);
            break;
        default:
            schoolFront(canvas);
            break;
    }
    return canvas;
}

Canvas drawBackgroundBack(int stage)
{
    Canvas canvas(backgroundWidth, backHeight);
    switch (stage) {
        case 2:
            retroBack(canvas);
            break;
        case 3:
            streetBack(canvas);
            break;
        case 4:
            fashionBack(canvas);
            break;
        case 5:
            neonBack(canvas);
            break;
        case 6:
            barBack(canvas);
            break;
        default:
            schoolBack(canvas);
            break;
    }
    return canvas;
}

// Builds the sky from three equal bands: the top one is plain zenith, the next fades from zenith
// to middle, and the last from middle to horizon. Neighbouring bands share the colour where they
// meet, so no step shows.
Canvas drawSky(int stage)
{
    Canvas canvas(skyWidth, skyHeight);
    const SkyColors c = skyColors(stage);
    // Dividing by 3.0 keeps the fraction, so the three bands add up to the full height even when
    // it is not a multiple of three.
    const double third = skyHeight / 3.0;
    cairo_t* cr = canvas.cr();
    paintSky(cr, 0, 0, skyWidth, third, c.zenith, c.zenith);
    paintSky(cr, 0, third, skyWidth, third, c.zenith, c.middle);
    paintSky(cr, 0, 2 * third, skyWidth, third, c.middle, c.horizon);
    return canvas;
}

}  // namespace content
