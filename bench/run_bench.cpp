// Cost of a run on the longest stage (6-6, 440 tiles), with the build's maps, sheets and cast:
//
//   RunFrame/draw:0     one frame of a run under way: both runners, the player dashing with 60
//                       small girls in his crowd; the run layer's step, the runners', the
//                       windows, the physics step and its contact rules (null renderer: the
//                       scene is visited and posed, nothing reaches the GPU)
//   RunFrame/draw:1     the same frame drawn at 1136 x 640, one pixel read back
//   RunFrameDoubled     RunFrame/draw:0 on the same stage made twice as long (the map's columns
//                       repeated): only what is near the runners exists, so the frame must cost
//                       the same
//   WholeRun            a whole run without drawing: the layer made, the target presented, the
//                       start zoom, then DASH held and a JUMP a second until the run ends (30 s
//                       of run time, or a catch); one iteration is the whole run
//
// Each RunFrame iteration is one frame; every repetition starts a fresh run and plays 60
// frames before the timing, then times 600 (10 s of run). Counters: "objects" and "bodies" in
// the scene and the physics world at the end; for WholeRun "frames", "run_s" (the run's
// seconds, the start included), "speedup" (run seconds per second of wall time) and "placed"
// (bodies put back where their nodes are, per frame).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/anim/animation_player.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "game/chara/game_girls_layer.hpp"
#include "game/chara/girl_animation.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/stage/game_run_layer.hpp"

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kStage = 6;
constexpr int kSub = 6;
constexpr int kWarmUpFrames = 60;
constexpr int kTimedFrames = 600;
constexpr int kCrowd = 60;

namespace fs = std::filesystem;

// The services a run needs, once per process: a settings store in a folder of its own, no
// sound device, the build's content first on the search paths.
class RunServices {
public:
    static RunServices& get()
    {
        static RunServices services;
        return services;
    }
    const fs::path& folder() const { return m_folder; }
    const fs::path& content() const { return m_content; }

    // The search paths, with `first` in front when given (a doubled map).
    void setSearchPaths(const std::string& first = "") const
    {
        std::vector<std::string> paths;
        if (!first.empty()) {
            paths.push_back(first);
        }
        for (const char* sub : {"", "/stages", "/characters", "/images", "/images/girls_icon"}) {
            paths.push_back(m_content.string() + sub);
        }
        paths.push_back(std::string(PLIMBO_SOURCE_DIR) + "/assets");
        paths.push_back(std::string(PLIMBO_SOURCE_DIR) + "/assets/jsons");  // the talk files
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }

private:
    RunServices() : m_content(PLIMBO_CONTENT_DIR)
    {
        char pattern[] = "/tmp/plimbo-run-bench-XXXXXX";
        m_folder = mkdtemp(pattern);
        static_cast<void>(engine::SettingsStore::open((m_folder / "settings.sqlite").string()));
        engine::AudioEngine::setDeviceEnabled(false);
        engine::AudioEngine::setFileResolver([](const std::string&) { return std::string(); });
        setSearchPaths();
        if (!AppInfo::getInstance()->loadGirlsInfo()) {
            std::fprintf(stderr, "run_bench: no girls table\n");
        }
        GirlAnimation::loadGirlsSheet();
    }

    fs::path m_folder;
    fs::path m_content;
};

// The map of `file` with every layer's rows repeated once: the same stage, twice as long.
// Written into `folder` beside links to the map's tilesets.
std::string writeDoubledMap(const fs::path& from, const fs::path& folder)
{
    std::ifstream in(from);
    std::stringstream text;
    text << in.rdbuf();
    std::string map = text.str();
    std::string out;
    size_t at = 0;
    // Every width="N" of the map and its layers doubles; every csv row repeats.
    while (true) {
        const size_t width = map.find(" width=\"", at);
        const size_t data = map.find("<data encoding=\"csv\">", at);
        if (width == std::string::npos && data == std::string::npos) {
            break;
        }
        if (width != std::string::npos && (data == std::string::npos || width < data)) {
            const size_t start = width + 8;
            const size_t end = map.find('"', start);
            out += map.substr(at, start - at) +
                   std::to_string(2 * std::stoi(map.substr(start, end - start)));
            at = end;
            continue;
        }
        const size_t start = map.find('\n', data) + 1;
        const size_t end = map.find("</data>", start);
        out += map.substr(at, start - at);
        std::stringstream rows(map.substr(start, end - start));
        std::string row;
        while (std::getline(rows, row)) {
            const bool last = row.empty() || row.back() != ',';
            const std::string cells = last ? row : row.substr(0, row.size() - 1);
            out += cells + "," + cells + (last ? "\n" : ",\n");
        }
        at = end;
    }
    out += map.substr(at);
    fs::create_directories(folder);
    const fs::path target = folder / from.filename();
    std::ofstream(target) << out;
    for (const auto& entry : fs::directory_iterator(from.parent_path())) {
        const fs::path link = folder / entry.path().filename();
        if (entry.path().extension() != ".tmx" && !fs::exists(link)) {
            fs::create_symlink(entry.path(), link);
        }
    }
    return folder.string();
}

struct Run {
    engine::RefPtr<engine::PhysicsScene> scene;
    engine::RefPtr<GameRunLayer> layer;
};

