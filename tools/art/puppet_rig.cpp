/*
 * Poses a tree of parts and paints the result from a part texture. posePuppet turns joint angles
 * into one local transform per part; drawPosedPuppet chains these from parent to child into full
 * matrices, then paints the visible parts back to front. Parts, transforms and draw order share
 * the indexes of one enum, so a change there has to be carried through all of them.
 */
#include "tools/art/puppet_rig.hpp"

#include <cmath>
#include <cstring>

#include "tools/art/pen.hpp"

namespace art {

namespace {

// Parents come before their children, which lets drawPosedPuppet work out the matrices in one
// pass.
enum Part {
    Root,
    Hips,
    Torso,
    Neck,
    HairBack,
    Face,
    FaceHurt,
    FaceTired,
    HairFront,
    ArmBackUpper,
    ArmBackLower,
    ArmFrontUpper,
    ArmFrontLower,
    Prop,
    LegBackUpper,
    LegBackLower,
    ShoeBack,
    LegFrontUpper,
    LegFrontLower,
    ShoeFront,
    PartCount,
};

std::vector<PuppetPart> makeParts(const PuppetFigure& f)
{
    const double r = f.body.r;
    // Every index below PartCount needs an entry, as puppetPartIndex runs strcmp over the names.
    std::vector<PuppetPart> parts(PartCount);
    parts[Root] = {"root", std::nullopt, -1, {0.0, 0.0}};
    parts[Hips] = {"hips", std::nullopt, Root, {0.0, -f.body.hipHeight}};
    parts[Torso] = {"torso", PuppetCell::Torso, Hips, {0.0, 0.0}};
    parts[Neck] = {"neck", std::nullopt, Torso, f.neck};
    parts[HairBack] = {"hair_back", PuppetCell::HairBack, Neck, {0.0, 0.0}};
    parts[Face] = {"head", PuppetCell::Head, Neck, {0.0, 0.0}};
    parts[FaceHurt] = {"head_hurt", PuppetCell::HeadHurt, Neck, {0.0, 0.0}};
    parts[FaceTired] = {"head_tired", PuppetCell::HeadTired, Neck, {0.0, 0.0}};
    parts[HairFront] = {"hair_front", PuppetCell::HairFront, Neck, {0.0, 0.0}};
    // Back and front limbs reuse the same cell; only the joint they hang from differs.
    parts[ArmBackUpper] = {"arm_back_upper", PuppetCell::UpperArm, Torso, f.backShoulder};
    parts[ArmBackLower] = {"arm_back_lower", PuppetCell::LowerArm, ArmBackUpper, {0.0, f.upperArm}};
    parts[ArmFrontUpper] = {"arm_front_upper", PuppetCell::UpperArm, Torso, f.frontShoulder};
    parts[ArmFrontLower] = {
        "arm_front_lower", PuppetCell::LowerArm, ArmFrontUpper, {0.0, f.upperArm}};
    parts[Prop] = {"prop", PuppetCell::Prop, ArmFrontLower, {0.0, f.lowerArm + 0.07 * r}};
    parts[LegBackUpper] = {"leg_back_upper", PuppetCell::Thigh, Hips, f.backHip};
    parts[LegBackLower] = {"leg_back_lower", PuppetCell::Shin, LegBackUpper, {0.0, f.body.thigh}};
    parts[ShoeBack] = {"shoe_back", PuppetCell::Shoe, LegBackLower, {0.0, f.body.shin}};
    parts[LegFrontUpper] = {"leg_front_upper", PuppetCell::Thigh, Hips, f.frontHip};
    parts[LegFrontLower] = {
        "leg_front_lower", PuppetCell::Shin, LegFrontUpper, {0.0, f.body.thigh}};
    parts[ShoeFront] = {"shoe_front", PuppetCell::Shoe, LegFrontLower, {0.0, f.body.shin}};
    return parts;
}

}  // namespace

const std::vector<PuppetPart>& puppetParts()
{
    static const std::vector<PuppetPart> parts = makeParts(PuppetLayout::standard().figure());
    return parts;
}

// Root, Hips and Neck are left out, having no cell to paint. The three faces can sit side by side
// because posePuppet leaves just one visible.
const std::vector<int>& puppetDrawOrder()
{
    // As drawChibi layers a figure: the far arm and leg behind the body, skirts over the
    // thighs, the near arm over everything, the prop between the body and the hand holding it.
    static const std::vector<int> order = {
        HairBack,      ArmBackUpper,  ArmBackLower, LegBackUpper,  LegBackLower,  ShoeBack,
        LegFrontUpper, LegFrontLower, ShoeFront,    Torso,         Face,          FaceHurt,
        FaceTired,     HairFront,     Prop,         ArmFrontUpper, ArmFrontLower,
    };
    return order;
}

int puppetPartIndex(const char* name)
{
    const auto& parts = puppetParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (std::strcmp(parts[i].name, name) == 0) {
            return int(i);
        }
    }
    return -1;
}

