/*
 * Turns TMX text into a TileMapData, refusing the map at the first fault. read parses the XML and
 * hands the root to readMap, which reads the map's attributes, then its tilesets, then its layers.
 * That order matters: the tilesets are sorted and checked for overlaps first, because checkCells
 * searches them for the gid of each filled cell. Each step returns false through fail, which
 * records the message, and callers pass the false up until read gives nullopt.
 */
#include "engine/tilemap/tmx_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>

#include "engine/tilemap/tile_data_decoder.hpp"

namespace engine {

namespace {

constexpr int kMaxTileSide = 4096;      // points; the editor's own limits are far below games'
constexpr int kMaxPictureSide = 65536;  // pixels
// Local ids and tile counts are bounded by the 28 gid bits, 268435455, so they fit an int.
constexpr int kMaxLocalId = int(kTileGidBits);

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// `relative` as seen from `directory`, joined without touching the disk (so nothing here can
// throw for a path the file makes up); an absolute path stays as it is.
std::string joinPath(const std::string& directory, const std::string& relative)
{
    // With the directory "maps", "../tiles/a.png" becomes "tiles/a.png".
    const std::filesystem::path path(relative);
    if (path.is_absolute() || directory.empty()) {
        return path.lexically_normal().string();
    }
    return (std::filesystem::path(directory) / path).lexically_normal().string();
}

std::string directoryOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

// "line L, column C" of a byte offset into `text`.
std::string lineAndColumn(std::string_view text, ptrdiff_t offset)
{
    const size_t end = std::min(text.size(), size_t(std::max<ptrdiff_t>(offset, 0)));
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Parses `text` into `document`; the fault as a sentence otherwise.
[[nodiscard]] std::optional<std::string> parseXml(std::string_view text,
                                                  pugi::xml_document& document)
{
    // The length is passed along, so the text needs no terminating zero, and load_buffer works on
    // its own copy, so the document does not depend on `text` afterwards. UTF-8 is stated rather
    // than detected.
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (result) {
        return std::nullopt;
    }
    return "not XML: " + lineAndColumn(text, result.offset) + ": " + result.description();
}

std::optional<double> finiteNumber(std::string_view text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "0.5x" is refused. from_chars also accepts "inf" and
    // "nan", which the last test turns away; range checks by comparison would let a NaN through.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

TmxReader::TmxReader(std::string source, std::string directory)
    : m_source(std::move(source)), m_directory(std::move(directory))
{}

bool TmxReader::fail(std::string_view where, std::string_view what)
{
    // Only the first message is kept, as it is the closest to the cause; later calls just return
    // false. The result is always false so that a caller can write `return fail(...)`. The parts
    // are joined as source, place and fault, with the place left out when empty.
    if (m_error.empty()) {
        m_error = m_source;
        if (!where.empty()) {
            m_error += ": ";
            m_error += where;
        }
        m_error += ": ";
        m_error += what;
    }
    return false;
}

std::optional<TileMapData> TmxReader::read(std::string_view text, const FileReader& readFile)
{
    // Cleared because fail keeps an earlier message: without this, a second read would report the
    // fault of the first.
    m_error.clear();
    pugi::xml_document document;
    if (const auto fault = parseXml(text, document)) {
        fail({}, *fault);
        return std::nullopt;
    }
    const pugi::xml_node map = document.document_element();
    // A document without a root element gives a null node, whose name is empty, so it is refused
    // here as well.
    if (std::strcmp(map.name(), "map") != 0) {
        fail({}, "not a TMX map (its root element is <" + std::string(map.name()) + ">)");
        return std::nullopt;
    }
    TileMapData data;
    if (!readMap(map, readFile, data)) {
        return std::nullopt;
    }
    return data;
}

bool TmxReader::readInt(const pugi::xml_node& element, const char* name, const std::string& where,
                        bool required, int lo, int hi, int& out)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) {
        // An absent optional attribute counts as success and leaves `out` untouched, so the
        // caller's initial value acts as the default.
        return required ? fail(where, std::string("has no ") + name) : true;
    }
    const std::string_view text = attribute.value();
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars skips no leading spaces and takes no plus sign, and the end check refuses
    // trailing text, so "16px" or "16.0" is not a whole number.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return fail(where, std::string(name) + " " + inQuotes(text) + " is not a whole number");
    }
    // Parsed as 64 bits, so a value too large for an int is still compared properly before it is
    // narrowed. A tilewidth of 4097 gives "tilewidth 4097 is outside 1..4096".
    if (value < lo || value > hi) {
        return fail(where, std::string(name) + " " + std::string(text) + " is outside " +
                               std::to_string(lo) + ".." + std::to_string(hi));
    }
    out = int(value);
    return true;
}

bool TmxReader::readProperties(const pugi::xml_node& owner, const std::string& where,
                               MapProperties& out)
{
    for (const pugi::xml_node list : owner.children("properties")) {
        for (const pugi::xml_node property : list.children("property")) {
            const pugi::xml_attribute name = property.attribute("name");
            if (!name) {
                return fail(where, "a property has no name");
            }
            const std::string what = "property " + inQuotes(name.value());
            const std::string_view typeName = property.attribute("type").value();
            // Tested before typeNamed, so that such a property is passed over whatever typeNamed
            // would say of its type.
            if (typeName == "class") {
                continue;  // members of a custom class are not read
            }
            const auto type = MapProperty::typeNamed(typeName);
            if (!type) {
                return fail(where, what + " has an unknown type " + inQuotes(typeName));
            }
            // Text that spans lines is the element's content rather than its value attribute.
            const pugi::xml_attribute value = property.attribute("value");
            // The presence of the attribute decides, not its length: value="" is an empty text and
            // does not fall back to the element's content.
            std::string text = value ? value.value() : property.text().get();
            auto parsed = MapProperty::parse(*type, text);
            if (!parsed) {
                return fail(where, what + " is " + inQuotes(text) + ", not of type " +
                                       std::string(typeName));
            }
            if (!out.add(name.value(), std::move(*parsed))) {
                return fail(where, what + " is given twice");
            }
        }
    }
    return true;
}

bool TmxReader::readMap(const pugi::xml_node& map, const FileReader& readFile, TileMapData& out)
{
    const std::string where = "map";
    const std::string_view orientation = map.attribute("orientation").value();
    // A missing attribute reads as an empty string and is refused too.
    if (orientation != "orthogonal") {
        return fail(where, "orientation " + inQuotes(orientation) + " is not orthogonal");
    }
    if (map.attribute("infinite").as_int() != 0) {
        return fail(where, "is infinite; only maps of a fixed size are read");
    }
    if (!readInt(map, "width", where, true, 1, INT32_MAX, out.width) ||
        !readInt(map, "height", where, true, 1, INT32_MAX, out.height) ||
        !readInt(map, "tilewidth", where, true, 1, kMaxTileSide, out.tileWidth) ||
        !readInt(map, "tileheight", where, true, 1, kMaxTileSide, out.tileHeight)) {
        return false;
    }
    // Each side alone may reach INT32_MAX, so the product is taken in 64 bits. Every layer must
    // later match this size, so the limit also bounds the cells that readCells reserves or asks
    // the decoder for.
    if (int64_t(out.width) * out.height > kMaxCells) {
        return fail(where, std::to_string(out.width) + " × " + std::to_string(out.height) +
                               " tiles is more than " + std::to_string(kMaxCells) + " cells");
    }
    if (!readProperties(map, where, out.properties)) {
        return false;
    }

    for (const pugi::xml_node element : map.children("tileset")) {
        TilesetData tileset;
        if (!readTilesetElement(element, readFile, tileset)) {
            return false;
        }
        out.tilesets.push_back(std::move(tileset));
    }
    // The file may list tilesets in any order, but checkCells and TilePictures search them by
    // halves and need ascending first gids. It also puts sets that could overlap side by side for
    // the loop below.
    std::stable_sort(
        out.tilesets.begin(), out.tilesets.end(),
        [](const TilesetData& a, const TilesetData& b) { return a.firstGid < b.firstGid; });
    for (size_t i = 1; i < out.tilesets.size(); ++i) {
        const TilesetData& before = out.tilesets[i - 1];
        const TilesetData& after = out.tilesets[i];
        // A set of 100 tiles from gid 1 takes gids 1 to 100: a next set at 101 passes, one at 100
        // is refused because 1 + 100 > 100. When the file gives no tile count, only equal first
        // gids can be detected here.
        if (before.firstGid == after.firstGid ||
            (before.tileCount > 0 &&
             int64_t(before.firstGid) + before.tileCount > after.firstGid)) {
            return fail(where, "tilesets " + inQuotes(before.name) + " and " +
                                   inQuotes(after.name) + " share gids from " +
                                   std::to_string(after.firstGid));
        }
    }
    return readLayers(map, out);
}

bool TmxReader::readTilesetElement(const pugi::xml_node& element, const FileReader& readFile,
                                   TilesetData& out)
{
    const std::string source = element.attribute("source").value();
    const std::string at =
        "tileset " + inQuotes(source.empty() ? element.attribute("name").value() : source);
    // Read from the map's element even for a tileset in its own file, since the first gid is the
    // map's choice and the same file can serve several maps.
    int firstGid = 0;
    if (!readInt(element, "firstgid", at, true, 1, int(kTileGidBits), firstGid)) {
        return false;
    }
    out.firstGid = uint32_t(firstGid);
    if (source.empty()) {
        return readTileset(element, m_directory, at, out);
    }
    // A tileset of its own file: its picture is found from that file's folder.
    const std::string path = joinPath(m_directory, source);
    // An empty `readFile` is treated as a failed read instead of being called, which would throw.
    const std::optional<std::string> text = readFile ? readFile(path) : std::nullopt;
    if (!text) {
        return fail(at, "cannot read " + path);
    }
    // Must live until readTileset returns: `root` is only a handle into this document.
    pugi::xml_document document;
    if (const auto fault = parseXml(*text, document)) {
        return fail(at, *fault);
    }
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "tileset") != 0) {
        return fail(at, "not a tileset (its root element is <" + std::string(root.name()) + ">)");
    }
    out.source = source;
    // The messages keep naming the tileset by `at`, the path as the map gives it, while the
    // directory passed on is the tileset file's own.
    return readTileset(root, directoryOf(path), at, out);
}

