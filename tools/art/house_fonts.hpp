#pragma once

#include <filesystem>
#include <string>

namespace art {

// The M+ font files the pictures are drawn with and the game ships.
struct HouseFonts {
    // Where Debian's fonts-mplus puts its OpenType files (set by the build).
    static std::filesystem::path directory();
    // The family name every text of the game uses.
    static constexpr const char* family = "M PLUS 2";
    // The file behind the game's text font, at the weight the game uses.
    static std::filesystem::path gameFontFile();

    // Makes pango draw with the M+ files only, ignoring the machine's own font setup, so that
    // text renders the same everywhere. Idempotent; false when the font files are missing.
    [[nodiscard]] static bool install(std::string* error = nullptr);
};

}  // namespace art
