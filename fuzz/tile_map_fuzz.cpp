// Tile maps (TMX): refused with the file and the place in it, or read into map data. Any
// external tileset a map names reads as one small tileset, so that maps reach the tileset
// reader too.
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
    engine::TmxReader reader("fuzz.tmx", "");
    const auto map = reader.read(plimbo_fuzz::text(data, size), [](const std::string&) {
        return std::optional<std::string>(kTileset);
    });
    PLIMBO_FUZZ_CHECK(map.has_value() == reader.error().empty());
    if (!map) {
        PLIMBO_FUZZ_CHECK(reader.error().rfind("fuzz.tmx: ", 0) == 0);
    }
}
