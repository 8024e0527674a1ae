/*
 * Loads maps for the tilemap tests, either a fixture file through TileMap::load or text in memory
 * through a TmxReader.
 */
#include "tilemap_test_support.hpp"

#include <gtest/gtest.h>

#include "engine/tilemap/tile_map.hpp"

namespace engine::test {

std::string fixturePath(const std::string& name)
{
    return std::string(PLIMBO_SOURCE_DIR) + "/tests/engine/tilemap/fixtures/" + name;
}

std::optional<TileMapData> readFixture(const std::string& name)
{
    std::string error;
    std::optional<TileMapData> data = TileMap::load(fixturePath(name), error);
    EXPECT_TRUE(data) << error;
    return data;
}

std::optional<TileMapData> readText(const std::string& text, std::string& error,
                                    const TmxReader::FileReader& files)
{
    // Tests depend on both names: refusals begin with "inline.tmx: ", and external tilesets are
    // looked up under maps/.
    TmxReader reader("inline.tmx", "maps");
    std::optional<TileMapData> data = reader.read(text, files);
    error = reader.error();
    return data;
}

}  // namespace engine::test
