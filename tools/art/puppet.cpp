/*
 * Turns a character's look into one texture of separately drawn body parts, and works out where
 * each part lies in it. The layout comes from the measures of one standard figure and not from the
 * look, which is why one rig fits every texture. drawPuppetTexture walks the layout's cells, draws
 * each on a canvas of its own with the pivot at the origin, checks that it fits and copies it into
 * place. A part that grows may need a larger extent, and that can move the cells laid after it.
 */
#include "tools/art/puppet.hpp"

#include <cmath>

#include "tools/art/palette.hpp"

namespace art {

namespace {

// Transparent pixels kept round each cell's extent, so that filtering never reaches a neighbour.
constexpr int cellMargin = 3;
constexpr int textureWidth = 256;  // cells are laid in rows across this width
constexpr int cellGap = 2;

// What a cell must hold, from its pivot, pixels: left, top, right, bottom.
struct Extent {
    // Signed offsets with y down, so left and top are negative here and the width is right - left.
    double left, top, right, bottom;
};

Extent extentOf(PuppetCell cell, const PuppetFigure& f)
{
    const double r = f.body.r;
    // The head cells hang on the neck: with a headRise of 0.9 r the head's extent runs from -1.98
    // r to 0.18 r, a little below the pivot.
    const double up = -f.headRise;  // head centre, from the neck
    switch (cell) {
        case PuppetCell::HairBack:
            return {-2.15 * r, up - 1.6 * r, 1.8 * r, up + 2.5 * r};
        case PuppetCell::Head:
        case PuppetCell::HeadHurt:
        case PuppetCell::HeadTired:
            return {-1.12 * r, up - 1.08 * r, 1.12 * r, up + 1.08 * r};
        case PuppetCell::HairFront:
            return {-1.32 * r, up - 1.58 * r, 1.32 * r, up + 1.05 * r};
        case PuppetCell::Torso:
            return {-1.12 * r, -f.body.torso - 0.3 * r, 1.12 * r,
                    f.body.hipHeight * 0.9 + 0.15 * r};
        case PuppetCell::UpperArm:
            return {-0.36 * r, -0.36 * r, 0.36 * r, f.upperArm + 0.3 * r};
        case PuppetCell::LowerArm:
            return {-0.3 * r, -0.3 * r, 0.3 * r, f.lowerArm + 0.36 * r};
        case PuppetCell::Thigh:
            return {-0.3 * r, -0.3 * r, 0.3 * r, f.body.thigh + 0.3 * r};
        case PuppetCell::Shin:
            return {-0.3 * r, -0.3 * r, 0.3 * r, f.body.shin + 0.3 * r};
        case PuppetCell::Shoe:
            return {-0.36 * r, -0.26 * r, 0.56 * r, 0.32 * r};
        case PuppetCell::Prop:
            return {-0.45 * r, -3.2 * r, 0.45 * r, 0.9 * r};
    }
    return {};
}

const char* nameOf(PuppetCell cell)
{
    switch (cell) {
        case PuppetCell::HairBack:
            return "hair_back";
        case PuppetCell::Head:
            return "head";
        case PuppetCell::HeadHurt:
            return "head_hurt";
        case PuppetCell::HeadTired:
            return "head_tired";
        case PuppetCell::HairFront:
            return "hair_front";
        case PuppetCell::Torso:
            return "torso";
        case PuppetCell::UpperArm:
            return "upper_arm";
        case PuppetCell::LowerArm:
            return "lower_arm";
        case PuppetCell::Thigh:
            return "thigh";
        case PuppetCell::Shin:
            return "shin";
        case PuppetCell::Shoe:
            return "shoe";
        case PuppetCell::Prop:
            return "prop";
    }
    return "";
}

void drawCell(Pen& pen, PuppetCell cell, const ChibiLook& look, const PuppetFigure& f,
              const PuppetPropFn& prop)
{
    const HeadFrame head{0.0, -f.headRise, f.body.r, f.facing};
    // A copy, so that the hurt and tired heads differ from the plain one in expression alone.
    ChibiLook face = look;
    switch (cell) {
        case PuppetCell::HairBack:
            drawHairBack(pen, look, head);
            break;
        case PuppetCell::Head:
            drawFace(pen, look, head);
            break;
        case PuppetCell::HeadHurt:
            face.expression = Expression::Hurt;
            drawFace(pen, face, head);
            break;
        case PuppetCell::HeadTired:
            face.expression = Expression::Tired;
            drawFace(pen, face, head);
            break;
        case PuppetCell::HairFront:
            drawHairFront(pen, look, head);
            break;
        case PuppetCell::Torso:
            drawTorso(pen, look, f.body, f.facing);
            break;
        case PuppetCell::UpperArm:
            drawPuppetUpperArm(pen, look, f);
            break;
        case PuppetCell::LowerArm:
            drawPuppetLowerArm(pen, look, f);
            break;
        case PuppetCell::Thigh:
            drawPuppetThigh(pen, look, f);
            break;
        case PuppetCell::Shin:
            drawPuppetShin(pen, look, f);
            break;
        case PuppetCell::Shoe:
            drawPuppetShoe(pen, look, f);
            break;
        case PuppetCell::Prop:
            // An empty function leaves the cell blank, but it keeps its place in the layout.
            if (prop) {
                prop(pen, f);
            }
            break;
    }
}

}  // namespace

PuppetFigure PuppetFigure::standard()
{
    PuppetFigure f;
    f.height = 170.0;
    // The body comes first, as the measures below are fractions of its r and torso.
    f.body = ChibiBody::forHeight(f.height, 0.42);
    const double r = f.body.r;
    // As drawChibi builds its figure, so that a puppet and a drawn figure look alike.
    f.upperArm = f.body.torso * 0.5;
    f.lowerArm = f.body.torso * 0.46;
    f.neck = {0.04 * r, -f.body.torso};
    f.headRise = 0.9 * r;
    f.frontShoulder = {0.12 * r, -f.body.torso + 0.2 * r};
    f.backShoulder = {-0.14 * r, -f.body.torso + 0.2 * r};
    f.frontHip = {0.16 * r, 0.0};
    f.backHip = {-0.16 * r, 0.0};
    return f;
}

PuppetLayout::PuppetLayout(const PuppetFigure& figure) : m_figure(figure)
{
    // Rows from the top, in cell order, each as tall as its tallest cell.
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (int i = 0; i < puppetCellCount; ++i) {
        // Cells are pushed in enum order, since PuppetLayout::cell() uses the enum value as the
        // index.
        const auto cell = PuppetCell(i);
        const Extent e = extentOf(cell, figure);
        // A width of 20.4 rounds up to 21 and gets 3 on both sides, so 27; if the part reaches
        // 10.2 to the left, its pivot lies at 13.2.
        const int w = int(std::ceil(e.right - e.left)) + 2 * cellMargin;
        const int h = int(std::ceil(e.bottom - e.top)) + 2 * cellMargin;
        // At x = 200 a cell 56 wide ends exactly at 256 and stays in the row; one of 57 starts the
        // next.
        if (x + w > textureWidth) {
            x = 0;
            y += rowHeight + cellGap;
            rowHeight = 0;
        }
        m_cells.push_back(
            {cell, nameOf(cell), {x, y, w, h}, {cellMargin - e.left, cellMargin - e.top}});
        x += w + cellGap;
        rowHeight = std::max(rowHeight, h);
    }
    m_width = textureWidth;
    m_height = y + rowHeight;
}

const PuppetLayout& PuppetLayout::standard()
{
    // Built on the first call and kept from then on, so references to it stay valid.
    static const PuppetLayout layout(PuppetFigure::standard());
    return layout;
}

std::optional<Canvas> drawPuppetTexture(const ChibiLook& look, const PuppetPropFn& prop,
                                        std::string* error)
{
    const PuppetLayout& layout = PuppetLayout::standard();
    Canvas texture(layout.width(), layout.height());
    for (const PuppetCellInfo& info : layout.cells()) {
        Canvas cell(info.box.w, info.box.h);
        {
            // The inner block ends the pen and restores the context before the cell is measured
            // and copied.
            SavedState saved(cell.cr());
            cairo_translate(cell.cr(), info.pivot.x, info.pivot.y);
            Pen pen(cell.cr(), palette::outlineWidth);
            drawCell(pen, info.cell, look, layout.figure(), prop);
        }
        if (const auto ink = cell.inkBox()) {
            // One clear pixel must remain on each side, as ink on the border may have been cut off
            // there. In a cell 27 wide, ink starting at x = 1 may be 25 wide; 26 fails. Ink may
            // thus use two of the three margin pixels on the left and top.
            if (ink->x < 1 || ink->y < 1 || ink->x + ink->w > cell.width() - 1 ||
                ink->y + ink->h > cell.height() - 1) {
                if (error) {
                    *error = std::string("the puppet's ") + info.name + " spills over its cell";
                }
                return std::nullopt;
            }
        }
        texture.blit(cell, info.box.x, info.box.y);
    }
    return texture;
}

void drawPuppetUpperArm(Pen& pen, const ChibiLook& look, const PuppetFigure& f)
{
    const double r = f.body.r;
    const double width = 0.27 * r;  // the sleeve's width, as drawArm draws it
    // A limb's round ends are centred on its joints, so the upper and lower arm overlap at the
    // elbow however it bends.
    const Point elbow{0.0, f.upperArm};
    if (showsArms(look.outfit)) {
        pen.limb({{0.0, 0.0}, elbow}, width * 0.85, Tone::of(look.skin, 0.14));
        // Drawn after the arm so that the sleeve covers its top end; the circle runs from 0.12 r
        // above the shoulder to 0.32 r below it.
        pen.shaded(shapes::circle(0.0, 0.1 * r, 0.22 * r), Tone::of(look.top), 0.07 * r);
    } else {
        pen.limb({{0.0, 0.0}, elbow}, width, Tone::of(look.top));
    }
}

void drawPuppetLowerArm(Pen& pen, const ChibiLook& look, const PuppetFigure& f)
{
    const double r = f.body.r;
    const double width = 0.27 * r;
    const Point wrist{0.0, f.lowerArm};
    // puppet_rig.cpp rests the prop at this same point, so the two must change together. The bare
    // hand's circle ends 0.22 r past the wrist, within the 0.36 r that extentOf allows.
    const Point hand{0.0, f.lowerArm + 0.07 * r};
    const Tone skin = Tone::of(look.skin, 0.14);
    if (showsArms(look.outfit)) {
        pen.limb({{0.0, 0.0}, wrist}, width * 0.85, skin);
        pen.shaded(shapes::circle(hand.x, hand.y, 0.15 * r), skin, 0.05 * r);
    } else {
        pen.limb({{0.0, 0.0}, wrist}, width, Tone::of(look.top));
        drawSleevedHand(pen, look, {0.0, 0.0}, wrist, r);
    }
}

void drawPuppetThigh(Pen& pen, const ChibiLook& look, const PuppetFigure& f)
{
    const double r = f.body.r;
    const Point knee{0.0, f.body.thigh};
    if (wearsTrousers(look.outfit)) {
        // The shin takes its width from the same call, so the trouser leg runs on evenly through
        // the knee.
        pen.limb({{0.0, 0.0}, knee}, trouserWidth(look.outfit, r), Tone::of(look.bottom));
    } else {
        pen.limb({{0.0, 0.0}, knee}, 0.27 * r, Tone::of(look.skin, 0.14));
    }
}

void drawPuppetShin(Pen& pen, const ChibiLook& look, const PuppetFigure& f)
{
    const double r = f.body.r;
    const Point ankle{0.0, f.body.shin};
    if (wearsTrousers(look.outfit)) {
        pen.limb({{0.0, 0.0}, ankle}, trouserWidth(look.outfit, r), Tone::of(look.bottom));
        drawTrouserHem(pen, look, {0.0, 0.0}, ankle, r);
    } else {
        pen.limb({{0.0, 0.0}, ankle}, 0.27 * r, Tone::of(look.skin, 0.14));
        // The sock starts 45 % down the shin and goes on last; at 0.3 r against the leg's 0.27 r
        // it hides the skin on both sides.
        pen.limb({{0.0, f.body.shin * 0.45}, ankle}, 0.3 * r, Tone::of(look.socks, 0.12));
    }
}

void drawPuppetShoe(Pen& pen, const ChibiLook& look, const PuppetFigure& f)
{
    drawShoe(pen, look, f.body.r);
}

}  // namespace art
