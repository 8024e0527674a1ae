/*
 * Feeds argument lists to parseCommandLine and checks the two outcomes it can have: options with
 * an empty error, or no options and a one-line error. Values may follow an option as the next
 * argument or after "=", while plain switches refuse a value. File paths come back absolute, and
 * other text comes back as it was given. A program may pass its own option table; those options go
 * through the same parser, are read back by name with getProgramValue, and show up in
 * commandLineHelp beside the engine's.
 */
#include "engine/app/command_line.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app_config.hpp"

namespace {

using engine::parseCommandLine;

// Both ways of giving a value are mixed on purpose: "--screenshot=out.png" in one argument, the
// others in two.
TEST(CommandLine, ParsesEveryOption)
{
    const auto r =
        parseCommandLine({"--headless", "--frames", "120", "--screenshot=out.png", "--seed", "42",
                          "--data-dir", "/tmp/p", "--window", "1920x1080", "--settings", "s.json",
                          "--preview-anim", "chara_anime_normal_player:run/anime_1@100"});
    // On failure options is empty, so the test has to stop before it dereferences it; the parser's
    // message is printed as the reason.
    ASSERT_TRUE(r.options) << r.error;
    const auto& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.noRender);
    EXPECT_EQ(o.frames, 120u);
    // The expected paths are built from the directory the test runs in, so the test does not
    // depend on where it is started.
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(o.screenshot, here + "/out.png");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/p");
    EXPECT_EQ(o.settingsFile, here + "/s.json");
    EXPECT_EQ(o.window, (engine::WindowSize{1920, 1080}));
    EXPECT_EQ(o.previewAnim, "chara_anime_normal_player:run/anime_1@100");  // as given
}

// Relative paths are the current directory's, whatever the game's search paths later hold.
TEST(CommandLine, RelativePathsAreTakenFromTheCurrentDirectory)
{
    const std::string here = std::filesystem::current_path().string();
    // The directory is put in front as plain text: "../up.txt" keeps its "..", and a path that is
    // already absolute is left alone.
    const struct {
        const char* given;
        std::string expected;
    } cases[] = {
        {"my.json", here + "/my.json"},
        {"sub/dir", here + "/sub/dir"},
        {"../up.txt", here + "/../up.txt"},
        {"/abs/file", "/abs/file"},
    };
    for (const auto& c : cases) {
        // One value goes to all four path options, so an option that skipped the conversion would
        // fail on the relative cases.
        const auto r = parseCommandLine({"--settings", c.given, "--data-dir", c.given, "--script",
                                         c.given, "--screenshot", c.given});
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->settingsFile, c.expected);
        EXPECT_EQ(r.options->dataDir, c.expected);
        EXPECT_EQ(r.options->scriptFile, c.expected);
        EXPECT_EQ(r.options->screenshot, c.expected);
    }
}

// Only --no-render is given, so headless can be true only because the parser sets it as well.
TEST(CommandLine, NoRenderImpliesHeadless)
{
    const auto r = parseCommandLine({"--no-render"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->headless);
    EXPECT_TRUE(r.options->noRender);
}

TEST(CommandLine, RejectsBadArgumentsWithOneLine)
{
    // The message names the option and repeats the value as typed. A number must be whole to its
    // last character ("12x" fails) and fit its range: 99999999999 is above 4294967295, the largest
    // unsigned 32-bit value. "10x10" has the right form and is still refused, so a window size is
    // checked for more than its form. An empty value after "=" counts as invalid, not as missing.
    // A switch given a value is reported as an unknown option, with the whole argument quoted.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "invalid value for --frames: -3"},
        {{"--frames", "12x"}, "invalid value for --frames: 12x"},
        {{"--seed", "99999999999"}, "invalid value for --seed: 99999999999"},
        {{"--screenshot="}, "invalid value for --screenshot: "},
        {{"--window", "big"}, "invalid value for --window: big"},
        {{"--window", "10x10"}, "invalid value for --window: 10x10"},
        {{"--preview-anim="}, "invalid value for --preview-anim: "},
        {{"--fullscreen"}, "unknown option: --fullscreen"},
        {{"--headless=yes"}, "unknown option: --headless=yes"},
    };
    for (const auto& c : cases) {
        const auto r = parseCommandLine(c.args);
        // Failure has to leave options empty as well as set the error, since callers can tell the
        // outcomes apart by either.
        EXPECT_FALSE(r.options) << c.error;
        EXPECT_EQ(r.error, c.error);
    }
}

}  // namespace

