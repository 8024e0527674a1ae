#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tilemap/tile_map_data.hpp"

namespace pugi {
class xml_node;
}

namespace engine {

// Reads the map editor's TMX files (and the .tsx tilesets they name) into TileMapData:
// orthogonal, finite maps; tile layers in csv, base64, and base64 with zlib or gzip, also inside
// groups; custom properties of the map, layers, tilesets and tiles with their types. Object,
// image and group layers' own contents are not read.
//
// Anything else is refused with the first fault and where it is, naming the file:
//   stages/stage_1_1.tmx: layer "terrain": holds 99 cells, not 100
//   stages/stage_1_1.tmx: tileset "tiles.tsx": cannot read stages/tiles.tsx
// A refused map gives nothing; a read never throws and never stops the program.
class TmxReader {
public:
    // Gives the text of a file from its path (relative paths are the map directory's, joined as
    // written), or nullopt when it cannot be read.
    using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

    // Maps larger than this many cells are refused rather than allocated.
    static constexpr int64_t kMaxCells = int64_t(1) << 22;

    // `source` names the map in messages; `directory` is where the map's relative paths start
    // (its tilesets and pictures; empty for the working directory).
    TmxReader(std::string source, std::string directory);

    // The map in `text`, reading external tilesets through `readFile`.
    [[nodiscard]] std::optional<TileMapData> read(std::string_view text,
                                                  const FileReader& readFile);

    // "source: where: what"; empty while nothing failed.
    const std::string& error() const { return m_error; }

private:
    bool fail(std::string_view where, std::string_view what);
    bool readMap(const pugi::xml_node& map, const FileReader& readFile, TileMapData& out);
    bool readTilesetElement(const pugi::xml_node& element, const FileReader& readFile,
                            TilesetData& out);
    bool readTileset(const pugi::xml_node& element, const std::string& directory,
                     const std::string& where, TilesetData& out);
    bool readLayers(const pugi::xml_node& parent, TileMapData& out);
    bool readLayer(const pugi::xml_node& element, const TileMapData& map, TileLayerData& out);
    bool readCells(const pugi::xml_node& data, const std::string& where, size_t cellCount,
                   std::vector<uint32_t>& out);
    bool readProperties(const pugi::xml_node& owner, const std::string& where, MapProperties& out);
    bool readInt(const pugi::xml_node& element, const char* name, const std::string& where,
                 bool required, int lo, int hi, int& out);
    bool checkCells(const TileMapData& map, const TileLayerData& layer);

    std::string m_source;
    std::string m_directory;
    std::string m_error;
};

}  // namespace engine
