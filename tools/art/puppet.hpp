#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/chibi.hpp"

// Puppet characters: a chibi cut into parts, each drawn alone in a cell of one part texture, so
// that one rig moves any character whose texture follows the same layout. Every character's
// texture has the same cells at the same places with the same pivots; only the drawing inside
// differs. Pixels of the texture are units of the animation (1:1), y down.
namespace art {

// The cells of a part texture. The three head cells share one pivot (the neck), so a rig can
// show one of them in place of another (a hurt or tired face).
enum class PuppetCell {
    HairBack,
    Head,
    HeadHurt,
    HeadTired,
    HairFront,
    Torso,
    UpperArm,
    LowerArm,
    Thigh,
    Shin,
    Shoe,
    Prop,  // something held in the front hand; empty for most characters
};
inline constexpr int puppetCellCount = 12;

// The measures of the figure every puppet shares, pixels. Joints are given from the hips, y
// down; limbs hang straight down from their joint in their cell.
struct PuppetFigure {
    double height = 0.0;  // soles to the top of the hair, standing straight
    ChibiBody body;
    double facing = 0.35;  // how far face and chest turn towards +x
    double upperArm = 0.0;
    double lowerArm = 0.0;
    Point neck;             // the head turns about it
    double headRise = 0.0;  // head centre above the neck
    Point frontShoulder;    // in the torso's frame (turns with the torso)
    Point backShoulder;
    Point frontHip;
    Point backHip;

    // The runners' figure: 170 px tall, the head 42 % of it.
    static PuppetFigure standard();
};

struct PuppetCellInfo {
    PuppetCell cell;
    const char* name;  // "hair_back", "head", ... as the animation data names its parts
    PixelBox box;      // where the cell lies in the texture
    Point pivot;       // the joint the part turns about, in the cell's pixels from its top-left
};

// Where the cells lie in the texture; the same for every character.
class PuppetLayout {
public:
    static const PuppetLayout& standard();

    const PuppetFigure& figure() const { return m_figure; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<PuppetCellInfo>& cells() const { return m_cells; }
    const PuppetCellInfo& cell(PuppetCell which) const { return m_cells[int(which)]; }

private:
    explicit PuppetLayout(const PuppetFigure& figure);

    PuppetFigure m_figure;
    int m_width = 0;
    int m_height = 0;
    std::vector<PuppetCellInfo> m_cells;
};

// Draws the held prop into its cell: the grip at the origin, the prop pointing up (-y).
using PuppetPropFn = std::function<void(Pen& pen, const PuppetFigure& figure)>;

// A character's part texture. None, naming the cell, when a part spills over its cell's edge.
[[nodiscard]] std::optional<Canvas> drawPuppetTexture(const ChibiLook& look,
                                                      const PuppetPropFn& prop = {},
                                                      std::string* error = nullptr);

// The parts alone, each in its cell's frame (origin at the pivot, the limb hanging down).
void drawPuppetUpperArm(Pen& pen, const ChibiLook& look, const PuppetFigure& figure);
void drawPuppetLowerArm(Pen& pen, const ChibiLook& look, const PuppetFigure& figure);
void drawPuppetThigh(Pen& pen, const ChibiLook& look, const PuppetFigure& figure);
void drawPuppetShin(Pen& pen, const ChibiLook& look, const PuppetFigure& figure);
void drawPuppetShoe(Pen& pen, const ChibiLook& look, const PuppetFigure& figure);

}  // namespace art
