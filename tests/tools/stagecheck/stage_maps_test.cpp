// The stage maps the build generated: one per sub-stage of the configuration and the fallback,
// each passing the validator and opening in the map editor's own renderer, and the stages
// growing longer and busier from the first to the last.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/tilemap/tmx_reader.hpp"
#include "game/data/app_info.hpp"
#include "tools/art/canvas.hpp"
#include "tools/stagecheck/stage_check.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path stagesDir = fs::path(PLIMBO_CONTENT_DIR) / "stages";

// A name carries both numbers, counted from 1: stage 4, sub-stage 2 is stage_4_2.tmx.
std::string mapName(int stage, int sub)
{
    return "stage_" + std::to_string(stage) + "_" + std::to_string(sub) + ".tmx";
}

// Sorted because a directory iterator gives its entries in no set order, and command lines and
// failures should come out alike from run to run. The iterator throws if the folder does not
// exist.
std::vector<fs::path> generatedMaps()
{
    std::vector<fs::path> maps;
    for (const auto& entry : fs::directory_iterator(stagesDir)) {
        if (entry.path().extension() == ".tmx") {
            maps.push_back(entry.path());
        }
    }
    std::sort(maps.begin(), maps.end());
    return maps;
}

// Returns the bytes unchanged, as binary mode rules out line-end translation, so two files can be
// compared exactly. nullopt means the file did not open and differs from an empty file. The
// signature also fits the callback that TmxReader::read takes.
std::optional<std::string> readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives the reader the map's own folder and readText, so that files the map refers to can be
// fetched. nullopt covers both a file that does not open and a map the reader refuses.
std::optional<engine::TileMapData> readMap(const fs::path& path)
{
    engine::TmxReader reader(path.string(), path.parent_path().string());
    const auto text = readText(path.string());
    return text ? reader.read(*text, readText) : std::nullopt;
}

// Cells of a layer holding a tile.
int tilesIn(const engine::TileMapData& map, const std::string& layer)
{
    // Stays zero for a missing layer as well as for an empty one, and layers that share a name are
    // added together.
    int count = 0;
    for (const auto& l : map.layers) {
        if (l.name == layer) {
            for (uint32_t cell : l.cells) {
                // In TMX a gid of 0 marks an empty cell; the comparison adds 1 or 0.
                count += cell != 0;
            }
        }
    }
    return count;
}

// Builds the expected names from the configuration and compares whole sets, so a missing map and a
// leftover one both fail.
TEST(StageMaps, OneForEverySubStageOfTheConfigurationAndTheFallback)
{
    // Asserted, because generatedMaps would throw without the folder and hide the hint.
    ASSERT_TRUE(fs::exists(stagesDir)) << "build the 'stages' target";
    std::set<std::string> expected = {"stage_debug.tmx"};
    AppInfo* info = AppInfo::getInstance();
    int subStages = 0;
    for (int stage = 1; stage <= info->getStageCount(); ++stage) {
        for (int sub = 1; sub <= info->getSubStageCount(stage); ++sub) {
            expected.insert(mapName(stage, sub));
            ++subStages;
        }
    }
    // Pins the configuration itself: if it shrank and the maps with it, the two sets would still
    // agree.
    EXPECT_EQ(subStages, 32);
    std::set<std::string> found;
    for (const fs::path& map : generatedMaps()) {
        found.insert(map.filename().string());
    }
    EXPECT_EQ(found, expected);
}

TEST(StageMaps, EveryMapPassesTheValidator)
{
    std::string command =
        "\"" + (fs::path(PLIMBO_BINARY_DIR) / "tools" / "stagecheck").string() + "\"";
    // One run of the program takes all maps. If there were none, the command would have no
    // arguments and the program would exit with 2, so an empty folder does not pass.
    for (const fs::path& map : generatedMaps()) {
        command += " \"" + map.string() + "\"";
    }
    const int status = std::system(command.c_str());
    // A program killed by a signal has no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "stagecheck printed the problems above";
}

