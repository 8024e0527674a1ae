#pragma once

#include <cairo.h>

#include <optional>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/chibi.hpp"
#include "tools/art/puppet.hpp"

// The skeleton every puppet shares, and poses of it. A pose is given the way ChibiPose gives
// one (joint angles, lean, bob) and becomes each part's transform relative to its parent, which
// is what animation key frames hold. The same transforms compose a figure here with cairo, so
// that the look of a pose can be checked without the game.
//
// Frames: pixels, y down, the origin between the soles; rotations in radians, positive turning
// clockwise on the screen (cairo's sense).
namespace art {

enum class PuppetFace { Normal, Hurt, Tired };

// A pose of the whole puppet.
struct PuppetStance {
    ChibiPose body;
    double spin = 0.0;       // the whole figure turned (a flip)
    double spinRise = 30.0;  // how far above the hips the flip turns, pixels
    double shiftX = 0.0;     // hips moved along x, pixels
    double frontFoot = 0.0;  // feet turned from square to the shin, positive toes down
    double backFoot = 0.0;
    double propAngle = 0.0;   // the held prop turned in the hand, positive forward
    double squash = 0.0;      // the upper body flattened onto the hips (landing), fraction
    double torsoScale = 1.0;  // a broader build: torso and hips widened
    PuppetFace face = PuppetFace::Normal;
};

struct PuppetPart {
    const char* name;
    std::optional<PuppetCell> cell;  // none: a joint with nothing drawn
    int parent;                      // index of the parent part; -1 for the root
    Point rest;                      // pivot in the parent's frame, standing straight
};

// The parts, parents before children. The root stands between the soles.
const std::vector<PuppetPart>& puppetParts();
// Part indexes back to front.
const std::vector<int>& puppetDrawOrder();
int puppetPartIndex(const char* name);  // -1 when no part has that name

// One part's transform relative to its parent: translate to rest + offset, rotate, scale.
struct PartTransform {
    Point offset;  // from the rest position, pixels
    double rotation = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool visible = true;
};

// Every part's transform for the stance (indexed like puppetParts()).
std::vector<PartTransform> posePuppet(const PuppetFigure& figure, const PuppetStance& stance);

// Draws the posed puppet from its part texture, its root at (x, y), scaled by `scale`.
void drawPosedPuppet(cairo_t* cr, const Canvas& texture, const PuppetLayout& layout,
                     const std::vector<PartTransform>& pose, double x, double y,
                     double scale = 1.0);

}  // namespace art