bool TmxReader::readTileset(const pugi::xml_node& element, const std::string& directory,
                            const std::string& where, TilesetData& out)
{
    out.name = element.attribute("name").value();
    // Spacing, margin, tile count and columns may be absent and then stay 0, which TilesetData
    // takes as "not given" for the last two. The lower bounds keep tile size plus spacing above
    // zero, and columnsIn divides by that sum.
    if (!readInt(element, "tilewidth", where, true, 1, kMaxTileSide, out.tileWidth) ||
        !readInt(element, "tileheight", where, true, 1, kMaxTileSide, out.tileHeight) ||
        !readInt(element, "spacing", where, false, 0, kMaxTileSide, out.spacing) ||
        !readInt(element, "margin", where, false, 0, kMaxTileSide, out.margin) ||
        !readInt(element, "tilecount", where, false, 0, kMaxLocalId, out.tileCount) ||
        !readInt(element, "columns", where, false, 0, kMaxLocalId, out.columns)) {
        return false;
    }
    if (const pugi::xml_node offset = element.child("tileoffset")) {
        int x = 0;
        int y = 0;
        if (!readInt(offset, "x", where + ": tileoffset", false, -kMaxTileSide, kMaxTileSide, x) ||
            !readInt(offset, "y", where + ": tileoffset", false, -kMaxTileSide, kMaxTileSide, y)) {
            return false;
        }
        out.tileOffset = Vec2(float(x), float(-y));  // the file counts y downwards
    }
    // Shared by the tileset's picture and the pictures of single tiles. A missing width or height
    // stays 0, meaning the size is unknown until the picture is loaded. The path is stored already
    // joined to the directory, so later users need not know where the tileset came from.
    const auto readImage = [&](const pugi::xml_node& image, const std::string& at,
                               std::string& path, Size& size) {
        const std::string source = image.attribute("source").value();
        if (source.empty()) {
            return fail(at, "has a picture with no source");
        }
        int width = 0;
        int height = 0;
        if (!readInt(image, "width", at, false, 0, kMaxPictureSide, width) ||
            !readInt(image, "height", at, false, 0, kMaxPictureSide, height)) {
            return false;
        }
        path = joinPath(directory, source);
        size = Size(float(width), float(height));
        return true;
    };
    if (const pugi::xml_node image = element.child("image")) {
        if (!readImage(image, where, out.image, out.imageSize)) {
            return false;
        }
    }
    if (!readProperties(element, where, out.properties)) {
        return false;
    }
    for (const pugi::xml_node tile : element.children("tile")) {
        int id = 0;
        // The top id is one below the gid limit because first gids start at 1: id 268435454 in a
        // set from gid 1 is gid 268435455, the last that 28 bits hold.
        if (!readInt(tile, "id", where + ": a tile", true, 0, kMaxLocalId - 1, id)) {
            return false;
        }
        const std::string at = where + ": tile " + std::to_string(id);
        TileDefinition definition;
        if (!readProperties(tile, at, definition.properties)) {
            return false;
        }
        if (const pugi::xml_node image = tile.child("image")) {
            if (!readImage(image, at, definition.image, definition.imageSize)) {
                return false;
            }
        }
        // emplace keeps an existing entry and reports it, so a repeated id is refused rather than
        // silently ignored.
        if (!out.tiles.emplace(id, std::move(definition)).second) {
            return fail(at, "is given twice");
        }
    }
    return true;
}

