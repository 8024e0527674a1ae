/*
 * Checks the geometry a sprite frame derives from its rectangle, rotation flag, offset and
 * original size. The table-driven tests build a frame per case on a canvas texture, whose size
 * matters here and whose pixels do not, then compare texture coordinates or the trimmed rectangle
 * with the listed values. A last test covers creation without a texture.
 */
#include "engine/render/sprite_frame.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "render_test_support.hpp"

namespace engine {
namespace {

// One texel is 0.005 wide across 200 texels, so the tolerance absorbs float rounding but not a
// shift by a texel.
void expectNear(Vec2 actual, Vec2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

TEST(SpriteFrameTexCoords, MapPictureCornersIntoTheTexture)
{
    // A 200 x 100 texture; expected coordinates in texels, divided below.
    const test::Canvas canvas(200, 100);
    RefPtr<Texture> texture = canvas.toTexture();
    ASSERT_TRUE(texture);

    // rect starts at the region's top-left with y growing downwards, and its size is that of the
    // upright picture even when turned. part is measured from the picture's bottom-left with y
    // growing upwards. In the last case the part's x of 30 becomes texture y 10 + 30 = 40, and its
    // y of 20 becomes texture x 100 + 20 = 120.
    const struct {
        const char* what;
        Rect rect;
        bool rotated;
        Rect part;
        Vec2 bottomLeft, bottomRight, topLeft, topRight;
    } cases[] = {
        // Upright: the picture's bottom is the region's bottom (larger texture y).
        {"upright, whole",
         {10, 20, 40, 30},
         false,
         {0, 0, 40, 30},
         {10, 50},
         {50, 50},
         {10, 20},
         {50, 20}},
        {"upright, bottom-left corner",
         {10, 20, 40, 30},
         false,
         {0, 0, 10, 10},
         {10, 50},
         {20, 50},
         {10, 40},
         {20, 40}},
        // Turned clockwise: the region is 30 wide and 40 high; the picture's top-left is the
        // region's top-right, its bottom-left the region's top-left.
        {"turned, whole",
         {100, 10, 40, 30},
         true,
         {0, 0, 40, 30},
         {100, 10},
         {100, 50},
         {130, 10},
         {130, 50}},
        {"turned, bottom-left corner",
         {100, 10, 40, 30},
         true,
         {0, 0, 10, 10},
         {100, 10},
         {100, 20},
         {110, 10},
         {110, 20}},
        {"turned, top-right corner",
         {100, 10, 40, 30},
         true,
         {30, 20, 10, 10},
         {120, 40},
         {120, 50},
         {130, 40},
         {130, 50}},
    };
    for (const auto& c : cases) {
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(texture.get(), c.rect, c.rotated, {}, c.rect.size);
        ASSERT_TRUE(frame);
        Vec2 bl, br, tl, tr;
        frame->texCoordsFor(c.part, bl, br, tl, tr);
        const Vec2 scale(1.0f / 200, 1.0f / 100);
        auto texel = [&](Vec2 p) { return Vec2(p.x * scale.x, p.y * scale.y); };
        expectNear(bl, texel(c.bottomLeft), c.what);
        expectNear(br, texel(c.bottomRight), c.what);
        expectNear(tl, texel(c.topLeft), c.what);
        expectNear(tr, texel(c.topRight), c.what);
    }
}

TEST(SpriteFrameTrim, PlacesTheTrimmedPictureAtItsOffset)
{
    const test::Canvas canvas(64, 64);
    RefPtr<Texture> texture = canvas.toTexture();
    // The picture is centred in the original and then shifted by the offset: in the third case x
    // is (100 - 40) / 2 + 20 = 50 and y is (60 - 40) / 2 + 10 = 20.
    const struct {
        Size rectSize;
        Vec2 offset;
        Size original;
        Rect expected;
    } cases[] = {
        {{40, 40}, {0, 0}, {40, 40}, {0, 0, 40, 40}},
        {{40, 40}, {0, 0}, {100, 60}, {30, 10, 40, 40}},
        {{40, 40}, {20, 10}, {100, 60}, {50, 20, 40, 40}},
        {{10, 20}, {-5, -3}, {30, 30}, {5, 2, 10, 20}},
    };
    for (const auto& c : cases) {
        RefPtr<SpriteFrame> frame = SpriteFrame::create(texture.get(), Rect({0, 0}, c.rectSize),
                                                        false, c.offset, c.original);
        EXPECT_EQ(frame->getTrimmedRectInOriginal(), c.expected) << c.offset.x << "," << c.offset.y;
    }
}

TEST(SpriteFrameCreate, NeedsATexture)
{
    // The rectangle is valid, so the missing texture alone must make creation fail.
    EXPECT_FALSE(SpriteFrame::create(nullptr, Rect(0, 0, 4, 4)));
}

}  // namespace
}  // namespace engine
