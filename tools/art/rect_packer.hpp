#pragma once

#include <optional>
#include <string>
#include <vector>

namespace art {

struct PackItem {
    std::string name;  // for error messages
    int width = 0;     // pixels, without padding
    int height = 0;
};

struct PackOptions {
    int maxSize = 4096;  // largest texture side, pixels
    int padding = 2;     // transparent pixels between frames and along the texture's edges
    bool allowRotation = false;
};

// Where an item went: top-left of its pixels in the texture. A rotated item is stored turned
// 90 degrees clockwise and covers height x width pixels.
struct PackPlacement {
    int x = 0;
    int y = 0;
    bool rotated = false;
};

struct PackLayout {
    int width = 0;
    int height = 0;
    std::vector<PackPlacement> placements;  // one per item, in the items' order
};

// Lays the items out in the smallest texture it finds (skyline bottom-left over a few widths;
// power-of-two sizes are not needed). Deterministic: the same items give the same layout.
// None, with a message naming the culprit, when an item or the whole set cannot fit.
[[nodiscard]] std::optional<PackLayout> packRects(const std::vector<PackItem>& items,
                                                  const PackOptions& options,
                                                  std::string* error = nullptr);

}  // namespace art
