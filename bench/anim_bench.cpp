// Cost of the character animation player in the run's setting: 60 characters on screen, each a
// rig of 14 parts (a bone, torso, head, hair, two arms and two legs of two pieces each) playing
// a 16-frame run at 30 fps with keys every 4 frames on every part.
//
//   AnimationPlayers/60/draw:0  one director frame: the players' time runs and each rig is
//                               posed and turned into quads (null renderer: no GPU work)
//   AnimationPlayers/60/draw:1  the same frame drawn at 1136 x 640 with SDL's renderer, one
//                               pixel read back so the frame has really been drawn
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/anim/animation_parser.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/scene.hpp"

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr float kDt = 1.0f / 60.0f;

// A run cycle in the animation format: each part swings by `swing` degrees (a part and its
// opposite in counter-phase) and the torso bobs.
std::string rigText()
{
    struct Part {
        const char* name;
        const char* parent;
        int rectX, rectY, w, h;
        float x, y;
        int z;
        float swing;
    };
    const Part parts[] = {
        {"torso", "root", 0, 0, 40, 60, 0, 70, 5, 4},
        {"head", "torso", 40, 0, 50, 50, 0, 58, 7, 6},
        {"hair", "head", 90, 0, 56, 40, 0, 30, 8, 3},
        {"arm_l", "torso", 0, 60, 14, 34, -14, 54, 1, 40},
        {"hand_l", "arm_l", 14, 60, 12, 30, 0, -30, 0, 30},
        {"arm_r", "torso", 0, 60, 14, 34, 14, 54, 9, -40},
        {"hand_r", "arm_r", 14, 60, 12, 30, 0, -30, 10, -30},
        {"leg_l", "torso", 30, 60, 16, 40, -8, 4, 2, -35},
        {"shin_l", "leg_l", 46, 60, 14, 38, 0, -36, 3, 25},
        {"leg_r", "torso", 30, 60, 16, 40, 8, 4, 4, 35},
        {"shin_r", "leg_r", 46, 60, 14, 38, 0, -36, 4, -25},
        {"foot_l", "shin_l", 60, 60, 20, 10, 4, -36, 3, 10},
        {"foot_r", "shin_r", 60, 60, 20, 10, 4, -36, 4, -10},
    };
    std::string text = R"({"fps": 30, "textures": {"part": "part.png"}, "parts": [)"
                       R"({"name": "root", "position": [55, 0]})";
    std::string keys;
    for (const Part& p : parts) {
        text += R"(, {"name": ")" + std::string(p.name) + R"(", "parent": ")" + p.parent +
                R"(", "texture": "part", "rect": [)" + std::to_string(p.rectX) + ", " +
                std::to_string(p.rectY) + ", " + std::to_string(p.w) + ", " + std::to_string(p.h) +
                R"(], "pivot": [0.5, 0.9], "position": [)" + std::to_string(p.x) + ", " +
                std::to_string(p.y) + R"(], "z": )" + std::to_string(p.z) + "}";
        keys += std::string(keys.empty() ? "" : ", ") + "\"" + p.name + "\": [";
        for (int frame = 0; frame <= 16; frame += 4) {
            const float phase = (frame / 4 % 2 == 0 ? 1.0f : -1.0f) * p.swing;
            keys += std::string(frame ? ", " : "") + R"({"frame": )" + std::to_string(frame) +
                    R"(, "rotation": )" + std::to_string(phase) + R"(, "position": [)" +
                    std::to_string(p.x) + ", " + std::to_string(p.y + (frame % 8 ? 3.0f : 0.0f)) +
                    "]}";
        }
        keys += "]";
    }
    return text + R"(], "animations": {"run/anime_1": {"frames": 16, "parts": {)" + keys + "}}}}";
}

engine::RefPtr<engine::Texture> makePartTexture()
{
    std::vector<uint8_t> pixels(size_t{160} * 100 * 4, 200);
    return engine::Texture::createWithPixels(pixels.data(), 160, 100);
}

void AnimationPlayers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool draw = state.range(1) != 0;
    std::unique_ptr<engine::Renderer> renderer;
    if (draw) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::RendererOptions options;
        options.widthPixels = kWidth;
        options.heightPixels = kHeight;
        renderer = engine::Renderer::create(options);
    } else {
        renderer = engine::Renderer::createNull(kWidth, kHeight);
    }
    std::string error;
    engine::RefPtr<engine::AnimationData> data = engine::AnimationParser::parse(rigText(), &error);
    if (!renderer || !data) {
        state.SkipWithError(renderer ? error.c_str() : "no renderer");
        return;
    }
    engine::ServiceRegistry::resetForTests<engine::Director>();
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(kWidth, kHeight);
    director->setDesignResolutionSize(kWidth, kHeight);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    director->runWithScene(scene);
    // The rig's own picture, and the one each character swaps in, as the game does.
    engine::TextureCache::getInstance()->addTexture("part.png", makePartTexture());
    engine::RefPtr<engine::Texture> texture = makePartTexture();
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<engine::AnimationPlayer> player = engine::AnimationPlayer::create();
        player->setData(data);
        static_cast<void>(player->setPartTexture("part", texture));
        player->setContentSize({110, 180});
        player->setScale(0.85f);
        const int column = i % 12;
        const int row = i / 12;
        player->setPosition(float(column) * 90.0f, float(row) * 120.0f);
        player->play("run/anime_1");
        player->update(float(i) * 0.01f);  // out of step with each other
        scene->addChild(player);
    }
    for (auto _ : state) {
        renderer->setViewFromDirector();
        renderer->beginFrame();
        director->drawScene(renderer.get(), kDt);
        if (draw) {
            uint8_t pixel[4];
            SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(renderer->getSdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, pixel,
                                 4);
        }
        renderer->endFrame();
    }
    if (draw) {
        state.counters["quads"] = renderer->getQuadCount();
        state.counters["calls"] = renderer->getGeometryCallCount();
    }
    engine::ServiceRegistry::resetForTests<engine::Director>();
}

BENCHMARK(AnimationPlayers)
    ->ArgsProduct({{60}, {0, 1}})
    ->ArgNames({"", "draw"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
