/*
 * Draws the texture for each puppet cast member and hands it to the content writer under a path
 * built from the character number. makePuppets takes the looks from puppetCast and turns a
 * member's Prop into a drawing function through propOf. drawPuppetTexture receives that function
 * together with the look. The props are sized in multiples of the figure's body radius, so they
 * scale with it.
 */
#include <cstdio>
#include <string>

#include "tools/art/palette.hpp"
#include "tools/art/puppet.hpp"
#include "tools/content/cast.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

using namespace art;

namespace {

// A bamboo sword: a wrapped white grip, a guard, four bamboo staves tied near the tip.
void drawBambooSword(Pen& pen, const PuppetFigure& f)
{
    const double r = f.body.r;
    const double w = 0.16 * r;
    pen.limb({{0.0, 0.55 * r}, {0.0, -0.55 * r}}, w * 1.15, Tone::of(palette::cream, 0.25));
    pen.limb({{0.0, -0.65 * r}, {0.0, -2.95 * r}}, w, Tone::of(Rgb::hex(0xf0d890), 0.25));
    // The grip stops at -0.55 r and the blade starts at -0.65 r; the guard comes after both to
    // cover the gap.
    pen.flat(shapes::ellipse(0.0, -0.62 * r, 0.3 * r, 0.09 * r), Rgb::hex(0x3a3450));
    pen.fill(shapes::rect(-w * 0.6, -2.3 * r, w * 1.2, 0.06 * r), palette::red);
    pen.fill(shapes::roundedRect(-w * 0.6, -3.02 * r, w * 1.2, 0.22 * r, w * 0.3),
             Rgb::hex(0x8a5a3a));
}

// A wooden bat: a thin taped handle widening to the barrel.
void drawBat(Pen& pen, const PuppetFigure& f)
{
    const double r = f.body.r;
    const auto bat = shapes::roundedPolygon({{-0.07 * r, 0.6 * r},
                                             {0.07 * r, 0.6 * r},
                                             {0.09 * r, -0.5 * r},
                                             {0.2 * r, -2.2 * r},
                                             {0.18 * r, -2.95 * r},
                                             {-0.18 * r, -2.95 * r},
                                             {-0.2 * r, -2.2 * r},
                                             {-0.09 * r, -0.5 * r}},
                                            0.08 * r);
    pen.shaded(bat, Tone::of(Rgb::hex(0xf0c070), 0.25), 0.06 * r);
    // The tape is 0.6 r wide, far wider than the handle, and relies on being cut to the bat's
    // outline.
    pen.fillInside(bat, shapes::rect(-0.3 * r, -0.3 * r, 0.6 * r, 0.8 * r), palette::sky);
    pen.flat(shapes::ellipse(0.0, 0.66 * r, 0.14 * r, 0.07 * r), Rgb::hex(0xd09a50));
}

PuppetPropFn propOf(Prop prop)
{
    switch (prop) {
        case Prop::BambooSword:
            return drawBambooSword;
        case Prop::Bat:
            return drawBat;
        case Prop::None:
            break;
    }
    return {};
}

}  // namespace

std::string partTextureName(int charaId)
{
    char name[64];
    // Pads to four digits, so 7 gives chara_0007_part.png; a longer number is widened, not cut.
    std::snprintf(name, sizeof name, "characters/chara_%04d_part.png", charaId);
    return name;
}

void makePuppets(ContentWriter& out)
{
    for (const CastMember& member : puppetCast()) {
        std::string error;
        const auto texture = drawPuppetTexture(member.look, propOf(member.prop), &error);
        if (!texture) {
            // A failed member is reported and skipped, so the rest of the cast still gets its
            // textures.
            out.reportFailure(partTextureName(member.charaId) + ": " + error);
            continue;
        }
        out.picture(partTextureName(member.charaId), *texture);
    }
}

}  // namespace content
