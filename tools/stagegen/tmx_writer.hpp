#pragma once

#include <string>

#include "tools/content/stage_tiles.hpp"
#include "tools/stagegen/stage_layout.hpp"

// The stage maps and their tilesets as the map editor saves them (its format 1.8): the map names
// its five tilesets as .tsx files beside it and stores each layer as csv, so a designer can open
// it, and every reader of the editor's files reads it.
namespace stagegen {

// The map file of `layout`; `recipePath` is noted in the map's properties as its source.
std::string writeMapFile(const StageLayout& layout, const std::string& recipePath);

// The tileset file of `set` for stage `stage`, naming the picture the content generator draws.
std::string writeTilesetFile(int stage, const stagetiles::TilesetDef& set);

}  // namespace stagegen
