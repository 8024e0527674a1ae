// What the TMX reader refuses, and how it says so: every refusal names the file, where in it
// the fault is, and what is wrong.
#include "engine/tilemap/tmx_reader.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tilemap_test_support.hpp"

namespace engine {
namespace {

// A map of `width` × 1 cells of 16 points around `body` (tilesets and layers).
std::string mapText(const std::string& body, int width = 2,
                    const std::string& attributes = R"(orientation="orthogonal")")
{
    // `attributes` goes in front of the generated width and infinite, so a case can put its own
    // value first. With width="2x" passed in, the tag holds that and then width="2", and the
    // refusal expected quotes 2x: the cases count on the first of two equal names being the one
    // read.
    return R"(<?xml version="1.0" encoding="UTF-8"?><map version="1.8" )" + attributes +
           R"( width=")" + std::to_string(width) +
           R"(" height="1" tilewidth="16" tileheight="16" infinite="0">)" + body + "</map>";
}

// A 32 × 32 picture of 16-point tiles in 2 columns gives 4 tiles, gids 1 to 4. The refusals below
// build on that range: gid 5 is the first one past it, and a second tileset starting at 3 overlaps
// it.
const std::string kTileset =
    R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2">)"
    R"(<image source="t.png" width="32" height="32"/></tileset>)";

// The size is a parameter apart from the data so that a layer can disagree with its map. The
// default, 2 × 1, agrees with the default width of mapText.
std::string layer(const std::string& data, const std::string& dataAttributes,
                  const std::string& size = R"(width="2" height="1")")
{
    return R"(<layer id="1" name="a" )" + size + "><data " + dataAttributes + ">" + data +
           "</data></layer>";
}

// The text goes in untouched, line breaks and stray commas included, so a case controls exactly
// what the decoder sees.
std::string csvLayer(const std::string& data)
{
    return layer(data, R"(encoding="csv")");
}

std::string base64Layer(const std::string& data, const std::string& compression = {})
{
    // With no compression the attribute is left out altogether, not written with an empty value.
    return layer(data, R"(encoding="base64")" +
                           (compression.empty() ? "" : R"( compression=")" + compression + "\""));
}

// One pair of cells, gid 1 twice, is written in five ways and must come out the same. The csv and
// plain base64 cases also carry line breaks and spaces around their data, which must not count as
// cells or as bad characters.
TEST(TmxReader, ReadsEveryEncodingOfTheSameCells)
{
    const struct {
        const char* what;
        std::string layer;
    } cases[] = {
        {"csv", csvLayer("\n1,\n1\n")},
        {"base64", base64Layer("\n   AQAAAAEAAAA=\n  ")},
        {"base64 zlib", base64Layer("eJxjZGBgYARiAAAUAAM=", "zlib")},
        {"base64 gzip", base64Layer("H4sIAAAAAAACA2NkYGBgBGIAkrg0EQgAAAA=", "gzip")},
        {"xml tiles", layer(R"(<tile gid="1"/><tile gid="1"/>)", "")},
    };
    for (const auto& c : cases) {
        std::string error;
        // No file reader is passed, since the tileset stands inside the map text and nothing has
        // to be looked up.
        const auto data = test::readText(mapText(kTileset + c.layer), error);
        ASSERT_TRUE(data) << c.what << ": " << error;
        // Stops here on a wrong count, because the next line indexes the first layer.
        ASSERT_EQ(data->layers.size(), 1u) << c.what;
        EXPECT_EQ(data->layers[0].cells, (std::vector<uint32_t>{1, 1})) << c.what;
    }
}