bool TmxReader::readLayers(const pugi::xml_node& parent, TileMapData& out)
{
    // Walks all children in document order, because that order is the drawing order; descending
    // into a group at its place keeps its layers between their neighbours. Elements of other names
    // are passed over.
    for (const pugi::xml_node element : parent.children()) {
        if (std::strcmp(element.name(), "layer") == 0) {
            TileLayerData layer;
            // checkCells runs only after readLayer has succeeded, so the layer's width is positive
            // when it divides by it, and `out` already holds the sorted tilesets.
            if (!readLayer(element, out, layer) || !checkCells(out, layer)) {
                return false;
            }
            out.layers.push_back(std::move(layer));
        } else if (std::strcmp(element.name(), "group") == 0) {
            // A folder of layers in the editor; its layers are the map's, found by their names.
            if (!readLayers(element, out)) {
                return false;
            }
        }
    }
    return true;
}

bool TmxReader::readLayer(const pugi::xml_node& element, const TileMapData& map, TileLayerData& out)
{
    out.name = element.attribute("name").value();
    const std::string where = "layer " + inQuotes(out.name);
    if (!readInt(element, "width", where, true, 1, INT32_MAX, out.width) ||
        !readInt(element, "height", where, true, 1, INT32_MAX, out.height)) {
        return false;
    }
    // Checked before the cells are read, so a layer that claims a huge size is refused before
    // anything is allocated for it.
    if (out.width != map.width || out.height != map.height) {
        return fail(where, "is " + std::to_string(out.width) + " × " + std::to_string(out.height) +
                               " tiles, the map " + std::to_string(map.width) + " × " +
                               std::to_string(map.height));
    }
    // An absent attribute leaves `value` as it was, so opacity keeps its 1.0 and the offsets their
    // 0. The limits are whole numbers, so the message can print them as ints, as in "0..1".
    const auto readNumber = [&](const char* name, double lo, double hi, float& value) {
        const pugi::xml_attribute attribute = element.attribute(name);
        if (!attribute) {
            return true;
        }
        const auto number = finiteNumber(attribute.value());
        if (!number || *number < lo || *number > hi) {
            return fail(where, std::string(name) + " " + inQuotes(attribute.value()) +
                                   " is not a number in " + std::to_string(int(lo)) + ".." +
                                   std::to_string(int(hi)));
        }
        value = float(*number);
        return true;
    };
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (!readNumber("opacity", 0.0, 1.0, out.opacity) ||
        !readNumber("offsetx", -1e6, 1e6, offsetX) || !readNumber("offsety", -1e6, 1e6, offsetY)) {
        return false;
    }
    // The file counts y downwards and the node upwards: an offsety of 8 moves the layer 8 points
    // down, stored as -8.
    out.offset = Vec2(offsetX, -offsetY);
    // The file may leave the attribute out for a visible layer, hence the default of 1.
    out.visible = element.attribute("visible").as_int(1) != 0;
    if (!readProperties(element, where, out.properties)) {
        return false;
    }
    return readCells(element.child("data"), where, size_t(out.width) * size_t(out.height),
                     out.cells);
}

