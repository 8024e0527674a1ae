#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "tools/art/chibi.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/sheet_builder.hpp"
#include "tools/content/cast.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

using namespace art;

namespace {

// A third of the runner's height on the screen (170 px drawn at 0.85), a little more so that a
// face still reads; the frame leaves room for swinging limbs and hair.
constexpr double girlHeight = 52.0;
constexpr int frameWidth = 64;
constexpr int frameHeight = 64;
constexpr double feetY = 61.0;
constexpr double outline = 1.6;  // the house outline, scaled to so small a figure
constexpr int framesPerCycle = 3;

// A stroll: a short stride, arms swinging a little, a small bob.
ChibiPose walkPose(double phase)
{
    const double a = 2 * std::numbers::pi * phase;
    ChibiPose p;
    p.lean = 0.04;
    p.bob = 0.012 * (1 - std::cos(2 * a));
    p.frontThigh = 0.38 * std::cos(a);
    p.backThigh = -0.38 * std::cos(a);
    p.frontKnee = 0.1 + 0.45 * std::max(0.0, std::sin(a));
    p.backKnee = 0.1 + 0.45 * std::max(0.0, -std::sin(a));
    p.frontArm = -0.45 * std::cos(a);
    p.backArm = 0.45 * std::cos(a);
    p.frontElbow = 0.35;
    p.backElbow = 0.35;
    return p;
}

// A run after the boy: leaning in, knees high, elbows bent, bouncing.
ChibiPose runPose(double phase)
{
    const double a = 2 * std::numbers::pi * phase;
    ChibiPose p;
    p.lean = 0.18;
    p.bob = 0.035 * (1 - std::cos(2 * a)) * 0.5 + 0.01;
    p.frontThigh = 0.8 * std::cos(a) - 0.05;
    p.backThigh = -0.8 * std::cos(a) - 0.05;
    p.frontKnee = 0.3 + 1.1 * std::max(0.0, std::sin(a));
    p.backKnee = 0.3 + 1.1 * std::max(0.0, -std::sin(a));
    p.frontArm = -0.95 * std::cos(a);
    p.backArm = 0.95 * std::cos(a);
    p.frontElbow = 1.3;
    p.backElbow = 1.3;
    p.headTurn = -0.06;
    return p;
}

Canvas girlFrame(const ChibiLook& look, const ChibiPose& pose)
{
    Canvas canvas(frameWidth, frameHeight);
    Pen pen(canvas.cr(), outline);
    drawChibi(pen, look, pose, frameWidth / 2.0 - 2.0, feetY, girlHeight, 0.5);
    return canvas;
}

std::string frameName(int girlId, const char* gait, int frame)
{
    char name[64];
    std::snprintf(name, sizeof name, "girls/girl%03d_%s_%02d.png", girlId, gait, frame);
    return name;
}

}  // namespace

void makeSmallGirls(ContentWriter& out)
{
    SheetBuilder sheet("girls/small_girls");
    for (int id = 1; id <= smallGirlCount; ++id) {
        const ChibiLook look = smallGirlLook(id);
        for (int k = 0; k < framesPerCycle; ++k) {
            const double phase = double(k) / framesPerCycle;
            sheet.add(frameName(id, "walk", k + 1), girlFrame(look, walkPose(phase)), true);
            sheet.add(frameName(id, "run", k + 1), girlFrame(look, runPose(phase)), true);
        }
    }
    out.sheet(sheet);
}

}  // namespace content
