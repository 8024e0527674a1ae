/*
 * Tests the map checker on a small map held in a string: a test takes that text, swaps one piece
 * for a faulty one, has the engine's reader parse it and compares the problems that come back. The
 * picture names the checker looks for come from a hand-filled index, so no sprite sheets are
 * loaded here. The unedited map has to pass, since the expected faults are read as the effect of
 * one edit. The last test goes through a file on disk and the built program, and ties its printed
 * line and exit status to what the library call returned.
 */
#include "tools/stagecheck/stage_check.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/tilemap/tmx_reader.hpp"

namespace stagecheck {
namespace {

namespace fs = std::filesystem;

// A map of six by four tiles with one of everything, that passes: level ground in the bottom
// row, a dash item, a small girl, a hanging enemy, a block and an action point above it.
const std::string fixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="6" height="4" tilewidth="64" tileheight="64" infinite="0">
 <tileset firstgid="1" name="all" tilewidth="64" tileheight="64" tilecount="8" columns="8">
  <image source="all.png" width="512" height="64"/>
  <tile id="0"><properties><property name="category" type="int" value="2"/><property name="image_position" value="center"/></properties></tile>
  <tile id="1"><properties><property name="category" type="int" value="2"/><property name="image_position" value="left"/></properties></tile>
  <tile id="2"><properties><property name="category" type="int" value="4"/><property name="kind" value="score"/></properties></tile>
  <tile id="3"><properties><property name="category" type="int" value="8"/><property name="direction" value="reverse"/></properties></tile>
  <tile id="4"><properties><property name="category" type="int" value="128"/><property name="image_id" type="int" value="1"/></properties></tile>
  <tile id="5"><properties><property name="category" type="int" value="512"/></properties></tile>
  <tile id="6"><properties><property name="category" type="int" value="1024"/><property name="image_id" type="int" value="2"/></properties></tile>
  <tile id="7"><properties><property name="detail" type="int" value="0"/></properties></tile>
 </tileset>
 <layer id="1" name="terrain" width="6" height="4">
  <properties>
   <property name="mode" type="int" value="0"/>
   <property name="start_position_x" type="int" value="0"/>
   <property name="start_position_y" type="int" value="40"/>
  </properties>
  <data encoding="csv">
0,0,0,0,0,0,
0,0,0,0,0,0,
0,0,0,0,0,0,
2,1,1,1,1,1
</data>
 </layer>
 <layer id="2" name="smallgirl" width="6" height="4"><data encoding="csv">
0,0,0,0,0,0,0,0,0,0,0,0,0,0,3,0,0,0,0,0,0,0,0,0
</data></layer>
 <layer id="3" name="enemy" width="6" height="4"><data encoding="csv">
0,0,0,0,0,0,0,0,0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0
</data></layer>
 <layer id="4" name="block" width="6" height="4"><data encoding="csv">
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,5,0,0,0,0,0,0,0
</data></layer>
 <layer id="5" name="object" width="6" height="4"><data encoding="csv">
0,0,0,0,0,0,0,0,0,0,0,0,0,6,0,0,0,0,0,0,0,0,0,0
</data></layer>
 <layer id="6" name="target_actionpoint" width="6" height="4">
  <properties><property name="start_position" type="int" value="64"/></properties>
  <data encoding="csv">
0,0,0,0,0,0,0,0,0,0,8,0,0,0,0,0,0,0,0,0,0,0,0,0
</data></layer>
</map>
)";

// Holds the picture names the fixture's tiles ask for: image_position "center" in stage 1 becomes
// run_layer/stage1/ground1_center.png, and a block's image_id 1 becomes
// run_layer/common/block_1.png. A tile added to the fixture with another picture needs its frame
// here, or TheFixturePasses fails.
FrameIndex fixtureFrames()
{
    FrameIndex frames;
    frames.addStage(1, "run_layer/stage1/ground1_center.png");
    frames.addStage(1, "run_layer/stage1/ground1_left.png");
    for (const char* name : {"block_1.png", "ground_damage2.png", "step_dash_1.png",
                             "step_dash_2.png", "step_dash_3.png", "yabe_dash.png"}) {
        frames.addCommon(std::string("run_layer/common/") + name);
    }
    return frames;
}

// Swaps the first occurrence, so `from` must be long enough not to match earlier in the text:
// name="start_position" with its closing quote skips start_position_x and start_position_y. It
// works on a copy, which leaves the fixture whole for the next case.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // A search text that no longer matches would leave a faultless map, so it fails here by name
    // rather than later as a puzzling missing problem.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Reads the text, checks the map and returns the problems as the lines a user would see; an empty
// list means the map passed. The stage picks the ground pictures: 1 matches the index above, and
// nullopt stands for a map tied to no stage.
std::vector<std::string> problemsOf(const std::string& text, std::optional<int> stage = 1)
{
    engine::TmxReader reader("fixture.tmx", "");
    // The callback offers no file. The fixture needs none, because its tileset is written inside
    // the map.
    const auto map = reader.read(text, [](const std::string&) { return std::nullopt; });
    // A refused map gives one entry instead of an empty list, so a broken fixture cannot look like
    // a passing one.
    if (!map) {
        return {"unreadable: " + reader.error()};
    }
    std::vector<std::string> out;
    for (const Problem& p : checkMap("fixture.tmx", *map, stage, fixtureFrames())) {
        out.push_back(p.text());
    }
    return out;
}

TEST(StageCheck, TheFixturePasses)
{
    // The streamed part runs only when the expectation fails, and then the list has a first entry
    // to show.
    EXPECT_TRUE(problemsOf(fixture).empty()) << problemsOf(fixture).front();
}

TEST(StageCheck, NamesFileLayerTileAndProperty)
{
    // Tile id 0 carries "center" and is gid 1, which the bottom row 2,1,1,1,1,1 uses in columns 1
    // to 5. One changed property therefore gives five problems, one for each cell, the leftmost
    // first. Cells count from zero at the top left, which makes the bottom row 3.
    const auto problems = problemsOf(replaced(fixture, "value=\"center\"", "value=\"middle\""));
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_EQ(problems[0],
              "fixture.tmx: layer \"terrain\": tile (1, 3) gid 1: property \"image_position\": "
              "\"middle\" names \"run_layer/stage1/ground1_middle.png\", which stage1.plist lacks");
}

TEST(StageCheck, FindsEachFault)
{
    // These are the first twelve cells, two rows of six: the 4 at index 9 is column 3, row 1.
    // Moving it to index 6 puts it in column 0, where a picture one tile to the left would fall
    // outside.
    const std::string enemyRow = "0,0,0,0,0,0,0,0,0,4,0,0";
    // Some of the numbers: cell index 13 is column 1, row 2, and index 17 is column 5, the last,
    // so a dash there has no next column. The action point in column 4 begins at 4 * 64 = 256,
    // ahead of a start at 64 but behind one at 320. The map is 6 * 64 = 384 wide, so x = 384 is
    // the first position outside it. Heights count from the bottom: 250 less the 64 points of the
    // ground tile leaves 186. 2147483649 is gid 1 with the top bit set, a flip flag in TMX.
    const struct {
        const char* what;
        // An edit of layer data keeps the number of cells, or the reader would refuse the map
        // before the checker sees it.
        std::string from, to;
        // A fragment that one of the problems must contain, since an edit may cause further
        // problems besides the one it is meant for.
        const char* expected;
    } cases[] = {
        {"no action layer", "name=\"target_actionpoint\"", "name=\"targets\"",
         "fixture.tmx: no layer \"target_actionpoint\""},
        {"no terrain layer", "name=\"terrain\"", "name=\"ground\"",
         "fixture.tmx: no layer \"terrain\""},
        {"mode missing", "<property name=\"mode\" type=\"int\" value=\"0\"/>", "",
         "layer \"terrain\": property \"mode\": missing"},
        {"start as text", "name=\"start_position_x\" type=\"int\" value=\"0\"",
         "name=\"start_position_x\" value=\"left\"",
         "layer \"terrain\": property \"start_position_x\": not an int (\"left\")"},
        {"girl without score", "value=\"score\"", "value=\"Score\"",
         "layer \"smallgirl\": tile (2, 2) gid 3: property \"kind\": \"Score\", not \"score\""},
        {"hanging at the left edge", enemyRow, "0,0,0,0,0,0,4,0,0,0,0,0",
         "layer \"enemy\": tile (0, 1) gid 4: property \"direction\": a hanging enemy shows one "
         "tile to the left: outside the map"},
        {"odd direction", "value=\"reverse\"", "value=\"upside\"",
         "property \"direction\": \"upside\" means nothing"},
        {"block picture missing", "name=\"image_id\" type=\"int\" value=\"1\"",
         "name=\"image_id\" type=\"int\" value=\"9\"",
         "layer \"block\": tile (4, 2) gid 5: property \"image_id\": needs "
         "\"run_layer/common/block_9.png\""},
        {"block without picture", "<property name=\"image_id\" type=\"int\" value=\"1\"/>", "",
         "layer \"block\": tile (4, 2) gid 5: property \"image_id\": missing"},
        {"a girl in the block layer", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,5",
         "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3",
         "layer \"block\": tile (4, 2) gid 3: property \"category\": 4 where layer \"block\" "
         "needs 128"},
        {"dash in the last column", "0,0,0,0,0,0,0,0,0,0,0,0,0,6,0,0,0,0",
         "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,6",
         "property \"category\": its dash character stands in the next column: outside the map"},
        {"unknown action", "name=\"detail\" type=\"int\" value=\"0\"",
         "name=\"detail\" type=\"int\" value=\"5\"",
         "property \"detail\": \"5\": the girl runner knows 0 (jump) and 1 (none)"},
        {"action behind her", "name=\"start_position\" type=\"int\" value=\"64\"",
         "name=\"start_position\" type=\"int\" value=\"320\"",
         "tile (4, 1) gid 8: behind the girl runner's start (320): it fires at once"},
        {"start inside the ground", "name=\"start_position_y\" type=\"int\" value=\"40\"",
         "name=\"start_position_y\" type=\"int\" value=\"5\"",
         "layer \"terrain\": column 0: player start (0, 5): no ground below it in column 0"},
        {"start high above it", "name=\"start_position_y\" type=\"int\" value=\"40\"",
         "name=\"start_position_y\" type=\"int\" value=\"250\"",
         "player start (0, 250): the ground below lies 186 points down"},
        {"start off the map", "name=\"start_position_x\" type=\"int\" value=\"0\"",
         "name=\"start_position_x\" type=\"int\" value=\"384\"",
         "property \"start_position_x\": player start (384, 40) lies outside the map (384 x 256)"},
        {"mirrored tile", "2,1,1,1,1,1\n", "2,2147483649,1,1,1,1\n",
         "tile (1, 3) gid 1: turned or mirrored in the editor"},
    };
    for (const auto& c : cases) {
        const auto problems = problemsOf(replaced(fixture, c.from, c.to));
        bool found = false;
        for (const std::string& p : problems) {
            found = found || p.find(c.expected) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.what << ": got " << problems.size() << " problems, first: "
                           << (problems.empty() ? "none" : problems.front());
    }
}

TEST(StageCheck, TheFallbackMapNeedsItsFramesInEveryStage)
{
    // Named by no sub-stage, a map stands in for any stage: stage 2's sheet lacks the pieces.
    FrameIndex frames = fixtureFrames();
    // Stage 2 gets the center piece alone. Stage 1 has both pieces and raises nothing, while the
    // map's single left tile at (0, 3) finds no picture in stage 2, which gives the one problem
    // expected.
    frames.addStage(2, "run_layer/stage2/ground2_center.png");
    engine::TmxReader reader("stage_debug.tmx", "");
    const auto map = reader.read(fixture, [](const std::string&) { return std::nullopt; });
    ASSERT_TRUE(map);
    const auto problems = checkMap("stage_debug.tmx", *map, stageOfFile("stage_debug.tmx"), frames);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("run_layer/stage2/ground2_left.png"), std::string::npos);
    // The folder plays no part and the first number is the one taken: 4 is the stage, 2 the
    // sub-stage.
    EXPECT_EQ(stageOfFile("stages/stage_4_2.tmx"), 4);
}

TEST(StageCheck, AMapTheReaderRefusesIsOneProblemNamingIt)
{
    // The process id keeps test processes that run side by side out of one another's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("plimbo-stagecheck-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "stage_1_1.tmx";
    // The bottom row loses a value, leaving 23 cells for a layer of 6 by 4. The stream is a
    // temporary, so it is flushed and closed at the end of this statement, before checkFile opens
    // the file.
    std::ofstream(path) << replaced(fixture, "2,1,1,1,1,1\n", "2,1,1,1,1\n");
    const auto problems = checkFile(path, 1, fixtureFrames());
    // A refusal comes back as an ordinary problem with the path as its file, so a caller has one
    // kind of result to handle.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, path.string());
    EXPECT_NE(problems[0].message.find("layer \"terrain\""), std::string::npos)
        << problems[0].message;

    // The program prints it and says so with its exit status.
    const fs::path program = fs::path(PLIMBO_BINARY_DIR) / "tools" / "stagecheck";
    const std::string out = (dir / "out.txt").string();
    // The paths are quoted for the shell because a temporary folder may have spaces in its name.
    const int status = std::system(("\"" + program.string() + "\" --content \"" + dir.string() +
                                    "\" \"" + path.string() + "\" >\"" + out + "\" 2>/dev/null")
                                       .c_str());
    // std::system returns a wait status on POSIX, and the exit code has to be taken out of it.
    // Here 1 means that a problem was found.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream printed(out);
    std::string line;
    std::getline(printed, line);
    EXPECT_EQ(line, problems[0].text());
    // With no map named the program exits with 2, which keeps wrong usage apart from a faulty map.
    EXPECT_EQ(WEXITSTATUS(std::system(("\"" + program.string() + "\" 2>/dev/null").c_str())), 2);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace stagecheck
