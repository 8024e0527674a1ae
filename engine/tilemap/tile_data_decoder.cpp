/*
 * Decodes the data text of a tile layer into one 32-bit gid per cell. Csv is parsed straight into
 * cells, while base64 is turned into bytes, inflated if a compression is named, checked for size
 * and then assembled into cells. The result holds exactly the number of cells asked for; anything
 * else, like any malformed input, gives nullopt with the reason in the error string. The steps run
 * in sequence and the first failure ends the decoding, so its message is the one the caller sees.
 */
#include "engine/tilemap/tile_data_decoder.hpp"

#include <zlib.h>

#include <charconv>
#include <climits>

namespace engine {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The 6-bit value of a base64 digit ('a' is 26, '/' is 63), or -1 for any other character. Padding
// never gets here, as decodeBase64() handles '=' first.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

std::string countMessage(size_t found, size_t cellCount, bool atLeast)
{
    return "holds " + std::string(atLeast ? "more than " : "") + std::to_string(found) +
           " cells, not " + std::to_string(cellCount);
}

}  // namespace

std::optional<std::vector<uint32_t>> TileDataDecoder::decode(std::string_view text,
                                                             std::string_view encoding,
                                                             std::string_view compression,
                                                             size_t cellCount, std::string& error)
{
    if (encoding == "csv") {
        if (!compression.empty()) {
            error =
                "csv data cannot be compressed (compression \"" + std::string(compression) + "\")";
            return std::nullopt;
        }
        return decodeCsv(text, cellCount, error);
    }
    if (encoding != "base64") {
        error = "unknown encoding \"" + std::string(encoding) + "\"";
        return std::nullopt;
    }
    // Keeps the multiplication by 4 below from wrapping round to a small size that wrong data
    // could match.
    if (cellCount > SIZE_MAX / 4) {
        error = "too many cells";
        return std::nullopt;
    }
    auto bytes = decodeBase64(text, error);
    if (!bytes) {
        return std::nullopt;
    }
    const size_t expectedBytes = cellCount * 4;
    if (compression == "zlib" || compression == "gzip") {
        bytes = inflate(*bytes, compression == "gzip", expectedBytes, error);
        if (!bytes) {
            return std::nullopt;
        }
    } else if (!compression.empty()) {
        error = "unsupported compression \"" + std::string(compression) + "\"";
        return std::nullopt;
    }
    // Tested before the count, so that the division by 4 in the next message is exact.
    if (bytes->size() % 4 != 0) {
        error = "holds " + std::to_string(bytes->size()) + " bytes, not whole 4-byte cells";
        return std::nullopt;
    }
    if (bytes->size() != expectedBytes) {
        error = countMessage(bytes->size() / 4, cellCount, false);
        return std::nullopt;
    }
    std::vector<uint32_t> cells(cellCount);
    const uint8_t* b = bytes->data();
    for (size_t i = 0; i < cellCount; ++i, b += 4) {
        // The cells are little-endian, and shifting the bytes together gives the same result on
        // any host: 01 02 00 00 becomes 1 + 2 * 256 = 513. Each byte is widened first so that the
        // top shift cannot overflow a signed int.
        cells[i] =
            uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    return cells;
}

std::optional<std::vector<uint32_t>> TileDataDecoder::decodeCsv(std::string_view text,
                                                                size_t cellCount,
                                                                std::string& error)
{
    std::vector<uint32_t> cells;
    cells.reserve(cellCount);
    size_t at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() && isSpace(text[at])) {
            ++at;
        }
    };
    skipSpace();
    // At the top of each pass, at stands on the first character of a cell. Empty text skips the
    // loop and is valid only for zero cells.
    while (at < text.size()) {
        uint32_t gid = 0;
        const char* begin = text.data() + at;
        const auto result = std::from_chars(begin, text.data() + text.size(), gid);
        if (result.ec == std::errc::result_out_of_range) {
            error = "cell " + std::to_string(cells.size() + 1) + " is not a 32-bit gid";
            return std::nullopt;
        }
        // An empty cell and a minus sign both end up here: "1,,2" reports cell 2, since from_chars
        // takes no sign for an unsigned type.
        if (result.ec != std::errc()) {
            error = "cell " + std::to_string(cells.size() + 1) + " is not a number";
            return std::nullopt;
        }
        // Stops at the first surplus cell, so the vector never outgrows cellCount however long the
        // text is.
        if (cells.size() == cellCount) {
            error = countMessage(cellCount, cellCount, true);
            return std::nullopt;
        }
        cells.push_back(gid);
        at = size_t(result.ptr - text.data());
        skipSpace();
        if (at < text.size()) {
            if (text[at] != ',') {
                // The cell is already stored, so its number is the size itself, without the + 1
                // used above.
                error = "cell " + std::to_string(cells.size()) + " is followed by '" +
                        std::string(1, text[at]) + "', not a comma";
                return std::nullopt;
            }
            ++at;
            skipSpace();
            // Without this test the loop would simply end here and accept "1,2," as two cells.
            if (at == text.size()) {
                error = "ends with a comma";
                return std::nullopt;
            }
        }
    }
    if (cells.size() != cellCount) {
        error = countMessage(cells.size(), cellCount, false);
        return std::nullopt;
    }
    return cells;
}

