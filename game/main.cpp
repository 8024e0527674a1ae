#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/app/command_line.hpp"
#include "engine/app/input_recorder.hpp"
#include "engine/app/input_script.hpp"
#include "engine/app/trace.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/app/animation_preview_delegate.hpp"
#include "game/app/app_delegate.hpp"
#include "game/app/run_options.hpp"
#include "game/bot/auto_player.hpp"
#include "game/bot/autoplay_options.hpp"
#include "game/desktop/desktop_platform.hpp"
#include "game/save/ud_manager.hpp"
#include "game/stage/run_log.hpp"

namespace {

// The program's configuration with the bot's options among the game's.
engine::AppConfig programConfig()
{
    engine::AppConfig config = AppDelegate::appConfig();
    config.programOptions.push_back({autoplay_options::kAutoplayOption, "STRATEGY",
                                     "the bot plays the run: fair (default), dash-only or idle",
                                     false, autoplay_options::kFairName});
    config.programOptions.push_back(
        {autoplay_options::kPowerLevelsOption, "N|LIST",
         "this run's levels, unsaved: N or speed=,stamina=,recovery=,coin=,jump=", false});
    return config;
}

// What --autoplay and --power-levels ask for; false (after a line on stderr) when either cannot
// be understood.
struct BotRequest {
    std::optional<AutoplayStrategy> strategy;
    std::optional<PowerLevels> levels;
};

bool prepareBotOptions(const engine::CommandLine& options, BotRequest& request)
{
    std::string error;
    if (const auto text = options.getProgramValue(autoplay_options::kAutoplayOption)) {
        request.strategy = autoplay_options::parseStrategy(*text, &error);
        if (!request.strategy) {
            std::fprintf(stderr, "plimbo: %s\n", error.c_str());
            return false;
        }
    }
    if (const auto text = options.getProgramValue(autoplay_options::kPowerLevelsOption)) {
        request.levels = autoplay_options::parsePowerLevels(*text, &error);
        if (!request.levels) {
            std::fprintf(stderr, "plimbo: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

// --stage, --run-log and --record, checked and set up before anything starts; false (after a
// line on stderr) when one cannot be used.
bool prepareRunOptions(const engine::CommandLine& options, RunLog& runLog,
                       engine::InputRecorder& recorder)
{
    if (const auto stage = options.getProgramValue(RunOptions::kStageOption)) {
        std::string error;
        const auto address = RunOptions::parseStage(*stage, &error);
        if (!address) {
            std::fprintf(stderr, "plimbo: %s\n", error.c_str());
            return false;
        }
        RunOptions::getInstance()->setStage(address);
    }
    if (const auto path = options.getProgramValue(RunOptions::kRunLogOption)) {
        if (!runLog.open(*path)) {
            std::fprintf(stderr, "plimbo: cannot write the run log %s\n", path->c_str());
            return false;
        }
        RunOptions::getInstance()->setRunLog(&runLog);
    }
    if (options.recordFile && !recorder.open(*options.recordFile)) {
        std::fprintf(stderr, "plimbo: cannot write the recording %s\n",
                     options.recordFile->c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const engine::AppConfig config = programConfig();
    const engine::CommandLineResult parsed =
        engine::parseCommandLine(arguments, config.programOptions);
    if (!parsed.options) {
        std::fprintf(stderr, "plimbo: %s (see plimbo --help)\n", parsed.error.c_str());
        return 2;
    }
    const engine::CommandLine& options = *parsed.options;
    if (options.help) {
        std::fputs(engine::commandLineHelp(config).c_str(), stdout);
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
    // Both outlive the application, whose run hands them every run layer and every input.
    RunLog runLog;
    engine::InputRecorder recorder;
    BotRequest bot;
    if (!prepareRunOptions(options, runLog, recorder) || !prepareBotOptions(options, bot)) {
        return 2;
    }
    engine::Trace::setEnabled(options.trace);
    engine::PhysicsWorld::setDebugDrawByDefault(options.debugPhysics);

    engine::Application application(options, config);
    if (recorder.isOpen()) {
        application.setInputRecorder(&recorder);
    }
    std::optional<AutoPlayer> autoPlayer;
    if (bot.strategy) {
        autoPlayer.emplace(*bot.strategy, options.headless);
    }
    // The frame hook runs once the launch has opened the saved state, before the first frame's
    // work (where a --stage run is built and reads the levels).
    application.setFrameHook([&](uint64_t frame) {
        if (frame == 1 && bot.levels) {
            autoplay_options::applyPowerLevels(*bot.levels, *UDManager::getInstance());
        }
        if (script) {
            script->runDue(frame, &application);
        }
        if (autoPlayer) {
            autoPlayer->onFrame(frame);
        }
    });
    if (options.previewAnim) {
        AnimationPreviewDelegate preview(options);
        return application.run(preview);
    }
    // The one place that knows the host application is the desktop's.
    AppDelegate delegate(options, DesktopPlatform::installHosts);
    const int status = application.run(delegate);
    if (autoPlayer && !autoPlayer->getReport()) {
        std::puts(autoPlayer->unfinishedReport().c_str());
    }
    if (!recorder.finish(application.getFrameNumber())) {
        std::fprintf(stderr, "plimbo: could not write the recording %s\n",
                     options.recordFile->c_str());
    }
    if (!runLog.close()) {
        std::fprintf(stderr, "plimbo: could not write the run log\n");
    }
    return status;
}
