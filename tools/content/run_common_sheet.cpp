#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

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

// A flame's outline: tongues licking up round an egg shape over the feet, each tongue's height
// moved by `frame` (1 to 3) so that three frames flicker.
PathFn flameShape(double cx, double base, double rx, double ry, int frame)
{
    std::vector<Point> points;
    const int tongues = 7;
    for (int i = 0; i <= 2 * tongues; ++i) {
        const double a = pi * i / (2 * tongues);
        const bool tip = i % 2 == 1;
        const double reach =
            tip ? 1.0 + 0.16 * std::sin(i * 1.7 + frame * 2.1) + 0.12 * std::sin(a) : 0.8;
        points.push_back({cx + std::cos(a) * rx * (tip ? 0.92 : 1.0) * reach,
                          base - ry * 0.3 - std::sin(a) * ry * 0.7 * reach});
    }
    points.push_back({cx - rx * 0.55, base});
    points.push_back({cx + rx * 0.55, base});
    // Listed right to left over the top, then along the bottom: a closed outline.
    std::rotate(points.begin(), points.end() - 1, points.end());
    return shapes::roundedPolygon(points, 6);
}

// A flame round the boy, see-through in the middle so that he shows whether the aura is drawn
// in front of him or behind; hearts and sparkles rise in it.
Canvas aura(int level, int frame)
{
    Canvas canvas(auraWidth, auraHeight);
    cairo_t* cr = canvas.cr();
    Pen pen(cr, 0.0);
    const AuraColors c = auraColors(level);
    const double cx = auraWidth / 2.0;
    const double base = auraHeight - 6.0;
    pen.fill(flameShape(cx, base, 92, 228, frame), c.flame.withAlpha(0.5));
    pen.fill(flameShape(cx, base, 76, 196, frame % 3 + 1), c.core.withAlpha(0.45));
    {
        SavedState saved(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        pen.fill(shapes::ellipse(cx, base - 84, 50, 80), palette::white.withAlpha(0.65));
    }
    Pen outlined(cr, palette::outlineWidth);
    Dice dice(std::uint32_t(level * 10 + frame));
    for (int i = 0; i < 6; ++i) {
        const double side = i % 2 ? 1.0 : -1.0;
        const double x = cx + side * dice.uniform(48, 76);
        const double y = base - 40 - ((i / 2) * 55 + frame * 18) % 165;
        if (i % 3 != 2) {
            drawHeart(outlined, x, y, dice.uniform(15, 21), c.heart);
        } else {
            drawSparkle(outlined, x, y, dice.uniform(16, 24), palette::white);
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
