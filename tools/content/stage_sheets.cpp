/*
 * Produces the pictures of each stage's map: a sheet with the frames the game draws, and one strip
 * per tileset for the map editor. Both walk the tile tables of stagetiles, so a tile added there
 * turns up here without further work, provided its look has a case in tilePicture. Ground and step
 * pieces come from the same drawing functions in both outputs; in the sheet the ground is drawn
 * smaller.
 */
#include <cstdio>
#include <string>

#include "tools/art/sheet_builder.hpp"
#include "tools/content/content_groups.hpp"
#include "tools/content/run_objects.hpp"
#include "tools/content/stage_backgrounds.hpp"
#include "tools/content/stage_pieces.hpp"
#include "tools/content/stage_tiles.hpp"

namespace content {

using namespace art;
namespace st = stagetiles;

namespace {

// The ground is drawn scaled by 1 / 0.805, so that at the run's zoom it shows at its own
// pixels; 52 pixels make 64.6 points, a hair more than a tile, so pieces meet without a seam.
constexpr int groundFramePixels = 52;

// Stage 2, "ground" and "fill_left" give "run_layer/stage2/ground2_fill_left.png". Surface and
// fill frames share the "ground" prefix and differ only by image position, so positions must stay
// distinct across the two tables.
std::string frameName(int stage, const char* piece, const char* imagePosition)
{
    char name[96];
    std::snprintf(name, sizeof name, "run_layer/stage%d/%s%d_%s.png", stage, piece, stage,
                  imagePosition);
    return name;
}

std::string backgroundName(int stage, const char* depth)
{
    char name[96];
    std::snprintf(name, sizeof name, "run_layer/stage%d/bg%d_%s.png", stage, stage, depth);
    return name;
}

// What the editor shows for one tile of a tileset, at the map's tile size.
Canvas tilePicture(int stage, const st::TilesetDef& set, const st::TileDef& tile)
{
    const int size = st::tileSize;
    switch (tile.look) {
        case st::Look::Ground:
            // Step and ground tiles share one look and the same position names, so the set's name
            // decides. It is made a std::string because comparing two char pointers would compare
            // addresses. Tiles with this look need an image position, as a null can't become a
            // string_view.
            return std::string(set.name) == "step"
                       ? drawStepPiece(stage, tile.imagePosition, size)
                       : drawGroundPiece(stage, tile.imagePosition, size);
        case st::Look::SmallGirl:
            return drawSmallGirlMark(size);
        case st::Look::Enemy: {
            // The enemy stands taller than its tile in the game; the editor shows it within it.
            Canvas tall = drawEnemy(st::rivalOfStage(stage), size * 2 / 3, size);
            Canvas fitted(size, size);
            fitted.blit(tall, (size - tall.width()) / 2, 0);
            return fitted;
        }
        case st::Look::EnemyHanging: {
            Canvas upright = drawEnemy(st::rivalOfStage(stage), size * 2 / 3, size);
            Canvas turned(size, size);
            cairo_t* cr = turned.cr();
            // Moving the origin to the far corner and turning by half a circle sends (x, y) to (64
            // - x, 64 - y), so the enemy's head points down and the picture stays within the tile.
            // The source is set after the turn, so its centring offset is turned with it.
            cairo_translate(cr, size, size);
            cairo_rotate(cr, 3.14159265358979323846);
            cairo_set_source_surface(cr, upright.surface(), (size - upright.width()) / 2.0, 0);
            cairo_paint(cr);
            return turned;
        }
        case st::Look::JumpItem:
            return drawJumpItem(1, size);
        case st::Look::DashItem:
            return drawDashItem(1, size);
        case st::Look::Block:
            return drawBlock(tile.imageId, size);
        case st::Look::DamageFloor:
            return drawDamageFloor(tile.imageId, size);
        case st::Look::ActionJump:
            return drawActionMark(true, size);
        case st::Look::ActionNone:
            return drawActionMark(false, size);
    }
    // Each Look returns from its own case, so this empty tile is only for a value outside the
    // enum.
    return Canvas(size, size);
}

void makeTilesetPictures(ContentWriter& out, int stage)
{
    for (const st::TilesetDef& set : st::tilesets) {
        // The strip is one tile high; the 15 object tiles, for instance, make it 960 by 64. A
        // tile's place in the strip is its local id, so the order of the table must match the
        // object constants in stagetiles.
        Canvas picture(int(set.tiles.size()) * st::tileSize, st::tileSize);
        for (size_t i = 0; i < set.tiles.size(); ++i) {
            picture.blit(tilePicture(stage, set, set.tiles[i]), int(i) * st::tileSize, 0);
        }
        out.picture("stages/" + st::tilesetFile(stage, set, "png"), picture);
    }
}

void makeStageSheet(ContentWriter& out, int stage)
{
    char path[64];
    std::snprintf(path, sizeof path, "run_layer/stage%d/stage%d", stage, stage);
    SheetBuilder sheet(path);
    // Surface and fill tiles are both ground pieces at the reduced size, unlike the steps below,
    // which are drawn at the full tile size.
    for (const auto* set : {&st::groundTiles, &st::fillTiles}) {
        for (const st::TileDef& tile : *set) {
            sheet.add(frameName(stage, "ground", tile.imagePosition),
                      drawGroundPiece(stage, tile.imagePosition, groundFramePixels));
        }
    }
    for (const st::TileDef& tile : st::stepTiles) {
        sheet.add(frameName(stage, "step", tile.imagePosition),
                  drawStepPiece(stage, tile.imagePosition, st::tileSize));
    }
    sheet.add(backgroundName(stage, "front"), drawBackgroundFront(stage));
    sheet.add(backgroundName(stage, "back"), drawBackgroundBack(stage));
    sheet.add(backgroundName(stage, "top"), drawSky(stage));
    out.sheet(sheet);
}

}  // namespace

void makeStageSheets(ContentWriter& out)
{
    for (int stage = 1; stage <= st::stageCount; ++stage) {
        makeStageSheet(out, stage);
        makeTilesetPictures(out, stage);
    }
}

}  // namespace content
