#include <cmath>
#include <numbers>
#include <string>

#include "tools/art/canvas.hpp"
#include "tools/art/chibi.hpp"
#include "tools/art/dice.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/cast.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

using namespace art;

namespace {

constexpr int splashWidth = 1136;  // the design size
constexpr int splashHeight = 640;
constexpr double horizonY = 402;    // where the far ground meets the sky
constexpr double trackFeetY = 446;  // where the runners' feet touch the track

// The loading bar sits on the splash at 100 points above the bottom; its fill and its frame
// share one centre, the frame's window matching the fill exactly.
constexpr int barWidth = 600;
constexpr int barHeight = 28;
constexpr int frameWidth = 628;
constexpr int frameHeight = 56;

void drawBackground(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);
    Dice dice(20240601);
    paintSky(cr, 0, 0, splashWidth, horizonY + 10, Rgb::hex(0x74c6ff), Rgb::hex(0xe3f5ff));
    paintSunburst(cr, splashWidth * 0.47, 150, 900, 18, palette::white.withAlpha(0.16));

    drawCloud(pen, 40, 60, 170, 70, 4);
    drawCloud(pen, 880, 40, 200, 80, 5);
    drawCloud(pen, 760, 250, 120, 48, 3);
    drawCloud(pen, 120, 250, 130, 50, 3);

    // Far hills, then the school and its cherry trees on them.
    pen.shaded(shapes::ellipse(180, horizonY + 40, 420, 95), Tone::of(Rgb::hex(0xa8ecd2), 0.1), 12);
    pen.shaded(shapes::ellipse(960, horizonY + 50, 480, 100), Tone::of(Rgb::hex(0x9ee6c8), 0.1),
               12);
    drawBlossomTree(pen, 70, horizonY - 4, 120, dice);
    drawSchool(pen, 150, horizonY - 6, 300, 150);
    drawBlossomTree(pen, 485, horizonY - 2, 105, dice);
    drawBlossomTree(pen, 1075, horizonY - 6, 130, dice);

    // The running track: pink-cream with white lane lines, then the lawn in front.
    pen.shaded(shapes::rect(-10, horizonY, splashWidth + 20, 120),
               Tone::of(Rgb::hex(0xffd6c8), 0.12), 10);
    pen.fill(shapes::rect(0, horizonY + 20, splashWidth, 4), palette::white.withAlpha(0.85));
    pen.fill(shapes::rect(0, horizonY + 70, splashWidth, 4), palette::white.withAlpha(0.85));
    // The lawn's edge is a row of soft scallops.
    auto lawn = [](cairo_t* c) {
        const double top = horizonY + 96;
        cairo_new_sub_path(c);
        cairo_move_to(c, -10, splashHeight + 10);
        cairo_line_to(c, -10, top);
        for (double x = -10; x < splashWidth + 10; x += 56) {
            cairo_curve_to(c, x + 14, top - 12, x + 42, top - 12, x + 56, top);
        }
        cairo_line_to(c, splashWidth + 10, splashHeight + 10);
        cairo_close_path(c);
    };
    pen.shaded(lawn, Tone::of(palette::mint, 0.16), 18);
    // Flowers and hearts scattered over the lawn, sparse enough for the bar to read on top.
    for (int i = 0; i < 44; ++i) {
        const double x = dice.uniform(10, splashWidth - 10);
        const double y = dice.uniform(horizonY + 122, splashHeight - 12);
        // Keep the loading bar's window clean: it shows the lawn where the bar is not full.
        if (x > 240 && x < splashWidth - 240 && y > 500 && y < 580) {
            continue;
        }
        if (dice.chance(0.35)) {
            drawHeart(pen, x, y, dice.uniform(12, 18),
                      dice.chance(0.5) ? palette::pinkLight : palette::skyLight);
        } else {
            const Rgb petal = dice.chance(0.5) ? palette::white : palette::yellow;
            for (int k = 0; k < 5; ++k) {
                const double a = 2 * std::numbers::pi * k / 5;
                pen.fill(shapes::circle(x + 4.5 * std::cos(a), y + 4.5 * std::sin(a), 3.6), petal);
            }
            pen.fill(shapes::circle(x, y, 2.6), palette::gold);
        }
    }
}

