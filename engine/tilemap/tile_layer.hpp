#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/node.hpp"
#include "engine/tilemap/tile_map_data.hpp"
#include "engine/tilemap/tile_pictures.hpp"

namespace engine {

// One tile layer of a map, as a node that draws its tiles. Its content box is the whole map
// (width × height tiles of the map's tile size), origin bottom-left, y up. Cells are addressed
// by column (from the left) and row (from the top, as the file counts them).
//
// A tile can be taken out as a sprite of its own (getTileAt): the layer then owns that sprite as
// a child, placed at the tile's position with its anchor at its bottom-left corner, and stops
// drawing the cell itself, so the sprite can be moved, hidden or changed.
class TileLayer : public Node {
public:
    // `mapTileSize` is the grid's cell size in points.
    [[nodiscard]] static RefPtr<TileLayer> create(TileLayerData data,
                                                  std::shared_ptr<TilePictures> pictures,
                                                  Size mapTileSize);

    const std::string& getLayerName() const { return m_data.name; }
    // In tiles.
    int getLayerWidth() const { return m_data.width; }
    int getLayerHeight() const { return m_data.height; }
    Size getMapTileSize() const { return m_tileSize; }
    const MapProperties& getProperties() const { return m_data.properties; }
    // Null when absent.
    const MapProperty* getProperty(std::string_view name) const
    {
        return m_data.properties.find(name);
    }

    // The gid at a cell without its flip bits; 0 for an empty cell or one outside the layer.
    uint32_t getTileGidAt(int column, int row) const;
    // The flip bits of the cell (kTileFlipped...), 0 outside.
    uint32_t getTileFlagsAt(int column, int row) const;
    bool hasTileAt(int column, int row) const { return getTileGidAt(column, row) != 0; }
    // The properties the tileset gives the cell's tile; null for none, an empty cell or outside.
    const MapProperties* getTilePropertiesAt(int column, int row) const;
    // The bottom-left corner of a cell in the layer's space, points:
    // (tileWidth × column, (layerHeight − row − 1) × tileHeight).
    Vec2 getPositionAt(int column, int row) const;

    // The sprite of the tile at a cell, made on first request (the same sprite afterwards); null
    // for an empty cell or one outside the layer. Its content size is the tile's picture size;
    // mirrored as the cell says (a diagonal flip is drawn only by the layer itself). A tile
    // whose picture cannot be loaded gives a sprite with that size and no texture.
    Sprite* getTileAt(int column, int row);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    TileLayer() = default;

private:
    // Named here so that the init below overloads the node's own instead of hiding it.
    using Node::init;
    [[nodiscard]] bool init(TileLayerData data, std::shared_ptr<TilePictures> pictures,
                            Size mapTileSize);
    // Index of a cell in m_data.cells, or -1 outside.
    int64_t indexOf(int column, int row) const;

    TileLayerData m_data;
    std::shared_ptr<TilePictures> m_pictures;
    Size m_tileSize;
    std::unordered_map<int64_t, RefPtr<Sprite>> m_tileSprites;  // by cell index
};

}  // namespace engine
