/*
 * Builds the XML text of a stage's map file and of its tileset files, and returns it as strings
 * without touching the disk. Both public functions stream into a local string stream and share the
 * property writer, which escapes names and values. A map refers to its tilesets by the same file
 * name function that names a tileset's picture, so the references agree as long as the stage
 * number does. Nothing is checked here: the layout must arrive complete, with its cells already
 * holding gids.
 */
#include "tools/stagegen/tmx_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "tools/art/xml_text.hpp"

namespace stagegen {

namespace st = stagetiles;

namespace {

constexpr const char* header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr const char* formatVersion = "version=\"1.8\" tiledversion=\"1.8.2\"";

// A property as the editor writes it: text without a type, numbers with theirs.
struct Property {
    std::string type;  // "" for text, "int", "float"
    std::string value;
};
using Properties = std::map<std::string, Property>;  // the editor sorts them by name

// Six significant digits with trailing zeros dropped: 2.0 gives "2", 0.25 gives "0.25", and
// 1234567 gives "1.23457e+06".
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void writeProperties(std::ostringstream& out, const Properties& properties, const char* indent)
{
    // No element at all for an empty set; writeLayer calls this for every layer and relies on it
    // for those without properties.
    if (properties.empty()) {
        return;
    }
    out << indent << "<properties>\n";
    for (const auto& [name, p] : properties) {
        out << indent << " <property name=\"" << art::xmlEscaped(name) << "\"";
        // The type goes out unescaped, so it must stay one of the fixed words.
        if (!p.type.empty()) {
            out << " type=\"" << p.type << "\"";
        }
        out << " value=\"" << art::xmlEscaped(p.value) << "\"/>\n";
    }
    out << indent << "</properties>\n";
}

// Only fields that differ from their "unset" value become properties: 0 for numbers, null for
// texts. The null tests also matter because a std::string must not be built from a null pointer.
Properties tileProperties(const st::TileDef& tile)
{
    Properties p;
    if (tile.category != 0) {
        p["category"] = {"int", std::to_string(tile.category)};
    }
    if (tile.imagePosition) {
        p["image_position"] = {"", tile.imagePosition};
    }
    if (tile.imageId != 0) {
        p["image_id"] = {"int", std::to_string(tile.imageId)};
    }
    if (tile.kind) {
        p["kind"] = {"", tile.kind};
    }
    if (tile.direction) {
        p["direction"] = {"", tile.direction};
    }
    // Here 0 is a real value and gets written; a negative number means none.
    if (tile.detail >= 0) {
        p["detail"] = {"int", std::to_string(tile.detail)};
    }
    if (tile.sound) {
        p["sound"] = {"", tile.sound};
    }
    if (tile.value != 0.0) {
        p["value"] = {"float", number(tile.value)};
    }
    return p;
}

// `index` picks the cells, the name and the MapLayer value alike, so the enum and mapLayerNames
// must keep the same order. Ids start at 1.
void writeLayer(std::ostringstream& out, const StageLayout& layout, int index)
{
    const auto& cells = layout.cells[size_t(index)];
    out << " <layer id=\"" << index + 1 << "\" name=\"" << mapLayerNames[index] << "\" width=\""
        << layout.width << "\" height=\"" << layout.height << "\"";
    if (MapLayer(index) == MapLayer::ActionPoint) {
        out << " opacity=\"0.7\"";  // markers for the designer; the game never draws them
    }
    out << ">\n";
    Properties properties;
    if (MapLayer(index) == MapLayer::Terrain) {
        properties["mode"] = {"int", std::to_string(layout.mode)};
        properties["start_position_x"] = {"int", std::to_string(layout.startX)};
        properties["start_position_y"] = {"int", std::to_string(layout.startY)};
    } else if (MapLayer(index) == MapLayer::ActionPoint) {
        properties["start_position"] = {"int", std::to_string(layout.girlStartX)};
    }
    writeProperties(out, properties, "  ");
    out << "  <data encoding=\"csv\">\n";
    // Cells go out in stored order, top row first, and must number at least width * height.
    for (int row = 0; row < layout.height; ++row) {
        for (int column = 0; column < layout.width; ++column) {
            out << cells[size_t(row) * size_t(layout.width) + size_t(column)];
            // Row ends keep their comma, since the csv is one continuous list; only the very last
            // cell has none. A 3 by 2 layer gets five commas.
            if (column + 1 < layout.width || row + 1 < layout.height) {
                out << ',';
            }
        }
        out << '\n';
    }
    out << "</data>\n </layer>\n";
}

}  // namespace

std::string writeTilesetFile(int stage, const st::TilesetDef& set)
{
    const int count = int(set.tiles.size());
    std::ostringstream out;
    const std::string name = st::tilesetFile(stage, set, "tsx");
    // Cuts the four characters of ".tsx". The picture is a single row of tiles, hence as many
    // columns as tiles.
    out << header << "<tileset " << formatVersion << " name=\"" << name.substr(0, name.size() - 4)
        << "\" tilewidth=\"" << st::tileSize << "\" tileheight=\"" << st::tileSize
        << "\" tilecount=\"" << count << "\" columns=\"" << count << "\">\n";
    if (set.offsetX != 0) {
        out << " <tileoffset x=\"" << set.offsetX << "\" y=\"0\"/>\n";
    }
    out << " <image source=\"" << st::tilesetFile(stage, set, "png") << "\" width=\""
        << count * st::tileSize << "\" height=\"" << st::tileSize << "\"/>\n";
    for (int id = 0; id < count; ++id) {
        const Properties properties = tileProperties(set.tiles[size_t(id)]);
        // A skipped tile still uses up its id, so later tiles keep theirs.
        if (properties.empty()) {
            continue;
        }
        out << " <tile id=\"" << id << "\">\n";
        writeProperties(out, properties, "  ");
        out << " </tile>\n";
    }
    out << "</tileset>\n";
    return out.str();
}

std::string writeMapFile(const StageLayout& layout, const std::string& recipePath)
{
    std::ostringstream out;
    // The next free layer id is 8, as the layers take 1 to 7; no objects are written, so theirs
    // stays 1.
    out << header << "<map " << formatVersion
        << " orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << layout.width
        << "\" height=\"" << layout.height << "\" tilewidth=\"" << st::tileSize
        << "\" tileheight=\"" << st::tileSize << "\" infinite=\"0\" nextlayerid=\""
        << mapLayerCount + 1 << "\" nextobjectid=\"1\">\n";
    // Said in the map so that a designer who opens it in the editor knows where changes belong.
    writeProperties(out, {{"generated_from", {"", recipePath}}}, " ");
    // The position in the array is cast to the enum, so both must list the tilesets in the same
    // order, or a first gid would be paired with the wrong file.
    for (size_t i = 0; i < std::size(st::tilesets); ++i) {
        out << " <tileset firstgid=\"" << firstGidOf(st::Tileset(i)) << "\" source=\""
            << st::tilesetFile(layout.tiles, st::tilesets[i], "tsx") << "\"/>\n";
    }
    for (int i = 0; i < mapLayerCount; ++i) {
        writeLayer(out, layout, i);
    }
    out << "</map>\n";
    return out.str();
}

}  // namespace stagegen
