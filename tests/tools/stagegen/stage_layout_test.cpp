/*
 * Lays out short recipes and looks at single cells of the result, or at the first fault when there
 * is no result. The text goes through the real parser first, so a case reads like a recipe. A cell
 * is addressed by map layer, column and row, with row 0 at the bottom, and holds a gid or 0 for
 * nothing. The checks count rows from the surface of level ground, and things that stand on it are
 * one row higher.
 */
#include "tools/stagegen/stage_layout.hpp"

#include <gtest/gtest.h>

namespace stagegen {
namespace {

namespace st = stagetiles;

// Rows below this one, down to 0, hold fill, and surfaceRow + 1 is where things stand on level
// ground.
constexpr int surfaceRow = st::groundRow;

// Lays out a 100-column recipe holding `lines`; the layout, or none with the first fault.
std::optional<StageLayout> layOut(const std::string& lines, std::string* fault = nullptr,
                                  std::uint32_t seed = 1)
{
    // Parser and layout share this list, so the first entry comes from whichever of the two found
    // a fault first. Four setting lines precede `lines`, which makes its own first line number 5
    // in messages.
    std::vector<std::string> errors;
    const std::string text =
        "length 100\nstart 3\ngirl-start 12\nseed " + std::to_string(seed) + "\n" + lines;
    auto recipe = parseRecipe(text, "stage_1_1", errors);
    std::optional<StageLayout> layout;
    // A recipe that does not parse is not laid out, and the result stays empty.
    if (recipe) {
        layout = layOutStage(*recipe, errors);
    }
    if (fault) {
        *fault = errors.empty() ? "" : errors.front();
    }
    return layout;
}

// Cells hold gids, which number the tiles of all tilesets together; this and the two helpers below
// turn a number within one tileset into a gid. For ground and fill, 0 is the left end, 1 the
// middle and 2 the right end.
uint32_t ground(int localId)
{
    return gidOf(st::Tileset::Ground, localId);
}
uint32_t fill(int localId)
{
    return gidOf(st::Tileset::Fill, localId);
}
uint32_t object(int localId)
{
    return gidOf(st::Tileset::Objects, localId);
}

TEST(StageLayout, GroundHasEdgePiecesAtGapsAndHillsAndNoneAtTheSeam)
{
    const auto layout = layOut("gap 10 width 2\nhill 20 length 3 rise 1\n");
    ASSERT_TRUE(layout);
    // The gap takes columns 10 and 11, so 9 gets the right end and 12 the left one, in the surface
    // and in the fill below. The hill takes columns 20 to 22 one row up; what was surface beneath
    // it turns into middle fill, with no edges there.
    const struct {
        int column, row;
        uint32_t gid;
    } cells[] = {
        {0, surfaceRow, ground(1)},  // the stage repeats: its first column continues its last
        {99, surfaceRow, ground(1)},
        {9, surfaceRow, ground(2)},  // right end before the gap
        {9, 0, fill(2)},
        {10, surfaceRow, 0},
        {11, 0, 0},
        {12, surfaceRow, ground(0)},  // left end after it
        {12, 1, fill(0)},
        {20, surfaceRow + 1, ground(0)},  // the hill's top
        {21, surfaceRow + 1, ground(1)},
        {22, surfaceRow + 1, ground(2)},
        {20, surfaceRow, fill(1)},  // under the hill the ground goes on
        {23, surfaceRow + 1, 0},
        {30, surfaceRow + 1, 0},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(layout->at(MapLayer::Terrain, c.column, c.row), c.gid)
            << "column " << c.column << " row " << c.row;
    }
    // Starts are kept in points and not in columns: column 3 becomes 3 * tileSize.
    EXPECT_EQ(layout->startX, 3 * st::tileSize);
    EXPECT_EQ(layout->startY, st::startY);
    EXPECT_EQ(layout->girlStartX, 12 * st::tileSize);
}

TEST(StageLayout, ThingsStandOnTheGroundOrTheirStep)
{
    // The step covers columns 30 to 33, five rows above the surface. The two girls stand at 31 and
    // 32, one column apart as no "every" is given, and the damage tiles lie at 60 and 61.
    const auto layout = layOut(
        "step 30 height 5 length 4\n"
        "block 40 stack 2\n"
        "girls 31 count 2 on-step\n"
        "enemy 32 hang\n"
        "dash 50\n"
        "damage 60 length 2 image 3\n");
    ASSERT_TRUE(layout);
    const int stepRow = surfaceRow + 5;
    EXPECT_EQ(layout->at(MapLayer::Step, 30, stepRow), gidOf(st::Tileset::Step, 0));
    EXPECT_EQ(layout->at(MapLayer::Step, 31, stepRow), gidOf(st::Tileset::Step, 1));
    EXPECT_EQ(layout->at(MapLayer::Step, 33, stepRow), gidOf(st::Tileset::Step, 2));
    EXPECT_EQ(layout->at(MapLayer::Block, 40, surfaceRow + 1), object(st::objectBlock1));
    // A stack of 2 fills two rows of the same column, and without an image option both cells get
    // the first block.
    EXPECT_EQ(layout->at(MapLayer::Block, 40, surfaceRow + 2), object(st::objectBlock1));
    EXPECT_EQ(layout->at(MapLayer::SmallGirl, 32, stepRow + 1), object(st::objectSmallGirl));
    // Turned half round about its corner, a hanging enemy shows one column left of its cell.
    EXPECT_EQ(layout->at(MapLayer::Enemy, 33, stepRow - 1), gidOf(st::Tileset::Hang, 0));
    // The column written in the recipe is where the enemy is seen, so its own cell stays empty.
    EXPECT_EQ(layout->at(MapLayer::Enemy, 32, stepRow - 1), 0u);
    EXPECT_EQ(layout->at(MapLayer::Object, 50, surfaceRow + 1), object(st::objectDash));
    // Images count from 1, so image 3 is two tiles past the first.
    EXPECT_EQ(layout->at(MapLayer::Object, 61, surfaceRow + 1), object(st::objectDamage1 + 2));
}

TEST(StageLayout, TheGirlRunnerJumpsBeforeBlocksAndGaps)
{
    // By default the jump comes three columns before a block, 40 - 3 = 37, and two before the
    // first column of a gap, 60 - 2 = 58.
    const auto automatic = layOut("block 40\ngap 60\n");
    ASSERT_TRUE(automatic);
    const uint32_t jump = object(st::objectActionJump);
    EXPECT_EQ(automatic->at(MapLayer::ActionPoint, 37, surfaceRow + 1), jump);
    EXPECT_EQ(automatic->at(MapLayer::ActionPoint, 58, surfaceRow + 1), jump);
    // A faster girl needs her jump further ahead of a block.
    const auto led = layOut("jump-lead 8\nblock 40\n");
    ASSERT_TRUE(led);
    EXPECT_EQ(led->at(MapLayer::ActionPoint, 32, surfaceRow + 1), jump);
    // The jump has moved to 40 - 8 = 32, and no second one is left at the default place.
    EXPECT_EQ(led->at(MapLayer::ActionPoint, 37, surfaceRow + 1), 0u);

    // A point of the recipe's own near the block stands for the automatic one.
    const auto explicitPoint = layOut("block 40\ngirl-wait 38\n");
    ASSERT_TRUE(explicitPoint);
    EXPECT_EQ(explicitPoint->at(MapLayer::ActionPoint, 38, surfaceRow + 1),
              object(st::objectActionNone));
    // The wait at 38 suppresses the jump that would have stood at 37, although the columns differ.
    EXPECT_EQ(explicitPoint->at(MapLayer::ActionPoint, 37, surfaceRow + 1), 0u);

    const auto off = layOut("block 40\nauto-jumps off\n");
    ASSERT_TRUE(off);
    EXPECT_EQ(off->at(MapLayer::ActionPoint, 37, surfaceRow + 1), 0u);
}

TEST(StageLayout, RefusesWhatCannotBePlaced)
{
    // Some of the cases in numbers: gaps at 20 and at 22 leave column 21 alone between them. A gap
    // of 6 from 95 reaches column 100, while the last is 99. A step of the default length 4 from
    // 20 ends at 23, right beside one at 24. A hill of rise 2 reaches the row just below a step of
    // height 3. A dash at 30 also takes column 31 for its character, and one at 99 would need
    // column 100. A girl-jump at 5 lies behind the girl's start at 12.
    const struct {
        const char* lines;
        const char* fault;
    } cases[] = {
        {"gap 0\n", "column 0: the first and last two columns must be level ground"},
        {"gap 20 width 1\ngap 22\n", "column 21: a ground piece one column wide"},
        {"hill 20 length 4\ngap 22\n", ":6: gap at 22: column 22 is shaped already by line 5"},
        {"gap 95 width 6\n", "runs past the end of the map"},
        {"step 20 height 3\nstep 24 height 3\n", "step at 24: touches another step"},
        {"hill 20 length 6 rise 2\nstep 21 height 3\n", "leave a free row between it and the"},
        {"block 20\ngirls 20\n", "girls at 20: column 20 row 3 is taken by line 5"},
        {"gap 20\nblock 20\n", "block at 20: no ground at column 20"},
        {"girls 20 on-step\n", "girls at 20: no step at column 20"},
        {"enemy 20 hang\n", "there is none at column 20"},
        {"step 20 height 3\nenemy 21 hang\n", "the step is too low to hang under"},
        {"dash 99\n", "its character would stand outside the map"},
        {"dash 30\nenemy 31\n", "enemy at 31: column 31 row 3 is taken by line 5"},
        {"girl-jump 5\n", "an action point behind her fires at once"},
        {"girl-jump 20\ngirl-wait 20\n", "column 20 has an action point already"},
        {"hill 2 length 4\n", "start column 3 is not on level ground"},
        {"scatter blocks 60\n", "scatter: room for"},
    };
    for (const auto& c : cases) {
        std::string fault;
        EXPECT_FALSE(layOut(c.lines, &fault)) << c.lines;
        // The search accepts the text anywhere in the message, so a case may leave out the file
        // name and line.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.lines << " gave: " << fault;
    }
}

// The same seed must give the same cells, and another seed different ones, or a rebuilt map would
// change without its recipe changing.
TEST(StageLayout, ScatterIsSeededAndKeepsObstaclesApart)
{
    const std::string lines = "scatter blocks 5\nscatter girls 20\n";
    const auto a = layOut(lines, nullptr, 5);
    const auto b = layOut(lines, nullptr, 5);
    const auto c = layOut(lines, nullptr, 6);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->cells, b->cells);
    EXPECT_NE(a->cells, c->cells);
    std::vector<int> blocks;
    int girls = 0;
    // Columns are scanned from left to right, so the list of blocks is in ascending order, as the
    // distance check below needs.
    for (int column = 0; column < a->width; ++column) {
        if (a->at(MapLayer::Block, column, surfaceRow + 1)) {
            blocks.push_back(column);
        }
        girls += a->at(MapLayer::SmallGirl, column, surfaceRow + 1) != 0;
    }
    // The full number must be placed; a scatter with too little room is a fault, as in the case
    // with 60 blocks.
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(girls, 20);
    // The player starts in column 3, so the first block may stand in column 17 at the earliest.
    EXPECT_GE(blocks.front(), 3 + 14) << "obstacles keep clear of the start";
    for (size_t i = 1; i < blocks.size(); ++i) {
        // Neighbours are at least five columns apart: after a block at 20 the next may stand at
        // 25, not at 24.
        EXPECT_GT(blocks[i] - blocks[i - 1], 4);
    }
}

}  // namespace
}  // namespace stagegen
