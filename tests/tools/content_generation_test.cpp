// Checks the content the build generated, and that one more run of the generator repeats it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tools_support.hpp"
#include "tools/art/canvas.hpp"
#include "tools/art/mp3_encoder.hpp"
#include "tools/art/sheet_file.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path generator = fs::path(PLIMBO_BINARY_DIR) / "tools" / "contentgen";

int runGenerator(const fs::path& out, const std::string& extra = "")
{
    const std::string command = "\"" + generator.string() + "\" \"" + out.string() + "\" " + extra;
    return std::system(command.c_str());
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every regular file under `root`, relative path -> bytes.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).string()] = readAll(entry.path());
        }
    }
    return files;
}

// The build's own content: the build runs the generator, the tests read what it wrote.
class GeneratedContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(root() / ".contentgen-files"))
            << "no generated content in " << root() << " (build the 'content' target)";
    }

    static fs::path root() { return PLIMBO_CONTENT_DIR; }

    // A frame of the sheet at least min and, when given, at most max pixels in each direction.
    static void expectFrame(const std::string& plist, const std::string& name, int minWidth,
                            int minHeight, int maxWidth = 4096, int maxHeight = 4096)
    {
        std::string error;
        const auto sheet = art::SheetFile::read(root() / plist, &error);
        ASSERT_TRUE(sheet.has_value()) << plist << ": " << error;
        const art::SheetFrame* frame = sheet->find(name);
        ASSERT_NE(frame, nullptr) << name << " in " << plist;
        EXPECT_GE(frame->sourceWidth, minWidth) << name;
        EXPECT_GE(frame->sourceHeight, minHeight) << name;
        EXPECT_LE(frame->sourceWidth, maxWidth) << name;
        EXPECT_LE(frame->sourceHeight, maxHeight) << name;
    }

    static std::vector<fs::path> plists()
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(root())) {
            if (entry.path().extension() == ".plist") {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

TEST_F(GeneratedContent, PicturesTheGameLoadsHaveTheirSizes)
{
    // Minimum sizes: the splash fills the design size; the curtain covers a 21:9 screen.
    const struct {
        const char* name;
        int minWidth, minHeight, maxWidth, maxHeight;
    } pictures[] = {
        {"splash.png", 1136, 640, 1136, 640},
        {"bar_loading.png", 500, 20, 700, 40},
        {"frame_loading.png", 510, 24, 760, 80},
        {"text_loading.png", 120, 24, 600, 120},
    };
    for (const auto& p : pictures) {
        const auto canvas = art::Canvas::readPng(root() / p.name);
        ASSERT_TRUE(canvas.has_value()) << p.name;
        EXPECT_GE(canvas->width(), p.minWidth) << p.name;
        EXPECT_GE(canvas->height(), p.minHeight) << p.name;
        EXPECT_LE(canvas->width(), p.maxWidth) << p.name;
        EXPECT_LE(canvas->height(), p.maxHeight) << p.name;
        EXPECT_TRUE(canvas->inkBox().has_value()) << p.name << " is blank";
    }
    // The frame sits over the bar: it must be larger in both directions.
    const auto bar = art::Canvas::readPng(root() / "bar_loading.png");
    const auto frame = art::Canvas::readPng(root() / "frame_loading.png");
    ASSERT_TRUE(bar && frame);
    EXPECT_GT(frame->width(), bar->width());
    EXPECT_GT(frame->height(), bar->height());
}

TEST_F(GeneratedContent, SheetFramesTheGameAsksForExist)
{
    const struct {
        const char* sheet;
        const char* frame;
        int minWidth, minHeight;
    } frames[] = {
        {"common/common.plist", "common/curtain.png", 1494, 640},
        {"common/common.plist", "common/white.png", 1, 1},
    };
    for (const auto& f : frames) {
        expectFrame(f.sheet, f.frame, f.minWidth, f.minHeight);
    }
}

// The stage select's pictures. A locked stage's silhouette is drawn ten times larger over the
// card's place, so it must be exactly a tenth of the card; the sub-stage buttons share one size
// (their places are computed from it), as do the sound button's two states.
TEST_F(GeneratedContent, StageSelectPicturesExist)
{
    const std::string sheet = "main_layer/main_layer.plist";
    for (int stage = 1; stage <= 6; ++stage) {
        const std::string id = std::to_string(stage);
        expectFrame(sheet, "main_layer/bg_stage" + id + ".png", 760, 360, 760, 360);
        expectFrame(sheet, "main_layer/bg_stage" + id + "_s.png", 76, 36, 76, 36);
    }
    for (const char* button : {"btn_1", "btn_2", "btn_3", "btn_4", "btn_5", "btn_6", "btn_lock"}) {
        expectFrame(sheet, std::string("main_layer/") + button + ".png", 116, 116, 116, 116);
    }
    for (const char* button : {"btn_sound_on", "btn_sound_off"}) {
        expectFrame(sheet, std::string("main_layer/") + button + ".png", 92, 92, 92, 92);
    }
    for (const char* frame : {"btn_select", "btn_powerup", "btn_girls_collection", "arrow_left",
                              "arrow_right", "bg_stage_title", "bg_money", "ic_heart", "ic_jem",
                              "cloud_1", "cloud_2", "sparkle", "sparkle_yellow"}) {
        expectFrame(sheet, std::string("main_layer/") + frame + ".png", 16, 16);
    }
    // The backdrop reaches a 32:9 window's edges; the digit strip holds 0 to 9 and 12 units.
    const auto backdrop = art::Canvas::readPng(root() / "main_layer/bg_main.png");
    ASSERT_TRUE(backdrop);
    EXPECT_GE(backdrop->width(), 2276);
    EXPECT_EQ(backdrop->height(), 640);
    const auto digits = art::Canvas::readPng(root() / "main_layer/number_money.png");
    ASSERT_TRUE(digits);
    EXPECT_EQ(digits->width(), 22 * 24);
    EXPECT_EQ(digits->height(), 34);
}

// The run's sheets: the names the run layer, the runners and the crowd load, with the sizes
// the stage maps' physics boxes and tile spacing depend on.
TEST_F(GeneratedContent, RunLayerFramesExist)
{
    const std::string common = "run_layer/common/run_layer_common.plist";
    const auto name = [](const char* pattern, int a, int b = 0) {
        char text[96];
        std::snprintf(text, sizeof text, pattern, a, b);
        return std::string(text);
    };
    for (int rival = 1; rival <= 3; ++rival) {
        expectFrame(common, name("run_layer/common/enemy_%02d.png", rival), 64, 96, 64, 96);
    }
    for (int image = 1; image <= 6; ++image) {
        expectFrame(common, name("run_layer/common/block_%d.png", image), 64, 64, 64, 64);
    }
    for (int image = 1; image <= 3; ++image) {
        expectFrame(common, name("run_layer/common/ground_damage%d.png", image), 64, 64, 64, 64);
    }
    for (int frame = 1; frame <= 3; ++frame) {
        expectFrame(common, name("run_layer/common/jump_%d.png", frame), 64, 64, 64, 64);
        expectFrame(common, name("run_layer/common/step_dash_%d.png", frame), 64, 64, 64, 64);
    }
    expectFrame(common, "run_layer/common/yabe_dash.png", 64, 96, 64, 96);
    for (int level = 1; level <= 4; ++level) {
        for (int frame = 1; frame <= 3; ++frame) {
            expectFrame(common, name("run_layer/common/aura_%d_%d.png", level, frame), 150, 180);
        }
    }
    expectFrame(common, "run_layer/common/heart.png", 24, 24, 64, 64);
    for (int stage = 1; stage <= 6; ++stage) {
        const std::string sheet = name("run_layer/stage%d/stage%d.plist", stage, stage);
        // Drawn at 52 pixels and scaled by 1 / 0.805 to a hair over the 64-point tile.
        for (const char* piece : {"left", "center", "right", "fill_left", "fill", "fill_right"}) {
            expectFrame(sheet, name("run_layer/stage%d/ground%d_", stage, stage) + piece + ".png",
                        52, 52, 52, 52);
        }
        for (const char* piece : {"left", "center", "right"}) {
            expectFrame(sheet, name("run_layer/stage%d/step%d_", stage, stage) + piece + ".png", 64,
                        64, 64, 64);
        }
        expectFrame(sheet, name("run_layer/stage%d/bg%d_front.png", stage, stage), 1024, 512);
        expectFrame(sheet, name("run_layer/stage%d/bg%d_back.png", stage, stage), 1024, 640);
        expectFrame(sheet, name("run_layer/stage%d/bg%d_top.png", stage, stage), 24, 600);
    }
}

// The runners' words, and the girl runner's cursor and icons (one for each target girl of
// girls_info.csv, 3001 to 3032).
TEST_F(GeneratedContent, RunnersWordsAndTheTargetCursorExist)
{
    const std::string strings = "run_layer/string_image/strings_image.plist";
    for (const char* name :
         {"se_image_1a.png", "se_image_1b.png", "se_image_2a.png", "se_image_2b.png",
          "se_image_3a.png", "se_image_3b.png", "se_image_4.png", "se_image_5.png",
          "se_image_6.png", "se_image_7.png", "dash_small_girl_char_1.png"}) {
        expectFrame(strings, std::string("run_layer/string_image/") + name, 40, 16, 400, 120);
    }
    const auto arrow = art::Canvas::readPng(root() / "images/ic_target_arrow.png");
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->inkBox());
    for (int id = 3001; id <= 3032; ++id) {
        char name[64];
        std::snprintf(name, sizeof name, "images/girls_icon/ic_target_%04d.png", id);
        const auto icon = art::Canvas::readPng(root() / name);
        ASSERT_TRUE(icon) << name;
        EXPECT_EQ(icon->width(), 72) << name;
        EXPECT_TRUE(icon->inkBox()) << name;
    }
}

// Side by side the background pictures join without a seam: a picture's last column of pixels
// is as close to its first as neighbouring columns inside it are to each other.
TEST_F(GeneratedContent, BackgroundsTileWithoutASeam)
{
    for (int stage = 1; stage <= 6; ++stage) {
        const std::string plist =
            "run_layer/stage" + std::to_string(stage) + "/stage" + std::to_string(stage) + ".plist";
        const auto sheet = art::SheetFile::read(root() / plist);
        ASSERT_TRUE(sheet) << plist;
        const auto texture =
            art::Canvas::readPng(root() / fs::path(plist).parent_path() / sheet->textureFileName);
        ASSERT_TRUE(texture) << plist;
        for (const char* depth : {"front", "back"}) {
            const std::string frameName = "run_layer/stage" + std::to_string(stage) + "/bg" +
                                          std::to_string(stage) + "_" + depth + ".png";
            const art::SheetFrame* frame = sheet->find(frameName);
            ASSERT_NE(frame, nullptr) << frameName;
            const art::Canvas picture = art::extractFrame(*texture, *frame);
            auto columnDistance = [&](int a, int b) {
                double total = 0;
                for (int y = 0; y < picture.height(); ++y) {
                    const std::uint32_t p = picture.pixel(a, y);
                    const std::uint32_t q = picture.pixel(b, y);
                    for (int shift = 0; shift < 32; shift += 8) {
                        total += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
                    }
                }
                return total / picture.height();
            };
            double inside = 0;
            for (int x = 1; x < picture.width(); x += 64) {
                inside = std::max(inside, columnDistance(x, x + 1));
            }
            EXPECT_LE(columnDistance(picture.width() - 1, 0), inside + 1.0) << frameName;
        }
    }
}

// The stage maps' tileset pictures, beside the maps: one row of 64-point tiles per tileset.
TEST_F(GeneratedContent, StageTilesetPicturesHaveTheirTiles)
{
    const struct {
        const char* set;
        int tiles;
    } sets[] = {{"ground", 3}, {"fill", 3}, {"step", 3}, {"objects", 15}, {"hang", 1}};
    for (int stage = 1; stage <= 6; ++stage) {
        for (const auto& s : sets) {
            const std::string name = "stages/stage" + std::to_string(stage) + "_" + s.set + ".png";
            const auto picture = art::Canvas::readPng(root() / name);
            ASSERT_TRUE(picture) << name;
            EXPECT_EQ(picture->width(), s.tiles * 64) << name;
            EXPECT_EQ(picture->height(), 64) << name;
            for (int tile = 0; tile < s.tiles; ++tile) {
                EXPECT_TRUE(picture->crop(tile * 64, 0, 64, 64).inkBox())
                    << name << " tile " << tile;
            }
        }
    }
}

TEST_F(GeneratedContent, EverySheetIsWellFormedWithFramesInsideAndApart)
{
    const auto found = plists();
    ASSERT_FALSE(found.empty());
    for (const fs::path& path : found) {
        const std::string label = fs::relative(path, root()).string();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(path.c_str())) << label;
        EXPECT_STREQ(doc.document_element().name(), "plist") << label;

        std::string error;
        const auto sheet = art::SheetFile::read(path, &error);
        ASSERT_TRUE(sheet.has_value()) << label << ": " << error;
        EXPECT_EQ(fs::path(sheet->textureFileName).extension(), ".png") << label;
        const auto texture = art::Canvas::readPng(path.parent_path() / sheet->textureFileName);
        ASSERT_TRUE(texture.has_value()) << label;
        EXPECT_EQ(texture->width(), sheet->width) << label;
        EXPECT_EQ(texture->height(), sheet->height) << label;
        EXPECT_LE(std::max(sheet->width, sheet->height), 4096) << label;

        for (std::size_t i = 0; i < sheet->frames.size(); ++i) {
            const art::SheetFrame& f = sheet->frames[i];
            const art::PixelBox box = f.textureBox();
            EXPECT_GE(box.x, 0) << f.name;
            EXPECT_GE(box.y, 0) << f.name;
            EXPECT_LE(box.x + box.w, sheet->width) << f.name;
            EXPECT_LE(box.y + box.h, sheet->height) << f.name;
            EXPECT_LE(f.sourceColorRect.x + f.sourceColorRect.w, f.sourceWidth) << f.name;
            EXPECT_LE(f.sourceColorRect.y + f.sourceColorRect.h, f.sourceHeight) << f.name;
            EXPECT_TRUE(art::extractFrame(*texture, f).inkBox().has_value())
                << f.name << " is blank";
            for (std::size_t j = i + 1; j < sheet->frames.size(); ++j) {
                // Two pixels of padding between frames: grown by one each, they still miss.
                art::PixelBox a = box;
                art::PixelBox b = sheet->frames[j].textureBox();
                a = {a.x - 1, a.y - 1, a.w + 2, a.h + 2};
                b = {b.x - 1, b.y - 1, b.w + 2, b.h + 2};
                EXPECT_FALSE(tools_test::overlaps(a, b))
                    << label << ": " << f.name << " and " << sheet->frames[j].name;
            }
        }
    }
}

