#include "tools/content/cast_motion.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace content {

using art::PuppetFace;
using art::PuppetFigure;
using art::PuppetStance;

namespace {

constexpr double pi = std::numbers::pi;

const PuppetFigure& figure()
{
    return art::PuppetLayout::standard().figure();
}

// How far below the hips a sole reaches, pixels, for a leg's thigh and knee angles.
double soleDepth(double thigh, double knee)
{
    const PuppetFigure& f = figure();
    return f.body.thigh * std::cos(thigh) + f.body.shin * std::cos(thigh - knee) + 0.2 * f.body.r;
}

// Sets the bob so that the lower sole stands on the ground, `lift` (fraction of the height)
// above it: the hips sink when the legs spread or bend, as a body's weight does.
void ground(PuppetStance& s, double lift = 0.0)
{
    const PuppetFigure& f = figure();
    const double depth = std::max(soleDepth(s.body.frontThigh, s.body.frontKnee),
                                  soleDepth(s.body.backThigh, s.body.backKnee));
    s.body.bob = (depth - f.body.hipHeight) / f.height + lift;
}

// The prop's turn in the hand that points it at `worldAngle` (clockwise from straight up) for
// the arm and lean of the stance, so that a held stick stays steady while the arm swings.
void holdProp(PuppetStance& s, double worldAngle)
{
    const art::ChibiPose& p = s.body;
    s.propAngle = -worldAngle + p.lean + s.spin - p.frontArm - p.frontElbow;
}

PuppetStance base(const MotionStyle& style)
{
    PuppetStance s;
    s.torsoScale = style.torsoScale;
    return s;
}

// The arms of a running stance; `a` is the stride's phase in radians, `amp` scales the swing.
void runArms(PuppetStance& s, const MotionStyle& style, double a, double amp)
{
    art::ChibiPose& p = s.body;
    const double swing = style.armSwing * amp;
    p.frontArm = -swing * std::cos(a);
    p.backArm = swing * std::cos(a);
    p.frontElbow = style.elbow;
    p.backElbow = style.elbow;
    switch (style.arms) {
        case ArmStyle::Swing:
        case ArmStyle::Sprint:
            break;
        case ArmStyle::Girly:
            p.frontArm = 0.15 - 0.45 * amp * std::cos(a);
            p.backArm = 0.15 + 0.45 * amp * std::cos(a);
            p.frontElbow = 1.9 + 0.2 * std::sin(a);
            p.backElbow = 1.9 - 0.2 * std::sin(a);
            break;
        case ArmStyle::Folded:
            p.frontArm = 0.55 + 0.04 * std::sin(2 * a);
            p.frontElbow = 2.0;
            p.backArm = 0.75;
            p.backElbow = 1.8;
            break;
        case ArmStyle::HandToMouth:
            p.frontArm = 1.3 + 0.05 * std::sin(2 * a);
            p.frontElbow = 2.1;
            p.backArm = 0.6 * amp * std::cos(a);
            p.backElbow = 0.9;
            break;
        case ArmStyle::Wave:
            p.frontArm = 2.65 + 0.25 * std::sin(2 * a);
            p.frontElbow = 0.35 + 0.3 * std::sin(2 * a);
            break;
        case ArmStyle::Low:
            p.frontArm = 0.05 - 0.3 * amp * std::cos(a);
            p.backArm = 0.05 + 0.3 * amp * std::cos(a);
            p.frontElbow = 0.45;
            p.backElbow = 0.45;
            break;
        case ArmStyle::Handlebar:
            p.frontArm = 1.45 + 0.05 * std::sin(2 * a);
            p.frontElbow = 0.2;
            p.backArm = 1.35 + 0.05 * std::sin(2 * a);
            p.backElbow = 0.25;
            break;
        case ArmStyle::Wide:
            p.frontArm = 1.5 + 0.5 * amp * std::cos(a);
            p.frontElbow = 0.2;
            p.backArm = -1.3 - 0.4 * amp * std::cos(a);
            p.backElbow = 0.2;
            break;
        case ArmStyle::Stick:
            p.frontArm = 0.5 + 0.15 * amp * std::cos(a);
            p.frontElbow = 1.6;
            break;
    }
}

// Key `phase` (0..1) of a running stride: the legs swing, the knee coming forward folds, the
// pushing foot points its toes, the body leans in and rises between steps.
PuppetStance runStance(const MotionStyle& style, double phase, bool dash)
{
    const double a = 2 * pi * phase;
    PuppetStance s = base(style);
    art::ChibiPose& p = s.body;
    const double stride = style.stride * (dash ? 1.25 : 1.0);
    p.lean = style.lean + (dash ? 0.36 : 0.0);
    p.frontThigh = stride * std::cos(a) - 0.05;
    p.backThigh = -stride * std::cos(a) - 0.05;
    const double lift = style.kneeLift * (dash ? 1.2 : 1.0);
    p.frontKnee = 0.25 + lift * std::max(0.0, std::sin(a));
    p.backKnee = 0.25 + lift * std::max(0.0, -std::sin(a));
    s.frontFoot = 0.4 * std::max(0.0, -std::cos(a));
    s.backFoot = 0.4 * std::max(0.0, std::cos(a));
    // The head stays up while the body leans; dashing, it pushes ahead.
    p.headTurn = -p.lean * (dash ? 0.3 : 0.45);
    runArms(s, style, a, dash ? 1.4 : 1.0);
    // Airborne between the steps, highest when the legs pass each other.
    ground(s, style.bob * (dash ? 1.3 : 1.0) * 0.5 * (1 - std::cos(2 * a)));
    if (style.arms == ArmStyle::Stick) {
        holdProp(s, dash ? 0.9 : 0.35);
    }
    return s;
}

// Out of breath: bent over, head hanging, arms dangling, feet shuffling.
PuppetStance tiredStance(const MotionStyle& style, double phase)
{
    const double a = 2 * pi * phase;
    PuppetStance s = base(style);
    art::ChibiPose& p = s.body;
    // Bent at the waist over bent knees, hips pushed back; the arms hang straight down from
    // the leaning shoulders and sway with the steps.
    p.lean = 0.55;
    p.headTurn = 0.25 + 0.05 * std::cos(2 * a);
    const double stride = style.stride * 0.4;
    p.frontThigh = 0.35 + stride * std::cos(a);
    p.backThigh = 0.35 - stride * std::cos(a);
    p.frontKnee = 0.7 + 0.4 * std::max(0.0, std::sin(a));
    p.backKnee = 0.7 + 0.4 * std::max(0.0, -std::sin(a));
    p.frontArm = p.lean - 0.15 * std::cos(a);
    p.backArm = p.lean + 0.15 * std::cos(a);
    p.frontElbow = 0.15;
    p.backElbow = 0.15;
    s.shiftX = -6.0;
    s.face = PuppetFace::Tired;
    // Each step drops the weight onto the leg heavily.
    ground(s, 0.006 * (1 - std::cos(2 * a)));
    if (style.arms == ArmStyle::Stick) {
        holdProp(s, pi + 0.9);  // dragged behind
    }
    return s;
}

// Standing, breathing: `phase` 0..1 over one breath.
PuppetStance standStance(const MotionStyle& style, double phase)
{
    const double a = 2 * pi * phase;
    PuppetStance s = base(style);
    art::ChibiPose& p = s.body;
    const double breath = 0.5 * (1 - std::cos(a));
    p.frontArm = -0.12 - 0.04 * breath;
    p.backArm = 0.12 + 0.04 * breath;
    p.frontElbow = 0.2 + 0.06 * breath;
    p.backElbow = 0.2 + 0.06 * breath;
    p.frontThigh = 0.06;
    p.backThigh = -0.06;
    p.frontKnee = 0.05;
    p.backKnee = 0.05;
    p.lean = -0.02 * breath;
    p.headTurn = 0.04 * std::sin(a);
    switch (style.arms) {
        case ArmStyle::Girly:
            p.frontArm = 0.28;
            p.frontElbow = 0.8 + 0.1 * breath;
            p.backArm = 0.32;
            p.backElbow = 0.8 + 0.1 * breath;
            break;
        case ArmStyle::Folded:
            p.frontArm = 0.55;
            p.frontElbow = 2.0;
            p.backArm = 0.75;
            p.backElbow = 1.8;
            break;
        case ArmStyle::HandToMouth:
            p.frontArm = 1.3;
            p.frontElbow = 2.1 + 0.08 * std::sin(2 * a);
            p.lean = -0.06;
            break;
        case ArmStyle::Wave:
            p.frontArm = 2.6 + 0.3 * std::sin(2 * a);
            p.frontElbow = 0.4 + 0.3 * std::sin(2 * a);
            break;
        case ArmStyle::Stick:
            p.frontArm = 0.7;
            p.frontElbow = 0.6 + 0.05 * breath;
            break;
        default:
            break;
    }
    if (style.akimbo) {
        p.frontArm = -0.5;
        p.frontElbow = 1.9;
        p.backArm = 0.5;
        p.backElbow = -1.9;
        p.lean = -0.05 - 0.02 * breath;
    }
    ground(s);
    if (style.arms == ArmStyle::Stick) {
        holdProp(s, 0.95);  // held out ahead and up, on guard
    }
    return s;
}

// In the air after a jump: the near knee up, the far leg trailing, arms thrown up and back.
PuppetStance jumpStance(const MotionStyle& style, double phase)
{
    const double a = 2 * pi * phase;
    PuppetStance s = base(style);
    art::ChibiPose& p = s.body;
    p.lean = 0.06;
    p.frontThigh = 1.1 + 0.06 * std::sin(a);
    p.frontKnee = 1.4;
    p.backThigh = -0.35 - 0.06 * std::sin(a);
    p.backKnee = 0.7;
    p.frontArm = 2.3 + 0.12 * std::sin(a);
    p.frontElbow = 0.4;
    p.backArm = -0.9 - 0.12 * std::sin(a);
    p.backElbow = 0.5;
    p.headTurn = -0.08;
    s.frontFoot = 0.2;
    s.backFoot = 0.5;
    switch (style.arms) {
        case ArmStyle::Folded:
        case ArmStyle::HandToMouth:
        case ArmStyle::Handlebar:
            runArms(s, style, 0.0, 0.0);
            break;
        case ArmStyle::Stick:
            p.frontArm = 2.0;
            p.frontElbow = 0.9;
            holdProp(s, 0.4 + 0.1 * std::sin(a));
            break;
        default:
            break;
    }
    return s;
}

// The second jump, a forward flip: tucked while it turns once, then spread like a star.
std::vector<art::PuppetStance> flipStances(const MotionStyle& style, int turnKeys)
{
    std::vector<PuppetStance> keys;
    for (int k = 0; k <= turnKeys; ++k) {
        PuppetStance s = base(style);
        art::ChibiPose& p = s.body;
        p.frontThigh = 1.75;
        p.frontKnee = 2.3;
        p.backThigh = 1.55;
        p.backKnee = 2.2;
        p.frontArm = 1.1;
        p.frontElbow = 1.5;
        p.backArm = 1.2;
        p.backElbow = 1.4;
        p.lean = 0.35;
        p.headTurn = 0.15;
        s.spin = 2 * pi * double(k) / turnKeys;
        s.face = PuppetFace::Normal;
        if (style.arms == ArmStyle::Stick) {
            holdProp(s, s.spin + 0.3);
        }
        keys.push_back(s);
    }
    // Still one full turn on, so that the turn does not unwind towards the star.
    PuppetStance star = base(style);
    star.spin = 2 * pi;
    art::ChibiPose& p = star.body;
    p.frontThigh = 0.55;
    p.frontKnee = 0.3;
    p.backThigh = -0.45;
    p.backKnee = 0.35;
    p.frontArm = 2.5;
    p.frontElbow = 0.15;
    p.backArm = -2.4;
    p.backElbow = -0.15;
    p.headTurn = -0.1;
    star.frontFoot = 0.3;
    star.backFoot = 0.4;
    if (style.arms == ArmStyle::Stick) {
        holdProp(star, 2 * pi + 0.1);
    }
    keys.push_back(star);
    return keys;
}

// Hit: thrown back, arms flung up, eyes squeezed shut; `t` runs 0..1 through the flinch.
PuppetStance damageStance(const MotionStyle& style, double fling, double shift, double t)
{
    PuppetStance s = base(style);
    art::ChibiPose& p = s.body;
    p.lean = -0.36 * fling;
    p.headTurn = -0.18 * fling;
    p.frontArm = 0.4 + 2.0 * fling;
    p.frontElbow = 0.3 + 0.2 * (1 - fling);
    p.backArm = -0.2 - 2.1 * fling;
    p.backElbow = -0.3;
    p.frontThigh = 0.15 + 0.4 * fling;
    p.frontKnee = 0.3;
    p.backThigh = -0.15 - 0.15 * fling;
    p.backKnee = 0.5 + 0.4 * fling;
    s.shiftX = -shift;
    s.frontFoot = -0.2 * fling;
    s.face = t < 0.95 ? PuppetFace::Hurt : PuppetFace::Normal;
    ground(s, 0.05 * fling * (1 - t));
    if (style.arms == ArmStyle::Stick) {
        holdProp(s, -0.4 - 0.6 * fling);
    }
    return s;
}

// Falling into a pit: arms windmilling over the head, legs kicking.
PuppetStance fallStance(const MotionStyle& style, double phase)
{
    const double a = 2 * pi * phase;
    PuppetStance s = base(style);
    art::ChibiPose& p = s.body;
    p.lean = -0.15;
    p.headTurn = -0.15;
    p.frontArm = 2.4 + 0.45 * std::sin(a);
    p.frontElbow = 0.5 + 0.3 * std::cos(a);
    p.backArm = -2.2 + 0.45 * std::sin(a + pi);
    p.backElbow = -0.4;
    p.frontThigh = 0.45 + 0.35 * std::sin(a);
    p.frontKnee = 0.9;
    p.backThigh = -0.2 - 0.35 * std::sin(a);
    p.backKnee = 1.1;
    s.face = PuppetFace::Hurt;
    if (style.arms == ArmStyle::Stick) {
        holdProp(s, 0.8 + 0.3 * std::sin(a));
    }
    return s;
}

// Landing: `bend` 0..1 from legs reaching down, through the crouch, back to running.
PuppetStance landingStance(const MotionStyle& style, double crouch, double reach)
{
    PuppetStance s = base(style);
    art::ChibiPose& p = s.body;
    p.frontThigh = 0.3 * reach + 0.75 * crouch + 0.1;
    p.frontKnee = 0.25 + 1.35 * crouch;
    p.backThigh = -0.2 * reach + 0.15 * crouch - 0.1;
    p.backKnee = 0.3 + 1.2 * crouch;
    p.lean = 0.1 + 0.25 * crouch;
    p.headTurn = -0.05;
    p.frontArm = 1.0 * reach + 0.6 * crouch;
    p.frontElbow = 0.5;
    p.backArm = -0.9 * reach - 0.5 * crouch;
    p.backElbow = 0.4;
    s.squash = 0.1 * crouch;
    ground(s);
    if (style.arms == ArmStyle::Stick) {
        holdProp(s, 0.35);
    } else if (style.arms == ArmStyle::Folded || style.arms == ArmStyle::HandToMouth) {
        runArms(s, style, 0.0, 0.0);
    }
    return s;
}

// Keys evenly spread over a loop of `frames` frames, the last repeating the first.
MotionClip loop(std::string name, double fps, int frames, int keys,
                const std::function<PuppetStance(double)>& at)
{
    MotionClip clip{std::move(name), fps, frames, {}};
    for (int k = 0; k <= keys; ++k) {
        clip.keys.push_back({k * frames / keys, at(double(k % keys) / keys)});
    }
    return clip;
}

}  // namespace