bool TmxReader::readCells(const pugi::xml_node& data, const std::string& where, size_t cellCount,
                          std::vector<uint32_t>& out)
{
    // child("data") gives a null node when the element is absent, so this one test covers it.
    if (!data) {
        return fail(where, "has no data");
    }
    if (data.child("chunk")) {
        return fail(where, "holds chunks, as only infinite maps do");
    }
    const std::string_view encoding = data.attribute("encoding").value();
    const std::string_view compression = data.attribute("compression").value();
    if (encoding.empty()) {
        // The oldest form: one <tile gid="..."/> per cell.
        out.reserve(cellCount);
        for (const pugi::xml_node tile : data.children("tile")) {
            // Tested before each cell is added, so surplus elements stop the read at once and the
            // vector never outgrows what was reserved.
            if (out.size() == cellCount) {
                return fail(where, "holds more than " + std::to_string(cellCount) + " cells");
            }
            const std::string_view text = tile.attribute("gid").value();
            uint32_t gid = 0;
            const char* end = text.data() + text.size();
            const auto result = std::from_chars(text.data(), end, gid);
            // A tile without a gid is an empty cell and keeps the 0. Otherwise the number is read
            // as unsigned 32 bits, flip bits included: 2147483649 is 0x80000001, gid 1 mirrored
            // left to right. The message counts cells from 1.
            if (!text.empty() && (result.ec != std::errc() || result.ptr != end)) {
                return fail(where, "cell " + std::to_string(out.size() + 1) + " has gid " +
                                       inQuotes(text) + ", not a 32-bit number");
            }
            out.push_back(gid);
        }
        if (out.size() != cellCount) {
            return fail(where, "holds " + std::to_string(out.size()) + " cells, not " +
                                   std::to_string(cellCount));
        }
        return true;
    }
    std::string fault;
    // The decoder gives exactly `cellCount` cells or a fault without a place; fail adds the source
    // and the layer to it.
    auto cells =
        TileDataDecoder::decode(data.text().get(), encoding, compression, cellCount, fault);
    if (!cells) {
        return fail(where, fault);
    }
    out = std::move(*cells);
    return true;
}

