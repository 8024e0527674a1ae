/*
 * Runs plimbo with different command lines and judges it from outside, by its exit code, its
 * printed text and the files it leaves. The tests that run frames pass a folder from makeTempDir
 * as the data folder, so saved state stays apart from other runs. Output is attached to the exit
 * code checks, so a failed launch shows what the program said.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "plimbo_process_support.hpp"

namespace {

TEST(PlimboProcess, HeadlessRunWritesAScreenshotOfTheFirstScreen)
{
    const std::string dir = makeTempDir("headless_screenshot");
    const std::string shot = dir + "/shot.png";
    const auto r = runPlimbo({"--headless", "--frames", "10", "--screenshot", shot, "--seed", "7",
                              "--data-dir", dir + "/data"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The file may load in another pixel format; RGBA32 makes each pixel four bytes, which the
    // uint32_t reads below rely on. The conversion is a new surface, so the loaded one can be
    // freed before the result is checked.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 1136);
    EXPECT_EQ(image->h, 640);
    // A real picture has many colours; a blank or cleared frame has one or two.
    std::set<uint32_t> colours;
    const auto* pixels = static_cast<const uint32_t*>(image->pixels);
    // Every eighth pixel both ways is enough: 142 by 80 samples for a picture of 1136 by 640.
    for (int y = 0; y < image->h; y += 8) {
        for (int x = 0; x < image->w; x += 8) {
            // The pitch is a row's length in bytes and may include padding, so the step between
            // rows is pitch / 4 pixels, not the width.
            colours.insert(pixels[y * (image->pitch / 4) + x]);
        }
    }
    SDL_FreeSurface(image);
    EXPECT_GT(colours.size(), 50u);
    // The data folder was not made beforehand, so the run itself had to create it.
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/data"));
}

TEST(PlimboProcess, NoRenderRunsTheFramesWithoutDrawing)
{
    const std::string dir = makeTempDir("no_render");
    const auto r = runPlimbo({"--no-render", "--frames", "120", "--data-dir", dir});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(PlimboProcess, CommandLineAnswers)
{
    // Answers that end the program early: 0 for a question answered, 2 for a bad command line, 3
    // for a start without arguments when the display is unset. Each text is searched for anywhere
    // in the output, so the wording around it may change.
    const struct {
        std::vector<std::string> args;
        bool unsetDisplay;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"--help"}, false, 0, "--headless"},
        {{"--version"}, false, 0, "plimbo "},
        {{"--frames"}, false, 2, "--frames needs a value"},
        {{"--bogus"}, false, 2, "unknown option: --bogus"},
        {{}, true, 3, "run 'plimbo --headless'"},
    };
    for (const auto& c : cases) {
        const auto r = runPlimbo(c.args, c.unsetDisplay);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

}  // namespace

namespace {

TEST(PlimboProcess, ASettingsFileThatCannotBeReadIsNamedAndTheGameGoesOn)
{
    const std::string dir = makeTempDir("bad_settings");
    writeTextFile(dir + "/broken.json", "{\"a\": 1,\n}");
    const struct {
        std::string file;
        std::string says;
    } cases[] = {
        {dir + "/missing.json", dir + "/missing.json: missing or unreadable"},
        {dir + "/broken.json",
         dir + "/broken.json: not JSON: line 2, column 1: expected a member name"},
    };
    for (const auto& c : cases) {
        const auto r =
            runPlimbo({"--no-render", "--frames", "30", "--data-dir", dir, "--settings", c.file});
        // Exit code 0 after 30 frames shows that a bad settings file is reported but does not stop
        // the game.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("the settings file " + c.says), std::string::npos) << r.output;
    }
}

}  // namespace

namespace {

// Paths on the command line are the current directory's: a relative --settings names the file
// next to the player, not one found through the game's search paths, and the data folder and
// the script are found from there too.
TEST(PlimboProcess, RelativePathsOnTheCommandLineAreTakenFromTheCurrentDirectory)
{
    const std::string dir = makeTempDir("relative_paths");
    writeTextFile(dir + "/my.json", "{\"analytics_to_file\": true, \"package_name\": \"e2e\"}");
    // Both commands fall well inside the 30 frames, so the trace can show the trip to the
    // background.
    writeTextFile(dir + "/script.txt", "2 background\n3 foreground\n");
    PlimboOptions options;
    // Only the child process gets this directory. The checks below therefore use full paths under
    // dir, while the command line holds bare names.
    options.workingDirectory = dir;
    const auto r = runPlimbo({"--no-render", "--trace", "--frames", "30", "--settings", "my.json",
                              "--data-dir", "data", "--script", "script.txt"},
                             options);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("is missing"), std::string::npos) << r.output;
    // Its analytics switch was read: the desktop host keeps the events in a file.
    EXPECT_TRUE(std::filesystem::exists(dir + "/data/analytics.jsonl")) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/data/settings.sqlite"));
    EXPECT_TRUE(findTrace(traceLines(r.output), "background: reminders scheduled")) << r.output;
}

}  // namespace
