#include "engine/app/command_line.hpp"

#include <charconv>
#include <filesystem>

#include "engine/app/app_config.hpp"

namespace engine {
namespace {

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
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

}  // namespace

[[nodiscard]] CommandLineResult parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Options that take a value accept both "--opt VALUE" and "--opt=VALUE".
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                return false;
            }
            out = arguments[++i];
            return true;
        };
        auto missing = [&]() { return CommandLineResult{std::nullopt, name + " needs a value"}; };
        auto invalid = [&](const std::string& v) {
            return CommandLineResult{std::nullopt, "invalid value for " + name + ": " + v};
        };

        if (name == "--headless" && !inlineValue) {
            options.headless = true;
        } else if (name == "--no-render" && !inlineValue) {
            options.headless = true;
            options.noRender = true;
        } else if (name == "--trace" && !inlineValue) {
            options.trace = true;
        } else if (name == "--debug-physics" && !inlineValue) {
            options.debugPhysics = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--frames") {
            std::string v;
            uint64_t n = 0;
            if (!value(v)) {
                return missing();
            }
            if (!parseNumber(v, n)) {
                return invalid(v);
            }
            options.frames = n;
        } else if (name == "--seed") {
            std::string v;
            uint32_t n = 0;
            if (!value(v)) {
                return missing();
            }
            if (!parseNumber(v, n)) {
                return invalid(v);
            }
            options.seed = n;
        } else if (name == "--screenshot" || name == "--data-dir" || name == "--settings" ||
                   name == "--script") {
            std::string v;
            if (!value(v)) {
                return missing();
            }
            if (v.empty()) {
                return invalid(v);
            }
            v = fromCurrentDirectory(v);
            if (name == "--screenshot") {
                options.screenshot = v;
            } else if (name == "--data-dir") {
                options.dataDir = v;
            } else if (name == "--script") {
                options.scriptFile = v;
            } else {
                options.settingsFile = v;
            }
        } else if (name == "--window") {
            std::string v;
            if (!value(v)) {
                return missing();
            }
            if (!parseWindowSize(v, options.window)) {
                return invalid(v);
            }
        } else {
            return {std::nullopt, "unknown option: " + arg};
        }
    }
    return {options, {}};
}

std::string commandLineHelp(const AppConfig& config)
{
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
           "  --trace             print a line on stdout for each noteworthy moment of the run\n"
           "  --debug-physics     draw the outlines of the physics bodies (window and screenshot)\n"
           "  --help              show this help\n"
           "  --version           show the version\n";
}

}  // namespace engine
