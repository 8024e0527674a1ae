#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/app/command_line.hpp"
#include "game/app/app_delegate.hpp"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const engine::CommandLineResult parsed = engine::parseCommandLine(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "plimbo: %s (see plimbo --help)\n", parsed.error.c_str());
        return 2;
    }
    const engine::CommandLine& options = *parsed.options;
    if (options.help) {
        std::fputs(engine::commandLineHelp("plimbo").c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("plimbo %s\n", PLIMBO_VERSION);
        return 0;
    }

    engine::Application application(options, AppDelegate::kWindowTitle);
    AppDelegate delegate(options);
    return application.run(delegate);
}
