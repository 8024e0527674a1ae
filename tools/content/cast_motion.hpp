#pragma once

#include <string>
#include <vector>

#include "tools/art/puppet_rig.hpp"

// How the cast moves: every animation of a runner's data set as key poses of the shared puppet.
// A data set's style (how its arms go, how far it leans and strides, how broad it is) shapes
// every animation; the animations themselves are the same for all: stand, run, tired, dash,
// jump, jump_2, damage, fall, landing.
namespace content {

// What the arms do while running; the legs always run.
enum class ArmStyle {
    Swing,        // pumping against the legs
    Girly,        // elbows tucked in, hands near the chest
    Sprint,       // an athlete's long, hard pumping
    Folded,       // arms crossed over the chest
    HandToMouth,  // the back of the near hand raised to the mouth
    Wave,         // the near hand waving high
    Low,          // hanging low, hardly swinging
    Handlebar,    // both held out in front as if on a bicycle
    Wide,         // flung out wide, skipping
    Stick,        // the near hand holding a stick upright
};

struct MotionStyle {
    ArmStyle arms = ArmStyle::Swing;
    double lean = 0.16;     // forward tilt of the upper body while running, radians
    double stride = 0.7;    // thigh swing while running, radians
    double kneeLift = 1.1;  // extra knee bend of the leg coming forward
    double bob = 0.02;      // lift at each step, fraction of the height
    double armSwing = 0.9;  // upper arm swing while running, radians
    double elbow = 1.2;     // elbow bend while running
    double torsoScale = 1.0;
    double runSeconds = 16.0 / 30.0;  // one stride cycle (two steps)
    bool akimbo = false;              // stands with the hands on the hips
};

// One key: where in the animation it falls, and the pose there.
struct MotionKey {
    int frame;
    art::PuppetStance stance;
};

struct MotionClip {
    std::string name;  // "run/anime_1"
    double fps;
    int frames;
    std::vector<MotionKey> keys;  // in frame order; a loop's last key repeats its first
};

// The nine animations of a data set of that style.
std::vector<MotionClip> motionClips(const MotionStyle& style);

// The pose the parts rest in where no animation moves them.
art::PuppetStance setupStance(const MotionStyle& style);

}  // namespace content
