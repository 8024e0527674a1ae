/*
 * Draws ground and step pieces with cairo in a 64-unit square that is scaled to the size asked
 * for. The image position becomes flags for open ends and fill, and the flags give one rounded
 * shape, which is outlined and then used as the clip for the faces. The stage number picks the
 * colours and the pattern of each face. Face painters draw wider than the tile and count on the
 * clip to cut them at open ends, so they run after clipTo and inside its saved state. What hangs
 * below a step is painted once that clip is gone.
 */
#include "tools/content/stage_pieces.hpp"

#include <cmath>

#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"

namespace content {

using namespace art;

namespace {

// Pieces are drawn in a 64-unit square, y down.
constexpr double unit = 64.0;
// Measured from the bottom these are about 0.81 and 0.5 of the height. The runners' boxes rest
// three quarters up, at y 16, which lies inside the top face, so moving either value shifts where
// they seem to stand.
constexpr double surfaceTop = 12.0;  // where the top face begins
constexpr double faceSplit = 32.0;   // top face above, front face below
constexpr double edgeInset = 3.0;    // the outline of a platform's end, inside its tile
// Shapes that must join their neighbours run this far past the tile, so that no outline is
// drawn where two tiles meet.
constexpr double overhang = 14.0;

// One stage's palette for the ground, shared by the top and front patterns so both faces stay in
// the same scheme.
struct GroundColors {
    Rgb top;
    Rgb front;
    Rgb line;  // joints and seams
    // The second colour of a pattern: mixed into tiles and lit cobbles, laid thinly as a stain, or
    // used pure for the neon strip.
    Rgb accent;
};

// Stage 1 has no case of its own: the default is its palette, and a number outside 2 to 6 gets it
// too.
GroundColors groundColors(int stage)
{
    switch (stage) {
        case 2:
            return {Rgb::hex(0xd6bfae), Rgb::hex(0xb49c94), Rgb::hex(0x8d7574), Rgb::hex(0xe98a5c)};
        case 3:
            return {Rgb::hex(0xe4d8cb), Rgb::hex(0xa9a3bd), Rgb::hex(0x857d9a), Rgb::hex(0xf5efe6)};
        case 4:
            return {Rgb::hex(0xffd6e6), Rgb::hex(0xffb8cf), Rgb::hex(0xffffff), Rgb::hex(0xb9f0dc)};
        case 5:
            return {Rgb::hex(0x433a5e), Rgb::hex(0x2f2946), Rgb::hex(0x241f38), Rgb::hex(0x3ee6ff)};
        case 6:
            return {Rgb::hex(0x9a8896), Rgb::hex(0x6f6379), Rgb::hex(0x4f4559), Rgb::hex(0xffb866)};
        default:
            return {Rgb::hex(0xf3c47e), Rgb::hex(0xfff1da), Rgb::hex(0xd9a15e), Rgb::hex(0xffdce8)};
    }
}

// Butt caps end the line exactly at its end points, so a joint doesn't poke through the seam it
// meets. The path is not part of cairo's saved state, so call this with no path pending, or that
// path is stroked as well.
void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
                const Rgb& color)
{
    SavedState saved(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setSource(cr, color);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// A cairo clip can only shrink until the state is restored, so the caller holds a SavedState
// around this call. The first cairo_new_path drops leftovers that would otherwise join the clip.
void clipTo(cairo_t* cr, const PathFn& path)
{
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
}

// The top faces, between y0 and y1, and the front faces below them, one of each per setting.
// Patterns repeat every 16, 32 or 64 units across, so that neighbouring pieces continue each
// other. A front face drawn with `fill` is a row under the surface, a shade darker.
struct Band {
    double y0;
    double y1;
    double h() const { return y1 - y0; }
};

// Three rows of boards. For the band 12 to 32 the seams fall at about 18.7 and 25.3.
void floorBoards(cairo_t* cr, const GroundColors& c, Band b)
{
    for (int row = 1; row < 3; ++row) {
        strokeLine(cr, -overhang, b.y0 + b.h() * row / 3, unit + overhang, b.y0 + b.h() * row / 3,
                   1.2, c.line);
    }
    for (int row = 0; row < 3; ++row) {
        // The joints step 22 units per row and wrap at the tile's width: x is 20, 42, then 64,
        // which becomes 0, so no two rows share a joint.
        const double x = std::fmod(20.0 + row * 22.0, unit);
        strokeLine(cr, x, b.y0 + b.h() * row / 3, x, b.y0 + b.h() * (row + 1) / 3, 1.2, c.line);
    }
}

void crackedConcrete(cairo_t* cr, const GroundColors& c, Band b)
{
    strokeLine(cr, -overhang, b.y0 + b.h() * 0.45, unit + overhang, b.y0 + b.h() * 0.45, 1.0,
               c.line.withAlpha(0.5));
    // The crack and its branch are two strokes of one path. The branch starts at the crack's own
    // bend, 40 % down the band, so the two points must be changed together.
    SavedState saved(cr);
    setSource(cr, c.line);
    cairo_set_line_width(cr, 1.1);
    cairo_move_to(cr, 10, b.y0 + 2);
    cairo_line_to(cr, 16, b.y0 + b.h() * 0.4);
    cairo_line_to(cr, 13, b.y0 + b.h() * 0.7);
    cairo_move_to(cr, 16, b.y0 + b.h() * 0.4);
    cairo_line_to(cr, 24, b.y0 + b.h() * 0.55);
    cairo_stroke(cr);
}

void pavingStones(cairo_t* cr, const GroundColors& c, Band b)
{
    const double mid = b.y0 + b.h() / 2;
    strokeLine(cr, -overhang, mid, unit + overhang, mid, 1.2, c.line);
    // Upper joints start at 8, 24, 40 and 56 and lean left by 2; lower ones start 8 further on,
    // halfway between them, and lean by 3. Both keep a 16-unit period, so four stones fill a tile.
    for (double x = 8; x < unit; x += 16) {
        strokeLine(cr, x, b.y0, x - 2, mid, 1.2, c.line);
        strokeLine(cr, x + 8, mid, x + 5, b.y1, 1.2, c.line);
    }
}

void pastelTiles(cairo_t* cr, const GroundColors& c, Band b)
{
    const double mid = b.y0 + b.h() / 2;
    // The lower row is shifted by 8, so its last tile runs from 56 to 72 in the plain top colour.
    // The next piece leaves its first 8 units in that same colour from drawTopFace, and the tile
    // carries on across the seam.
    for (double x = 0; x < unit; x += 16) {
        setSource(cr, int(x / 16) % 2 == 0 ? c.accent.mix(c.top, 0.35) : c.top);
        cairo_rectangle(cr, x, b.y0, 16, b.h() / 2);
        cairo_rectangle(cr, x + 8 >= unit ? x - 8 : x + 8, mid, 16, b.h() / 2);
        cairo_fill(cr);
    }
    strokeLine(cr, -overhang, mid, unit + overhang, mid, 1.4, c.line);
    for (double x = 0; x <= unit; x += 16) {
        strokeLine(cr, x, b.y0, x, mid, 1.4, c.line);
        strokeLine(cr, x + 8, mid, x + 8, b.y1, 1.4, c.line);
    }
}

// Wet asphalt: neon reflections smeared along the road.
void neonAsphalt(cairo_t* cr, const GroundColors&, Band b)
{
    // The two streaks of a colour share one fill. Their heights are fractions of the band: 0.3 of
    // the band 12 to 32 is y 18.
    setSource(cr, Rgb::hex(0xff5fa2, 0.35));
    cairo_rectangle(cr, 6, b.y0 + b.h() * 0.3, 18, 2.2);
    cairo_rectangle(cr, 40, b.y0 + b.h() * 0.62, 14, 2.2);
    cairo_fill(cr);
    setSource(cr, Rgb::hex(0x3ee6ff, 0.35));
    cairo_rectangle(cr, 28, b.y0 + b.h() * 0.2, 10, 2.2);
    cairo_rectangle(cr, 52, b.y0 + b.h() * 0.4, 16, 2.2);
    cairo_rectangle(cr, -6, b.y0 + b.h() * 0.75, 12, 2.2);
    cairo_fill(cr);
}

// Cobbles, warm where the lanterns light them.
void cobbles(cairo_t* cr, const GroundColors& c, Band b)
{
    // The first row has stones at 0, 16, up to 64, the second at 8, 24, 40 and 56. The stones at 0
    // and 64 are cut in half by the tile's edges and completed by the neighbour.
    for (int row = 0; row < 2; ++row) {
        for (double x = row * 8.0; x < unit + 8; x += 16) {
            SavedState saved(cr);
            cairo_translate(cr, x, b.y0 + b.h() * (0.27 + 0.48 * row));
            cairo_scale(cr, 7.0, b.h() * 0.21);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            // Lit stones alternate along a row. Those at x 0 and 64 count as 0 and 4, both even,
            // so the halves of a stone split between two pieces get the same colour.
            const bool lit = (int(x) / 16 + row) % 2 == 0;
            setSource(cr, lit ? c.accent.mix(c.top, 0.7) : c.top.lighter(0.12));
            cairo_fill_preserve(cr);
            setSource(cr, c.line);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
        }
    }
}

// The pattern goes over the flat colour and the lip over the pattern, so seams and joints don't
// cut through the highlight.
void drawTopFace(cairo_t* cr, int stage, const GroundColors& c, Band b)
{
    using Pattern = void (*)(cairo_t*, const GroundColors&, Band);
    static constexpr Pattern patterns[] = {floorBoards, crackedConcrete, pavingStones,
                                           pastelTiles, neonAsphalt,     cobbles};
    setSource(cr, c.top);
    cairo_rectangle(cr, -overhang, b.y0, unit + 2 * overhang, b.h());
    cairo_fill(cr);
    // Entry 0 belongs to stage 1 and entry 5 to stage 6, in the order of the cases in
    // groundColors. A stage must be at least 1, since 0 would give the index -1.
    patterns[(stage - 1) % 6](cr, c, b);
    // A lit lip along the front edge of the top face.
    strokeLine(cr, -overhang, b.y1 - 1.5, unit + overhang, b.y1 - 1.5, 2.0,
               palette::white.withAlpha(0.35));
}

// School tiles, cream and pale pink in a checker, 16 units square.
void schoolTiles(cairo_t* cr, const GroundColors& c, Band b, const Rgb& base, bool fill)
{
    // Tiles count from the band's top. The surface piece holds two rows and a fill piece four,
    // both even, so the checker continues when fill is stacked under the surface.
    for (double y = b.y0; y < b.y1; y += 16) {
        for (double x = 0; x < unit; x += 16) {
            if ((int(x / 16) + int((y - b.y0) / 16)) % 2 == 0) {
                setSource(cr, c.accent.mix(base, fill ? 0.5 : 0.3));
                cairo_rectangle(cr, x, y, 16, 16);
                cairo_fill(cr);
            }
        }
    }
    const Rgb grout = Rgb::hex(0xe6cfb0);
    for (double y = b.y0 + 16; y < b.y1; y += 16) {
        strokeLine(cr, -overhang, y, unit + overhang, y, 1.4, grout);
    }
    for (double x = 0; x <= unit; x += 16) {
        strokeLine(cr, x, b.y0, x, b.y1, 1.4, grout);
    }
}

// Cast concrete: a form line, joints every 32 and a rust stain.
void castConcrete(cairo_t* cr, const GroundColors& c, Band b, const Rgb&, bool fill)
{
    strokeLine(cr, -overhang, b.y0 + 16, unit + overhang, b.y0 + 16, 1.2, c.line.withAlpha(0.6));
    strokeLine(cr, 32, b.y0, 32, b.y1, 1.4, c.line);
    // The stain is as long as 60 % of the band, 19.2 units on the surface piece and 38.4 on a fill
    // piece, where it is fainter.
    setSource(cr, c.accent.withAlpha(fill ? 0.12 : 0.22));
    cairo_rectangle(cr, 44, b.y0 + 2, 4, b.h() * 0.6);
    cairo_fill(cr);
}

// Granite curb blocks, speckled.
void curbStones(cairo_t* cr, const GroundColors& c, Band b, const Rgb&, bool)
{
    for (double x = 0; x <= unit; x += 32) {
        strokeLine(cr, x, b.y0, x, b.y1, 1.5, c.line);
    }
    for (double y = b.y0 + 16; y < b.y1; y += 16) {
        strokeLine(cr, -overhang, y, unit + overhang, y, 1.0, c.line.withAlpha(0.5));
    }
    setSource(cr, palette::white.withAlpha(0.3));
    for (int i = 0; i < 12; ++i) {
        // The specks look scattered but are fixed, so a piece comes out the same each time. With a
        // band of 32, the first four offsets are (5, 4), (28, 15), (51, 26) and (10, 5), the last
        // one wrapped in both directions.
        cairo_rectangle(cr, std::fmod(i * 23.0 + 5, unit), b.y0 + std::fmod(i * 11.0 + 4, b.h()),
                        1.6, 1.6);
    }
    cairo_fill(cr);
}

// Pastel bricks in running bond.
void pastelBricks(cairo_t* cr, const GroundColors& c, Band b, const Rgb&, bool fill)
{
    const Rgb bricks[] = {Rgb::hex(0xffb8cf), Rgb::hex(0xb9f0dc), Rgb::hex(0xd7c8ff),
                          Rgb::hex(0xfff0a8)};
    int row = 0;
    for (double y = b.y0; y < b.y1; y += 8, ++row) {
        const double shift = row % 2 ? 8 : 0;
        // Starting at -1 covers the left half brick of the shifted rows, which begins at -8.
        for (int k = -1; k < 4; ++k) {
            const double x = k * 16 + shift;
            // Adding 4 keeps the index from going negative at k = -1. In a shifted row the bricks
            // at -8 and 56 are four steps apart and so share a colour, which lets a brick continue
            // across the seam. The colours repeat every four rows, and bands hold four or eight,
            // so stacked pieces line up too.
            setSource(cr, bricks[(k + 4 + row * 3) % 4].mix(palette::shadeTint, fill ? 0.1 : 0));
            cairo_rectangle(cr, x, y, 16, 8);
            cairo_fill(cr);
            strokeLine(cr, x, y, x, y + 8, 1.2, c.line);
        }
        strokeLine(cr, -overhang, y, unit + overhang, y, 1.2, c.line);
    }
}

// Dark concrete with a glowing strip under the lip, and bolts.
void neonCurb(cairo_t* cr, const GroundColors& c, Band b, const Rgb&, bool fill)
{
    // The strip belongs to the surface row only. The pale band spans 3 to 10 below the split and
    // the bright core lies on its middle, 6.5, so the glow is even on both sides.
    if (!fill) {
        setSource(cr, c.accent.withAlpha(0.25));
        cairo_rectangle(cr, -overhang, b.y0 + 3, unit + 2 * overhang, 7);
        cairo_fill(cr);
        strokeLine(cr, -overhang, b.y0 + 6.5, unit + overhang, b.y0 + 6.5, 2.4, c.accent);
    }
    for (double x = 16; x < unit; x += 32) {
        setSource(cr, c.line);
        cairo_arc(cr, x, b.y0 + (fill ? 16 : 20), 1.8, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    strokeLine(cr, 0, b.y0, 0, b.y1, 1.2, c.line);
}

// A stone wall: blocks in running bond with mortar.
void stoneWall(cairo_t* cr, const GroundColors& c, Band b, const Rgb&, bool)
{
    int row = 0;
    for (double y = b.y0; y < b.y1; y += 16, ++row) {
        strokeLine(cr, -overhang, y, unit + overhang, y, 1.3, c.line);
        // Odd rows move their joints by 16, half a block. Joints at 0 and 64 are both drawn, so
        // each of two neighbouring pieces supplies half of the line's width at the seam.
        for (double x = row % 2 ? 16 : 0; x <= unit; x += 32) {
            strokeLine(cr, x, y, x, y + 16, 1.3, c.line);
        }
    }
}

// The base colour is passed on because schoolTiles mixes its checker from it; the other patterns
// take it only to share one signature. The stage picks the pattern as in drawTopFace.
void drawFrontFace(cairo_t* cr, int stage, const GroundColors& c, Band b, bool fill)
{
    using Pattern = void (*)(cairo_t*, const GroundColors&, Band, const Rgb&, bool);
    static constexpr Pattern patterns[] = {schoolTiles,  castConcrete, curbStones,
                                           pastelBricks, neonCurb,     stoneWall};
    const Rgb base = fill ? c.front.mix(palette::shadeTint, 0.12) : c.front;
    setSource(cr, base);
    cairo_rectangle(cr, -overhang, b.y0, unit + 2 * overhang, b.h());
    cairo_fill(cr);
    patterns[(stage - 1) % 6](cr, c, b, base, fill);
}

// A piece's outline: along the top and down the open ends only.
PathFn pieceShape(bool openLeft, bool openRight, double top, double bottom, double radius)
{
    const double x0 = openLeft ? edgeInset : -overhang;
    const double x1 = openRight ? unit - edgeInset : unit + overhang;
    return shapes::roundedRect(x0, top, x1 - x0, bottom - top, radius);
}

// Shade at the open ends of a platform, so the end reads as turning away.
void shadeEnds(cairo_t* cr, bool left, bool right, const Rgb& color)
{
    setSource(cr, color);
    if (left) {
        cairo_rectangle(cr, edgeInset, 0, 4, unit);
    }
    if (right) {
        cairo_rectangle(cr, unit - edgeInset - 5, 0, 5, unit);
    }
    cairo_fill(cr);
}

// What the drawing needs to know of an image position; with no flag set it is a middle piece of
// the surface row.
struct Piece {
    bool left = false;
    bool right = false;
    bool fill = false;
};

// "fill_left" sets fill and left, "fill" sets fill alone. "center" matches nothing and keeps the
// defaults, as does an unknown or empty name, so a misspelt position draws a middle piece without
// complaint.
Piece pieceOf(std::string_view imagePosition)
{
    Piece p;
    p.fill = imagePosition.substr(0, 4) == "fill";
    p.left = imagePosition == "left" || imagePosition == "fill_left";
    p.right = imagePosition == "right" || imagePosition == "fill_right";
    return p;
}

// A fill piece is front face from top to bottom and returns early; a surface piece has a top face,
// a front face and a shadow between them.
Canvas drawGround(int stage, const Piece& piece, double pixels)
{
    Canvas canvas{static_cast<int>(pixels), static_cast<int>(pixels)};
    cairo_t* cr = canvas.cr();
    // From here on coordinates are units, and plain stroke widths grow and shrink with the
    // picture. At 52 pixels the scale is 0.8125; a width divided by it comes out in pixels again.
    const double scale = pixels / unit;
    cairo_scale(cr, scale, scale);
    // Outlines keep the house width at the picture's own size.
    Pen pen(cr, palette::outlineWidth / scale);
    const GroundColors c = groundColors(stage);
    if (piece.fill) {
        // The shape runs past the tile at the top and bottom as well, so rows of fill join with no
        // outline between them, and square corners are enough.
        const PathFn shape = pieceShape(piece.left, piece.right, -overhang, unit + overhang, 0);
        pen.outline(shape);
        SavedState saved(cr);
        clipTo(cr, shape);
        drawFrontFace(cr, stage, c, {0, unit}, true);
        shadeEnds(cr, piece.left, piece.right, palette::shadeTint.withAlpha(0.16));
        return canvas;
    }
    // Only the top corners of an open end show their rounding: the bottom lies at 78, below the
    // tile, where the fill row takes over.
    const PathFn shape = pieceShape(piece.left, piece.right, surfaceTop, unit + overhang, 7);
    pen.outline(shape);
    {
        SavedState saved(cr);
        clipTo(cr, shape);
        drawTopFace(cr, stage, c, {surfaceTop, faceSplit});
        drawFrontFace(cr, stage, c, {faceSplit, unit}, false);
        // The lip's shadow on the front face.
        setSource(cr, palette::shadeTint.withAlpha(0.22));
        // Painted after the front face so that it darkens the pattern as well, and before the clip
        // ends so that it stops at an open end.
        cairo_rectangle(cr, -overhang, faceSplit, unit + 2 * overhang, 4);
        cairo_fill(cr);
        shadeEnds(cr, piece.left, piece.right, palette::shadeTint.withAlpha(0.16));
    }
    strokeLine(cr, -overhang, faceSplit, unit + overhang, faceSplit, 1.6 / scale * 1.2,
               palette::outline.withAlpha(0.55));
    return canvas;
}

// One stage's palette for steps. The trim serves the details: stripe, rivets, neon tube or
// lantern, depending on the stage.
struct StepColors {
    Rgb top;
    Rgb front;
    Rgb trim;
};

// As with the ground, the default is the palette of stage 1.
StepColors stepColors(int stage)
{
    switch (stage) {
        case 2:
            return {Rgb::hex(0xe0734e), Rgb::hex(0xb9513d), Rgb::hex(0xffd08a)};
        case 3:
            return {Rgb::hex(0xf2546b), Rgb::hex(0xffffff), Rgb::hex(0xf2546b)};
        case 4:
            return {Rgb::hex(0xff9cc6), Rgb::hex(0xb9f0dc), Rgb::hex(0xffffff)};
        case 5:
            return {Rgb::hex(0x5b5478), Rgb::hex(0x3a3452), Rgb::hex(0xff5fa2)};
        case 6:
            return {Rgb::hex(0x5a4e6e), Rgb::hex(0x9c6b4e), Rgb::hex(0xf2546b)};
        default:
            return {Rgb::hex(0xf6cf8f), Rgb::hex(0x8fc7b0), Rgb::hex(0xffffff)};
    }
}

// The step's front, between y0 and y1: desk rails, beams, awnings, catwalks, eaves.
void drawStepFront(cairo_t* cr, int stage, const StepColors& c, double y0, double y1)
{
    setSource(cr, c.front);
    cairo_rectangle(cr, -overhang, y0, unit + 2 * overhang, y1 - y0);
    cairo_fill(cr);
    switch (stage) {
        case 1:  // a school desk row: a metal rail with a white stripe
            strokeLine(cr, -overhang, y0 + 5, unit + overhang, y0 + 5, 2.0, c.trim.withAlpha(0.8));
            break;
        case 2:  // a rusty beam with rivets
            for (double x = 8; x < unit; x += 16) {
                setSource(cr, c.trim);
                cairo_arc(cr, x, (y0 + y1) / 2, 1.8, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            break;
        case 3:
        case 4: {  // an awning: stripes, and scallops hanging from it
            // Both stages stripe in their step's top colour, but stage 4 repeats the value here
            // and at the scallops in drawStep, so a new top colour for it has to be changed in all
            // three places.
            const Rgb stripe = stage == 3 ? c.top : Rgb::hex(0xff9cc6);
            // Stripes are 8 wide with 8 of the front colour between them, four pairs to a tile, so
            // the awning continues into the next piece.
            for (double x = 0; x < unit; x += 16) {
                setSource(cr, stripe);
                cairo_rectangle(cr, x, y0, 8, y1 - y0);
                cairo_fill(cr);
            }
            break;
        }
        case 5:  // a catwalk: a neon tube along its face
            setSource(cr, c.trim.withAlpha(0.3));
            cairo_rectangle(cr, -overhang, y0 + 3, unit + 2 * overhang, 8);
            cairo_fill(cr);
            strokeLine(cr, -overhang, y0 + 7, unit + overhang, y0 + 7, 2.6, c.trim.lighter(0.3));
            break;
        case 6:  // a wooden eave with a row of little red lanterns' cords
            for (double x = 0; x <= unit; x += 16) {
                strokeLine(cr, x, y0, x, y1, 1.0, palette::outline.withAlpha(0.4));
            }
            break;
        default:
            break;
    }
}

void drawStepTop(cairo_t* cr, int stage, const StepColors& c, double y0, double y1)
{
    setSource(cr, c.top);
    cairo_rectangle(cr, -overhang, y0, unit + 2 * overhang, y1 - y0);
    cairo_fill(cr);
    if (stage == 1) {  // desk tops with their joints
        for (double x = 0; x <= unit; x += 32) {
            strokeLine(cr, x, y0, x, y1, 1.2, Rgb::hex(0xd9a15e));
        }
    } else if (stage == 6) {  // roof tiles
        // With y down, the arc from pi to 2 pi is the upper half, so the humps rise from the
        // split. They are 9 wide and 8 apart, overlapping by 1 to leave no gap, and those at 0 and
        // 64 are shared with the neighbours.
        for (double x = 0; x < unit + 8; x += 8) {
            setSource(cr, Rgb::hex(0x6e6284));
            cairo_arc(cr, x, y1, 4.5, M_PI, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    strokeLine(cr, -overhang, y0 + 2, unit + overhang, y0 + 2, 2.0, palette::white.withAlpha(0.4));
}

// Built like drawGround, but the shape ends at y 40, so open ends are rounded below as well and
// the rest of the tile stays clear for what hangs there.
Canvas drawStep(int stage, const Piece& piece, double pixels)
{
    Canvas canvas{static_cast<int>(pixels), static_cast<int>(pixels)};
    cairo_t* cr = canvas.cr();
    const double scale = pixels / unit;
    cairo_scale(cr, scale, scale);
    Pen pen(cr, palette::outlineWidth / scale);
    const StepColors c = stepColors(stage);
    const double top = surfaceTop;
    const double split = 24;
    const double bottom = 40;
    const PathFn shape = pieceShape(piece.left, piece.right, top, bottom, 6);
    pen.outline(shape);
    {
        SavedState saved(cr);
        clipTo(cr, shape);
        drawStepTop(cr, stage, c, top, split);
        drawStepFront(cr, stage, c, split, bottom);
        shadeEnds(cr, piece.left, piece.right, palette::shadeTint.withAlpha(0.18));
    }
    // The clip is already gone here, so the line's ends are worked out to match those of
    // pieceShape; otherwise it would stick out past an open end.
    strokeLine(cr, piece.left ? edgeInset : -overhang, split,
               piece.right ? unit - edgeInset : unit + overhang, split, 1.4,
               palette::outline.withAlpha(0.6));
    // Scallops under an awning, a lantern under an eave's end: what hangs from the step.
    if (stage == 3 || stage == 4) {
        // Each scallop is centred 8 to the right of x. A middle piece has them at 0, 16, 32 and
        // 48, which fills the tile exactly; a left piece starts at 8, clear of its open end.
        for (double x = piece.left ? 8 : 0; x < (piece.right ? unit - 8 : unit); x += 16) {
            const PathFn scallop = [=](cairo_t* c2) {
                cairo_new_sub_path(c2);
                // With y down, 0 to pi is the lower half circle, hanging from y 40 to 48; closing
                // the path gives it a straight upper edge along the step's bottom.
                cairo_arc(c2, x + 8, bottom, 8, 0, M_PI);
                cairo_close_path(c2);
            };
            pen.flat(scallop,
                     int(x / 16) % 2 ? c.front : (stage == 3 ? c.top : Rgb::hex(0xff9cc6)));
        }
    } else if (stage == 6 && !piece.left && !piece.right) {
        strokeLine(cr, 32, bottom, 32, bottom + 4, 1.2, palette::outline);
        pen.shaded(shapes::roundedRect(26, bottom + 4, 12, 14, 5), Tone::of(c.trim), 2);
        strokeLine(cr, 26, bottom + 11, 38, bottom + 11, 1.0, palette::outline.withAlpha(0.5));
    }
    return canvas;
}

}  // namespace

Canvas drawGroundPiece(int stage, std::string_view imagePosition, int pixels)
{
    return drawGround(stage, pieceOf(imagePosition), pixels);
}

// Steps have no fill row and drawStep doesn't look at that flag, so "fill_left" would draw the
// same as "left".
Canvas drawStepPiece(int stage, std::string_view imagePosition, int pixels)
{
    return drawStep(stage, pieceOf(imagePosition), pixels);
}

}  // namespace content