TEST_F(GeneratedContent, SoundsAreShortMonoMp3s)
{
    const struct {
        const char* name;
        double maxSeconds;
    } sounds[] = {
        {"sounds/se_btn_click.mp3", 0.15},
        {"sounds/se_jump.mp3", 0.6},
    };
    for (const auto& s : sounds) {
        const std::string bytes = readAll(root() / s.name);
        const auto info = art::inspectMp3(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(info.has_value()) << s.name;
        EXPECT_EQ(info->channels, 1) << s.name;
        const double seconds = double(info->playableSamples()) / info->sampleRate;
        EXPECT_GT(seconds, 0.02) << s.name;
        EXPECT_LE(seconds, s.maxSeconds) << s.name;
    }
}

TEST_F(GeneratedContent, ShipsTheGameFont)
{
    const std::string font = readAll(root() / "fonts/rounded-mplus-2c-bold.ttf");
    ASSERT_GE(font.size(), 4u);
    // An OpenType file with CFF outlines ("OTTO") or TrueType outlines (version 1.0).
    const std::string tag = font.substr(0, 4);
    EXPECT_TRUE(tag == "OTTO" || tag == std::string("\0\1\0\0", 4)) << "not a font file";
}

// The one run of the generator in the tests: into a folder holding a file an earlier version
// generated (listed in the run's record) and a hand-placed one, it writes byte for byte what the
// build wrote, drops the retired file and keeps the foreign one.
TEST(ContentGenerator, ARunRepeatsTheBuildsBytesAndDropsWhatItNoLongerMakes)
{
    tools_test::TempDir dir("fresh");
    {
        std::ofstream(dir / "retired.png") << "old";
    }
    {
        std::ofstream(dir / "mine.txt") << "keep";
    }
    {
        std::ofstream(dir / ".contentgen-files") << "retired.png\n";
    }
    ASSERT_EQ(runGenerator(dir.path()), 0);
    EXPECT_FALSE(fs::exists(dir / "retired.png"));
    EXPECT_EQ(readAll(dir / "mine.txt"), "keep");
    EXPECT_NE(readAll(dir / ".contentgen-files").find("splash.png"), std::string::npos);

    auto fresh = snapshot(dir.path());
    fresh.erase("mine.txt");
    // Only what the generator wrote into the build's content: the stage tool writes there too.
    auto built = snapshot(PLIMBO_CONTENT_DIR);
    std::set<std::string> listed;
    {
        std::ifstream manifest(fs::path(PLIMBO_CONTENT_DIR) / ".contentgen-files");
        for (std::string line; std::getline(manifest, line);) {
            listed.insert(line);
        }
    }
    listed.insert(".contentgen-files");
    std::erase_if(built, [&](const auto& entry) { return !listed.count(entry.first); });
    ASSERT_FALSE(built.empty());
    for (const auto& [name, bytes] : built) {
        const auto other = fresh.find(name);
        ASSERT_NE(other, fresh.end()) << name << " is in the build's content only";
        EXPECT_TRUE(bytes == other->second) << name << " differs from the build's";
    }
    for (const auto& entry : fresh) {
        EXPECT_TRUE(built.count(entry.first)) << entry.first << " is in the fresh run only";
    }
}

TEST(ContentGenerator, RefusesUnknownGroupsAndMissingArguments)
{
    tools_test::TempDir dir("usage");
    EXPECT_NE(runGenerator(dir.path(), "--group no-such-group 2>/dev/null"), 0);
    EXPECT_NE(std::system(("\"" + generator.string() + "\" 2>/dev/null").c_str()), 0);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