// Measures the sub-stages in order, stage by stage, then compares neighbours for width but whole
// quarters for obstacles and girls.
TEST(StageMaps, StagesGrowLongerAndBusierAndTheFirstIsGentle)
{
    struct Measure {
        int width = 0;
        int obstacles = 0;  // enemies, blocks and items
        int girls = 0;
    };
    std::vector<Measure> order;
    AppInfo* info = AppInfo::getInstance();
    for (int stage = 1; stage <= info->getStageCount(); ++stage) {
        for (int sub = 1; sub <= info->getSubStageCount(stage); ++sub) {
            const auto map = readMap(stagesDir / mapName(stage, sub));
            ASSERT_TRUE(map) << mapName(stage, sub);
            // The values must follow the order of Measure's fields: width, obstacles, girls.
            order.push_back(
                {map->width,
                 tilesIn(*map, "enemy") + tilesIn(*map, "block") + tilesIn(*map, "object"),
                 tilesIn(*map, "smallgirl")});
        }
    }
    // Equal widths are allowed, a drop is not. The index starts at 0, so the message adds 1 to
    // give the place in the run.
    for (size_t i = 1; i < order.size(); ++i) {
        EXPECT_GE(order[i].width, order[i - 1].width) << "sub-stage " << i + 1;
    }
    // Busier on the whole: each quarter of the run of sub-stages has more to dodge, and more
    // girls, than the one before.
    const size_t quarter = order.size() / 4;
    // Adds up one field over the quarter that begins at `from`. The field is a pointer to member,
    // so the same lambda serves obstacles and girls. With 32 sub-stages a quarter is 8, and q = 1
    // below compares indices 8 to 15 with 0 to 7.
    auto sum = [&](size_t from, auto field) {
        int total = 0;
        for (size_t i = from; i < from + quarter; ++i) {
            total += order[i].*field;
        }
        return total;
    };
    // The sums must grow strictly, which still leaves a single sub-stage free to be calmer than
    // the one before it.
    for (size_t q = 1; q < 4; ++q) {
        EXPECT_GT(sum(q * quarter, &Measure::obstacles),
                  sum((q - 1) * quarter, &Measure::obstacles));
        EXPECT_GT(sum(q * quarter, &Measure::girls), sum((q - 1) * quarter, &Measure::girls));
    }
    EXPECT_EQ(order.front().width,
              std::min_element(order.begin(), order.end(), [](auto& a, auto& b) {
                  return a.width < b.width;
              })->width);
    // No sub-stage may have fewer obstacles than the opening one; a tie is fine.
    for (const Measure& m : order) {
        EXPECT_GE(m.obstacles, order.front().obstacles);
    }
}

// Looks in two fixed folders and not along PATH. An empty string means the program was not found,
// which the caller turns into a skip rather than a failure.
std::string findRasterizer()
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        const fs::path candidate = fs::path(dir) / "tmxrasterizer";
        if (fs::exists(candidate)) {
            return candidate.string();
        }
    }
    return {};
}

TEST(StageMaps, OpenInTheMapEditorsRenderer)
{
    const std::string rasterizer = findRasterizer();
    if (rasterizer.empty()) {
        GTEST_SKIP() << "tmxrasterizer (Debian's package tiled) is not installed";
    }
    const fs::path out =
        fs::temp_directory_path() / ("plimbo-stagemaps-" + std::to_string(getpid()));
    fs::create_directories(out);
    // The folder also serves as XDG_RUNTIME_DIR, which Qt expects to be open to its owner alone.
    fs::permissions(out, fs::perms::owner_all);
    for (const fs::path& map : generatedMaps()) {
        const fs::path png = out / (map.stem().string() + ".png");
        // Four pixels a tile: the whole map, small enough to draw quickly.
        const std::string command = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=\"" + out.string() +
                                    "\" \"" + rasterizer + "\" --tilesize 4 \"" + map.string() +
                                    "\" \"" + png.string() + "\" >/dev/null 2>&1";
        // The offscreen platform lets the Qt program run without a display. Its output is thrown
        // away, so the exit status and the picture are what the test can judge by.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << map.filename();
        const auto picture = art::Canvas::readPng(png);
        ASSERT_TRUE(picture) << map.filename();
        const auto data = readMap(map);
        ASSERT_TRUE(data);
        // A map 100 tiles wide must give a picture 400 pixels wide.
        EXPECT_EQ(picture->width(), data->width * 4) << map.filename();
        // The tileset pictures were found: the ground's rows are drawn.
        const int groundY = picture->height() - 4;
        // The bottom tile row fills the last four pixel rows, and groundY is the uppermost of
        // them. The top byte of a pixel is taken as its alpha, so a nonzero value counts as drawn.
        int drawn = 0;
        for (int x = 0; x < picture->width(); ++x) {
            drawn += (picture->pixel(x, groundY) >> 24) != 0;
        }
        // More than half rather than the full width, since gaps leave columns of the ground empty.
        EXPECT_GT(drawn, picture->width() / 2) << map.filename();
    }
    fs::remove_all(out);
}

