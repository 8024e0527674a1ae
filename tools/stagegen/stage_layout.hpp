#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/stage_tiles.hpp"
#include "tools/stagegen/recipe.hpp"

// A recipe laid out on the map's grid: which tile goes into which cell of which layer, and the
// start positions. Every map uses the same five tilesets of its stage, at the same first gids.
namespace stagegen {

enum class MapLayer { Terrain, Step, SmallGirl, Enemy, Block, Object, ActionPoint };
inline constexpr int mapLayerCount = 7;
// The game's layer names, in the order the map file draws them (bottom first).
inline constexpr const char* mapLayerNames[mapLayerCount] = {
    "terrain", "step", "smallgirl", "enemy", "block", "object", "target_actionpoint"};

// The gid of the tile `localId` of a tileset, as every map numbers them.
std::uint32_t gidOf(stagetiles::Tileset set, int localId);
std::uint32_t firstGidOf(stagetiles::Tileset set);

struct StageLayout {
    std::string name;
    int tiles = 1;  // the stage whose tilesets the map names
    int width = 0;  // in tiles
    int height = stagetiles::mapRows;
    int mode = 0;
    int startX = 0;  // points
    int startY = stagetiles::startY;
    int girlStartX = 0;
    // Gids by layer, row by row from the top as the file stores them.
    std::array<std::vector<std::uint32_t>, mapLayerCount> cells;

    // The gid in `column` at `row` counted from the bottom; 0 outside the map.
    std::uint32_t at(MapLayer layer, int column, int row) const;
    void set(MapLayer layer, int column, int row, std::uint32_t gid);
};

// The layout of `recipe`; none when it cannot be laid out, each fault appended to `errors` as
// "<name>.recipe:<line>: <what>".
std::optional<StageLayout> layOutStage(const Recipe& recipe, std::vector<std::string>& errors);

}  // namespace stagegen
