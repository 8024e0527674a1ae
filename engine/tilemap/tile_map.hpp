#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/node.hpp"
#include "engine/tilemap/tile_layer.hpp"
#include "engine/tilemap/tile_map_data.hpp"
#include "engine/tilemap/tile_pictures.hpp"
#include "engine/tilemap/tmx_reader.hpp"

namespace engine {

// An orthogonal tile map made with the map editor: a node whose children are its tile layers
// (in the file's order, z-order 0, 1, ...), each covering the map's content box of
// width × height tiles, origin bottom-left, y up.
class TileMap : public Node {
public:
    // A TMX file through FileUtils' search paths; its tilesets and pictures are found beside
    // it. Null when the file is missing or refused (see TmxReader), with the reason on stderr:
    //   [tilemap] stages/stage_1_1.tmx: layer "terrain": holds 99 cells, not 100
    [[nodiscard]] static RefPtr<TileMap> create(const std::string& filename);
    // A map already read; null when its layers do not fit it.
    [[nodiscard]] static RefPtr<TileMap> createWithData(TileMapData data);

    // The map read from `filename` as create() reads it, or nullopt with the reason in `error`.
    [[nodiscard]] static std::optional<TileMapData> load(const std::string& filename,
                                                         std::string& error);

    // In tiles.
    int getMapWidth() const { return m_width; }
    int getMapHeight() const { return m_height; }
    // One cell, points.
    Size getTileSize() const { return m_tileSize; }

    const MapProperties& getProperties() const { return m_properties; }
    // Null when absent.
    const MapProperty* getProperty(std::string_view name) const { return m_properties.find(name); }
    // The properties a tileset gives the tile `gid` (flip bits ignored), or null.
    const MapProperties* getPropertiesForGid(uint32_t gid) const
    {
        return m_pictures->propertiesFor(gid);
    }
    const std::vector<TilesetData>& getTilesets() const { return m_pictures->getTilesets(); }

    // The first layer of that name, or null.
    TileLayer* getLayer(std::string_view name) const;
    const std::vector<RefPtr<TileLayer>>& getLayers() const { return m_layers; }

    TileMap() = default;

private:
    // Named here so that the init below overloads the node's own instead of hiding it.
    using Node::init;
    [[nodiscard]] bool init(TileMapData data);

    int m_width = 0;
    int m_height = 0;
    Size m_tileSize;
    MapProperties m_properties;
    std::shared_ptr<TilePictures> m_pictures;
    std::vector<RefPtr<TileLayer>> m_layers;
};

}  // namespace engine