// Each case must be refused, with its fragment in the message and the file name in front. The
// cases go roughly from the outside in: the XML, the map's attributes, the layer's size, its
// encoded data, then gids, tilesets and properties.
TEST(TmxReader, RefusesWhatItCannotReadNamingTheFileAndThePlace)
{
    // The tileset is left open on purpose: a case adds its own children and the closing tag.
    const std::string tile = R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16">)";
    const struct {
        const char* what;
        std::string text;
        // A part of the message, looked for anywhere in it. Cases leave out what they do not pin
        // down, such as the column where parsing stopped or the upper limit of a width. Lengths
        // follow from the encoding: 8 base64 characters without padding are 6 bytes, one 4-byte
        // cell and half of another, hence "holds 6 bytes".
        const char* message;
    } cases[] = {
        {"not XML", "<map width=", "inline.tmx: not XML: line 1, column "},
        {"another root", "<tileset/>", "inline.tmx: not a TMX map (its root element is <tileset>)"},
        {"isometric", mapText("", 2, R"(orientation="isometric")"),
         "inline.tmx: map: orientation \"isometric\" is not orthogonal"},
        {"infinite", mapText("", 2, R"(orientation="orthogonal" infinite="1")"),
         "inline.tmx: map: is infinite"},
        {"no width", R"(<map orientation="orthogonal" height="1" tilewidth="1" tileheight="1"/>)",
         "inline.tmx: map: has no width"},
        {"width not a number", mapText("", 2, R"(orientation="orthogonal" width="2x")"),
         "inline.tmx: map: width \"2x\" is not a whole number"},
        {"width zero", mapText("", 0), "inline.tmx: map: width 0 is outside 1.."},
        {"too many cells", mapText("", 100000000), "cells"},
        {"layer of another width",
         mapText(kTileset + layer("1,1,1", R"(encoding="csv")", R"(width="3" height="1")")),
         "inline.tmx: layer \"a\": is 3 × 1 tiles, the map 2 × 1"},
        {"csv too short", mapText(kTileset + csvLayer("1")),
         "inline.tmx: layer \"a\": holds 1 cells, not 2"},
        {"csv too long", mapText(kTileset + csvLayer("1,1,1")), "holds more than 2 cells, not 2"},
        {"csv not a number", mapText(kTileset + csvLayer("1,x")), "cell 2 is not a number"},
        {"csv past 32 bits", mapText(kTileset + csvLayer("1,4294967296")),
         "cell 2 is not a 32-bit gid"},
        {"csv trailing comma", mapText(kTileset + csvLayer("1,1,")), "ends with a comma"},
        {"csv compressed", mapText(kTileset + layer("1,1", R"(encoding="csv" compression="zlib")")),
         "csv data cannot be compressed"},
        {"base64 outside the alphabet", mapText(kTileset + base64Layer("AQAA$AEAAAA=")),
         "layer \"a\": base64 holds a character outside its alphabet"},
        {"base64 cut short", mapText(kTileset + base64Layer("AQAAAAEAAA")), "base64 is cut short"},
        {"base64 misplaced padding", mapText(kTileset + base64Layer("AQ=AAAEAAAA=")),
         "misplaced '='"},
        {"base64 of part of a cell", mapText(kTileset + base64Layer("AQAAAAEA")),
         "holds 6 bytes, not whole 4-byte cells"},
        {"base64 of one cell", mapText(kTileset + base64Layer("AQAAAA==")),
         "layer \"a\": holds 1 cells, not 2"},
        {"zlib damaged", mapText(kTileset + base64Layer("AQAAAAEAAAA=", "zlib")),
         "layer \"a\": zlib data is damaged"},
        {"zlib cut short", mapText(kTileset + base64Layer("eJxjZGBgYARi", "zlib")),
         "zlib data is cut short"},
        {"zlib of three cells", mapText(kTileset + base64Layer("eJxjZGBgYIRiAAAkAAQ=", "zlib")),
         "layer \"a\": holds more than 2 cells"},
        {"zlib with bytes after it",
         mapText(kTileset + base64Layer("eJxjZGBgYARiAAAUAAN4eXo=", "zlib")),
         "zlib data has 3 bytes after its end"},
        {"zstd", mapText(kTileset + base64Layer("AQAAAAEAAAA=", "zstd")),
         "layer \"a\": unsupported compression \"zstd\""},
        {"unknown encoding", mapText(kTileset + layer("0101", R"(encoding="hex")")),
         "layer \"a\": unknown encoding \"hex\""},
        {"xml tiles too few", mapText(kTileset + layer(R"(<tile gid="1"/>)", "")),
         "holds 1 cells, not 2"},
        {"no data", mapText(kTileset + R"(<layer name="a" width="2" height="1"/>)"),
         "layer \"a\": has no data"},
        {"chunks",
         mapText(kTileset +
                 layer(R"(<chunk x="0" y="0" width="2" height="1"/>)", R"(encoding="csv")")),
         "layer \"a\": holds chunks"},
        {"gid past its tileset", mapText(kTileset + csvLayer("1,5")),
         "layer \"a\": the tile at column 1, row 0 has gid 5, which no tileset holds"},
        {"no tileset at all", mapText(csvLayer("0,1")), "has gid 1, which no tileset holds"},
        {"tileset without tile width",
         mapText(R"(<tileset firstgid="1" name="t" tileheight="16"/>)"),
         "inline.tmx: tileset \"t\": has no tilewidth"},
        {"tileset without first gid",
         mapText(R"(<tileset name="t" tilewidth="1" tileheight="1"/>)"),
         "tileset \"t\": has no firstgid"},
        {"two tilesets from one gid",
         mapText(kTileset + R"(<tileset firstgid="3" name="u" tilewidth="16" tileheight="16"/>)"),
         "map: tilesets \"t\" and \"u\" share gids from 3"},
        {"a tile given twice", mapText(tile + R"(<tile id="1"/><tile id="1"/></tileset>)"),
         "tileset \"t\": tile 1: is given twice"},
        {"a picture without a source", mapText(tile + "<image/></tileset>"),
         "tileset \"t\": has a picture with no source"},
        {"property not an int",
         mapText(R"(<properties><property name="n" type="int" value="1.5"/></properties>)"),
         "inline.tmx: map: property \"n\" is \"1.5\", not of type int"},
        {"property not a bool",
         mapText(R"(<properties><property name="n" type="bool" value="yes"/></properties>)"),
         "property \"n\" is \"yes\", not of type bool"},
        {"property of an unknown type",
         mapText(R"(<properties><property name="n" type="vector" value="1"/></properties>)"),
         "property \"n\" has an unknown type \"vector\""},
        {"property given twice",
         mapText(R"(<properties><property name="n" value="1"/><property name="n"/></properties>)"),
         "map: property \"n\" is given twice"},
        {"property without a name", mapText(R"(<properties><property value="1"/></properties>)"),
         "map: a property has no name"},
        {"layer opacity",
         mapText(kTileset + R"(<layer name="a" width="2" height="1" opacity="2">)"
                            R"(<data encoding="csv">1,1</data></layer>)"),
         "layer \"a\": opacity \"2\" is not a number in 0..1"},
    };
    for (const auto& c : cases) {
        std::string error;
        // These checks do not end the test, so one wrong message does not hide the cases after it.
        EXPECT_FALSE(test::readText(c.text, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << c.what << ": the message is: " << error;
        // rfind with position 0 can match only at the start, so this is a test for a prefix. It
        // matters for the fragments that do not hold the file name, such as "misplaced '='".
        EXPECT_EQ(error.rfind("inline.tmx: ", 0), 0u) << c.what << ": " << error;
    }
}

// The files live in a map from path to text, so no disk is touched and the exact paths the reader
// asks for are tested along with the content.
TEST(TmxReader, ReadsExternalTilesetsBesideTheMapAndRefusesMissingOrBadOnes)
{
    // The picture's path climbs one folder up to tell two ways of resolving it apart: from
    // maps/sets it gives maps/pictures/t.png, from the map's own folder it would give
    // pictures/t.png.
    const std::string good =
        R"(<tileset name="ext" tilewidth="16" tileheight="16" tilecount="4" columns="2">)"
        R"(<image source="../pictures/t.png" width="32" height="32"/>)"
        R"(<tile id="1"><properties><property name="k" value="v"/></properties></tile></tileset>)";
    // The keys start with maps/ because readText gives the reader that directory. gone.tsx is
    // absent so that looking it up fails.
    const std::map<std::string, std::string> files = {
        {"maps/sets/good.tsx", good},
        {"maps/bad.tsx", "<tileset name="},
        {"maps/map.tsx", "<map/>"},
        {"maps/short.tsx", R"(<tileset name="s" tileheight="16"/>)"},
    };
    // An empty optional tells the reader that the file cannot be read. The lambda refers to
    // `files`, which therefore has to outlive it.
    const TmxReader::FileReader readFile = [&](const std::string& path) {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // The first gid stands in the map's element, as the tileset files have none. The layer uses
    // gid 2, which is tile 1 of a tileset starting at 1, and 0 for an empty cell.
    const auto external = [](const std::string& source) {
        return mapText(R"(<tileset firstgid="1" source=")" + source + R"("/>)" + csvLayer("2,0"));
    };

    std::string error;
    const auto data = test::readText(external("sets/good.tsx"), error, readFile);
    ASSERT_TRUE(data) << error;
    // The count is checked first because the reference below is to element 0.
    ASSERT_EQ(data->tilesets.size(), 1u);
    const TilesetData& tileset = data->tilesets[0];
    EXPECT_EQ(tileset.name, "ext");
    // The source stays as the map wrote it, without the maps/ that was put in front to read the
    // file.
    EXPECT_EQ(tileset.source, "sets/good.tsx");
    EXPECT_EQ(tileset.firstGid, 1u);
    // The tileset's picture is found from the tileset's folder, not the map's.
    EXPECT_EQ(tileset.image, "maps/pictures/t.png");
    // Tiles are found by their id inside the tileset, not by gid: gid 2 less first gid 1 is the 1
    // asked for here.
    EXPECT_EQ(tileset.tiles.at(1).properties.getString("k"), "v");

    // Unlike the fragments above, these messages are matched from their first character. The
    // tileset is named by its source even where the file gives a name: short.tsx calls itself "s",
    // yet the message says "short.tsx".
    const struct {
        const char* source;
        const char* message;
    } refusals[] = {
        {"gone.tsx", "inline.tmx: tileset \"gone.tsx\": cannot read maps/gone.tsx"},
        {"bad.tsx", "inline.tmx: tileset \"bad.tsx\": not XML: line 1"},
        {"map.tsx", "inline.tmx: tileset \"map.tsx\": not a tileset (its root element is <map>)"},
        {"short.tsx", "inline.tmx: tileset \"short.tsx\": has no tilewidth"},
    };
    for (const auto& r : refusals) {
        // `error` is shared by all the refusals. readText overwrites it on every call, so a
        // message left by the case before cannot satisfy this one.
        EXPECT_FALSE(test::readText(external(r.source), error, readFile)) << r.source;
        EXPECT_EQ(error.rfind(r.message, 0), 0u) << r.source << ": the message is: " << error;
    }
}

}  // namespace
}  // namespace engine
