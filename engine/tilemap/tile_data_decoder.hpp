#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Turns the text of a layer's <data> element into its cells, as the map editor writes them:
// "csv" (gids separated by commas, with line breaks and spaces around them), or "base64" of the
// cells as little-endian 32-bit words, raw or compressed with "zlib" or "gzip". The result has
// exactly `cellCount` cells; anything else (a bad character, a damaged stream, a count that
// differs) is refused with a message in `error` ("holds 99 cells, not 100").
class TileDataDecoder {
public:
    [[nodiscard]] static std::optional<std::vector<uint32_t>> decode(std::string_view text,
                                                                     std::string_view encoding,
                                                                     std::string_view compression,
                                                                     size_t cellCount,
                                                                     std::string& error);

    // The pieces, for tests and the loader.
    [[nodiscard]] static std::optional<std::vector<uint32_t>> decodeCsv(std::string_view text,
                                                                        size_t cellCount,
                                                                        std::string& error);
    [[nodiscard]] static std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text,
                                                                          std::string& error);
    // Inflates a zlib (or, with `gzip`, a gzip) stream that must come to exactly
    // `expectedBytes`; refuses a longer one without inflating past that.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> inflate(
        const std::vector<uint8_t>& compressed, bool gzip, size_t expectedBytes,
        std::string& error);
};

}  // namespace engine
