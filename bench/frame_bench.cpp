// Frame cost of the engine against raw SDL2 on the same renderer.
//
//   EngineSprites/2000  2000 moving, rotating sprites drawn through the scene graph
//   RawSdlQuads/2000    the same quads, transformed by hand and sent to SDL_RenderGeometry
//   RunningActions/2000 2000 nodes each running a repeating move-and-rotate sequence, no drawing
//
// The engine/raw ratio is the figure to watch; each frame ends by reading back one pixel so the
// GPU (llvmpipe when headless) has really finished drawing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/action/composite_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/core/director.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene.hpp"

namespace {

// Times three separate workloads, two of which draw the same crowd of moving quads by different
// routes. Both get their starting state from makeMovers, advance it with step inside the timed
// loop and draw a texture from makeTexture, so the difference between them lies in how the quads
// reach SDL. The third runs actions on bare nodes and passes a null renderer. The benchmarks that
// use the director destroy the singleton before and after themselves, so no scene carries over
// from one to the next.
constexpr int kWidth = 1136;
constexpr int kHeight = 640;
// A fixed step rather than measured time, so the movement depends on the number of frames and not
// on how fast they ran.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kQuadSize = 64;

// In RawSdlQuads the position is the quad's centre, as its corners lie half a side to each way of
// it.
struct Mover {
    engine::Vec2 position;
    engine::Vec2 velocity;  // points per second
    float rotation = 0.0f;  // degrees
    float spin = 0.0f;      // degrees per second
};

// The fixed seed gives the same movers on each call, which keeps the engine and raw runs
// comparable. Changing the order of the next() calls changes every mover.
std::vector<Mover> makeMovers(int count)
{
    std::vector<Mover> movers(static_cast<size_t>(count));
    uint32_t state = 12345;
    auto next = [&state] {
        // Unsigned arithmetic wraps at 32 bits by definition. Dropping the low 8 bits leaves 24,
        // which a float holds exactly, so the result is at least 0 and below 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (auto& m : movers) {
        m.position = {next() * kWidth, next() * kHeight};
        m.velocity = {(next() - 0.5f) * 200.0f, (next() - 0.5f) * 200.0f};
        m.rotation = next() * 360.0f;
        m.spin = (next() - 0.5f) * 180.0f;
    }
    return movers;
}

// Bounces by turning the velocity once the position is outside, without clamping. At x = 1135 and
// 90 points per second a step of 1.5 reaches 1136.5, the velocity turns to -90 and the next step
// returns to 1135.
void step(Mover& m)
{
    m.position += m.velocity * kDt;
    if (m.position.x < 0 || m.position.x > kWidth) {
        m.velocity.x = -m.velocity.x;
    }
    if (m.position.y < 0 || m.position.y > kHeight) {
        m.velocity.y = -m.velocity.y;
    }
    // fmod keeps the sign, so a negative spin leaves the angle between -360 and 0.
    m.rotation = std::fmod(m.rotation + m.spin * kDt, 360.0f);
}

engine::RefPtr<engine::Texture> makeTexture()
{
    std::vector<uint8_t> pixels(size_t{kQuadSize} * kQuadSize * 4);
    for (int y = 0; y < kQuadSize; ++y) {
        for (int x = 0; x < kQuadSize; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kQuadSize + size_t(x)) * 4];
            const float dx = float(x) - kQuadSize / 2.0f;
            const float dy = float(y) - kQuadSize / 2.0f;
            // An opaque disc of radius 32 on transparent corners, so blending has work to do. The
            // test is strict: at x = 0, y = 32 the squared distance is 1024, which is not below
            // 1024, and the pixel is transparent.
            const bool inside = dx * dx + dy * dy < (kQuadSize / 2.0f) * (kQuadSize / 2.0f);
            p[0] = 255;
            p[1] = static_cast<uint8_t>(120 + x * 2);
            p[2] = static_cast<uint8_t>(180 + y);
            p[3] = inside ? 255 : 0;
        }
    }
    return engine::Texture::createWithPixels(pixels.data(), kQuadSize, kQuadSize);
}

std::unique_ptr<engine::Renderer> makeRenderer()
{
    // The last argument 0 keeps a driver already set in the environment, so a run on a real
    // display stays possible.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::RendererOptions options;
    options.widthPixels = kWidth;
    options.heightPixels = kHeight;
    return engine::Renderer::create(options);
}

