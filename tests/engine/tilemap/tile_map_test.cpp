// The hand-written fixture maps (one csv, one base64 with zlib and gzip, one with an external
// tileset and a group) read as tile maps: cells, flips, properties with their types, positions
// and tile sprites.
#include "engine/tilemap/tile_map.hpp"

#include <gtest/gtest.h>

#include "engine/base/service_registry.hpp"
#include "engine/render/texture_cache.hpp"
#include "tilemap_test_support.hpp"

namespace engine {
namespace {

class TileMapTest : public ::testing::Test {
protected:
    // Textures are kept in a registry service that outlives a single test, so it is reset here to
    // keep pictures loaded by one test from reaching the next.
    void TearDown() override { engine::ServiceRegistry::resetForTests<TextureCache>(); }

    // A fatal ASSERT needs a function returning void, so a failed load is only recorded here and a
    // null map is returned. Callers therefore assert on the result again before using it.
    static RefPtr<TileMap> open(const std::string& fixture)
    {
        RefPtr<TileMap> map = TileMap::create(test::fixturePath(fixture));
        EXPECT_TRUE(map) << fixture;
        return map;
    }
};

// A raw cell value carries the tile's gid and its flip bits together. The table expects them
// apart: cell (2, 2) of decor gives gid 7, with the horizontal and vertical bits reported
// separately.
TEST_F(TileMapTest, ReadsTheCellsOfEveryLayerWithoutTheirFlipBits)
{
    const uint32_t H = kTileFlippedHorizontally, V = kTileFlippedVertically,
                   D = kTileFlippedDiagonally;
    const struct {
        const char* map;
        const char* layer;
        int column, row;
        uint32_t gid, flags;
    } cases[] = {
        {"csv_map.tmx", "terrain", 0, 3, 1, 0},
        {"csv_map.tmx", "terrain", 5, 3, 3, 0},
        {"csv_map.tmx", "terrain", 4, 1, 6, 0},
        {"csv_map.tmx", "terrain", 0, 0, 0, 0},
        {"csv_map.tmx", "decor", 0, 0, 4, 0},
        {"csv_map.tmx", "decor", 1, 1, 2, H},
        {"csv_map.tmx", "decor", 3, 1, 5, V},
        {"csv_map.tmx", "decor", 2, 2, 7, H | V},
        {"csv_map.tmx", "decor", 5, 2, 8, D},
        {"csv_map.tmx", "decor", 6, 0, 0, 0},  // outside
        {"csv_map.tmx", "decor", -1, 0, 0, 0},
        {"zlib_map.tmx", "terrain", 0, 2, 1, 0},  // base64 + zlib
        {"zlib_map.tmx", "terrain", 4, 2, 3, 0},
        {"zlib_map.tmx", "terrain", 3, 1, 8, 0},
        {"zlib_map.tmx", "smallgirl", 4, 0, 7, 0},  // base64
        {"zlib_map.tmx", "smallgirl", 3, 0, 0, 0},
        {"zlib_map.tmx", "object", 0, 0, 5, 0},  // base64 + gzip
        {"external_map.tmx", "terrain", 0, 2, 1, 0},
        {"external_map.tmx", "terrain", 0, 1, 9, 0},  // the second tileset's first tile
        {"external_map.tmx", "terrain", 3, 1, 16, 0},
        {"external_map.tmx", "enemy", 2, 0, 14, 0},  // a layer inside a group
    };
    for (const auto& c : cases) {
        // The map stays in a local for the whole pass because the layer below is a plain pointer
        // obtained from it.
        const RefPtr<TileMap> map = open(c.map);
        ASSERT_TRUE(map);
        const TileLayer* layer = map->getLayer(c.layer);
        ASSERT_TRUE(layer) << c.map << " " << c.layer;
        EXPECT_EQ(layer->getTileGidAt(c.column, c.row), c.gid)
            << c.map << " " << c.layer << " " << c.column << "," << c.row;
        EXPECT_EQ(layer->getTileFlagsAt(c.column, c.row), c.flags)
            << c.map << " " << c.layer << " " << c.column << "," << c.row;
        // A cell counts as filled exactly when its gid is not 0, so empty cells and cells outside
        // the layer both answer false.
        EXPECT_EQ(layer->hasTileAt(c.column, c.row), c.gid != 0);
    }
}

TEST_F(TileMapTest, KnowsItsSizeLayersAndTilesets)
{
    const RefPtr<TileMap> map = open("external_map.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapWidth(), 4);
    EXPECT_EQ(map->getMapHeight(), 3);
    EXPECT_EQ(map->getTileSize(), Size(32, 32));
    // The size in points is cells times tile size: 4 × 32 = 128 wide and 3 × 32 = 96 high.
    EXPECT_EQ(map->getContentSize(), Size(128, 96));
    ASSERT_EQ(map->getLayers().size(), 2u);  // the object layer is not a tile layer
    EXPECT_EQ(map->getLayers()[1]->getLayerName(), "enemy");
    EXPECT_EQ(map->getLayer("notes"), nullptr);
    EXPECT_EQ(map->getLayer("missing"), nullptr);
    // The count is asserted, not just expected, because the lines below index the second entry.
    ASSERT_EQ(map->getTilesets().size(), 2u);
    EXPECT_EQ(map->getTilesets()[0].source, "blocks.tsx");
    // Gids are numbered across the tilesets of a map. With the second one starting at 9, gid 14 is
    // its tile 5, counted from 0.
    EXPECT_EQ(map->getTilesets()[1].firstGid, 9u);
}

TEST_F(TileMapTest, ReadsPropertiesWithTheirTypes)
{
    using Type = MapProperty::Type;
    // Each row also fixes what the other getters make of a value. A fraction is cut toward zero
    // (-100.5 gives -100, 2.5 gives 2), a true bool reads as 1, and strings, colours and file
    // paths give 0, 0.0 and false.
    const struct {
        const char* map;
        const char* owner;  // "map", a layer's name, "tileset", or "gid N"
        const char* name;
        Type type;
        const char* text;
        int asInt;
        double asDouble;
        bool asBool;
    } cases[] = {
        {"csv_map.tmx", "map", "gravity", Type::Float, "-100.5", -100, -100.5, true},
        {"csv_map.tmx", "map", "stage", Type::Int, "3", 3, 3.0, true},
        {"csv_map.tmx", "map", "night", Type::Bool, "true", 1, 1.0, true},
        {"csv_map.tmx", "map", "title", Type::String, "csv fixture", 0, 0.0, false},
        {"csv_map.tmx", "map", "note", Type::String, "first line\nsecond line", 0, 0.0, false},
        {"csv_map.tmx", "map", "tint", Type::Color, "#ff3366cc", 0, 0.0, false},
        {"csv_map.tmx", "map", "music", Type::File, "sounds/run.mp3", 0, 0.0, false},
        {"csv_map.tmx", "terrain", "mode", Type::Int, "1", 1, 1.0, true},
        {"csv_map.tmx", "terrain", "start_position_x", Type::Int, "64", 64, 64.0, true},
        {"csv_map.tmx", "terrain", "start_position_y", Type::Int, "96", 96, 96.0, true},
        {"csv_map.tmx", "tileset", "set", Type::String, "blocks", 0, 0.0, false},
        {"csv_map.tmx", "gid 1", "image_position", Type::String, "left", 0, 0.0, false},
        {"csv_map.tmx", "gid 1", "category", Type::Int, "2", 2, 2.0, true},
        {"csv_map.tmx", "gid 6", "value", Type::Float, "2.5", 2, 2.5, true},
        {"csv_map.tmx", "gid 6", "solid", Type::Bool, "true", 1, 1.0, true},
        {"csv_map.tmx", "gid 6", "kind", Type::String, "score", 0, 0.0, false},
        {"csv_map.tmx", "gid 8", "detail", Type::Int, "4", 4, 4.0, true},
        {"zlib_map.tmx", "gid 3", "image_position", Type::String, "right", 0, 0.0, false},
        {"external_map.tmx", "gid 2", "image_position", Type::String, "center", 0, 0.0, false},
        {"external_map.tmx", "gid 14", "direction", Type::String, "reverse", 0, 0.0, false},
    };
    for (const auto& c : cases) {
        const RefPtr<TileMap> map = open(c.map);
        ASSERT_TRUE(map);
        // Copied into a std::string so that the comparisons below compare text, not pointers.
        const std::string owner = c.owner;
        const MapProperties* properties = nullptr;
        if (owner == "map") {
            properties = &map->getProperties();
        } else if (owner == "tileset") {
            // Tileset properties are looked up in the first tileset, so a row with this owner
            // cannot describe a later one.
            properties = &map->getTilesets()[0].properties;
        } else if (owner.rfind("gid ", 0) == 0) {
            // Searching with rfind from position 0 tests for a prefix, and substr(4) skips it:
            // "gid 14" leaves "14", which becomes the number 14.
            properties = map->getPropertiesForGid(uint32_t(std::stoi(owner.substr(4))));
        } else if (const TileLayer* layer = map->getLayer(owner)) {
            properties = &layer->getProperties();
        }
        // An owner that matches no layer, or a gid without properties, leaves the pointer null and
        // ends the test here before it is used.
        ASSERT_TRUE(properties) << c.map << " " << c.owner;
        const MapProperty* p = properties->find(c.name);
        ASSERT_TRUE(p) << c.map << " " << c.owner << " " << c.name;
        EXPECT_EQ(p->getType(), c.type) << c.name;
        EXPECT_EQ(p->asString(), c.text) << c.name;
        EXPECT_EQ(p->asInt(), c.asInt) << c.name;
        EXPECT_DOUBLE_EQ(p->asDouble(), c.asDouble) << c.name;
        EXPECT_EQ(p->asBool(), c.asBool) << c.name;
    }

    const RefPtr<TileMap> map = open("csv_map.tmx");
    ASSERT_TRUE(map);
    // A tile the tileset says nothing about, flip bits that do not change the tile, defaults.
    EXPECT_EQ(map->getPropertiesForGid(4), nullptr);
    // This compares pointers: both gids must lead to the same property set, so the flip bits have
    // to be dropped before the lookup.
    EXPECT_EQ(map->getPropertiesForGid(1 | kTileFlippedHorizontally), map->getPropertiesForGid(1));
    EXPECT_EQ(map->getProperties().getInt("absent", 7), 7);
    EXPECT_EQ(map->getProperties().getString("absent", "none"), "none");
    const TileLayer* terrain = map->getLayer("terrain");
    ASSERT_TRUE(terrain);
    // Cell (5, 3) holds gid 3, so this goes from the cell through its gid to the tileset's
    // properties.
    EXPECT_EQ(terrain->getTilePropertiesAt(5, 3)->getString("image_position"), "right");
    EXPECT_EQ(terrain->getTilePropertiesAt(0, 0), nullptr);  // empty cell
}

// Rows count down from the top while y grows upward, so y is (height - 1 - row) × tile height.
// With 20 rows of 64, row 0 lies at 19 × 64 = 1216, row 10 at 9 × 64 = 576 and row 19 at 0.
// Positions name a cell's bottom-left corner.
TEST_F(TileMapTest, PlacesCellsFromTheBottomLeftCornerWithYUp)
{
    // 100 × 20 cells of 64 points, as a long stage is laid out.
    TileMapData data;
    data.width = 100;
    data.height = 20;
    data.tileWidth = data.tileHeight = 64;
    TileLayerData layerData;
    layerData.name = "object";
    layerData.width = 100;
    layerData.height = 20;
    // There must be one entry for each of the 2000 cells, or the map would be refused. All of them
    // are empty, which shows that a position does not depend on a tile being there.
    layerData.cells.assign(size_t{100} * 20, 0);
    data.layers.push_back(layerData);
    const RefPtr<TileMap> map = TileMap::createWithData(std::move(data));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getContentSize(), Size(6400, 1280));
    const TileLayer* layer = map->getLayer("object");
    ASSERT_TRUE(layer);
    const struct {
        int column, row;
        Vec2 position;
    } cases[] = {
        {0, 19, {0, 0}},       {10, 0, {640, 1216}}, {3, 19, {192, 0}},
        {99, 0, {6336, 1216}}, {0, 10, {0, 576}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layer->getPositionAt(c.column, c.row), c.position) << c.column << "," << c.row;
    }
}

TEST_F(TileMapTest, RefusesALayerThatDoesNotFitTheMap)
{
    TileMapData data;
    data.width = 3;
    data.height = 2;
    data.tileWidth = data.tileHeight = 16;
    TileLayerData layerData;
    layerData.width = 3;
    layerData.height = 2;
    layerData.cells.assign(5, 0);  // one short
    data.layers.push_back(layerData);
    // The data is passed without std::move because it is altered and used again below.
    EXPECT_FALSE(TileMap::createWithData(data));
    // Now the count is right, since 2 × 3 is also 6, but the layer's shape differs from the 3 × 2
    // map. Comparing the number of cells alone would let this one through.
    data.layers[0].cells.assign(6, 0);
    data.layers[0].width = 2;
    data.layers[0].height = 3;
    EXPECT_FALSE(TileMap::createWithData(data));
}

TEST_F(TileMapTest, GivesEachTileASpriteOfItsPictureAtItsPosition)
{
    const RefPtr<TileMap> map = open("csv_map.tmx");
    ASSERT_TRUE(map);
    TileLayer* terrain = map->getLayer("terrain");
    TileLayer* decor = map->getLayer("decor");
    ASSERT_TRUE(terrain && decor);
    const struct {
        TileLayer* layer;
        int column, row;
        Vec2 position;
        // The 128 × 64 picture holds 4 tiles of 32 pixels per row. Gid 6 is index 5, so it sits in
        // column 1 of row 1, at (32, 32).
        Rect pictureRect;  // in tiles.png, pixels from its top-left
        bool flippedX, flippedY;
    } cases[] = {
        {terrain, 0, 3, {0, 0}, {0, 0, 32, 32}, false, false},
        {terrain, 5, 3, {160, 0}, {64, 0, 32, 32}, false, false},
        {terrain, 4, 1, {128, 64}, {32, 32, 32, 32}, false, false},
        {decor, 0, 0, {0, 96}, {96, 0, 32, 32}, false, false},
        {decor, 1, 1, {32, 64}, {32, 0, 32, 32}, true, false},
        {decor, 2, 2, {64, 32}, {64, 32, 32, 32}, true, true},
    };
    for (const auto& c : cases) {
        Sprite* sprite = c.layer->getTileAt(c.column, c.row);
        ASSERT_TRUE(sprite) << c.column << "," << c.row;
        EXPECT_EQ(sprite->getParent(), c.layer);
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));
        // Positions are relative to the layer, so the decor rows leave out that layer's own offset
        // of (4, -8). With 4 map rows, row 1 gives y = (4 - 1 - 1) × 32 = 64.
        EXPECT_EQ(sprite->getPosition(), c.position) << c.column << "," << c.row;
        EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
        ASSERT_TRUE(sprite->getTexture()) << c.column << "," << c.row;
        // The texture is the whole tileset picture; the texture rect checked next selects the
        // single tile.
        EXPECT_EQ(sprite->getTexture()->getContentSize(), Size(128, 64));
        EXPECT_EQ(sprite->getTextureRect(), c.pictureRect) << c.column << "," << c.row;
        EXPECT_EQ(sprite->isFlippedX(), c.flippedX);
        EXPECT_EQ(sprite->isFlippedY(), c.flippedY);
        // Asking twice must return the same sprite, so changes a caller makes to it are still
        // there the next time.
        EXPECT_EQ(c.layer->getTileAt(c.column, c.row), sprite) << "asked again";
    }
    EXPECT_EQ(terrain->getTileAt(0, 0), nullptr);  // empty
    EXPECT_EQ(terrain->getTileAt(6, 0), nullptr);  // outside
    EXPECT_EQ(terrain->getTileAt(0, -1), nullptr);
    // Three terrain cells were asked for in the table. Neither the repeated requests nor the null
    // answers above may have added another child.
    EXPECT_EQ(terrain->getChildrenCount(), 3u);

