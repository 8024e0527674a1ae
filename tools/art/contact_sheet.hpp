#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/art/canvas.hpp"

namespace art {

// A review picture of every frame of every sprite sheet under `contentDir` (each *.plist with
// its texture next to it): frames drawn upright at their untrimmed size on a checkerboard,
// their names underneath, one section per sheet; then every runner's part texture put together
// in a few poses. None, with a message, when no sheet reads.
std::optional<Canvas> makeContactSheet(const std::filesystem::path& contentDir,
                                       std::string* error = nullptr, int maxWidth = 2400);

}  // namespace art
