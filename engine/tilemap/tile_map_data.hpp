#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math/geometry.hpp"
#include "engine/tilemap/map_property.hpp"

namespace engine {

// A layer cell holds a graphic id (gid) in its low 28 bits and how the tile is turned in the
// high four: mirrored left to right, top to bottom, across the top-left to bottom-right
// diagonal (applied first), and the hexagonal maps' 120° turn, which orthogonal maps ignore.
// Gid 0 is an empty cell.
constexpr uint32_t kTileFlippedHorizontally = 0x80000000u;
constexpr uint32_t kTileFlippedVertically = 0x40000000u;
constexpr uint32_t kTileFlippedDiagonally = 0x20000000u;
constexpr uint32_t kTileRotatedHexagonal120 = 0x10000000u;
constexpr uint32_t kTileFlagBits = 0xF0000000u;
constexpr uint32_t kTileGidBits = 0x0FFFFFFFu;

// One tile of a tileset that the file says something about: its properties, and in a tileset
// made of single pictures, its own picture.
struct TileDefinition {
    MapProperties properties;
    std::string image;  // path of its own picture, relative to the map's directory; or empty
    Size imageSize;     // pixels as the file gives them (0 when not given)
};

// A set of tiles cut from one picture (or made of one picture per tile), with the first gid
// that the map gives it. Sizes in pixels (= points).
struct TilesetData {
    std::string name;
    std::string source;  // the .tsx file as the map names it; empty for a tileset in the map
    uint32_t firstGid = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;    // between tiles of the picture
    int margin = 0;     // around the tiles of the picture
    int tileCount = 0;  // 0 when the file does not say
    int columns = 0;    // 0 when the file does not say and the picture's width is not given
    Vec2 tileOffset;    // where tiles are drawn from their cell's corner, points, y up
    std::string image;  // the tileset's picture, relative to the map's directory; or empty
    Size imageSize;
    MapProperties properties;
    std::map<int, TileDefinition> tiles;  // by local id (gid − firstGid)

    // Whether gid − firstGid names a tile of this set.
    bool hasLocalId(int64_t localId) const;
    // Tiles per row of a picture `pictureWidth` pixels wide: `columns` when the file gives it.
    int columnsIn(float pictureWidth) const;
    // Where the tile of that local id sits in a picture of that width: pixels, origin top-left.
    Rect pictureRect(int localId, float pictureWidth) const;
};

// A grid of cells with the map's size, rows from the top as in the file.
struct TileLayerData {
    std::string name;
    int width = 0;
    int height = 0;
    float opacity = 1.0f;
    bool visible = true;
    Vec2 offset;  // points, y up
    MapProperties properties;
    std::vector<uint32_t> cells;  // width × height, row by row from the top; gid and flip bits
};

// What a TMX file holds that an orthogonal tile map uses.
struct TileMapData {
    int width = 0;  // in tiles
    int height = 0;
    int tileWidth = 0;  // points
    int tileHeight = 0;
    MapProperties properties;
    std::vector<TilesetData> tilesets;  // by ascending first gid
    std::vector<TileLayerData> layers;  // in drawing order, bottom first
};

}  // namespace engine