    // The layer's own offset, opacity and place among the map's children.
    EXPECT_EQ(decor->getPosition(), Vec2(4, -8));
    EXPECT_EQ(decor->getOpacity(), 128);
    EXPECT_EQ(decor->getContentSize(), Size(192, 128));
    EXPECT_EQ(decor->getParent(), map.get());
    // Terrain must keep the lower order so that decor is drawn over it.
    EXPECT_LT(terrain->getLocalZOrder(), decor->getLocalZOrder());
}

TEST_F(TileMapTest, ATileWhosePictureIsMissingStillHasItsSize)
{
    // The tile is 48 × 40 on a 32 × 32 grid. The sizes differ on purpose, so the check at the end
    // can tell whether the sprite's size comes from the tileset or from the map's cells.
    const std::string text =
        R"(<map orientation="orthogonal" width="1" height="1" tilewidth="32" tileheight="32">)"
        R"(<tileset firstgid="1" name="t" tilewidth="48" tileheight="40" tilecount="1">)"
        R"(<image source="missing.png" width="48" height="40"/></tileset>)"
        R"(<layer name="a" width="1" height="1"><data encoding="csv">1</data></layer></map>)";
    std::string error;
    auto data = test::readText(text, error);
    ASSERT_TRUE(data) << error;
    // The parsed data is moved into the map and must not be read after this.
    const RefPtr<TileMap> map = TileMap::createWithData(std::move(*data));
    ASSERT_TRUE(map);
    Sprite* sprite = map->getLayer("a")->getTileAt(0, 0);
    // A missing picture does not make the cell empty: the sprite still exists, without a texture.
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(48, 40));
}

TEST_F(TileMapTest, AMapThatCannotBeReadGivesNull)
{
    EXPECT_FALSE(TileMap::create(test::fixturePath("no_such_map.tmx")));
    // While create answers with null alone, load also fills in a message, which starts with the
    // path it was given.
    std::string error;
    EXPECT_FALSE(TileMap::load("no_such_map.tmx", error));
    EXPECT_EQ(error, "no_such_map.tmx: cannot read the file");
}

}  // namespace
}  // namespace engine