std::vector<PartTransform> posePuppet(const PuppetFigure& f, const PuppetStance& s)
{
    const double r = f.body.r;
    const ChibiPose& p = s.body;
    std::vector<PartTransform> t(PartCount);
    // A bob of 0.1 lifts a figure 170 px tall by 17.
    t[Hips].offset = {s.shiftX, -p.bob * f.height};
    t[Hips].rotation = s.spin;
    if (s.spin != 0.0) {
        // Turn about the middle of the body rather than the hips: move the hips round it.
        const double rise = s.spinRise;
        // The hips lie rise below the centre of the turn, so turning puts them at (-rise sin, rise
        // cos) from it. With a rise of 30, a quarter turn moves them 30 left and 30 up, a half
        // turn 60 up.
        t[Hips].offset.x -= rise * std::sin(s.spin);
        t[Hips].offset.y += -rise + rise * std::cos(s.spin);
    }
    t[Torso].rotation = p.lean;
    // Squash widens by half of what it flattens: torsoScale 1.2 with squash 0.1 gives 1.2 * 1.05 =
    // 1.26 across and 1.06 * 0.9 = 0.954 in height. Neither scale may reach 0, since the neck and
    // arms divide by both.
    t[Torso].scaleX = s.torsoScale * (1.0 + s.squash * 0.5);
    t[Torso].scaleY = (1.0 + (s.torsoScale - 1.0) * 0.3) * (1.0 - s.squash);
    t[Neck].rotation = p.headTurn;
    // The broader torso carries its shoulders and head along; their own parts keep their size.
    t[Neck].scaleX = 1.0 / t[Torso].scaleX;
    t[Neck].scaleY = 1.0 / t[Torso].scaleY;
    t[FaceHurt].visible = s.face == PuppetFace::Hurt;
    t[FaceTired].visible = s.face == PuppetFace::Tired;
    t[Face].visible = s.face == PuppetFace::Normal;

    // Angles forward-positive (ChibiPose) become clockwise-positive rotations: a limb swinging
    // forward turns counter-clockwise on the screen.
    auto raised = [](double angle) { return std::abs(angle) > 1.6; };
    t[ArmFrontUpper].rotation = -p.frontArm;
    // 1.6 rad is about 92 degrees, just past level; beyond it the front shoulder shifts towards +x
    // and the back one the other way.
    t[ArmFrontUpper].offset.x = raised(p.frontArm) ? 0.18 * r : 0.0;
    t[ArmFrontLower].rotation = -p.frontElbow;
    t[ArmBackUpper].rotation = -p.backArm;
    t[ArmBackUpper].offset.x = raised(p.backArm) ? -0.16 * r : 0.0;
    t[ArmBackLower].rotation = -p.backElbow;
    t[Prop].rotation = -s.propAngle;
    for (int arm : {ArmFrontUpper, ArmBackUpper}) {
        t[arm].scaleX = 1.0 / t[Torso].scaleX;
        t[arm].scaleY = 1.0 / t[Torso].scaleY;
    }

    t[LegFrontUpper].rotation = -p.frontThigh;
    // Knees keep their sign and so bend the shin backwards: without spin, a thigh of 0.5 and a
    // knee of 0.8 leave it 0.3 behind the vertical.
    t[LegFrontLower].rotation = p.frontKnee;
    t[ShoeFront].rotation = s.frontFoot;
    t[LegBackUpper].rotation = -p.backThigh;
    t[LegBackLower].rotation = p.backKnee;
    t[ShoeBack].rotation = s.backFoot;
    // Broad hips set the legs apart.
    t[LegFrontUpper].offset.x = f.frontHip.x * (s.torsoScale - 1.0);
    t[LegBackUpper].offset.x = f.backHip.x * (s.torsoScale - 1.0);
    return t;
}

void drawPosedPuppet(cairo_t* cr, const Canvas& texture, const PuppetLayout& layout,
                     const std::vector<PartTransform>& pose, double x, double y, double scale)
{
    const auto& parts = puppetParts();
    std::vector<cairo_matrix_t> world(parts.size());
    cairo_matrix_t base;
    // The caller's matrix is taken in here, as cairo_set_matrix below replaces the whole of it.
    cairo_get_matrix(cr, &base);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        cairo_matrix_t m;
        if (parts[i].parent < 0) {
            m = base;
            cairo_matrix_translate(&m, x, y);
            cairo_matrix_scale(&m, scale, scale);
        } else {
            m = world[std::size_t(parts[i].parent)];
        }
        const PartTransform& t = pose[i];
        // Each of these calls acts before what m already holds, so the offset is measured in the
        // parent's frame and the part turns and scales about its own pivot.
        cairo_matrix_translate(&m, parts[i].rest.x + t.offset.x, parts[i].rest.y + t.offset.y);
        cairo_matrix_rotate(&m, t.rotation);
        cairo_matrix_scale(&m, t.scaleX, t.scaleY);
        world[i] = m;
    }
    for (int i : puppetDrawOrder()) {
        const PuppetPart& part = parts[std::size_t(i)];
        // Hiding applies to the part alone; its children still follow its transform and are drawn.
        if (!part.cell || !pose[std::size_t(i)].visible) {
            continue;
        }
        const PuppetCellInfo& cell = layout.cell(*part.cell);
        // Restored on each pass, or the clips of successive parts would intersect.
        SavedState saved(cr);
        cairo_set_matrix(cr, &world[std::size_t(i)]);
        // The clip keeps the texture's other cells out of the picture.
        cairo_rectangle(cr, -cell.pivot.x, -cell.pivot.y, cell.box.w, cell.box.h);
        cairo_clip(cr);
        // Puts the cell's pivot at the origin: with box.x 40 and pivot.x 13.2 the texture starts
        // at -53.2, so its column 40 falls on -13.2, the clip's left edge. The matrix has to be
        // set first, as cairo ties the source to the one in force.
        cairo_set_source_surface(cr, texture.surface(), -cell.pivot.x - cell.box.x,
                                 -cell.pivot.y - cell.box.y);
        cairo_paint(cr);
    }
}

}  // namespace art
