#pragma once

#include <string_view>

#include "tools/art/canvas.hpp"

// The pieces the stage maps are built of, drawn for a stage (1 to 6) at any size: the same
// drawing gives the run's sheet frames and the tileset pictures the map editor shows.
//
// A piece is drawn in a square of `pixels`. Ground and step surfaces sit where the runners'
// boxes rest (three quarters up the tile): the top face runs from about 0.5 to 0.8 of the
// height, the front face below it; above the surface the piece is clear.
namespace content {

// "left", "center", "right" (the surface row) and "fill_left", "fill", "fill_right" (under it).
art::Canvas drawGroundPiece(int stage, std::string_view imagePosition, int pixels);

// A floating platform piece: "left", "center", "right".
art::Canvas drawStepPiece(int stage, std::string_view imagePosition, int pixels);

}  // namespace content