namespace {

TEST(CommandLine, DebugPhysicsIsASwitch)
{
    // The switch is off unless named, and "=1" does not turn it on but makes the whole command
    // line fail.
    EXPECT_FALSE(parseCommandLine({}).options->debugPhysics);
    EXPECT_TRUE(parseCommandLine({"--debug-physics"}).options->debugPhysics);
    EXPECT_FALSE(parseCommandLine({"--debug-physics=1"}).options);
}

TEST(CommandLine, TakesAnInputScriptAndTheTrace)
{
    const auto r = parseCommandLine({"--headless", "--script=run.txt", "--trace"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->scriptFile, std::filesystem::current_path().string() + "/run.txt");
    EXPECT_TRUE(r.options->trace);
    const auto plain = parseCommandLine({});
    ASSERT_TRUE(plain.options);
    // An option that was not given stays unset, which differs from an empty path; an empty path is
    // refused below.
    EXPECT_FALSE(plain.options->scriptFile);
    EXPECT_FALSE(plain.options->trace);

    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--script"}, "--script needs a value"},
        {{"--script="}, "invalid value for --script: "},
        {{"--trace=1"}, "unknown option: --trace=1"},
    };
    for (const auto& c : cases) {
        const auto bad = parseCommandLine(c.args);
        EXPECT_FALSE(bad.options) << c.error;
        EXPECT_EQ(bad.error, c.error);
    }
}

}  // namespace

namespace {

TEST(CommandLine, TakesARecordingFile)
{
    const auto r = parseCommandLine({"--record", "rec.txt"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->recordFile, std::filesystem::current_path().string() + "/rec.txt");
    EXPECT_FALSE(parseCommandLine({}).options->recordFile);
    // The error ends in a space because the value quoted after the colon is empty.
    EXPECT_EQ(parseCommandLine({"--record="}).error, "invalid value for --record: ");
}

// The program's own options are taken as text, paths made absolute; unknown to the engine, they
// are refused when the program does not name them.
TEST(CommandLine, TakesTheProgramsOwnOptions)
{
    // Each entry holds the name, the placeholder shown in the help, the help text and whether the
    // value is a path. The fifth field, given for --bot alone, is the value used when the option
    // appears without one; having it is what makes the value optional.
    const std::vector<engine::ProgramOption> program = {
        {"--level", "N", "start at level N", false},
        {"--log", "FILE", "write a log", true},
        {"--bot", "KIND", "let a bot play", false, "fair"},
    };
    const std::string here = std::filesystem::current_path().string();
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> level;
        std::optional<std::string> log;
        const char* error;
        // The default lets the cases without --bot leave this column out.
        std::optional<std::string> bot = std::nullopt;
    } cases[] = {
        {{"--level", "3"}, "3", std::nullopt, ""},
        {{"--level=x-y", "--log", "out.jsonl"}, "x-y", here + "/out.jsonl", ""},
        {{"--level", "1", "--level", "2"}, "2", std::nullopt, ""},
        {{"--level"}, std::nullopt, std::nullopt, "--level needs a value"},
        {{"--level="}, std::nullopt, std::nullopt, "invalid value for --level: "},
        {{"--levels", "3"}, std::nullopt, std::nullopt, "unknown option: --levels"},
        // A value that may be left out is only ever given with "=".
        {{"--bot"}, std::nullopt, std::nullopt, "", "fair"},
        {{"--bot", "--level", "2"}, "2", std::nullopt, "", "fair"},
        {{"--bot=idle", "--level=4"}, "4", std::nullopt, "", "idle"},
        {{"--bot", "idle"}, std::nullopt, std::nullopt, "unknown option: idle"},
        {{"--bot="}, std::nullopt, std::nullopt, "invalid value for --bot: "},
    };
    for (const auto& c : cases) {
        const auto r = parseCommandLine(c.args, program);
        EXPECT_EQ(r.error, c.error);
        // A refused command line has no values to read; the check makes sure the case expected an
        // error at all.
        if (!r.options) {
            EXPECT_NE(std::string(c.error), "");
            continue;
        }
        // An option that was not given reads back as nullopt, so the comparison tells "absent"
        // from "empty".
        EXPECT_EQ(r.options->getProgramValue("--level"), c.level);
        EXPECT_EQ(r.options->getProgramValue("--log"), c.log);
        EXPECT_EQ(r.options->getProgramValue("--bot"), c.bot);
    }
    // Without the table the same arguments fail, so the names are known through the parameter and
    // not through the engine.
    EXPECT_EQ(parseCommandLine({"--level", "3"}).error, "unknown option: --level");

    engine::AppConfig config;
    config.programName = "game";
    config.programOptions = program;
    const std::string help = engine::commandLineHelp(config);
    // Descriptions start after 22 characters whatever the option's length: "  --level N" takes 11
    // and is padded with 11 spaces, "  --bot[=KIND]" takes 14 and is padded with 8. The brackets
    // mark a value that may be left out.
    EXPECT_NE(help.find("  --level N           start at level N\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  --log FILE          write a log\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  --bot[=KIND]        let a bot play\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  --record FILE"), std::string::npos);
}

}  // namespace
