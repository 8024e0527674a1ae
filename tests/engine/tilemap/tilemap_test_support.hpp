#pragma once

#include <optional>
#include <string>

#include "engine/tilemap/tmx_reader.hpp"

namespace engine::test {

// The hand-written maps in Tiled's format beside these tests.
std::string fixturePath(const std::string& name);

// Reads a fixture map as the game would, its tilesets beside it; fails the test on a refusal.
std::optional<TileMapData> readFixture(const std::string& name);

// Reads map text; `files` answers the tilesets it names (null: none can be read).
std::optional<TileMapData> readText(const std::string& text, std::string& error,
                                    const TmxReader::FileReader& files = {});

}  // namespace engine::test