void drawLogo(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    const double cx = splashWidth * 0.45;

    // Sparkles and hearts round the title.
    drawSparkle(pen, cx - 380, 70, 34, palette::yellow);
    drawSparkle(pen, cx + 395, 58, 28, palette::white);
    drawSparkle(pen, cx + 360, 200, 22, palette::yellow);
    drawHeart(pen, cx - 345, 190, 40, palette::pink);
    drawHeart(pen, cx + 410, 130, 30, palette::sky);

    TextStyle plimbo = TextStyle::onomatopoeia(112, palette::pink);
    plimbo.tilt = -0.05;
    plimbo.fillLower = palette::pinkPale;
    plimbo.outlineWidth = 12;
    plimbo.rimWidth = 4;
    plimbo.shadowDx = 4;
    plimbo.shadowDy = 8;
    plimbo.bounce = 5;
    plimbo.wobble = 0.05;
    TextStyle runner = plimbo;
    runner.outline = palette::skyDeep;
    runner.fillLower = palette::skyPale;

    const double gap = 26;
    const double w1 = measureText("Plimbo", plimbo).width;
    const double w2 = measureText("Runner", runner).width;
    const double left = cx - (w1 + gap + w2) / 2;
    drawText(cr, "Plimbo", left + w1 / 2, 112, plimbo);
    drawText(cr, "Runner", left + w1 + gap + w2 / 2, 100, runner);

    // The Japanese title on a ribbon with folded tails.
    const double ry = 218;
    const double rw = 470;
    const double rh = 58;
    RibbonShape shape;
    shape.tailReach = 62;
    shape.tailNotch = 44;
    shape.tailTuck = 10;
    shape.notchRise = 8;
    shape.sag = 10;
    shape.shineHeight = 3;
    shape.shineAlpha = 0.55;
    drawRibbon(pen, cx, ry, rw, rh, Tone::of(palette::pink, 0.2), Tone::of(palette::pinkDeep, 0.2),
               shape);
    TextStyle title = TextStyle::label(38, palette::pinkDeep);
    title.weight = FontWeight::Black;
    title.outlineWidth = 5;
    title.rimWidth = 2;
    title.letterSpacing = 2;
    drawText(cr, "プリンボ・ランナー", cx, ry + 4, title);
}

void drawRunners(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidth);

    // Speed lines behind the boy.
    for (int i = 0; i < 4; ++i) {
        const double y = 270 + i * 38;
        pen.line({{840.0 - i * 12, y}, {915.0 - i * 6, y}}, 5, palette::white.withAlpha(0.9), true);
    }
    // The crowd of small girls chasing him, the farther ones a little higher up the track.
    const std::vector<ChibiLook> girls = smallGirlLooks();
    struct Spot {
        double x;
        double feet;
        int key;
        bool cheering;
    };
    const Spot spots[] = {{150, trackFeetY - 8, 3, true},   {255, trackFeetY + 4, 6, false},
                          {360, trackFeetY - 10, 1, false}, {465, trackFeetY + 2, 4, true},
                          {570, trackFeetY - 6, 7, false},  {670, trackFeetY + 6, 2, false},
                          {770, trackFeetY - 4, 5, false}};
    Dice dice(7);
    for (std::size_t i = 0; i < std::size(spots); ++i) {
        const Spot& s = spots[i];
        const ChibiPose pose = s.cheering ? ChibiPose::armsUp() : ChibiPose::run(s.key);
        // Ground shadow first.
        pen.fill(shapes::ellipse(s.x, s.feet + 2, 26, 6), palette::outline.withAlpha(0.18));
        drawChibi(pen, girls[i % girls.size()], pose, s.x, s.feet, 92, 0.5);
        // Little hearts rising over the crowd.
        drawHeart(pen, s.x + dice.uniform(-14, 14), s.feet - 112 - dice.uniform(0, 18),
                  dice.uniform(15, 22), i % 2 == 0 ? palette::pink : palette::red.lighter(0.25));
    }
    const double boyX = 1000;
    pen.setOutlineWidth(palette::outlineWidthBold);
    pen.fill(shapes::ellipse(boyX, trackFeetY + 2, 60, 11), palette::outline.withAlpha(0.18));
    drawChibi(pen, boyLook(), ChibiPose::run(0, true), boyX, trackFeetY - 6, 250, 0.42);

    TextStyle dash = TextStyle::onomatopoeia(40, palette::sky);
    dash.tilt = -0.2;
    drawText(cr, "ダッシュ！", 1010, 182, dash);
}

