#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/app/command_line.hpp"
#include "engine/app/input_script.hpp"
#include "engine/app/trace.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/app/animation_preview_delegate.hpp"
#include "game/app/app_delegate.hpp"
#include "game/desktop/desktop_platform.hpp"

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
        std::fputs(engine::commandLineHelp(AppDelegate::appConfig()).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("plimbo %s\n", PLIMBO_VERSION);
        return 0;
    }

    // A script that does not read as a whole is refused before anything starts.
    std::optional<engine::InputScript> script;
    if (options.scriptFile) {
        engine::InputScriptParseResult loaded = engine::InputScript::load(*options.scriptFile);
        if (!loaded.script) {
            std::fprintf(stderr, "plimbo: %s: %s\n", options.scriptFile->c_str(),
                         loaded.error.c_str());
            return 2;
        }
        script = std::move(loaded.script);
        script->observeTrace();
    }
    engine::Trace::setEnabled(options.trace);
    engine::PhysicsWorld::setDebugDrawByDefault(options.debugPhysics);

    engine::Application application(options, AppDelegate::appConfig());
    if (script) {
        application.setFrameHook(
            [&script, &application](uint64_t frame) { script->runDue(frame, &application); });
    }
    if (options.previewAnim) {
        AnimationPreviewDelegate preview(options);
        return application.run(preview);
    }
    // The one place that knows the host application is the desktop's.
    AppDelegate delegate(options, DesktopPlatform::installHosts);
    return application.run(delegate);
}
