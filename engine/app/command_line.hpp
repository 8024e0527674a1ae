#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppConfig;

// An option of the program's own, with a value ("--level 3"): the engine's command line takes
// it as text (CommandLine::getProgramValue), checks nothing more and lists it in --help.
struct ProgramOption {
    std::string name;       // "--level"
    std::string valueName;  // "N", for --help
    std::string help;       // one line for --help
    // The value is a path, made absolute from the current directory as the engine's own are.
    bool isPath = false;
    // When set, the value may be left out: "--name" alone takes this value, and only
    // "--name=VALUE" gives another (the next argument is never this option's value).
    std::optional<std::string> valueWhenAbsent;
};

// Pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// What the program was asked to do on its command line.
struct CommandLine {
    bool headless = false;                    // no window, no sound device, fixed 1/60 s frames
    bool noRender = false;                    // headless without drawing at all (bots, simulations)
    std::optional<uint64_t> frames;           // quit after this many frames
    std::optional<std::string> screenshot;    // PNG of the last frame, written at exit
    std::optional<uint32_t> seed;             // seed of the shared random generator
    std::optional<std::string> dataDir;       // where saved state lives
    std::optional<std::string> settingsFile;  // overrides the packaged settings file
    std::optional<std::string> scriptFile;    // input script fed to the frames (input_script.hpp)
    std::optional<std::string> recordFile;    // the player's input written as such a script
    bool trace = false;                // a stdout line per noteworthy moment of the run (trace.hpp)
    bool debugPhysics = false;         // outlines of the physics bodies over every frame
    std::optional<WindowSize> window;  // else the program's AppConfig says
    bool help = false;
    bool version = false;
    // Show this character animation instead of the program's scenes; its form is the program's
    // (the game's: NAME[:pack/anime][@chara id]).
    std::optional<std::string> previewAnim;
    // The values of the program's own options (AppConfig::programOptions), by option name.
    std::map<std::string, std::string> programValues;

    std::optional<std::string> getProgramValue(const std::string& name) const
    {
        const auto found = programValues.find(name);
        return found == programValues.end() ? std::nullopt : std::optional(found->second);
    }
};

struct CommandLineResult {
    std::optional<CommandLine> options;  // empty when the arguments were not understood
    std::string error;                   // one line saying what was wrong
};

// Parses argv[1..], knowing the engine's options and the program's own. `--no-render` implies
// `--headless`. The paths of --screenshot, --data-dir, --settings, --script, --record and of the
// program's path options come back absolute, relative ones taken from the current directory.
[[nodiscard]] CommandLineResult parseCommandLine(
    const std::vector<std::string>& arguments,
    const std::vector<ProgramOption>& programOptions = {});

// The text of `--help`, with the program's name, data folder and window size.
std::string commandLineHelp(const AppConfig& config);

}  // namespace engine