// A fresh run of 6-6 made and added to a new physics scene, status Prepare.
Run makeRun()
{
    engine::ServiceRegistry::resetForTests<GameManager, engine::Director>();
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(kWidth, kHeight);
    director->setFrameSize(kWidth, kHeight);
    GameManager* run = GameManager::getInstance();
    run->init();
    run->setStageId(kStage);
    run->setStageSubId(kSub);
    Run made;
    made.scene = engine::PhysicsScene::create();
    made.scene->getPhysicsWorld()->setGravity({0, -100});
    made.scene->getPhysicsWorld()->setSpeed(4);
    director->runWithScene(made.scene);
    made.layer = GameRunLayer::create();
    made.scene->addChild(made.layer);
    return made;
}

void dispatch(const char* name)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name);
}

// A run under way at the run's zoom: the player dashing, 60 girls in his crowd.
Run makeRunningRun()
{
    Run made = makeRun();
    GameManager* run = GameManager::getInstance();
    run->changeScale(GameRunLayer::kRunScale);
    made.layer->setScale(GameRunLayer::kRunScale);
    run->setStatus(GameManager::Status::Running);
    Player* player = made.layer->getPlayer();
    for (int i = 0; i < kCrowd; ++i) {
        player->getGirlsLayer()->addGirl(1 + i % 48);
    }
    run->addSmallGirlCount(kCrowd);
    player->setGirlsLevel(kCrowd);
    dispatch(GameRunLayer::kDashStartEvent);
    return made;
}

size_t countShown(const GameRunLayer& layer)
{
    size_t shown = 0;
    for (const auto& object : layer.getObjects()) {
        shown += object->getObjectSprite()->getParent() == &layer ? 1 : 0;
    }
    return shown;
}

void timeFrames(benchmark::State& state, bool draw)
{
    std::unique_ptr<engine::Renderer> renderer =
        draw ? [] {
            engine::RendererOptions options;
            options.widthPixels = kWidth;
            options.heightPixels = kHeight;
            return engine::Renderer::create(options);
        }()
             : engine::Renderer::createNull(kWidth, kHeight);
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    Run run;
    int frame = 0;
    const auto step = [&] {
        renderer->setViewFromDirector();
        renderer->beginFrame();
        engine::Director::getInstance()->drawScene(renderer.get(), kDt);
        if (draw) {
            uint8_t pixel[4];
            SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(renderer->getSdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, pixel,
                                 4);
        }
        renderer->endFrame();
    };
    for (auto _ : state) {
        if (frame % kTimedFrames == 0) {
            state.PauseTiming();
            run = makeRunningRun();
            for (int i = 0; i < kWarmUpFrames; ++i) {
                step();
            }
            state.ResumeTiming();
        }
        step();
        ++frame;
    }
    if (!GameManager::getInstance()->isGameStart()) {
        state.SkipWithError("the run ended while it was timed");
    }
    state.counters["objects"] = static_cast<double>(countShown(*run.layer));
    state.counters["bodies"] =
        static_cast<double>(run.scene->getPhysicsWorld()->getBodies().size());
    run = Run();
    engine::ServiceRegistry::resetForTests<engine::Director>();
}

void RunFrame(benchmark::State& state)
{
    RunServices::get().setSearchPaths();
    timeFrames(state, state.range(0) != 0);
}

void RunFrameDoubled(benchmark::State& state)
{
    const RunServices& services = RunServices::get();
    const fs::path map = services.content() / "stages" / "stage_6_6.tmx";
    services.setSearchPaths(writeDoubledMap(map, services.folder() / "doubled"));
    timeFrames(state, false);
    services.setSearchPaths();
}

void WholeRun(benchmark::State& state)
{
    RunServices::get().setSearchPaths();
    int64_t frames = 0;
    double runSeconds = 0;
    uint64_t placements = 0;
    for (auto _ : state) {
        Run run = makeRun();
        GameManager* manager = GameManager::getInstance();
        engine::Director* director = engine::Director::getInstance();
        run.layer->gameStart();
        for (int i = 0; i < 60; ++i) {  // the target presented for a second
            director->drawScene(nullptr, kDt);
            ++frames;
        }
        manager->setStatus(GameManager::Status::Starting);
        int frame = 0;
        bool pressed = false;
        while (frame < 4000 && (manager->isGameStarting() || manager->isGameStart() ||
                                manager->getStatus() == GameManager::Status::Pause)) {
            if (manager->isGameStart() && !pressed) {
                dispatch(GameRunLayer::kDashStartEvent);
                pressed = true;
            }
            if (frame % 60 == 30) {
                dispatch(GameRunLayer::kJumpStartEvent);
            }
            director->drawScene(nullptr, kDt);
            ++frame;
        }
        frames += frame;
        runSeconds += static_cast<double>(60 + frame) * kDt;
        placements += run.scene->getPhysicsWorld()->getPlacementCount();
        state.PauseTiming();
        run = Run();
        engine::ServiceRegistry::resetForTests<engine::Director>();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames) / iterations;
    state.counters["run_s"] = runSeconds / iterations;
    state.counters["placed"] = static_cast<double>(placements) / static_cast<double>(frames);
    state.counters["speedup"] = benchmark::Counter(runSeconds, benchmark::Counter::kIsRate);
}

BENCHMARK(RunFrame)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(RunFrameDoubled)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(WholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
