#pragma once

#include <cstdio>
#include <span>
#include <string>

// The tiles of the stage maps, in one place for the two programs that need them: the stage tool
// writes each tile's properties into the maps' tilesets, and the content generator draws the
// tileset pictures and the run's sheet frames for the same tiles. A tile's picture in a tileset
// is what the editor shows; the game draws the frame its properties name.
//
// Sizes are points of the stage (= pixels of the tileset pictures); rows count from the bottom.
namespace stagetiles {

inline constexpr int tileSize = 64;
inline constexpr int mapRows = 20;
inline constexpr int stageCount = 6;
// Level ground: two rows of fill under a surface row, whose physics top (three quarters up the
// tile) is at 176 points. The runners are held at 170 before the start and drop onto it.
inline constexpr int groundRow = 2;
inline constexpr int startY = 170;

// Frames of the common sheet that tiles name by number.
inline constexpr int blockImageCount = 6;   // run_layer/common/block_%d.png
inline constexpr int damageImageCount = 3;  // run_layer/common/ground_damage%d.png
inline constexpr int rivalCount = 3;        // run_layer/common/enemy_%02d.png, rival ids 1..3

// Physics categories the tiles carry.
inline constexpr int categoryGround = 2;
inline constexpr int categorySmallGirl = 4;
inline constexpr int categoryEnemy = 8;
inline constexpr int categoryBlock = 128;
inline constexpr int categoryJumpItem = 256;
inline constexpr int categoryDashItem = 512;
inline constexpr int categoryDamageFloor = 1024;

// What the content generator draws for a tile.
enum class Look {
    Ground,  // a ground or step piece, by image position
    SmallGirl,
    Enemy,
    EnemyHanging,
    JumpItem,
    DashItem,
    Block,        // by image id
    DamageFloor,  // by image id
    ActionJump,
    ActionNone,
};

// One tile and the properties the stage tool writes for it (absent: 0 or null).
struct TileDef {
    Look look;
    int category = 0;
    const char* imagePosition = nullptr;
    int imageId = 0;
    const char* kind = nullptr;
    const char* direction = nullptr;
    int detail = -1;  // action code of an action point; −1: not an action point
    const char* sound = nullptr;
    double value = 0.0;
};

// A tileset of one row of tiles, written per stage as "stage%d_<name>.tsx" with the picture
// "stage%d_<name>.png" beside the maps. `offsetX` shifts where the editor draws its tiles.
struct TilesetDef {
    const char* name;
    std::span<const TileDef> tiles;
    int offsetX = 0;
};

// The surface of ground and steps: edge pieces where a platform ends, the middle elsewhere.
inline constexpr TileDef groundTiles[] = {
    {Look::Ground, categoryGround, "left"},
    {Look::Ground, categoryGround, "center"},
    {Look::Ground, categoryGround, "right"},
};
// Under the surface. Kept in a picture of its own, so that the surface picture is exactly the
// three surface pieces and its middle third is the middle piece.
inline constexpr TileDef fillTiles[] = {
    {Look::Ground, categoryGround, "fill_left"},
    {Look::Ground, categoryGround, "fill"},
    {Look::Ground, categoryGround, "fill_right"},
};
inline constexpr TileDef stepTiles[] = {
    {Look::Ground, categoryGround, "left"},
    {Look::Ground, categoryGround, "center"},
    {Look::Ground, categoryGround, "right"},
};
inline constexpr TileDef objectTiles[] = {
    {Look::SmallGirl, categorySmallGirl, nullptr, 0, "score", nullptr, -1, nullptr, 1.0},
    {Look::Enemy, categoryEnemy, nullptr, 0, "damege", nullptr, -1, "se_damage.mp3"},
    {Look::JumpItem, categoryJumpItem, nullptr, 0, nullptr, nullptr, -1, "se_jump_bound.mp3"},
    {Look::DashItem, categoryDashItem, nullptr, 0, nullptr, nullptr, -1, "se_speed.mp3"},
    {Look::Block, categoryBlock, nullptr, 1},
    {Look::Block, categoryBlock, nullptr, 2},
    {Look::Block, categoryBlock, nullptr, 3},
    {Look::Block, categoryBlock, nullptr, 4},
    {Look::Block, categoryBlock, nullptr, 5},
    {Look::Block, categoryBlock, nullptr, 6},
    {Look::DamageFloor, categoryDamageFloor, nullptr, 1, "damege", nullptr, -1, "se_damage.mp3"},
    {Look::DamageFloor, categoryDamageFloor, nullptr, 2, "damege", nullptr, -1, "se_damage.mp3"},
    {Look::DamageFloor, categoryDamageFloor, nullptr, 3, "damege", nullptr, -1, "se_damage.mp3"},
    {Look::ActionJump, 0, nullptr, 0, nullptr, nullptr, 0},
    {Look::ActionNone, 0, nullptr, 0, nullptr, nullptr, 1},
};
// The game turns a hanging enemy half round about its tile's corner, so it shows one tile to
// the left of its cell; the editor is told to draw it there too.
inline constexpr TileDef hangTiles[] = {
    {Look::EnemyHanging, categoryEnemy, nullptr, 0, "damege", "reverse", -1, "se_damage.mp3"},
};

enum class Tileset { Ground, Fill, Step, Objects, Hang };
inline constexpr TilesetDef tilesets[] = {
    {"ground", groundTiles},
    {"fill", fillTiles},
    {"step", stepTiles},
    {"objects", objectTiles},
    {"hang", hangTiles, -tileSize},
};

inline constexpr const TilesetDef& tileset(Tileset which)
{
    return tilesets[int(which)];
}

// Local ids in the objects tileset.
inline constexpr int objectSmallGirl = 0;
inline constexpr int objectEnemy = 1;
inline constexpr int objectJump = 2;
inline constexpr int objectDash = 3;
inline constexpr int objectBlock1 = 4;    // + image id − 1
inline constexpr int objectDamage1 = 10;  // + image id − 1
inline constexpr int objectActionJump = 13;
inline constexpr int objectActionNone = 14;

// File names, relative to the maps' folder.
inline std::string tilesetFile(int stage, const TilesetDef& set, const char* extension)
{
    char name[64];
    std::snprintf(name, sizeof name, "stage%d_%s.%s", stage, set.name, extension);
    return name;
}

// The rival whose enemy picture a stage's tileset shows (the configuration gives stages 1 and
// 2 rival 1, 3 and 4 rival 2, 5 and 6 rival 3).
inline constexpr int rivalOfStage(int stage)
{
    return (stage + 1) / 2;
}

}  // namespace stagetiles
