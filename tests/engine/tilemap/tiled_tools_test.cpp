// The fixture maps are real maps of the editor (Debian's package "tiled"): its own renderer,
// tmxrasterizer, draws each of them, and our layers draw the same pictures, flips and layer
// offsets and opacity included, compared pixel by pixel; the editor saves each of them again,
// and we read from its file what we read from ours. Skipped where the editor is not installed.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/tilemap/tile_map.hpp"
#include "tests/support/temp_dir.hpp"
#include "tilemap_test_support.hpp"

namespace engine {
namespace {

std::string findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.string();
        }
        start = end + 1;
    }
    return {};
}

// A private folder (the editor's settings and Qt's runtime files go there too).
using ScratchFolder = test_support::TempDir;

// Runs one of the editor's programs without a display, keeping its settings in `home`; its
// exit status (-1 when it could not run).
int runEditorTool(const std::string& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& home)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        execv(program.c_str(), argv.data());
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
        const auto* row =
            static_cast<const uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch;
        pixels.rgba.insert(pixels.rgba.end(), row, row + std::ptrdiff_t(surface->w) * 4);
    }
    SDL_FreeSurface(surface);
    return pixels;
}

TEST(TmxRasterizer, DrawsEachFixtureAsOurLayersDo)
{
    const std::string rasterizer = findProgram("tmxrasterizer");
    if (rasterizer.empty()) {
        GTEST_SKIP() << "tmxrasterizer (Debian's package tiled) is not installed";
    }
    const ScratchFolder out("tiled");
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
        const std::string png = out / (std::string(c.map) + ".png");
        ASSERT_EQ(runEditorTool(rasterizer, {test::fixturePath(c.map), png}, out.path()), 0)
            << c.map;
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
    engine::ServiceRegistry::resetForTests<TextureCache>();
}

// A file property's path, or a picture's, as the file it is in means it.
std::string resolved(const std::string& mapPath, const std::string& path)
{
    return (std::filesystem::path(mapPath).parent_path() / path).lexically_normal().string();
}

void expectSameProperties(const MapProperties& ours, const std::string& ourFile,
                          const MapProperties& theirs, const std::string& theirFile,
                          const std::string& what)
{
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    for (const auto& [name, value] : ours.all()) {
        const MapProperty* other = theirs.find(name);
        ASSERT_TRUE(other) << what << " " << name;
        EXPECT_EQ(other->getType(), value.getType()) << what << " " << name;
        if (value.getType() == MapProperty::Type::File) {
            // The editor writes a file as seen from where it saves the map.
            EXPECT_EQ(resolved(theirFile, other->asString()), resolved(ourFile, value.asString()))
                << what << " " << name;
        } else {
            EXPECT_EQ(other->asString(), value.asString()) << what << " " << name;
        }
    }
}

TEST(TiledEditor, SavesEachFixtureAgainAsWeReadIt)
{
    const std::string editor = findProgram("tiled");
    if (editor.empty()) {
        GTEST_SKIP() << "the editor (Debian's package tiled) is not installed";
    }
    const ScratchFolder out("tiled");
    for (const char* name : {"csv_map.tmx", "zlib_map.tmx", "external_map.tmx"}) {
        const std::string ourFile = test::fixturePath(name);
        const std::string theirFile = out / name;
        ASSERT_EQ(runEditorTool(editor, {"--export-map", "tmx", ourFile, theirFile}, out.path()), 0)
            << name;
        const auto ours = test::readFixture(name);
        std::string error;
        const auto theirs = TileMap::load(theirFile, error);
        ASSERT_TRUE(ours && theirs) << name << ": " << error;

        EXPECT_EQ(theirs->width, ours->width) << name;
        EXPECT_EQ(theirs->height, ours->height) << name;
        EXPECT_EQ(theirs->tileWidth, ours->tileWidth) << name;
        expectSameProperties(ours->properties, ourFile, theirs->properties, theirFile, name);
        ASSERT_EQ(theirs->layers.size(), ours->layers.size()) << name;
        for (size_t i = 0; i < ours->layers.size(); ++i) {
            const TileLayerData& a = ours->layers[i];
            const TileLayerData& b = theirs->layers[i];
            EXPECT_EQ(b.name, a.name) << name;
            EXPECT_EQ(b.cells, a.cells) << name << " " << a.name;
            EXPECT_EQ(b.offset, a.offset) << name << " " << a.name;
            EXPECT_FLOAT_EQ(b.opacity, a.opacity) << name << " " << a.name;
            expectSameProperties(a.properties, ourFile, b.properties, theirFile, a.name);
        }
        ASSERT_EQ(theirs->tilesets.size(), ours->tilesets.size()) << name;
        for (size_t i = 0; i < ours->tilesets.size(); ++i) {
            const TilesetData& a = ours->tilesets[i];
            const TilesetData& b = theirs->tilesets[i];
            EXPECT_EQ(b.firstGid, a.firstGid) << name;
            EXPECT_EQ(b.tileCount, a.tileCount) << name;
            EXPECT_EQ(b.image, a.image) << name << ": the same picture";
            ASSERT_EQ(b.tiles.size(), a.tiles.size()) << name;
            for (const auto& [id, tile] : a.tiles) {
                expectSameProperties(tile.properties, ourFile, b.tiles.at(id).properties, theirFile,
                                     a.name + " tile " + std::to_string(id));
            }
        }
    }
}

}  // namespace
}  // namespace engine
