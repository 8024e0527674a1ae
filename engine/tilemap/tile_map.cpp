/*
 * Loads a map file and builds the node tree that shows it. create chains load, which finds and
 * parses the file, and createWithData, whose init checks the sizes, moves the tilesets into one
 * shared TilePictures and makes a child TileLayer for each layer. A failure at any step yields no
 * map rather than a partial one.
 */
#include "engine/tilemap/tile_map.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/platform/file_utils.hpp"

namespace engine {

RefPtr<TileMap> TileMap::create(const std::string& filename)
{
    std::string error;
    std::optional<TileMapData> data = load(filename, error);
    if (!data) {
        std::fprintf(stderr, "[tilemap] %s\n", error.c_str());
        return nullptr;
    }
    return createWithData(std::move(*data));
}

RefPtr<TileMap> TileMap::createWithData(TileMapData data)
{
    return makeRef<TileMap>([&](TileMap& map) { return map.init(std::move(data)); });
}

std::optional<TileMapData> TileMap::load(const std::string& filename, std::string& error)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string found = files->fullPathForFilename(filename);
    const std::optional<std::string> text =
        found.empty() ? std::nullopt : files->getStringFromFile(found);
    if (!text) {
        error = filename + ": cannot read the file";
        return std::nullopt;
    }
    // Tilesets and pictures are read by absolute paths beside the map, so that the search
    // paths cannot hand over a file of the same name from somewhere else. The error-code forms
    // never throw for a path that the file system refuses.
    std::error_code failure;
    std::filesystem::path directory = std::filesystem::path(found).parent_path();
    std::filesystem::path absolute = std::filesystem::absolute(directory, failure);
    // If the absolute path cannot be worked out, the directory as found is kept, so loading still
    // goes on with that path.
    if (!failure) {
        directory = std::move(absolute);
    }
    // The file name as the caller gave it is what error messages begin with; the directory is what
    // relative tileset and picture paths are joined to.
    TmxReader reader(filename, directory.lexically_normal().string());
    std::optional<TileMapData> data =
        reader.read(*text, [files](const std::string& path) -> std::optional<std::string> {
            std::error_code fault;
            // A missing path or a folder gives nullopt, which the reader reports against the
            // tileset that asked for it.
            if (!std::filesystem::is_regular_file(path, fault)) {
                return std::nullopt;
            }
            return files->getStringFromFile(path);
        });
    if (!data) {
        error = reader.error();
    }
    return data;
}

bool TileMap::init(TileMapData data)
{
    if (!Node::init() || data.width <= 0 || data.height <= 0 || data.tileWidth <= 0 ||
        data.tileHeight <= 0) {
        return false;
    }
    m_width = data.width;
    m_height = data.height;
    m_tileSize = Size(float(data.tileWidth), float(data.tileHeight));
    m_properties = std::move(data.properties);
    // Made before the layers, since each of them takes a share of it. data.tilesets is moved from
    // here on; later lookups go through m_pictures.
    m_pictures = std::make_shared<TilePictures>(std::move(data.tilesets));
    setContentSize(Size(m_tileSize.width * float(m_width), m_tileSize.height * float(m_height)));
    int z = 0;
    for (TileLayerData& layerData : data.layers) {
        // createWithData also takes maps that did not come from the reader, so the sizes are
        // compared here too. Returning false drops the layers already added along with the map.
        if (layerData.width != m_width || layerData.height != m_height) {
            return false;
        }
        RefPtr<TileLayer> layer = TileLayer::create(std::move(layerData), m_pictures, m_tileSize);
        if (!layer) {
            return false;
        }
        // Copied into m_layers first, then moved into the child list: the other order would store
        // an empty reference.
        m_layers.push_back(layer);
        addChild(std::move(layer), z++);
    }
    return true;
}

TileLayer* TileMap::getLayer(std::string_view name) const
{
    for (const RefPtr<TileLayer>& layer : m_layers) {
        if (layer->getLayerName() == name) {
            return layer.get();
        }
    }
    return nullptr;
}

}  // namespace engine