Canvas loadingBar()
{
    Canvas canvas(barWidth, barHeight);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, 0.0);
    const double r = barHeight / 2.0;
    const auto pill = shapes::roundedRect(0, 0, barWidth, barHeight, r);
    pen.fill(pill, palette::pink);
    // Candy stripes leaning forward, a deeper lower half and a shine along the top.
    for (double x = -barHeight; x < barWidth + barHeight; x += 36) {
        pen.fillInside(
            pill,
            shapes::roundedPolygon(
                {{x, barHeight}, {x + 16, barHeight}, {x + 16 + barHeight, 0}, {x + barHeight, 0}},
                0.5),
            palette::pinkLight.withAlpha(0.55));
    }
    pen.fillInside(pill, shapes::rect(0, barHeight * 0.62, barWidth, barHeight),
                   palette::pinkDeep.withAlpha(0.45));
    pen.fillInside(pill, shapes::roundedRect(r * 0.6, 4, barWidth - r * 1.2, 5, 2.5),
                   palette::white.withAlpha(0.75));
    return canvas;
}

Canvas loadingFrame()
{
    Canvas canvas(frameWidth, frameHeight);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, palette::outlineWidthBold);
    const double inset = 3.0;  // room for the outer outline
    const auto outer = shapes::roundedRect(inset, inset, frameWidth - 2 * inset,
                                           frameHeight - 2 * inset, (frameHeight - 2 * inset) / 2);
    const double wx = (frameWidth - barWidth) / 2.0;
    const double wy = (frameHeight - barHeight) / 2.0;
    const auto window = shapes::roundedRect(wx, wy, barWidth, barHeight, barHeight / 2.0);
    pen.shaded(outer, Tone{palette::white, palette::pinkPale}, 6);
    // Punch the window out, then outline it so the ring reads as a rim around the fill.
    {
        SavedState saved(cr);
        cairo_new_path(cr);
        window(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
    }
    {
        SavedState saved(cr);
        cairo_new_path(cr);
        window(cr);
        setSource(cr, palette::outline);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    // Tiny hearts on the ring's ends.
    drawHeart(pen, wx / 2 + 1.5, frameHeight / 2.0, 13, palette::pink);
    drawHeart(pen, frameWidth - wx / 2 - 1.5, frameHeight / 2.0, 13, palette::sky);
    return canvas;
}

Canvas loadingText()
{
    TextStyle style = TextStyle::label(36, palette::pink);
    style.weight = FontWeight::ExtraBold;
    style.outlineWidth = 6;
    style.rimWidth = 2.5;
    style.letterSpacing = 2;
    style.shadow = palette::outline;
    style.shadowDx = 2;
    style.shadowDy = 3;
    return renderText("読み込み中…", style, 2);
}

}  // namespace

void makeSplash(ContentWriter& out)
{
    Canvas splash(splashWidth, splashHeight);
    drawBackground(splash);
    drawRunners(splash);
    drawLogo(splash);
    out.picture("splash.png", splash);
    out.picture("bar_loading.png", loadingBar());
    out.picture("frame_loading.png", loadingFrame());
    out.picture("text_loading.png", loadingText());
}

}  // namespace content
