/*
 * Follows a sprite from its creation to the quad it produces and, in one test, to the pixels a
 * headless renderer draws. Most checks call computeQuad with a chosen transform and compare corner
 * positions and texture coordinates, which needs no renderer. Creation by name goes through the
 * shared frame and texture caches and the file search paths, so the fixture resets these services
 * around the tests.
 */
#include "engine/render/sprite.hpp"

#include <gtest/gtest.h>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/texture_cache.hpp"
#include "render_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace engine {
namespace {

// Texture coordinates are multiplied by 100 before they get here, so for them the tolerance
// amounts to 1e-6 in the 0 to 1 range.
void expectPoint(Vec2 actual, Vec2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests<SpriteFrameCache, TextureCache>();
    }
    void TearDown() override
    {
        // FileUtils is included because a test may have pointed the search paths at its own
        // temporary folder.
        engine::ServiceRegistry::resetForTests<SpriteFrameCache, TextureCache, FileUtils>();
    }
    // 100 x 100 texels so texture coordinates read as percentages.
    RefPtr<Texture> texture = test::Canvas(100, 100).toTexture();
};

TEST_F(SpriteTest, QuadFollowsTrimOffsetAndMirroring)
{
    // The box starts at the trim margin plus the offset: (60 - 40) / 2 + 6 = 16 and (50 - 30) / 2
    // + 4 = 14. Mirroring measures the same gap from the opposite side, so x becomes 60 - 16 - 40
    // = 4 and y becomes 50 - 14 - 30 = 6.
    const struct {
        const char* what;
        Rect rect;
        Vec2 offset;
        Size original;
        bool flipX, flipY;
        Rect box;  // expected quad in content space
        // Texture coordinates (in texels) at the quad's bottom-left and top-right corners.
        Vec2 uvBottomLeft, uvTopRight;
    } cases[] = {
        {"plain",
         {10, 20, 40, 30},
         {0, 0},
         {40, 30},
         false,
         false,
         {0, 0, 40, 30},
         {10, 50},
         {50, 20}},
        {"trimmed, centred",
         {10, 20, 40, 30},
         {0, 0},
         {60, 50},
         false,
         false,
         {10, 10, 40, 30},
         {10, 50},
         {50, 20}},
        {"trimmed, offset up-right",
         {10, 20, 40, 30},
         {6, 4},
         {60, 50},
         false,
         false,
         {16, 14, 40, 30},
         {10, 50},
         {50, 20}},
        // Mirroring swaps the picture's sides and mirrors the trimmed box in the original.
        {"mirrored left to right",
         {10, 20, 40, 30},
         {6, 4},
         {60, 50},
         true,
         false,
         {4, 14, 40, 30},
         {50, 50},
         {10, 20}},
        {"mirrored top to bottom",
         {10, 20, 40, 30},
         {6, 4},
         {60, 50},
         false,
         true,
         {16, 6, 40, 30},
         {10, 20},
         {50, 50}},
        {"mirrored both ways",
         {10, 20, 40, 30},
         {0, 0},
         {40, 30},
         true,
         true,
         {0, 0, 40, 30},
         {50, 20},
         {10, 50}},
    };
    for (const auto& c : cases) {
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(texture.get(), c.rect, false, c.offset, c.original);
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frame.get());
        ASSERT_TRUE(sprite);
        // The content size is the untrimmed original, so trimming a picture does not change
        // layout.
        EXPECT_EQ(sprite->getContentSize(), c.original) << c.what;
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        Quad quad;
        // The identity transform leaves the positions in content space, where the expected boxes
        // are given.
        ASSERT_TRUE(sprite->computeQuad(AffineTransform::identity(), {255, 255, 255, 255}, quad));
        expectPoint(quad.bottomLeft.position, c.box.origin, c.what);
        expectPoint(quad.topRight.position, {c.box.getMaxX(), c.box.getMaxY()}, c.what);
        // Two opposite corners are enough to tell the flips apart, since between them they hold
        // both x values and both y values of the region.
        expectPoint(quad.bottomLeft.texCoord * 100.0f, c.uvBottomLeft, c.what);
        expectPoint(quad.topRight.texCoord * 100.0f, c.uvTopRight, c.what);
    }
}

TEST_F(SpriteTest, EnlargedContentDoesNotStretchThePicture)
{
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get(), Rect(0, 0, 20, 10));
    // The content grows tenfold while the quad must keep the picture's 20 x 10 at the bottom-left.
    // The empty colour passed below has no bearing on positions.
    sprite->setContentSize(Size(200, 100));
    Quad quad;
    ASSERT_TRUE(sprite->computeQuad(AffineTransform::identity(), {}, quad));
    expectPoint(quad.topRight.position, {20, 10}, "top right");
}

