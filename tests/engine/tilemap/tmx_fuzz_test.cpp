// Damaged and random maps, tilesets and layer data fed to the TMX reader and the tile maps made
// from what it accepts: none may crash or read out of bounds (this runs under AddressSanitizer
// and UndefinedBehaviorSanitizer in ./test.sh), every refusal names the file, and every map it
// accepts is whole.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/tilemap/tile_data_decoder.hpp"
#include "engine/tilemap/tile_map.hpp"
#include "engine/tilemap/tmx_reader.hpp"
#include "tests/support/text_mutator.hpp"
#include "tilemap_test_support.hpp"

namespace engine {
namespace {

std::string fixtureText(const std::string& name)
{
    std::ifstream in(test::fixturePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Texts from a seeded generator: the good texts cut short, with bytes changed, inserted or
// removed, with numbers and attribute values swapped for hostile ones; or soups of TMX pieces.
class TextMaker : public test_support::TextMutator {
public:
    explicit TextMaker(unsigned seed) : TextMutator(seed, kPieces, kValues) {}

    std::string soup()
    {
        std::string text = "<map orientation=\"orthogonal\" width=\"" + pick(kValues) +
                           "\" height=\"" + pick(kValues) +
                           "\" tilewidth=\"16\" tileheight=\"16\">";
        for (int n = below(30); n > 0; --n) {
            text += pick(kPieces);
        }
        return text + (below(2) ? "</map>" : "");
    }

    inline static const std::vector<std::string> kValues = {
        "0",          "1",
        "-1",         "2",
        "3",          "65536",
        "2147483647", "-2147483648",
        "4294967295", "4294967296",
        "268435455",  "1e9",
        "nan",        "",
        "x",          "zlib",
        "gzip",       "csv",
        "base64",     "zstd",
        "true",       "../../../etc/passwd",
        "/",          "tiles.png",
        "blocks.tsx", "\xff\xfe",
        "名前",
    };
    inline static const std::vector<std::string> kPieces = {
        "<",
        ">",
        "/>",
        "</",
        "\"",
        "=",
        " ",
        "\n",
        "&amp;",
        "&#0;",
        "<![CDATA[",
        "]]>",
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" columns=\"0\">",
        "<tileset firstgid=\"1\" source=\"blocks.tsx\"/>",
        "</tileset>",
        "<image source=\"tiles.png\" width=\"128\" height=\"64\"/>",
        "<tile id=\"3\">",
        "</tile>",
        "<properties>",
        "</properties>",
        "<property name=\"a\" type=\"int\" value=\"1\"/>",
        "<property name=\"b\" type=\"float\" value=\"1e308\"/>",
        "<layer name=\"a\" width=\"2\" height=\"2\">",
        "</layer>",
        "<group>",
        "</group>",
        "<data encoding=\"csv\">",
        "<data encoding=\"base64\" compression=\"zlib\">",
        "</data>",
        "1,2,",
        "4294967295",
        "eJxjZGBgYARiAAAUAAM=",
        "AQAAAAEAAAA=",
        "<tile gid=\"1\"/>",
        "<chunk/>",
        "<objectgroup/>",
    };
};

// A map the reader accepted is whole: each layer has its cells, each cell's tile is in a
// tileset, and a tile map of it gives sprites and draws without a renderer.
void checkAccepted(TileMapData data)
{
    for (const TileLayerData& layer : data.layers) {
        ASSERT_EQ(layer.width, data.width);
        ASSERT_EQ(layer.height, data.height);
        ASSERT_EQ(layer.cells.size(), size_t(layer.width) * size_t(layer.height));
    }
    const RefPtr<TileMap> map = TileMap::createWithData(std::move(data));
    ASSERT_TRUE(map);
    for (const RefPtr<TileLayer>& layer : map->getLayers()) {
        for (int row = 0; row < layer->getLayerHeight(); ++row) {
            for (int column = 0; column < layer->getLayerWidth(); ++column) {
                if (layer->hasTileAt(column, row)) {
                    ASSERT_TRUE(layer->getTileAt(column, row)) << column << "," << row;
                    layer->getTilePropertiesAt(column, row);
                }
            }
        }
    }
    map->visit(nullptr, AffineTransform::identity());
}

TEST(TmxReaderFuzz, DamagedMapsAndTilesetsAreRefusedOrWhole)
{
    const std::vector<std::string> maps = {fixtureText("csv_map.tmx"), fixtureText("zlib_map.tmx"),
                                           fixtureText("external_map.tmx")};
    const std::string tileset = fixtureText("blocks.tsx");
    for (const std::string& text : maps) {
        ASSERT_FALSE(text.empty());
    }
    const std::string directory = test::fixturePath("");
    TextMaker maker(20241224);
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        std::string tsx = tileset;
        switch (i % 4) {
            case 0:
                text = maker.soup();
                break;
            case 1:
                text = maps[size_t(i / 4) % maps.size()].substr(0, size_t(i / 4) % 2500);
                break;
            case 2:
                text = maker.damaged(maps[size_t(i / 4) % maps.size()]);
                break;
            default:
                text = maps[2];
                tsx = maker.damaged(tileset);
                break;
        }
        TmxReader reader("fuzz.tmx", directory);
        auto data = reader.read(text, [&](const std::string&) { return std::optional(tsx); });
        if (!data) {
            ASSERT_EQ(reader.error().rfind("fuzz.tmx: ", 0), 0u) << "case " << i;
            continue;
        }
        ++accepted;
        ASSERT_TRUE(reader.error().empty()) << "case " << i;
        checkAccepted(std::move(*data));
        if (::testing::Test::HasFatalFailure()) {
            FAIL() << "case " << i;
        }
    }
    // The damage is small enough that some maps survive it, so the accepting path is fuzzed too.
    EXPECT_GT(accepted, 100);
    engine::ServiceRegistry::resetForTests<TextureCache>();
}

TEST(TmxReaderFuzz, RandomLayerDataIsRefusedOrHasItsCells)
{
    Random random(7);
    const char* const encodings[][2] = {
        {"csv", ""}, {"base64", ""}, {"base64", "zlib"}, {"base64", "gzip"}};
    const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=,\n 0123456789";
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (int n = random.nextInt(0, 80); n > 0; --n) {
            text += alphabet[random.nextIndex(alphabet.size())];
        }
        if (i % 3 == 0) {
            text = "eJx" + text;  // a zlib header, so inflating gets past it
        }
        const auto& encoding = encodings[i % 4];
        const size_t cells = size_t(random.nextInt(1, 12));
        std::string error;
        const auto decoded = TileDataDecoder::decode(text, encoding[0], encoding[1], cells, error);
        if (decoded) {
            ASSERT_EQ(decoded->size(), cells) << "case " << i;
        } else {
            ASSERT_FALSE(error.empty()) << "case " << i;
        }
    }
}

}  // namespace
}  // namespace engine