PuppetStance setupStance(const MotionStyle& style)
{
    return standStance(style, 0.0);
}

std::vector<MotionClip> motionClips(const MotionStyle& style)
{
    std::vector<MotionClip> clips;
    // Loops: a stride of 8 keys for run, dash and tired; dash turns over faster.
    const int strideFrames = 16;
    clips.push_back(
        loop("stand/anime_1", 30, 60, 4, [&](double t) { return standStance(style, t); }));
    clips.push_back(loop("run/anime_1", strideFrames / style.runSeconds, strideFrames, 8,
                         [&](double t) { return runStance(style, t, false); }));
    clips.push_back(loop("dash/anime_1", strideFrames / (style.runSeconds * 0.72), strideFrames, 8,
                         [&](double t) { return runStance(style, t, true); }));
    clips.push_back(loop("tired/anime_1", strideFrames / (style.runSeconds * 1.6), strideFrames, 8,
                         [&](double t) { return tiredStance(style, t); }));
    clips.push_back(
        loop("jump/anime_1", 30, 24, 4, [&](double t) { return jumpStance(style, t); }));
    clips.push_back(
        loop("fall/anime_1", 30, 20, 4, [&](double t) { return fallStance(style, t); }));

    // The flip turns in 14 frames, spreads by frame 20 and floats until it turns again.
    MotionClip flip{"jump_2/anime_1", 30, 48, {}};
    const int turnKeys = 7;
    const std::vector<PuppetStance> flipKeys = flipStances(style, turnKeys);
    for (int k = 0; k <= turnKeys; ++k) {
        flip.keys.push_back({k * 2, flipKeys[std::size_t(k)]});
    }
    flip.keys.push_back({20, flipKeys.back()});
    flip.keys.push_back({40, flipKeys.back()});
    // Tucked again, a full turn on: the loop starts over from the same pose.
    flip.keys.push_back({48, flipKeys[std::size_t(turnKeys)]});
    clips.push_back(flip);

    // Once through: the game starts the next animation itself.
    MotionClip damage{"damage/anime_1", 30, 18, {}};
    damage.keys.push_back({0, damageStance(style, 0.3, 0, 0.0)});
    damage.keys.push_back({2, damageStance(style, 1.0, 6, 0.1)});
    damage.keys.push_back({6, damageStance(style, 1.1, 10, 0.35)});
    damage.keys.push_back({12, damageStance(style, 0.8, 8, 0.7)});
    damage.keys.push_back({18, damageStance(style, 0.3, 4, 1.0)});
    clips.push_back(damage);

    MotionClip landing{"landing/anime_1", 30, 9, {}};
    landing.keys.push_back({0, landingStance(style, 0.0, 1.0)});
    landing.keys.push_back({2, landingStance(style, 1.0, 0.2)});
    landing.keys.push_back({5, landingStance(style, 0.5, 0.0)});
    PuppetStance ready = runStance(style, 0.0, false);
    landing.keys.push_back({9, ready});
    clips.push_back(landing);
    return clips;
}

}  // namespace content
