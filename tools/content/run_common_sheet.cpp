#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "tools/art/dice.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/sheet_builder.hpp"
#include "tools/content/content_groups.hpp"
#include "tools/content/run_objects.hpp"
#include "tools/content/stage_tiles.hpp"

namespace content {

using namespace art;
namespace st = stagetiles;

namespace {

constexpr double pi = std::numbers::pi;

// Enemies and the dash character stand taller than their tile; their boxes come from the tile.
constexpr int figureWidth = 64;
constexpr int figureHeight = 96;
constexpr int itemSize = 64;
// The aura rises round the boy (110 × 180 points at 0.85) from a little below his feet.
constexpr int auraWidth = 200;
constexpr int auraHeight = 240;

std::string common(const char* pattern, int a, int b = 0)
{
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return std::string("run_layer/common/") + name;
}

struct AuraColors {
    Rgb flame;
    Rgb core;
    Rgb heart;
};

AuraColors auraColors(int level)
{
    switch (level) {
        case 2:
            return {palette::sky, palette::skyPale, palette::white};
        case 3:
            return {palette::gold, palette::yellow, palette::pink};
        case 4:
            return {palette::lavender, palette::pinkLight, palette::yellow};
        default:
            return {palette::pink, palette::pinkPale, palette::pinkDeep};
    }
}

// A ring of flame tongues round an open middle, so the boy shows through whether the aura is
// drawn in front of him or behind; `frame` 1 to 3 moves the tongues.
Canvas aura(int level, int frame)
{
    Canvas canvas(auraWidth, auraHeight);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, 0.0);
    const AuraColors c = auraColors(level);
    const double cx = auraWidth / 2.0;
    const double base = auraHeight - 10.0;
    const int tongues = 9;
    auto flame = [&](double grow, const Rgb& color) {
        pen.fill(
            [&](cairo_t* c2) {
                cairo_new_sub_path(c2);
                cairo_move_to(c2, cx - 70 * grow, base);
                for (int i = 0; i <= tongues; ++i) {
                    const double t = double(i) / tongues;
                    const double a = pi * (1 - t);
                    const double lift = 1.0 + 0.12 * std::sin(i * 2.1 + frame * 2.0);
                    const double x = cx + std::cos(a) * 72 * grow;
                    const double y = base - std::sin(a) * 190 * grow * lift;
                    const double px = cx + std::cos(a + pi / tongues / 2) * 60 * grow;
                    const double py = base - std::sin(a + pi / tongues / 2) * 150 * grow;
                    cairo_curve_to(c2, px, py, px, py, x, y);
                }
                cairo_close_path(c2);
            },
            color);
    };
    flame(1.0, c.flame.withAlpha(0.35));
    flame(0.86, c.core.withAlpha(0.3));
    // Clear the middle, where the boy is.
    {
        SavedState saved(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_translate(cr, cx, base - 78);
        cairo_scale(cr, 42, 78);
        cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
        setSource(cr, palette::white.withAlpha(0.8));
        cairo_fill(cr);
    }
    Pen outlined(cr, palette::outlineWidth);
    Dice dice(std::uint32_t(level * 10 + frame));
    for (int i = 0; i < 5; ++i) {
        const double a = pi * (0.15 + 0.7 * dice.uniform(0, 1));
        const double r = dice.uniform(66, 88);
        const double x = cx + std::cos(a) * r;
        const double y = base - std::sin(a) * r * 2.0 - frame * 6;
        if (i % 2 == 0) {
            drawHeart(outlined, x, y, dice.uniform(14, 20), c.heart);
        } else {
            drawSparkle(outlined, x, y, dice.uniform(14, 22), palette::white);
        }
    }
    return canvas;
}

Canvas crowdHeart()
{
    Canvas canvas(44, 40);
    Pen pen(canvas.cr(), palette::outlineWidth);
    drawHeart(pen, 22, 21, 36, palette::pink);
    return canvas;
}

}  // namespace

void makeRunCommonSheet(ContentWriter& out)
{
    SheetBuilder sheet("run_layer/common/run_layer_common");
    for (int rival = 1; rival <= st::rivalCount; ++rival) {
        sheet.add(common("enemy_%02d.png", rival), drawEnemy(rival, figureWidth, figureHeight));
    }
    for (int image = 1; image <= st::blockImageCount; ++image) {
        sheet.add(common("block_%d.png", image), drawBlock(image, itemSize));
    }
    for (int image = 1; image <= st::damageImageCount; ++image) {
        sheet.add(common("ground_damage%d.png", image), drawDamageFloor(image, itemSize));
    }
    for (int frame = 1; frame <= 3; ++frame) {
        sheet.add(common("jump_%d.png", frame), drawJumpItem(frame, itemSize));
        sheet.add(common("step_dash_%d.png", frame), drawDashItem(frame, itemSize));
    }
    sheet.add("run_layer/common/yabe_dash.png", drawDashCharacter(figureWidth, figureHeight));
    for (int level = 1; level <= 4; ++level) {
        for (int frame = 1; frame <= 3; ++frame) {
            sheet.add(common("aura_%d_%d.png", level, frame), aura(level, frame));
        }
    }
    sheet.add("run_layer/common/heart.png", crowdHeart(), true);
    out.sheet(sheet);
}

}  // namespace content
