// The fixture maps are real maps of the editor: its own renderer, tmxrasterizer (Debian's
// package "tiled"), draws each of them. Our layers then draw the same pictures, flips and
// layer offsets and opacity included, compared pixel by pixel. Skipped where the editor's
// tools are not installed.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/renderer.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/tilemap/tile_map.hpp"
#include "tilemap_test_support.hpp"

namespace engine {
namespace {

std::string findRasterizer()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / "tmxrasterizer";
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.string();
        }
        start = end + 1;
    }
    return {};
}

// Runs the editor's rasterizer on `map`; its exit status (-1 when it could not run).
int rasterize(const std::string& rasterizer, const std::string& map, const std::string& png)
{
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Qt wants a private runtime directory; the test's own keeps it off shared places.
        setenv("XDG_RUNTIME_DIR", std::filesystem::path(png).parent_path().c_str(), 1);
        execl(rasterizer.c_str(), rasterizer.c_str(), map.c_str(), png.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

std::optional<Pixels> loadPng(const std::string& path)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        return std::nullopt;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) {
        return std::nullopt;
    }
    Pixels pixels{surface->w, surface->h, {}};
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        pixels.rgba.insert(pixels.rgba.end(), row, row + surface->w * 4);
    }
    SDL_FreeSurface(surface);
    return pixels;
}

TEST(TmxRasterizer, DrawsEachFixtureAsOurLayersDo)
{
    const std::string rasterizer = findRasterizer();
    if (rasterizer.empty()) {
        GTEST_SKIP() << "tmxrasterizer (Debian's package tiled) is not installed";
    }
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("plimbo-tmx-" + std::to_string(getpid()));
    std::filesystem::create_directories(out);
    std::filesystem::permissions(out, std::filesystem::perms::owner_all);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    const struct {
        const char* map;
        int width, height;  // of the picture: the map, grown by the layers' offsets
        Vec2 worldAtBottomLeft;
    } cases[] = {
        {"csv_map.tmx", 196, 136, {0, -8}},
        {"zlib_map.tmx", 160, 96, {0, 0}},
        {"external_map.tmx", 128, 96, {0, 0}},
    };
    for (const auto& c : cases) {
        const std::string png = (out / (std::string(c.map) + ".png")).string();
        ASSERT_EQ(rasterize(rasterizer, test::fixturePath(c.map), png), 0) << c.map;
        const auto theirs = loadPng(png);
        ASSERT_TRUE(theirs) << c.map << ": " << IMG_GetError();
        ASSERT_EQ(theirs->width, c.width) << c.map;
        ASSERT_EQ(theirs->height, c.height) << c.map;

        const RefPtr<TileMap> map = TileMap::create(test::fixturePath(c.map));
        ASSERT_TRUE(map) << c.map;
        RendererOptions options;
        options.widthPixels = c.width;
        options.heightPixels = c.height;
        const auto renderer = Renderer::create(options);
        ASSERT_TRUE(renderer);
        renderer->setView(Size(float(c.width), float(c.height)), 1.0f, c.worldAtBottomLeft);
        renderer->setClearColor({0, 0, 0, 255});
        renderer->beginFrame();
        map->visit(renderer.get(), AffineTransform::identity());
        const auto ours = renderer->readPixels();
        renderer->endFrame();
        ASSERT_TRUE(ours) << c.map;
        ASSERT_EQ(ours->width, c.width);

        // Where the editor drew an opaque pixel ours must match it; where it drew nothing ours
        // shows the clear colour. Half-covered pixels (a half-transparent layer over nothing)
        // are left out: the editor keeps their alpha, ours blends them over black.
        int compared = 0;
        int differing = 0;
        std::string first;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* t = theirs->at(x, y);
                const Color4B o = ours->pixelAt(x, y);
                uint8_t expected[3] = {t[0], t[1], t[2]};
                if (t[3] == 0) {
                    expected[0] = expected[1] = expected[2] = 0;
                } else if (t[3] != 255) {
                    continue;
                }
                ++compared;
                const uint8_t got[3] = {o.r, o.g, o.b};
                for (int k = 0; k < 3; ++k) {
                    if (std::abs(int(got[k]) - int(expected[k])) > 2) {
                        if (differing++ == 0) {
                            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                        }
                        break;
                    }
                }
            }
        }
        EXPECT_GT(compared, c.width * c.height / 2) << c.map;
        EXPECT_EQ(differing, 0) << c.map << ": first at " << first;
    }
    TextureCache::resetInstanceForTests();
    std::error_code error;
    std::filesystem::remove_all(out, error);
}

}  // namespace
}  // namespace engine
