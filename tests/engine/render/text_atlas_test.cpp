/*
 * Checks that a text label built from a strip of equal cells finds the right cell for a character,
 * measures itself and draws those cells. The lookup is tested as plain arithmetic. The other tests
 * build their texture from one generated strip in which the red value identifies the cell, so a
 * pixel read back from the headless renderer tells which character was drawn.
 */
#include "engine/render/text_atlas.hpp"

#include <gtest/gtest.h>

#include "render_test_support.hpp"

namespace engine {
namespace {

TEST(TextAtlasGlyphs, CharacterPicksItsCellOrNone)
{
    // The index is the character minus the first one, or -1 when that falls outside 0 to count -
    // 1. 'E' gives 69 - 48 = 21, the last of 22 cells; 'F' gives 22 and has none.
    const struct {
        unsigned char c;
        int first;
        int count;
        int index;
    } cases[] = {
        {'0', '0', 10, 0},  {'9', '0', 10, 9},   {'5', '0', 10, 5},  {'/', '0', 10, -1},
        {':', '0', 10, -1}, {':', '0', 11, 10},  {'E', '0', 22, 21}, {'F', '0', 22, -1},
        {' ', ' ', 1, 0},   {0xE3, '0', 10, -1}, {'A', 'A', 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextAtlas::glyphIndex(c.c, c.first, c.count), c.index)
            << "'" << c.c << "' from '" << char(c.first) << "' in " << c.count;
    }
}

// A strip of 5 x 2 cells, 8 x 10 pixels each; cell i is filled with red = 20 * i + 10.
test::Canvas digitStrip()
{
    test::Canvas strip(40, 20);
    for (int i = 0; i < 10; ++i) {
        strip.fillRect((i % 5) * 8, (i / 5) * 10, 8, 10, {uint8_t(20 * i + 10), 0, 0, 255});
    }
    return strip;
}

TEST(TextAtlasGlyphs, ContentSizeCountsOnlyDrawnCharacters)
{
    RefPtr<Texture> strip = digitStrip().toTexture();
    RefPtr<TextAtlas> atlas = TextAtlas::createWithTexture("", strip.get(), 8, 10, '0');
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getGlyphCount(), 10);
    const struct {
        const char* text;
        float width;
    } cases[] = {{"", 0}, {"7", 8}, {"123", 24}, {"1a2", 16}, {"x-y", 0}, {"9:0", 16}};
    for (const auto& c : cases) {
        atlas->setString(c.text);
        EXPECT_EQ(atlas->getContentSize(), Size(c.width, 10)) << c.text;
    }
}

TEST(TextAtlasGlyphs, EachCharacterDrawsItsCell)
{
    RefPtr<Texture> strip = digitStrip().toTexture();
    strip->setLinearFiltering(false);
    RefPtr<TextAtlas> atlas = TextAtlas::createWithTexture("3a70", strip.get(), 8, 10, '0');
    ASSERT_TRUE(atlas);
    atlas->setAnchorPoint({0, 0});
    atlas->setScale(4);  // cells 32 x 40 pixels on screen

    auto renderer = test::makeHeadlessRenderer(160, 60);
    ASSERT_TRUE(renderer);
    renderer->setView(Size(160, 60), 1.0f, {0, 0});
    renderer->setClearColor({0, 0, 255, 255});
    renderer->beginFrame();
    atlas->draw(*renderer, atlas->getNodeToWorldTransform());
    EXPECT_EQ(renderer->getQuadCount(), 3);
    const auto image = renderer->readPixels();
    renderer->endFrame();
    ASSERT_TRUE(image);
    // Drawn cells: 3, 7, 0 ('a' is skipped and takes no room), then the clear colour.
    const int expectedCell[] = {3, 7, 0};
    for (int k = 0; k < 3; ++k) {
        // Samples the middle of a 32 x 40 cell. Image rows count from the top, so the label covers
        // rows 20 to 59 and row 40 is its middle. For k = 1 this reads (48, 40) and expects red 20
        // * 7 + 10 = 150.
        const Color4B got = image->pixelAt(k * 32 + 16, 60 - 20);
        EXPECT_TRUE(test::near(got, {uint8_t(20 * expectedCell[k] + 10), 0, 0, 255}, 1))
            << "character " << k << ": " << test::describe(got);
    }
    EXPECT_TRUE(test::near(image->pixelAt(3 * 32 + 16, 40), {0, 0, 255, 255}, 0));
}

}  // namespace
}  // namespace engine
