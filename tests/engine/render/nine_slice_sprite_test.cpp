/*
 * Checks how a picture is cut into at most nine patches and laid over a target size, first as
 * plain geometry and then as a sprite that draws. The geometry tests call slice directly and find
 * patches by their source rectangle, so the order of the returned list does not matter. The sprite
 * tests build a texture and a frame in code, then check the defaults and, through a headless
 * renderer, the number of quads and draw calls.
 */
#include "engine/render/nine_slice_sprite.hpp"

#include <gtest/gtest.h>

#include "engine/render/sprite_frame_cache.hpp"
#include "render_test_support.hpp"

namespace engine {
namespace {

using Patch = NineSliceSprite::Patch;

// The patch whose source is the cell (col, row) of the grid, or null.
const Patch* cell(const std::vector<Patch>& patches, const Rect& centre, Size picture, int col,
                  int row)
{
    // Four grid lines bound three cells on each axis, so col and row must be 0 to 2. For the 60 x
    // 30 picture with centre {12, 6, 6, 12}, xs is 0, 12, 18, 60 and ys is 0, 6, 18, 30.
    const float xs[4] = {0, centre.getMinX(), centre.getMaxX(), picture.width};
    const float ys[4] = {0, centre.getMinY(), centre.getMaxY(), picture.height};
    for (const Patch& p : patches) {
        if (p.source.origin == Vec2(xs[col], ys[row]) &&
            p.source.size == Size(xs[col + 1] - xs[col], ys[row + 1] - ys[row])) {
            return &p;
        }
    }
    return nullptr;
}

TEST(NineSliceGeometry, CornersKeepTheirSizeWhileTheRestStretches)
{
    const struct {
        Size picture;
        Rect centre;
        Size target;
    } cases[] = {
        {{48, 48}, {16, 16, 16, 16}, {48, 48}},
        {{48, 48}, {16, 16, 16, 16}, {320, 160}},
        {{48, 48}, {16, 16, 16, 16}, {33, 500}},
        {{40, 40}, {10, 5, 20, 30}, {100, 50}},  // uneven caps: 10 left/right, 5 bottom/top
        {{60, 30}, {12, 6, 6, 12}, {61, 200}},   // left 12, right 42, bottom 6, top 12
    };
    for (const auto& c : cases) {
        const auto patches = NineSliceSprite::slice(c.picture, c.centre, c.target);
        ASSERT_EQ(patches.size(), 9u);
        // The caps are what the centre leaves over. In the last case right is 60 - 18 = 42, so
        // with left 12 a target 61 wide leaves 7 for the middle column.
        const float left = c.centre.getMinX(), right = c.picture.width - c.centre.getMaxX();
        const float bottom = c.centre.getMinY(), top = c.picture.height - c.centre.getMaxY();
        const struct {
            int col, row;
            Rect destination;
        } corners[] = {
            {0, 0, {0, 0, left, bottom}},
            {2, 0, {c.target.width - right, 0, right, bottom}},
            {0, 2, {0, c.target.height - top, left, top}},
            {2, 2, {c.target.width - right, c.target.height - top, right, top}},
        };
        for (const auto& k : corners) {
            const Patch* p = cell(patches, c.centre, c.picture, k.col, k.row);
            ASSERT_NE(p, nullptr) << k.col << "," << k.row;
            EXPECT_EQ(p->destination, k.destination) << "corner " << k.col << "," << k.row << " at "
                                                     << c.target.width << "x" << c.target.height;
        }
        // The centre takes what is left, and the cells tile the target exactly.
        const Patch* middle = cell(patches, c.centre, c.picture, 1, 1);
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->destination, Rect(left, bottom, c.target.width - left - right,
                                            c.target.height - bottom - top));
        // For the 320 x 160 target the corners give 1024, the edges 13312 and the centre 36864,
        // together 51200.
        float area = 0;
        for (const Patch& p : patches) {
            area += p.destination.size.width * p.destination.size.height;
        }
        EXPECT_FLOAT_EQ(area, c.target.width * c.target.height);
    }
}

TEST(NineSliceGeometry, CornersShrinkWhenTheTargetIsSmallerThanThem)
{
    // 16 + 16 of caps into 20 points: each corner becomes 10, no edges and no centre.
    const auto patches = NineSliceSprite::slice({48, 48}, {16, 16, 16, 16}, {20, 20});
    // Cells with no width or no height are left out of the list, so only the corners remain.
    ASSERT_EQ(patches.size(), 4u);
    for (const Patch& p : patches) {
        EXPECT_EQ(p.destination.size, Size(10, 10));
        EXPECT_EQ(p.source.size, Size(16, 16));
    }
    // Narrow only: corners keep their height, shrink in width.
    const auto narrow = NineSliceSprite::slice({48, 48}, {16, 16, 16, 16}, {8, 100});
    // The caps need 32 points of width and get 8, so each shrinks to 4 and the middle column
    // vanishes: two columns by three rows.
    ASSERT_EQ(narrow.size(), 6u);
    for (const Patch& p : narrow) {
        EXPECT_FLOAT_EQ(p.destination.size.width, 4);
    }
}

TEST(NineSliceSprite, DefaultInsetsAreTheMiddleThirdAndSizeStartsAtThePicture)
{
    RefPtr<Texture> texture = test::Canvas(48, 30).toTexture();
    RefPtr<SpriteFrame> frame = SpriteFrame::create(texture.get(), Rect(0, 0, 48, 30));
    RefPtr<NineSliceSprite> sprite = NineSliceSprite::createWithSpriteFrame(frame.get());
    ASSERT_TRUE(sprite);
    // A third of 48 is 16 and a third of 30 is 10, used both as the offset and as the size of the
    // centre.
    EXPECT_EQ(sprite->getCapInsets(), Rect(16, 10, 16, 10));
    EXPECT_EQ(sprite->getContentSize(), Size(48, 30));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setCapInsets(Rect(4, 4, 40, 22));
    EXPECT_EQ(sprite->getCapInsets(), Rect(4, 4, 40, 22));
    EXPECT_FALSE(NineSliceSprite::createWithSpriteFrameName("no-such-frame.png"));
}

TEST(NineSliceSprite, DrawsNineQuadsInOneCall)
{
    RefPtr<Texture> texture = test::Canvas(48, 48, {255, 255, 255, 255}).toTexture();
    RefPtr<SpriteFrame> frame = SpriteFrame::create(texture.get(), Rect(0, 0, 48, 48));
    RefPtr<NineSliceSprite> sprite = NineSliceSprite::createWithSpriteFrame(frame.get());
    // Larger than the 32 points of caps on both axes, so none of the nine patches is empty.
    sprite->setContentSize(Size(200, 100));
    auto renderer = test::makeHeadlessRenderer(64, 64);
    ASSERT_TRUE(renderer);
    renderer->beginFrame();
    sprite->draw(*renderer, AffineTransform::identity());
    renderer->endFrame();
    // The sprite reaches beyond the 64 x 64 output, and its quads are counted all the same.
    EXPECT_EQ(renderer->getQuadCount(), 9);
    EXPECT_EQ(renderer->getGeometryCallCount(), 1);
}

}  // namespace
}  // namespace engine