bool TmxReader::checkCells(const TileMapData& map, const TileLayerData& layer)
{
    for (size_t i = 0; i < layer.cells.size(); ++i) {
        const uint32_t gid = layer.cells[i] & kTileGidBits;
        if (gid == 0) {
            continue;
        }
        // The same search as TilePictures::tilesetFor, so a gid accepted here is also found when
        // the tile is drawn. A gid below the first tileset has no set before it, and one in a gap
        // between sets fails hasLocalId when the set's extent is known.
        const auto next = std::upper_bound(
            map.tilesets.begin(), map.tilesets.end(), gid,
            [](uint32_t g, const TilesetData& tileset) { return g < tileset.firstGid; });
        if (next == map.tilesets.begin() ||
            !std::prev(next)->hasLocalId(gid - std::prev(next)->firstGid)) {
            // Cells run row by row from the top, so in a layer 100 wide index 203 is column 3, row
            // 2, both counted from 0 as TileLayer takes them.
            const size_t column = i % size_t(layer.width);
            const size_t row = i / size_t(layer.width);
            return fail("layer " + inQuotes(layer.name),
                        "the tile at column " + std::to_string(column) + ", row " +
                            std::to_string(row) + " has gid " + std::to_string(gid) +
                            ", which no tileset holds");
        }
    }
    return true;
}

}  // namespace engine
