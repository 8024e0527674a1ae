/*
 * Checks how textures come from pixels and from files, and how the cache shares and drops them.
 * The plain tests look at single texels after creation. The fixture writes small pictures into its
 * own directory and points the file lookup there, so relative and full names can reach the same
 * file. File lookup and cache are shared services, which is why tests reset them around their
 * work.
 */
#include "engine/render/texture.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/texture_cache.hpp"
#include "render_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace engine {
namespace {

Color4B texel(const Texture& texture, int x, int y)
{
    // Rows lie one after another at four bytes a pixel: (2, 3) in an 8-wide texture starts at byte
    // (3 * 8 + 2) * 4 = 104. The point must lie inside a texture that has kept its pixels.
    const uint8_t* p = texture.getPixels() + (size_t(y) * texture.getPixelsWide() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(Texture, TransparentPixelsNextToVisibleOnesTakeTheirColour)
{
    // A red block in the middle of transparent black: filtering at its edge must not darken it.
    test::Canvas canvas(8, 8);
    canvas.fillRect(3, 3, 2, 2, {200, 0, 0, 255});
    canvas.set(0, 7, {0, 0, 90, 128});  // a half-visible blue corner pixel
    RefPtr<Texture> texture = canvas.toTexture();
    ASSERT_TRUE(texture);
    const struct {
        int x, y;
        Color4B expected;
    } cases[] = {
        {3, 3, {200, 0, 0, 255}},  // visible pixels are untouched
        {0, 7, {0, 0, 90, 128}},
        {2, 3, {200, 0, 0, 0}},  // beside the block: its colour, still invisible
        {2, 2, {200, 0, 0, 0}},  // diagonal
        {5, 4, {200, 0, 0, 0}},
        {1, 6, {0, 0, 90, 0}},  // beside the blue pixel
        {0, 0, {0, 0, 0, 0}},   // far from anything
        {7, 3, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texel(*texture, c.x, c.y), c.expected)
            << c.x << "," << c.y << ": " << test::describe(texel(*texture, c.x, c.y));
    }
}

TEST(Texture, RejectsEmptyPixelsAndMissingFiles)
{
    const uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_FALSE(Texture::createWithPixels(nullptr, 4, 4));
    EXPECT_FALSE(Texture::createWithPixels(one, 0, 1));
    EXPECT_TRUE(Texture::createWithPixels(one, 1, 1));
    engine::ServiceRegistry::resetForTests<FileUtils>();
    EXPECT_FALSE(Texture::createWithFile("surely/not/here.png"));
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = m_tmp.path();
        for (const char* name : {"a.png", "b.png"}) {
            ASSERT_TRUE(test::Canvas(4, 2, {9, 9, 9, 255}).savePng(m_dir + "/" + name));
        }
        // The name is that of a picture but the content is plain text, so the file is found and
        // then fails to decode. The temporary stream closes at the end of the statement, which
        // puts the text on disk before a test reads it.
        std::ofstream(m_dir + "/not-a-picture.png") << "hello";
        FileUtils::getInstance()->setSearchPaths({m_dir});
        engine::ServiceRegistry::resetForTests<TextureCache>();
    }
    // The search path names this fixture's own directory, so the file lookup is reset along with
    // the cache and later tests do not search there.
    void TearDown() override { engine::ServiceRegistry::resetForTests<TextureCache, FileUtils>(); }
    TextureCache* cache() { return TextureCache::getInstance(); }
    const test_support::TempDir m_tmp{"texture-cache"};
    std::string m_dir;
};

// A program that draws nothing reads a PNG's size from its header and keeps no pixels; any other
// file decodes (or fails) as ever.
TEST_F(TextureCacheTest, WithoutDecodingAPngGivesItsSizeAndNoPixels)
{
    ASSERT_TRUE(test::Canvas(5, 3, {1, 2, 3, 255}).savePng(m_dir + "/wide.png"));
    Texture::setDecodesPixels(false);
    const RefPtr<Texture> sized = Texture::createWithFile("wide.png");
    const RefPtr<Texture> broken = Texture::createWithFile("not-a-picture.png");
    // The switch is static and outlives the test. It is turned back on before the first assertion
    // because a failing ASSERT returns at once and would leave decoding off for the tests that
    // follow.
    Texture::setDecodesPixels(true);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->getPixelsWide(), 5);
    EXPECT_EQ(sized->getPixelsHigh(), 3);
    EXPECT_EQ(sized->getPixels(), nullptr);
    EXPECT_EQ(sized->getPath(), m_dir + "/wide.png");
    EXPECT_FALSE(broken);
    const RefPtr<Texture> decoded = Texture::createWithFile("wide.png");
    ASSERT_TRUE(decoded);
    EXPECT_NE(decoded->getPixels(), nullptr);
}

TEST_F(TextureCacheTest, LoadsOncePerFullPath)
{
    Texture* a = cache()->addImage("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getPath(), m_dir + "/a.png");
    EXPECT_EQ(cache()->addImage("a.png"), a);
    EXPECT_EQ(cache()->addImage(m_dir + "/a.png"), a);
    EXPECT_EQ(cache()->getTextureForKey("a.png"), a);
    EXPECT_EQ(cache()->getTextureForKey(m_dir + "/a.png"), a);
    EXPECT_EQ(cache()->getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(cache()->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache()->addImage("not-a-picture.png"), nullptr);
    // Three spellings of the request for "a" made one entry, and the two failed loads left none
    // behind.
    EXPECT_EQ(cache()->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, RemovesByKeyByTextureAndWhenUnused)
{
    ASSERT_TRUE(cache()->addImage("a.png"));
    RefPtr<Texture> heldB(cache()->addImage("b.png"));
    RefPtr<Texture> made = test::Canvas(2, 2).toTexture();
    cache()->addTexture("made", made);
    ASSERT_EQ(cache()->getTextureCount(), 3u);

    // Only "a" is held by nobody but the cache.
    cache()->removeUnusedTextures();
    // "b" and "made" stay because heldB and the local made each hold a second reference.
    EXPECT_EQ(cache()->getTextureCount(), 2u);
    EXPECT_EQ(cache()->getTextureForKey("b.png"), heldB.get());

    cache()->removeTexture(heldB.get());
    EXPECT_EQ(cache()->getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(heldB->getReferenceCount(), 1u);  // the sprite-side holder keeps it alive

    cache()->removeTextureForKey("made");
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

}  // namespace
}  // namespace engine
