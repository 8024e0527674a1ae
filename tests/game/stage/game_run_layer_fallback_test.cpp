/*
 * Checks what happens when a stage's tile map is unfit to build a run from. One test calls the map
 * checker directly and compares its complete list of problems. The others go through the layer's
 * creation: they put a temporary directory ahead of the fixtures in the search path, select stage
 * 1-3, and read the outcome from the layer and from captured stderr. The search path and the stage
 * have to be set before the layer is created, because creation is where the map is chosen and the
 * faults are reported.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/file_utils.hpp"
#include "engine/tilemap/tile_map.hpp"
#include "game/stage/game_run_layer.hpp"
#include "tests/game/stage/run_layer_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using run_layer_test::BareRunLayer;
using run_layer_test::fixtureDirectory;
using run_layer_test::RunLayerTest;

// Returns the whole fixture as text, so that it can be written out again under another file name.
// A fixture that cannot be opened gives an empty string and no failure here.
std::string readFixture(const std::string& name)
{
    std::ifstream in(fixtureDirectory() + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using StageMapCheck = RunLayerTest;

TEST_F(StageMapCheck, NamesFileLayerTileAndProperty)
{
    // Each message is split over two adjacent literals for the line length, not a missing comma.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    const struct {
        const char* file;
        // The exact list expected, in order; empty for a sound map. A fault repeated in a layer is
        // one entry that names one cell and counts the rest: tile 14 lacks its property in three
        // cells, hence (1, 3) "and 2 more cells".
        std::vector<std::string> problems;
    } cases[] = {
        {"stage_1_1.tmx", {}},
        {"stage_debug.tmx", {}},
        {"no_terrain.tmx", {"no_terrain.tmx: no layer \"terrain\""}},
        {"no_actionpoint.tmx", {"no_actionpoint.tmx: no layer \"target_actionpoint\""}},
        {"missing_properties.tmx",
         {
             "missing_properties.tmx: layer \"terrain\": tile 14 at (1, 3): no property "
             "\"image_position\" (and 2 more cells)",
             "missing_properties.tmx: layer \"step\": tile 18 at (6, 1): no property "
             "\"image_position\"",
             "missing_properties.tmx: layer \"block\": tile 15 at (5, 2): no property "
             "\"image_id\"",
             "missing_properties.tmx: layer \"object\": tile 16 at (2, 2): property "
             "\"category\" is 8, not 256, 512 or 1024",
             "missing_properties.tmx: layer \"object\": tile 17 at (3, 2): no property "
             "\"image_id\"",
             "missing_properties.tmx: layer \"object\": tile 18 at (4, 2): no property "
             "\"category\"",
         }},
    };
    // NOLINTEND(bugprone-suspicious-missing-comma)
    for (const auto& c : cases) {
        engine::RefPtr<engine::TileMap> map = engine::TileMap::create(c.file);
        ASSERT_TRUE(map) << c.file;
        EXPECT_EQ(GameRunLayer::checkStageMap(*map, c.file), c.problems) << c.file;
    }
}

using StageMapFallback = RunLayerTest;

// Each faulty map in the place of stage 1-3's: the run is built from the debug map, and the
// fault is said on stderr.
TEST_F(StageMapFallback, AFaultyMapGivesTheDebugStage)
{
    const struct {
        const char* fixture;  // null: there is no stage_1_3.tmx at all
        const char* said;
    } cases[] = {
        {nullptr, "stage_1_3.tmx: the map cannot be loaded"},
        {"not_a_map.tmx", "stage_1_3.tmx: the map cannot be loaded"},
        {"no_terrain.tmx", "stage_1_3.tmx: no layer \"terrain\""},
        {"no_actionpoint.tmx", "stage_1_3.tmx: no layer \"target_actionpoint\""},
        {"missing_properties.tmx",
         "stage_1_3.tmx: layer \"block\": tile 15 at (5, 2): no property \"image_id\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture ? c.fixture : "(none)");
        // A new directory for each case, so no map is left over from the case before; with a null
        // fixture it stays empty.
        test_support::TempDir stages("stages");
        if (c.fixture) {
            stages.write("stage_1_3.tmx", readFixture(c.fixture));
            // The faulty maps' own tileset, beside them.
            stages.write("stage_tiles.tsx", readFixture("stage_tiles.tsx"));
        }
        // The temporary directory comes first, so its stage_1_3.tmx is the one found, while
        // stage_debug.tmx, which is not written there, is still found among the fixtures.
        engine::FileUtils::getInstance()->setSearchPaths({stages.path(), fixtureDirectory()});
        setStage(1, 3);
        testing::internal::CaptureStderr();
        engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->getMapFileName(), "stage_debug.tmx");
        // A substring search, since stderr holds other lines too: missing_properties.tmx has six
        // problems, and only the one in the block layer is looked for.
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("stage_1_3.tmx: building stage_debug.tmx instead"), std::string::npos)
            << said;
        // The debug map: a row of six ground pieces, mode 2.
        EXPECT_EQ(layer->getObjects().size(), 6u);
        EXPECT_EQ(layer->getRunnerMode(), 2);
        EXPECT_EQ(layer->getPlayerStartPosition(), engine::Vec2(32, 64));
    }
}

TEST_F(StageMapFallback, NoRunWhenTheDebugMapFailsToo)
{
    test_support::TempDir stages("stages");
    // Under this name the faulty map hides the sound debug map of the fixtures. No stage_1_3.tmx
    // is written, so the stage's own map fails first and the fallback then fails on its missing
    // layer.
    stages.write("stage_debug.tmx", readFixture("no_terrain.tmx"));
    stages.write("stage_tiles.tsx", readFixture("stage_tiles.tsx"));
    engine::FileUtils::getInstance()->setSearchPaths({stages.path(), fixtureDirectory()});
    setStage(1, 3);
    testing::internal::CaptureStderr();
    engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
    const std::string said = testing::internal::GetCapturedStderr();
    // With both maps unusable, creation gives a null pointer instead of a layer without a stage.
    EXPECT_FALSE(layer);
    EXPECT_NE(said.find("stage_debug.tmx: no layer \"terrain\""), std::string::npos) << said;
}

}  // namespace
