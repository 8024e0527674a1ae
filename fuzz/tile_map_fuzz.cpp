// Tile maps (TMX): refused with a message naming the file, or read into a map whose layers have
// their cells and whose cells' tiles are in its tilesets. The input is the map's text, then
// optionally a zero byte and the text that every external tileset it names reads as (without
// one, such tilesets read as one small tileset, so that plain maps reach the tileset reader too).
#include <string>

#include "engine/tilemap/tile_map.hpp"
#include "engine/tilemap/tmx_reader.hpp"
#include "fuzz/fuzz_target.hpp"

namespace {

constexpr const char* kTileset = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="blocks" tilewidth="32" tileheight="32" tilecount="4" columns="2">
 <properties><property name="kind" value="solid"/></properties>
 <image source="tiles.png" width="64" height="64"/>
 <tile id="1"><properties><property name="hard" type="bool" value="true"/></properties></tile>
</tileset>
)";

}  // namespace

PLIMBO_FUZZ_TARGET(tile_map)
{
    const std::string input = plimbo_fuzz::text(data, size);
    const size_t split = input.find('\0');
    const std::string map = input.substr(0, split);
    const std::string tileset =
        split == std::string::npos ? std::string(kTileset) : input.substr(split + 1);

    engine::TmxReader reader("fuzz.tmx", "maps");
    auto read = reader.read(map, [&](const std::string&) { return std::optional(tileset); });
    PLIMBO_FUZZ_CHECK(read.has_value() == reader.error().empty());
    if (!read) {
        PLIMBO_FUZZ_CHECK(reader.error().rfind("fuzz.tmx: ", 0) == 0);
        return;
    }
    for (auto& set : read->tilesets) {
        // No picture is loaded: a path from the input is not for the fuzzer to open.
        set.image.clear();
        for (auto& [id, tile] : set.tiles) {
            tile.image.clear();
        }
    }
    const auto tileMap = engine::TileMap::createWithData(std::move(*read));
    PLIMBO_FUZZ_CHECK(tileMap);
    for (const auto& layer : tileMap->getLayers()) {
        PLIMBO_FUZZ_CHECK(layer->getLayerWidth() == tileMap->getMapWidth());
        PLIMBO_FUZZ_CHECK(layer->getLayerHeight() == tileMap->getMapHeight());
        for (int row = 0; row < layer->getLayerHeight(); ++row) {
            for (int column = 0; column < layer->getLayerWidth(); ++column) {
                static_cast<void>(layer->getTilePropertiesAt(column, row));
                static_cast<void>(layer->getTileFlagsAt(column, row));
            }
        }
    }
    tileMap->visit(nullptr, engine::AffineTransform::identity());
}