const fs::path stageTool = fs::path(PLIMBO_BINARY_DIR) / "tools" / "stagegen";

// Reads the tool's own list of what it wrote, one name a line, relative to its output folder. The
// set makes the order of lines irrelevant, and a missing list gives an empty set.
std::set<std::string> manifestOf(const fs::path& dir)
{
    std::set<std::string> names;
    std::ifstream in(dir / ".stagegen-files");
    for (std::string line; std::getline(in, line);) {
        names.insert(line);
    }
    return names;
}

// Owns a folder for the length of a test. The destructor also runs when an ASSERT leaves the test
// early. The tag keeps two folders of one test apart, the process id those of parallel runs.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag)
        : m_path(fs::temp_directory_path() /
                 ("plimbo-stagegen-" + tag + "-" + std::to_string(getpid())))
    {
        // A killed run may have left a folder under a process id now used again, and its files
        // would upset checks on what exists.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Into a folder holding a map an earlier recipe made, the tool writes byte for byte what the
// build wrote and drops the retired map.
TEST(StageTool, ARunRepeatsTheBuildsBytesAndDropsWhatItNoLongerMakes)
{
    ScratchDir dir("fresh");
    // Stages an earlier run: a map together with the manifest line that names it by its path below
    // the output folder.
    fs::create_directories(dir.path() / "stages");
    std::ofstream(dir.path() / "stages" / "stage_9_9.tmx") << "old";
    std::ofstream(dir.path() / ".stagegen-files") << "stages/stage_9_9.tmx\n";
    const fs::path recipes = fs::path(PLIMBO_SOURCE_DIR) / "assets" / "stages";
    ASSERT_EQ(std::system(("\"" + stageTool.string() + "\" \"" + dir.path().string() + "\" \"" +
                           recipes.string() + "\"")
                              .c_str()),
              0);
    EXPECT_FALSE(fs::exists(dir.path() / "stages" / "stage_9_9.tmx"));
    const auto built = manifestOf(PLIMBO_CONTENT_DIR);
    // Both manifests name the same files, so going through the build's list below also covers what
    // this run made.
    EXPECT_EQ(manifestOf(dir.path()), built);
    for (const std::string& name : built) {
        EXPECT_EQ(readText((dir.path() / name).string()),
                  readText((fs::path(PLIMBO_CONTENT_DIR) / name).string()))
            << name;
    }
}

// A recipe with faults stops the tool before it writes anything, each fault named.
TEST(StageTool, AFaultyRecipeWritesNothing)
{
    ScratchDir recipes("recipes");
    ScratchDir out("out");
    std::ofstream(recipes.path() / "stage_1_1.recipe") << "length 100\nstart 3\ngirl-start 12\n"
                                                          "block 50\ngirls 50\n";
    std::ofstream(recipes.path() / "stage_1_2.recipe") << "length 100\nstart 3\nhop 4\n";
    // The log lands in the output folder, so the last check asks for the stages folder and not for
    // an empty one.
    const std::string log = (out.path() / "log.txt").string();
    const int status = std::system(("\"" + stageTool.string() + "\" \"" + out.path().string() +
                                    "\" \"" + recipes.path().string() + "\" 2>\"" + log + "\"")
                                       .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // A log that cannot be read becomes an empty text, and the searches below then fail.
    const std::string said = readText(log).value_or("");
    EXPECT_NE(said.find("stage_1_1.recipe:5: girls at 50: column 50 row 3 is taken by line 4"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("stage_1_2.recipe:3: unknown word \"hop\""), std::string::npos) << said;
    EXPECT_NE(said.find("stage_1_2.recipe: no girl-start line"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(out.path() / "stages"));
}

}  // namespace
