/*
 * Turns the program's arguments into a CommandLine and writes the text of --help. The parser
 * splits each argument into a name and an optional inline value, then looks the name up in the
 * flag table, the value table and last the program's own options. The table entries hold small
 * functions that write straight into the options being built, and the first argument that fails
 * ends the parse with a one-line error and no options. The help text is written by hand apart from
 * the program's own lines, so a new entry in a table needs its line there too.
 */
#include "engine/app/command_line.hpp"

#include <charconv>
#include <filesystem>

#include "engine/app/app_config.hpp"

namespace engine {
namespace {

// Takes the text only if all of it is one number in T's range: from_chars skips no leading spaces,
// accepts no plus sign, reports overflow through ec, and leaves ptr short of the end on trailing
// characters. "12" passes; "12a", " 12" and, for an unsigned T, "-1" fail.
template <typename T>
[[nodiscard]] bool parseNumber(const std::string& text, T& out)
{
    if (text.empty()) {
        return false;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first 'x' and needs a whole number from 64 to 16384 on both sides. "1280x720"
// gives 1280 and 720; "x720" fails on its empty width, and "800x600x2" because "600x2" is not a
// number. `size` is written only on success.
[[nodiscard]] bool parseWindowSize(const std::string& text, std::optional<WindowSize>& size)
{
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    int w = 0;
    int h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h) || w < 64 ||
        h < 64 || w > 16384 || h > 16384) {
        return false;
    }
    size = WindowSize{w, h};
    return true;
}

// A path named on the command line means what it means to the shell it was typed in: a relative
// one is taken from the current directory now, so the game's search paths never reinterpret it
// ("--settings my.json" is ./my.json, never a file of that name among the game's resources).
std::string fromCurrentDirectory(const std::string& path)
{
    std::error_code error;
    // The path need not exist: nothing is opened here, and the text is kept as typed if the
    // current directory cannot be resolved.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// An option without a value. `refusesValue`: "--name=..." is an unknown option.
struct FlagOption {
    const char* name;
    bool refusesValue;
    void (*set)(CommandLine& options);
};

// The lambdas capture nothing, so they convert to the plain function pointers of FlagOption.
// Entries with false accept "--help=x" and ignore the value.
const FlagOption kFlagOptions[] = {
    {"--headless", true, [](CommandLine& o) { o.headless = true; }},
    {"--no-render", true,
     [](CommandLine& o) {
         // Code that tests only `headless` must also see a run without drawing, so both are set.
         o.headless = true;
         o.noRender = true;
     }},
    {"--trace", true, [](CommandLine& o) { o.trace = true; }},
    {"--debug-physics", true, [](CommandLine& o) { o.debugPhysics = true; }},
    {"--help", false, [](CommandLine& o) { o.help = true; }},
    {"-h", false, [](CommandLine& o) { o.help = true; }},
    {"--version", false, [](CommandLine& o) { o.version = true; }},
};

// An option with a value; `set` is false when the value is not valid.
struct ValueOption {
    const char* name;
    bool (*set)(const std::string& value, CommandLine& options);
};

// Parses into a local first, so `out` stays unset or keeps its earlier value when the text is
// refused. T, taken from the option's field, sets the range: a --seed above 4294967295 is refused,
// while --frames takes 64 bits.
template <typename T>
bool setNumber(const std::string& text, std::optional<T>& out)
{
    T n = 0;
    if (!parseNumber(text, n)) {
        return false;
    }
    out = n;
    return true;
}

// Empty text is refused before it is resolved, so "--settings=" is an error and not some path
// derived from the current directory.
bool setPath(const std::string& text, std::optional<std::string>& out)
{
    if (text.empty()) {
        return false;
    }
    out = fromCurrentDirectory(text);
    return true;
}

const ValueOption kValueOptions[] = {
    {"--frames", [](const std::string& v, CommandLine& o) { return setNumber(v, o.frames); }},
    {"--seed", [](const std::string& v, CommandLine& o) { return setNumber(v, o.seed); }},
    {"--screenshot", [](const std::string& v, CommandLine& o) { return setPath(v, o.screenshot); }},
    {"--data-dir", [](const std::string& v, CommandLine& o) { return setPath(v, o.dataDir); }},
    {"--settings", [](const std::string& v, CommandLine& o) { return setPath(v, o.settingsFile); }},
    {"--script", [](const std::string& v, CommandLine& o) { return setPath(v, o.scriptFile); }},
    {"--record", [](const std::string& v, CommandLine& o) { return setPath(v, o.recordFile); }},
    {"--window", [](const std::string& v, CommandLine& o) { return parseWindowSize(v, o.window); }},
    {"--preview-anim",
     [](const std::string& v, CommandLine& o) {
         // Stored even when empty; the false returned then makes the parser drop the whole
         // CommandLine, so the empty name never gets out.
         o.previewAnim = v;
         return !v.empty();
     }},
};

// Linear search by exact name, so abbreviations are not matched. N is deduced from the array, and
// the result points into the static table, or is null.
template <typename Option, size_t N>
const Option* findOption(const Option (&options)[N], const std::string& name)
{
    for (const Option& option : options) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// The result points into the caller's vector and holds only while that vector is unchanged.
const ProgramOption* findProgramOption(const std::vector<ProgramOption>& options,
                                       const std::string& name)
{
    for (const ProgramOption& option : options) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// "  --name VALUE" padded to the help's column, or on a line of its own when longer.
std::string helpLine(const std::string& option, const std::string& text)
{
    constexpr size_t kColumn = 22;
    std::string line = "  " + option;
    // "  --seed N" is 10 characters and gets 12 spaces. A line of 22 or more breaks instead, so at
    // least one space always parts the option from its text.
    line += line.size() < kColumn ? std::string(kColumn - line.size(), ' ')
                                  : "\n" + std::string(kColumn, ' ');
    return line + text + "\n";
}

}  // namespace

[[nodiscard]] CommandLineResult parseCommandLine(const std::vector<std::string>& arguments,
                                                 const std::vector<ProgramOption>& programOptions)
{
    CommandLine options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Options that take a value accept both "--opt VALUE" and "--opt=VALUE".
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only arguments starting with "--" are split, and at the first '=', so a value may itself
        // hold '='. "--seed=5" becomes "--seed" and "5"; "-h=1" stays whole and is unknown.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // A flag that refuses its inline value is not handled here; "--trace=1" falls through to
        // the lookups below and ends as an unknown option.
        if (const FlagOption* flag = findOption(kFlagOptions, name);
            flag && !(flag->refusesValue && inlineValue)) {
            flag->set(options);
            continue;
        }
        const ValueOption* option = findOption(kValueOptions, name);
        // The engine's options come first, so a program option of the same name is never reached.
        const ProgramOption* programOption =
            option ? nullptr : findProgramOption(programOptions, name);
        if (!option && !programOption) {
            return {std::nullopt, "unknown option: " + arg};
        }
        std::string value;
        // The order matters: valueWhenAbsent is tried before the next argument, which is therefore
        // left to be parsed as an option of its own.
        if (inlineValue) {
            value = *inlineValue;
        } else if (programOption && programOption->valueWhenAbsent) {
            value = *programOption->valueWhenAbsent;
        } else if (i + 1 < arguments.size()) {
            // The next argument is consumed whatever it looks like: "--frames --trace" reports
            // "--trace" as an invalid number.
            value = arguments[++i];
        } else {
            return {std::nullopt, name + " needs a value"};
        }
        const bool valid = option ? option->set(value, options) : !value.empty();
        if (!valid) {
            return {std::nullopt, "invalid value for " + name + ": " + value};
        }
        if (programOption) {
            // A repeated option overwrites its earlier value, so the last one counts.
            options.programValues[name] =
                programOption->isPath ? fromCurrentDirectory(value) : value;
        }
    }
    return {options, {}};
}

std::string commandLineHelp(const AppConfig& config)
{
    std::string programLines;
    for (const ProgramOption& option : config.programOptions) {
        // The brackets show that the value may be left out, and the '=' that it can only be given
        // inline.
        const std::string form = option.valueWhenAbsent
                                     ? option.name + "[=" + option.valueName + "]"
                                     : option.name + " " + option.valueName;
        programLines += helpLine(form, option.help);
    }
    const std::string size =
        std::to_string(config.windowWidth) + "x" + std::to_string(config.windowHeight);
    return "Usage: " + config.programName +
           " [options]\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window or sound device (fixed 1/60 s frames)\n"
           "  --no-render         headless, and skip drawing altogether\n"
           "  --frames N          quit after N frames\n"
           "  --screenshot FILE   write a PNG of the last frame to FILE\n"
           "  --seed N            seed the random generator (repeatable runs)\n"
           "  --data-dir DIR      keep saved state in DIR instead of $XDG_DATA_HOME/" +
           config.programName +
           "\n"
           "  --settings FILE     read the settings file FILE instead of the packaged one\n"
           "  --window WxH        open the window at W x H pixels (default " +
           size +
           ")\n"
           "  --script FILE       feed the input script FILE to the frames (keys, touches, ...)\n"
           "  --record FILE       write the input given (keys, touches, ...) to FILE as a script\n"
           "                      that --script plays back\n"
           "  --trace             print a line on stdout for each noteworthy moment of the run\n"
           "  --debug-physics     draw the outlines of the physics bodies (window and screenshot)\n"
           "  --preview-anim NAME[:pack/anime][@chara id]\n"
           "                      show one character animation instead of the game: the figure\n"
           "                      playing, and its frames side by side\n" +
           programLines +
           "  --help              show this help\n"
           "  --version           show the version\n";
}

}  // namespace engine
