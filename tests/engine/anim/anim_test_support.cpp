/*
 * Supplies the animation tests with fixture files, small textures built in memory, and a player
 * for the sample character. A FreshState is meant to live around the tests that use shared
 * services: it resets them, points file lookup at the fixtures and caches the sample texture, and
 * resets again when it goes. makeSamplePlayer relies on that search path to find its data.
 */
#include "anim_test_support.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_parser.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/texture_cache.hpp"

namespace engine::anim_test {

namespace {

std::vector<uint8_t> samplePixels()
{
    // 64 × 64 pixels of four bytes, row by row. The left half is the body colour; the right half
    // is the head colour in its upper 32 rows and the arm colour below.
    std::vector<uint8_t> rgba(size_t{64} * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Color4B c = x < 32 ? kBodyColor : y < 32 ? kHeadColor : kArmColor;
            uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return rgba;
}

}  // namespace

std::string fixturePath(const std::string& name)
{
    return std::string(PLIMBO_SOURCE_DIR) + "/tests/engine/anim/fixtures/" + name;
}

// A file that can't be opened gives an empty string, not an error.
std::string readFixture(const std::string& name)
{
    std::ifstream in(fixturePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

RefPtr<Texture> makeSampleTexture()
{
    const std::vector<uint8_t> rgba = samplePixels();
    return Texture::createWithPixels(rgba.data(), 64, 64);
}

RefPtr<Texture> makeSolidTexture(int width, int height, Color4B color)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(size_t(width) * size_t(height) * 4);
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
    }
    return Texture::createWithPixels(rgba.data(), width, height);
}

bool writeSampleTexture(const std::string& path)
{
    std::vector<uint8_t> rgba = samplePixels();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

RefPtr<AnimationData> parseOrFail(const std::string& text)
{
    std::string error;
    RefPtr<AnimationData> data = AnimationParser::parse(text, &error, "test.json");
    // A failed expectation does not stop the test, so the caller may still receive null.
    EXPECT_TRUE(data) << error;
    return data;
}

FreshState::FreshState()
{
    // The reset comes first, so that the path and texture set below belong to the new state.
    ServiceRegistry::resetForTests();
    FileUtils::getInstance()->setSearchPaths({fixturePath("")});
    TextureCache::getInstance()->addTexture("chara_0001_part.png", makeSampleTexture());
}

FreshState::~FreshState()
{
    ServiceRegistry::resetForTests();
}

RefPtr<AnimationPlayer> makeSamplePlayer()
{
    // Registered with the file extension, but looked up below without it.
    EXPECT_TRUE(AnimationDataCache::getInstance()->registerData("sample_chara.ssbp"))
        << AnimationDataCache::getInstance()->getLastError();
    RefPtr<AnimationPlayer> player = AnimationPlayer::create("sample_chara");
    EXPECT_TRUE(player);
    return player;
}

}  // namespace engine::anim_test