// Collects four 6-bit digits into a 24-bit group and emits it as three bytes, ignoring white space
// anywhere. For the padded group "AQI=" the digits 0, 16 and 8 make 1032; shifting by 6 gives
// 0x010200, and the bytes 1 and 2 come out.
std::optional<std::vector<uint8_t>> TileDataDecoder::decodeBase64(std::string_view text,
                                                                  std::string& error)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int inGroup = 0;
    int padding = 0;
    for (const char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            // One digit carries only 6 bits, less than a byte, so padding needs at least two
            // digits before it. Once a group is closed inGroup is 4, which makes a further '='
            // fail the middle test.
            if (padding > 2 || inGroup + padding > 4 || inGroup < 2) {
                error = "base64 is damaged (misplaced '=')";
                return std::nullopt;
            }
            if (inGroup + padding == 4) {
                // Two or three bytes in a group closed by padding.
                group <<= 6 * padding;
                bytes.push_back(uint8_t(group >> 16));
                if (inGroup == 3) {
                    bytes.push_back(uint8_t(group >> 8));
                }
                inGroup = 4;  // nothing may follow
            }
            continue;
        }
        const int value = base64Value(c);
        if (value < 0) {
            error = "base64 holds a character outside its alphabet (byte " +
                    std::to_string(int(static_cast<unsigned char>(c))) + ")";
            return std::nullopt;
        }
        // A digit after '=' is refused, whether or not the padded group is complete.
        if (padding > 0) {
            error = "base64 is damaged (misplaced '=')";
            return std::nullopt;
        }
        group = group << 6 | uint32_t(value);
        if (++inGroup == 4) {
            bytes.push_back(uint8_t(group >> 16));
            bytes.push_back(uint8_t(group >> 8));
            bytes.push_back(uint8_t(group));
            group = 0;
            inGroup = 0;
        }
    }
    // Padded text must have closed its group, which sets inGroup to 4; unpadded text must end on a
    // group boundary. "AQ=" fails with inGroup still at 2.
    if (padding > 0 ? inGroup != 4 : inGroup != 0) {
        error = "base64 is cut short";
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> TileDataDecoder::inflate(const std::vector<uint8_t>& compressed,
                                                             bool gzip, size_t expectedBytes,
                                                             std::string& error)
{
    const char* format = gzip ? "gzip" : "zlib";
    // zlib counts both buffers in unsigned int. The output limit excludes UINT_MAX itself because
    // one extra byte is added to the size below.
    if (compressed.size() > UINT_MAX || expectedBytes >= UINT_MAX) {
        error = std::string(format) + " data is too large";
        return std::nullopt;
    }
    z_stream stream{};
    // 15 selects the largest window, and adding 16 makes zlib expect a gzip header and trailer
    // instead of its own.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) {
        error = std::string("cannot start ") + format;
        return std::nullopt;
    }
    // One byte of room beyond the expected size shows a stream that is too long.
    std::vector<uint8_t> out(expectedBytes + 1);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = uInt(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    // All the input and all the room for output are given at once, so a single call must reach the
    // end of the stream; any other result is a failure.
    const int result = ::inflate(&stream, Z_FINISH);
    const size_t produced = out.size() - stream.avail_out;
    const size_t leftOver = stream.avail_in;
    // msg is null when zlib has nothing to say, and a string cannot be built from null.
    const std::string message = stream.msg ? stream.msg : "";
    inflateEnd(&stream);
    if (result == Z_STREAM_END) {
        // Decoding stops at the end of the first stream, so a second gzip member joined to it also
        // counts as left over.
        if (leftOver > 0) {
            error = std::string(format) + " data has " + std::to_string(leftOver) +
                    " bytes after its end";
            return std::nullopt;
        }
        // A stream may end with fewer bytes than expected, or with the one extra byte; decode()
        // compares the size and reports either.
        out.resize(produced);
        return out;
    }
    // Tested before Z_BUF_ERROR, because zlib returns that code for a full output buffer as well
    // as for input that runs out. A full buffer means the extra byte was used, so the data is too
    // long, not cut short.
    if (produced == out.size()) {
        error = "holds more than " + std::to_string(expectedBytes / 4) + " cells";
    } else if (result == Z_BUF_ERROR) {
        error = std::string(format) + " data is cut short";
    } else {
        error = std::string(format) + " data is damaged" +
                (message.empty() ? "" : " (" + message + ")");
    }
    return std::nullopt;
}

}  // namespace engine