// Must come before the frame is presented, since the back buffer's content is undefined
// afterwards. The 4 is the row pitch: one RGBA pixel.
void finishGpu(engine::Renderer& renderer)
{
    uint8_t pixel[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer.getSdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
}

void EngineSprites(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the texture and scene handles.
    auto renderer = makeRenderer();
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    engine::Director::destroyInstance();
    auto* director = engine::Director::getInstance();
    director->setFrameSize(kWidth, kHeight);
    // The same size as the frame, so one point is one pixel, as in RawSdlQuads.
    director->setDesignResolutionSize(kWidth, kHeight);
    auto scene = engine::Scene::create();
    director->runWithScene(scene);
    auto texture = makeTexture();
    auto movers = makeMovers(static_cast<int>(state.range(0)));
    std::vector<engine::Sprite*> sprites;
    for (size_t i = 0; i < movers.size(); ++i) {
        auto sprite = engine::Sprite::createWithTexture(texture);
        scene->addChild(sprite);
        // The RefPtr ends with each pass, so these plain pointers rely on the scene keeping its
        // children.
        sprites.push_back(sprite.get());
    }
    for (auto _ : state) {
        for (size_t i = 0; i < movers.size(); ++i) {
            step(movers[i]);
            sprites[i]->setPosition(movers[i].position);
            sprites[i]->setRotation(movers[i].rotation);
        }
        renderer->setViewFromDirector();
        renderer->beginFrame();
        director->drawScene(renderer.get(), kDt);
        finishGpu(*renderer);
        renderer->endFrame();
    }
    state.counters["geometry_calls"] = renderer->getGeometryCallCount();
    state.SetLabel(renderer->getDriverName());
    engine::Director::destroyInstance();
}

void RawSdlQuads(benchmark::State& state)
{
    auto renderer = makeRenderer();
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    SDL_Renderer* sdl = renderer->getSdlRenderer();
    auto texture = makeTexture();
    // Upload through the engine once, then draw the texture with SDL directly.
    {
        renderer->setView({kWidth, kHeight}, 1.0f, {0, 0});
        renderer->beginFrame();
        engine::Quad q{};
        renderer->drawQuad(texture, q);
        renderer->endFrame();
    }
    SDL_Texture* sdlTexture = texture->getSdlTexture(*renderer);
    auto movers = makeMovers(static_cast<int>(state.range(0)));
    std::vector<SDL_Vertex> vertices(movers.size() * 4);
    std::vector<int> indices(movers.size() * 6);
    for (size_t i = 0; i < movers.size(); ++i) {
        const int b = static_cast<int>(i * 4);
        // Two triangles share the edge between corners 1 and 2. Quad 2 has b = 8 and writes 8, 9,
        // 10, 9, 11, 10 at places 12 to 17. The indices never change, so they are built once,
        // outside the timing.
        const int tri[6] = {b, b + 1, b + 2, b + 1, b + 3, b + 2};
        std::copy(tri, tri + 6, indices.begin() + static_cast<long>(i * 6));
    }
    const float half = kQuadSize / 2.0f;
    const SDL_FPoint corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    // Corners run from the lower left with y up, while v grows downwards in the texture, so the
    // lower corners take v = 1.
    const SDL_FPoint uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (size_t i = 0; i < movers.size(); ++i) {
            step(movers[i]);
            // Negated because the engine's degrees turn clockwise. At 90 degrees c is 0 and s is
            // -1, and the corner (-32, -32) goes to (-32, 32), from lower left to upper left.
            const float r = -movers[i].rotation * 3.14159265f / 180.0f;
            const float c = std::cos(r);
            const float s = std::sin(r);
            for (int k = 0; k < 4; ++k) {
                SDL_Vertex& v = vertices[i * 4 + static_cast<size_t>(k)];
                const float x = corners[k].x * c - corners[k].y * s + movers[i].position.x;
                const float y = corners[k].x * s + corners[k].y * c + movers[i].position.y;
                // SDL's y starts at the top, so a point at y = 600 lands on row 40.
                v.position = {x, kHeight - y};
                v.color = {255, 255, 255, 255};
                v.tex_coord = uvs[k];
            }
        }
        // One call carries the whole crowd: 2000 quads are 8000 vertices and 12000 indices.
        SDL_RenderGeometry(sdl, sdlTexture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        finishGpu(*renderer);
        SDL_RenderPresent(sdl);
    }
    state.SetLabel(renderer->getDriverName());
}

void RunningActions(benchmark::State& state)
{
    engine::Director::destroyInstance();
    auto* director = engine::Director::getInstance();
    auto scene = engine::Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < state.range(0); ++i) {
        auto node = engine::Node::create();
        scene->addChild(node);
        // One round lasts 1.25 s, or 75 frames. The two moves cancel out, so nodes don't drift
        // however long the benchmark runs, while the rotation gains 90 degrees a round.
        node->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(0.5f, {40.0f, 10.0f}), engine::RotateBy::create(0.25f, 90.0f),
            engine::MoveBy::create(0.5f, {-40.0f, -10.0f}))));
    }
    director->drawScene(nullptr, kDt);  // lets the scene enter and the actions start
    for (auto _ : state) {
        director->drawScene(nullptr, kDt);
    }
    engine::Director::destroyInstance();
}

}  // namespace

BENCHMARK(EngineSprites)->Arg(2000)->Unit(benchmark::kMillisecond);
// Keep this count equal to that of EngineSprites, or the ratio between the two means nothing.
BENCHMARK(RawSdlQuads)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(RunningActions)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
