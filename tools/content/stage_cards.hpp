#pragma once

#include "tools/art/canvas.hpp"

// The stage select's pictures of the six stages: a framed card of the stage's scenery (its sky,
// far and near layers and ground, as the run shows them) and, for a stage not yet released, a
// small silhouette of the same card that the game draws ten times larger.
namespace content {

inline constexpr int cardWidth = 760;
inline constexpr int cardHeight = 360;
inline constexpr int kSilhouetteScale = 10;

art::Canvas drawStageCard(int stage);
// cardWidth / 10 x cardHeight / 10 pixels.
art::Canvas drawStageSilhouette(int stage);

}  // namespace content
