#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/chibi.hpp"
#include "tools/art/dice.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/cast.hpp"
#include "tools/content/content_groups.hpp"
#include "tools/content/dialog_pieces.hpp"
#include "tools/content/status_layer_pieces.hpp"

// The first stage's tutorial pictures. The first two are cards of their own, each covering one
// half of the screen beside the button it teaches: tutorial_1 (JUMP) sits on the left half and
// points right, to the JUMP button; tutorial_2 (DASH) sits on the right half and points left, to
// the DASH button. The other three go into the message box above its text, so they are small
// scenes without a frame of their own: the boy worn out and recovering, the small girls making
// him faster, the target girl caught.
namespace content {

using namespace art;

namespace {

constexpr double pi = std::numbers::pi;

constexpr int cardWidth = 540;
constexpr int cardHeight = 600;
constexpr int sceneWidth = 520;  // the message box's pictures
constexpr int sceneHeight = 240;

// --- pieces

// A window onto the school's morning: sky, a far hill with the school, floor boards from
// floorY down. The window's own outline and white border are drawn around it.
void drawSchoolWindow(Pen& pen, double x, double y, double w, double h, double floorY)
{
    cairo_t* cr = pen.cr();
    const auto window = shapes::roundedRect(x, y, w, h, 26);
    pen.fill(shapes::roundedRect(x - 7, y - 7, w + 14, h + 14, 32), palette::white);
    {
        SavedState saved(cr);
        cairo_new_path(cr);
        window(cr);
        cairo_clip(cr);
        paintSky(cr, x, y, w, floorY - y, palette::skyLight, palette::cream.lighter(0.4));
        paintSunburst(cr, x + w * 0.5, y + h * 0.3, w, 14, palette::white.withAlpha(0.28));
        drawCloud(pen, x - 20, y + 16, 120, 44, 3);
        drawCloud(pen, x + w - 110, y + 36, 124, 44, 3);
        pen.shaded(shapes::ellipse(x + w * 0.7, floorY + 10, w * 0.45, 40),
                   Tone::of(Rgb::hex(0xa8ecd2), 0.1), 8);
        drawSchool(pen, x + w * 0.48, floorY - 2, w * 0.42, 70);
        // Floor boards: warm planks with seams.
        pen.shaded(shapes::rect(x - 10, floorY, w + 20, y + h - floorY + 10),
                   Tone::of(Rgb::hex(0xf0c08a), 0.15), 6);
        for (double py = floorY + 16; py < y + h; py += 18) {
            pen.fill(shapes::rect(x, py, w, 2), Rgb::hex(0xc98e5a).withAlpha(0.6));
        }
        Dice dice(1101);
        for (double py = floorY; py < y + h; py += 18) {
            const double off = dice.uniform(0, 90);
            for (double px = x + off; px < x + w; px += 120) {
                pen.fill(shapes::rect(px, py + 2, 2, 14), Rgb::hex(0xc98e5a).withAlpha(0.5));
            }
        }
    }
    pen.outline(window);
}

// A chunky pointing arrow, `length` long from its tail at (x, y); dir +1 points right.
void drawPointer(Pen& pen, double x, double y, double length, int dir, const Rgb& color)
{
    const double t = 16;  // half the shaft's thickness
    const double head = 34;
    const auto px = [&](double d) { return x + dir * d; };
    std::vector<Point> corners = {
        {px(0), y - t},  {px(length - head), y - t},      {px(length - head), y - t - 16},
        {px(length), y}, {px(length - head), y + t + 16}, {px(length - head), y + t},
        {px(0), y + t}};
    if (dir < 0) {
        std::reverse(corners.begin(), corners.end());
    }
    const auto arrow = shapes::roundedPolygon(corners, 5);
    pen.shaded(arrow, Tone::of(color, 0.2), 5);
    pen.fillInside(arrow, shapes::rect(std::min(px(0), px(length)), y - t + 3, length, 5),
                   palette::white.withAlpha(0.45));
}

// The HUD's button, scaled, centred on (cx, cy).
void drawButton(cairo_t* cr, bool dash, bool pressed, double cx, double cy, double scale)
{
    const Canvas button = hudButtonPicture(dash, pressed);
    SavedState saved(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, button.surface(), -button.width() / 2.0, -button.height() / 2.0);
    cairo_paint(cr);
}

// A runner's stamina gauge above a head, `fill` from 0 to 1.
void drawGauge(Pen& pen, double cx, double cy, double fill, const Rgb& color)
{
    const double w = 84;
    const double h = 16;
    pen.flat(shapes::roundedRect(cx - w / 2, cy - h / 2, w, h, h / 2), palette::white);
    const auto trough = shapes::roundedRect(cx - w / 2 + 4, cy - h / 2 + 4, w - 8, h - 8, 4);
    pen.fill(trough, palette::outline.withAlpha(0.6));
    if (fill > 0) {
        pen.fillInside(trough, shapes::rect(cx - w / 2, cy - h, (w - 8) * fill + 4, 2 * h), color);
    }
}

void drawSweat(Pen& pen, double x, double y, double size)
{
    const auto drop = [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x, y - size);
        cairo_curve_to(cr, x + size * 0.3, y - size * 0.4, x + size * 0.6, y, x + size * 0.6,
                       y + size * 0.3);
        cairo_arc(cr, x, y + size * 0.3, size * 0.6, 0, pi);
        cairo_curve_to(cr, x - size * 0.6, y, x - size * 0.3, y - size * 0.4, x, y - size);
        cairo_close_path(cr);
    };
    pen.shaded(drop, Tone::of(palette::skyLight, 0.2), size * 0.2);
}

void speedLines(Pen& pen, double x, double y, int count, double length)
{
    for (int i = 0; i < count; ++i) {
        const double ly = y + i * 22;
        const double lx = x - (i % 2) * 16;
        pen.line({{lx, ly}, {lx + length - (i % 2) * 14, ly}}, 5, palette::white, true);
    }
}

TextStyle caption(double size, const Rgb& outline)
{
    TextStyle style = TextStyle::label(size, outline);
    style.weight = FontWeight::ExtraBold;
    style.outlineWidth = size > 26 ? 5 : 4;
    style.rimWidth = 2;
    return style;
}

TextStyle shout(double size, const Rgb& outline, double tilt)
{
    TextStyle style = TextStyle::onomatopoeia(size, outline);
    style.tilt = tilt;
    return style;
}

ChibiPose jumpPose()
{
    ChibiPose p;
    p.lean = 0.1;
    p.frontArm = 2.7;
    p.frontElbow = 0.3;
    p.backArm = -0.9;
    p.backElbow = 0.6;
    p.frontThigh = 1.2;
    p.frontKnee = 1.5;
    p.backThigh = -0.3;
    p.backKnee = 1.1;
    return p;
}

ChibiLook withExpression(ChibiLook look, Expression e)
{
    look.expression = e;
    return look;
}

// --- the two cards

// The card's frame, its title ribbon and its scene window; the scene's floor is at floorY.
constexpr double windowX = 34;
constexpr double windowY = 84;
constexpr double windowW = cardWidth - 68;
constexpr double windowH = 270;
constexpr double floorY = windowY + windowH - 58;

void drawCardFrame(Pen& pen, const std::string& title, const Rgb& colour)
{
    drawPanelBody(pen, 6, 30, cardWidth - 12, cardHeight - 36, 40);
    drawSchoolWindow(pen, windowX, windowY, windowW, windowH, floorY);
    drawRibbon(pen, cardWidth / 2.0, 40, 300, 58, Tone::of(colour, 0.2),
               Tone::of(colour.mix(palette::shadeTint, 0.25), 0.2));
    TextStyle style = TextStyle::label(34, colour.mix(palette::outline, 0.25));
    style.shadow = palette::outline.withAlpha(0.35);
    style.shadowDy = 3;
    drawText(pen.cr(), title, cardWidth / 2.0, 40, style);
}

// JUMP: the boy leaps a block along a dotted arc.
Canvas jumpCard()
{
    Canvas canvas(cardWidth, cardHeight);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    const Rgb colour = palette::sky.mix(palette::skyDeep, 0.5);
    drawCardFrame(pen, "ジャンプ", colour);
    {
        SavedState saved(cr);
        cairo_new_path(cr);
        shapes::roundedRect(windowX, windowY, windowW, windowH, 26)(cr);
        cairo_clip(cr);
        // The block in the way, and the arc over it.
        pen.shaded(shapes::roundedRect(268, floorY - 64, 64, 64, 8), Tone::of(palette::gold, 0.2),
                   6);
        pen.fill(shapes::roundedRect(278, floorY - 54, 44, 44, 6), palette::yellow.withAlpha(0.6));
        for (int i = 0; i <= 10; ++i) {
            const double t = i / 10.0;
            const double ax = 120 + 340 * t;
            const double ay = floorY - 10 - 150 * std::sin(t * pi);
            pen.flat(shapes::circle(ax, ay, 4.5), palette::pinkLight);
        }
        pen.fill(shapes::ellipse(300, floorY + 6, 40, 8), palette::outline.withAlpha(0.15));
        drawChibi(pen, withExpression(boyLook(), Expression::Joy), jumpPose(), 300, floorY - 64,
                  138);
    }
    drawText(cr, "ジャンプ！", 150, 140, shout(40, palette::skyDeep, -0.14));
    drawText(cr, "右のJUMPボタンでジャンプ！", cardWidth / 2.0, 394, caption(31, colour));
    drawText(cr, "段差や穴も、ジャンプでこえよう", cardWidth / 2.0, 434,
             caption(22, palette::pinkDeep));
    drawText(cr, "タッチ！", 150, 506, shout(40, palette::pinkDeep, -0.1));
    drawPointer(pen, 236, 506, 150, +1, palette::pink);
    drawButton(cr, false, false, 448, 504, 0.56);
    drawText(cr, "キーボード：スペースキー・上矢印キー", cardWidth / 2.0, 566,
             caption(19, palette::lavender.mix(palette::shadeTint, 0.3)));
    return canvas;
}

// DASH: the boy dashes with speed lines, his gauge running down while the button is held.
Canvas dashCard()
{
    Canvas canvas(cardWidth, cardHeight);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    const Rgb colour = palette::pink.mix(palette::pinkDeep, 0.4);
    drawCardFrame(pen, "ダッシュ", colour);
    {
        SavedState saved(cr);
        cairo_new_path(cr);
        shapes::roundedRect(windowX, windowY, windowW, windowH, 26)(cr);
        cairo_clip(cr);
        speedLines(pen, 60, floorY - 130, 5, 110);
        pen.fill(shapes::ellipse(250, floorY + 6, 48, 9), palette::outline.withAlpha(0.15));
        drawChibi(pen, withExpression(boyLook(), Expression::Determined), ChibiPose::run(1, true),
                  250, floorY + 4, 160);
        drawGauge(pen, 250, floorY - 176, 0.55, palette::mint);
    }
    drawText(cr, "ダッシュ！", 404, 164, shout(40, palette::pink, -0.2));
    drawText(cr, "左のDASHボタンでダッシュ！", cardWidth / 2.0, 394, caption(31, colour));
    drawText(cr, "押している間スタミナを使うよ", cardWidth / 2.0, 434,
             caption(22, palette::skyDeep));
    drawButton(cr, true, true, 92, 504, 0.56);
    drawPointer(pen, 304, 506, 150, -1, palette::pink);
    drawText(cr, "長押し！", 392, 506, shout(40, palette::pinkDeep, -0.1));
    drawText(cr, "キーボード：Shiftキー・右矢印キー", cardWidth / 2.0, 566,
             caption(19, palette::lavender.mix(palette::shadeTint, 0.3)));
    return canvas;
}

// --- the message box's scenes

constexpr double sceneFloor = sceneHeight - 46;

Canvas sceneCanvas()
{
    return Canvas(sceneWidth, sceneHeight);
}

void drawSceneWindow(Pen& pen)
{
    drawSchoolWindow(pen, 10, 10, sceneWidth - 20, sceneHeight - 20, sceneFloor);
}

// Clip to the scene's window while drawing what stands in it.
class SceneClip {
public:
    explicit SceneClip(cairo_t* cr) : m_saved(cr)
    {
        cairo_new_path(cr);
        shapes::roundedRect(10, 10, sceneWidth - 20, sceneHeight - 20, 26)(cr);
        cairo_clip(cr);
    }

private:
    SavedState m_saved;
};

// Worn out: a panting boy with an empty gauge; let go of DASH and he runs again, refilled.
Canvas staminaEndScene()
{
    Canvas canvas = sceneCanvas();
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawSceneWindow(pen);
    {
        SceneClip clip(cr);
        ChibiPose tired = ChibiPose::run(3);
        tired.lean = 0.42;
        tired.frontArm = 0.1;
        tired.backArm = -0.1;
        tired.headTurn = 0.25;
        drawChibi(pen, withExpression(boyLook(), Expression::Tired), tired, 96, sceneFloor + 4,
                  128);
        drawSweat(pen, 136, 76, 10);
        drawSweat(pen, 58, 66, 8);
        drawGauge(pen, 96, 44, 0.0, palette::mint);
        drawChibi(pen, withExpression(boyLook(), Expression::Grin), ChibiPose::run(0), 420,
                  sceneFloor + 4, 128);
        drawGauge(pen, 420, 44, 1.0, palette::mint);
    }
    drawText(cr, "ヘトヘト…", 104, 212, shout(26, palette::lavender, 0.06));
    drawPointer(pen, 190, 52, 144, +1, palette::mint.mix(palette::skyDeep, 0.3));
    drawText(cr, "指をはなす", 262, 110, caption(24, palette::pinkDeep));
    drawButton(cr, true, false, 262, 162, 0.42);
    drawText(cr, "回復！", 420, 212, shout(30, palette::mint.mix(palette::skyDeep, 0.4), -0.12));
    return canvas;
}

// The small girls: the boy touches one, a heart pops, the others follow him and he speeds up.
Canvas miniGirlScene()
{
    Canvas canvas = sceneCanvas();
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawSceneWindow(pen);
    {
        SceneClip clip(cr);
        Pen thin(cr, palette::outlineWidth);
        const int girls[] = {2, 5, 3, 1};
        for (int i = 0; i < 4; ++i) {
            const double x = 56 + i * 52;
            drawChibi(thin, smallGirlLook(girls[i]), ChibiPose::run(i * 2 + 1), x, sceneFloor + 2,
                      52, 0.5);
        }
        speedLines(pen, 262, 80, 4, 70);
        drawChibi(pen, withExpression(boyLook(), Expression::Joy), ChibiPose::run(2, true), 360,
                  sceneFloor + 4, 140);
        drawChibi(thin, smallGirlLook(4), ChibiPose::armsUp(), 452, sceneFloor + 2, 52, 0.5);
        drawHeart(thin, 452, 112, 30, palette::pink);
        drawHeart(thin, 426, 96, 18, palette::pinkLight);
        drawHeart(thin, 478, 92, 16, palette::pink);
    }
    drawText(cr, "チビ子", 452, 196, caption(20, palette::pink));
    drawText(cr, "スピードアップ！", 200, 48, shout(32, palette::gold, -0.1));
    return canvas;
}

// The target girl caught: the boy reaches her, a big heart between them.
Canvas targetGirlScene()
{
    Canvas canvas = sceneCanvas();
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    drawSceneWindow(pen);
    const CastMember* girl = findCastMember(3001);
    {
        SceneClip clip(cr);
        speedLines(pen, 40, 86, 4, 80);
        ChibiPose reach = ChibiPose::run(0, true);
        reach.frontArm = 1.7;
        reach.frontElbow = 0.2;
        drawChibi(pen, withExpression(boyLook(), Expression::Joy), reach, 200, sceneFloor + 4, 150);
        ChibiPose turn = ChibiPose::run(4);
        turn.backArm = -1.9;
        if (girl) {
            drawChibi(pen, withExpression(girl->look, Expression::Surprised), turn, 352,
                      sceneFloor + 4, 146);
        }
        Pen thin(cr, palette::outlineWidth);
        drawHeart(pen, 280, 70, 56, palette::pink);
        drawSparkle(thin, 246, 44, 24, palette::yellow);
        drawSparkle(thin, 318, 100, 18, palette::white);
    }
    // Her tag, as the run marks her.
    const auto tag = shapes::roundedRect(394, 26, 110, 36, 18);
    pen.shaded(tag, Tone::of(palette::pink, 0.2), 4);
    drawText(cr, "TARGET", 449, 44, caption(20, palette::pinkDeep));
    drawText(cr, "タッチでクリア！", 130, 44, shout(30, palette::pinkDeep, -0.12));
    return canvas;
}

}  // namespace

void makeTutorials(ContentWriter& out)
{
    out.picture("tutorial_1.png", jumpCard());
    out.picture("tutorial_2.png", dashCard());
    out.picture("tutorial_stamina_end.png", staminaEndScene());
    out.picture("tutorial_mini_girl.png", miniGirlScene());
    out.picture("tutorial_target_girl.png", targetGirlScene());
}

}  // namespace content