TEST_F(SpriteTest, QuadGoesThroughTheNodeTransform)
{
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get(), Rect(0, 0, 20, 10));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setPosition(100, 50);
    Quad quad;
    // The sprite has no parent, so its own position and anchor make up the transform. Half of 20 x
    // 10 lies on either side of (100, 50): 100 - 10 = 90 and 50 - 5 = 45 at the bottom-left, 110
    // and 55 at the top-right.
    ASSERT_TRUE(sprite->computeQuad(sprite->getNodeToWorldTransform(), {}, quad));
    expectPoint(quad.bottomLeft.position, {90, 45}, "anchored at its centre");
    expectPoint(quad.topRight.position, {110, 55}, "anchored at its centre");
}

TEST_F(SpriteTest, DrawsWithTheDisplayedColourAndOpacity)
{
    // A white texture makes the drawn colour equal to the tint.
    RefPtr<Texture> white = test::Canvas(8, 8, {255, 255, 255, 255}).toTexture();
    RefPtr<Node> parent = Node::create();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(white.get());
    parent->addChild(sprite);
    sprite->setPosition(32, 32);
    // 8 texels times 4 cover 32 units around the centre, from 16 to 48 on both axes. The pixel at
    // (32, 32) thus lies inside the sprite and the one at (2, 2) outside it.
    sprite->setScale(4);
    parent->setOpacity(128);
    parent->setColor({255, 0, 255});
    sprite->setColor({255, 255, 0});  // times the parent's magenta: red

    auto renderer = test::makeHeadlessRenderer(64, 64);
    ASSERT_TRUE(renderer);
    // A 64 x 64 view at scale 1 on a target of the same size maps one unit to one pixel.
    renderer->setView(Size(64, 64), 1.0f, {0, 0});
    renderer->setClearColor({0, 0, 0, 255});
    renderer->beginFrame();
    // The parent itself is not drawn; its colour and opacity must reach the sprite through the
    // node tree.
    sprite->draw(*renderer, sprite->getNodeToWorldTransform());
    const auto image = renderer->readPixels();
    renderer->endFrame();
    ASSERT_TRUE(image);
    // Opacity 128 over opaque black leaves red at 255 * 128 / 255 = 128. The tolerance of 3 allows
    // for rounding while blending, whereas the untouched background must match exactly.
    const Color4B got = image->pixelAt(32, 32);
    EXPECT_TRUE(test::near(got, {128, 0, 0, 255}, 3)) << test::describe(got);
    EXPECT_TRUE(test::near(image->pixelAt(2, 2), {0, 0, 0, 255}, 0));
}

TEST_F(SpriteTest, CreatesFromFramesFilesAndTextures)
{
    const test_support::TempDir tmp("sprite-files");
    const std::string dir = tmp.path();
    ASSERT_TRUE(test::Canvas(30, 20, {1, 2, 3, 255}).savePng(dir + "/pic.png"));
    FileUtils::getInstance()->setSearchPaths({dir});
    // The frame is 12 x 14 and the picture file 30 x 20, so the content size reveals which source
    // a sprite came from.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, 12, 14)), "named.png");

    // A leading # looks the rest of the name up among the cached frames; without it the name is a
    // file. Either kind yields a null sprite when nothing is found.
    const struct {
        const char* name;
        bool made;
        Size size;
    } cases[] = {
        {"pic.png", true, {30, 20}},
        {"#named.png", true, {12, 14}},
        {"#unknown.png", false, {}},
        {"absent.png", false, {}},
    };
    for (const auto& c : cases) {
        RefPtr<Sprite> sprite = Sprite::create(c.name);
        EXPECT_EQ(bool(sprite), c.made) << c.name;
        if (sprite) {
            EXPECT_EQ(sprite->getContentSize(), c.size) << c.name;
        }
    }
    // This call takes the bare frame name, without the # prefix.
    EXPECT_TRUE(Sprite::createWithSpriteFrameName("named.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("unknown.png"));

    // Switching frames (frame animation) changes the picture and the content size.
    RefPtr<Sprite> sprite = Sprite::create("pic.png");
    SpriteFrame* named = SpriteFrameCache::getInstance()->getSpriteFrameByName("named.png");
    sprite->setSpriteFrame(RefPtr<SpriteFrame>(named));
    EXPECT_EQ(sprite->getSpriteFrame(), named);
    EXPECT_EQ(sprite->getContentSize(), Size(12, 14));
    // An unknown name must leave the current frame in place and not clear the sprite.
    sprite->setSpriteFrame("unknown.png");
    EXPECT_EQ(sprite->getSpriteFrame(), named);
}

TEST_F(SpriteTest, EmptySpriteDrawsNothing)
{
    RefPtr<Sprite> sprite = Sprite::create();
    ASSERT_TRUE(sprite);
    Quad quad;
    // The false result is how a sprite without a picture says there is nothing to draw, although
    // creating it succeeds.
    EXPECT_FALSE(sprite->computeQuad({}, {}, quad));
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
}

}  // namespace
}  // namespace engine
