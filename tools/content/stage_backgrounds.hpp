#pragma once

#include "tools/art/canvas.hpp"

// The three depths behind a run, for a stage (1 to 6): the sky, a far layer and a near one.
// The far and near layers tile side by side without a seam and stand on the run's ground: the
// game scales them by 1 / 0.805 from the stage's bottom edge, so their lowest
// `hiddenBelowGround` pixels lie behind the ground pieces (and show only through gaps). Above
// their scenery they are clear, and the sky shows through.
namespace content {

inline constexpr int backgroundWidth = 1024;
inline constexpr int frontHeight = 512;
inline constexpr int backHeight = 640;
inline constexpr int hiddenBelowGround = 148;
// The sky is stretched as a nine-slice: its middle third to most of its height, so its lowest
// third holds the horizon and the middle third the gentle rise to the zenith.
inline constexpr int skyWidth = 48;
inline constexpr int skyHeight = 768;

art::Canvas drawBackgroundFront(int stage);
art::Canvas drawBackgroundBack(int stage);
art::Canvas drawSky(int stage);

}  // namespace content
