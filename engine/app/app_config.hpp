#pragma once

#include <string>
#include <vector>

#include "engine/app/command_line.hpp"

namespace engine {

// What a program tells the engine about itself, once, at its entry. The engine knows no
// program: its name, window and fonts come from here (Application applies them).
struct AppConfig {
    // Names the program in its messages ("NAME: cannot open a window"), in --help and in the
    // hidden window of headless runs; the default data folder is
    // defaultDataDirectory(programName) (engine/platform/data_directory.hpp).
    std::string programName = "engine";
    // The title of the window; empty for the program's name.
    std::string windowTitle;
    // The User-Agent of the program's HTTP requests and downloads; empty for the program's name.
    std::string userAgent;
    // Pixels, when --window does not say.
    int windowWidth = 960;
    int windowHeight = 540;
    // The font of labels and widgets that name none, and where a font missing from the search
    // paths is looked for by its file name (engine::Label).
    std::string defaultFontFile;
    std::vector<std::string> fontDirectories;
    // The program's own options, after the engine's in --help.
    std::vector<ProgramOption> programOptions;
};

// Hands the configuration's fonts and user agent to the engine modules that use them
// (Application::run does it first; tests that draw text call it too).
void applyAppConfig(const AppConfig& config);

}  // namespace engine
