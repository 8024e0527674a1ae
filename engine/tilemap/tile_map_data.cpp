#include "engine/tilemap/tile_map_data.hpp"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// Tiles that fit along `length` pixels of a picture.
int64_t tilesAlong(float length, int tile, int spacing, int margin)
{
    const double room = double(length) - 2.0 * margin + spacing;
    return room <= 0 ? 0 : static_cast<int64_t>(room / (tile + spacing));
}

}  // namespace

bool TilesetData::hasLocalId(int64_t localId) const
{
    if (localId < 0) {
        return false;
    }
    if (image.empty()) {
        // A set of single pictures: only the tiles it lists exist, and ids may have gaps.
        const auto it = localId <= INT32_MAX ? tiles.find(int(localId)) : tiles.end();
        return it != tiles.end() && !it->second.image.empty();
    }
    if (tileCount > 0) {
        return localId < tileCount;
    }
    if (imageSize.width > 0 && imageSize.height > 0) {
        return localId < int64_t(columnsIn(imageSize.width)) *
                             tilesAlong(imageSize.height, tileHeight, spacing, margin);
    }
    return true;  // the picture's size is known only once it is loaded
}

int TilesetData::columnsIn(float pictureWidth) const
{
    if (columns > 0) {
        return columns;
    }
    return int(
        std::clamp<int64_t>(tilesAlong(pictureWidth, tileWidth, spacing, margin), 1, INT32_MAX));
}

Rect TilesetData::pictureRect(int localId, float pictureWidth) const
{
    const int perRow = columnsIn(pictureWidth);
    const int column = localId % perRow;
    const int row = localId / perRow;
    // In double: a fuzzed tileset's sizes must not overflow an int here.
    return {float(margin + double(column) * (double(tileWidth) + spacing)),
            float(margin + double(row) * (double(tileHeight) + spacing)), float(tileWidth),
            float(tileHeight)};
}

}  // namespace engine
