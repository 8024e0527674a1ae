#pragma once

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.hpp"
#include "tools/art/canvas.hpp"
#include "tools/art/rect_packer.hpp"

namespace tools_test {

using test_support::TempDir;

// A picture whose every pixel differs from its neighbours (colour from x, y and `seed`), so a
// misplaced, flipped or rotated copy never compares equal.
art::Canvas patterned(int width, int height, int seed);

// True when the two pictures have the same size and pixels; otherwise says where they differ.
bool samePixels(const art::Canvas& a, const art::Canvas& b, std::string* why);

// The texture pixels an item covers in a layout (height x width when rotated).
art::PixelBox footprint(const art::PackItem& item, const art::PackPlacement& placement);

bool overlaps(const art::PixelBox& a, const art::PixelBox& b);

}  // namespace tools_test
