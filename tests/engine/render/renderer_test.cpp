/*
 * Tests the renderer by drawing quads into an offscreen frame and reading back pixels or call
 * counts. Most tests share one renderer, and the setup before each of them puts the view and the
 * clear colour back. A test draws between beginFrame and endFrame, reads pixels while the frame is
 * open and reads the counters after it. The last tests make renderers of their own, for the null
 * backend and for each named driver.
 */
#include "engine/render/renderer.hpp"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/texture.hpp"
#include "render_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace engine {
namespace {

using test::Canvas;
using test::describe;
using test::near;

// World y points up while texture v points down, so the bottom corners get v = 1 and the picture
// appears upright. The one colour at all four corners fills the quad, or tints it when there is a
// texture.
Quad solidQuad(Rect r, Color4B color)
{
    Quad q;
    q.bottomLeft = {{r.getMinX(), r.getMinY()}, {0, 1}, color};
    q.bottomRight = {{r.getMaxX(), r.getMinY()}, {1, 1}, color};
    q.topLeft = {{r.getMinX(), r.getMaxY()}, {0, 0}, color};
    q.topRight = {{r.getMaxX(), r.getMaxY()}, {1, 0}, color};
    return q;
}

// One headless renderer for the whole suite: making GL contexts is the slow part.
class RendererTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so the shared renderer is kept in a static pointer
    // that owns it until TearDownTestSuite deletes it.
    static void SetUpTestSuite() { s_renderer = test::makeHeadlessRenderer(320, 200).release(); }
    static void TearDownTestSuite()
    {
        delete s_renderer;
        s_renderer = nullptr;
    }
    void SetUp() override
    {
        // A failure here keeps the test body from running, so the bodies can use r() without a
        // check of their own.
        ASSERT_NE(s_renderer, nullptr) << "no headless renderer";
        // Some tests change the view or the clear colour, and the shared renderer would carry that
        // into the next one.
        r().setView(Size(320, 200), 1.0f, {0, 0});
        r().setClearColor({0, 0, 0, 255});
    }
    static Renderer& r() { return *s_renderer; }

    Color4B pixelAtWorld(const Image& image, Vec2 world) const
    {
        // Uses the view set at the time of the call, so the image must have been drawn with that
        // same view.
        const Vec2 p = r().worldToPixels(world);
        return image.pixelAt(int(p.x), int(p.y));
    }

    static Renderer* s_renderer;
};
Renderer* RendererTest::s_renderer = nullptr;

TEST_F(RendererTest, ReportsTheDriverItUses)
{
    // Confirms that the other tests draw with a real backend and not with the one that draws
    // nothing.
    EXPECT_NE(r().getBackend(), RenderBackend::Null);
    EXPECT_FALSE(r().getDriverName().empty());
    EXPECT_EQ(r().getOutputWidth(), 320);
    EXPECT_EQ(r().getOutputHeight(), 200);
}

TEST_F(RendererTest, ConsecutiveQuadsShareACallOnlyWithTheSameTextureAndBlend)
{
    // Two textures with equal content: batching has to go by the texture itself and not by what it
    // shows.
    RefPtr<Texture> a = Canvas(4, 4, {255, 255, 255, 255}).toTexture();
    RefPtr<Texture> b = Canvas(4, 4, {255, 255, 255, 255}).toTexture();
    const BlendMode N = BlendMode::Normal, A = BlendMode::Additive;
    struct Draw {
        Texture* texture;
        BlendMode blend;
    };
    // A call ends where the texture or the blend differs from the quad before. In "texture
    // alternates" the third quad uses the first texture again but cannot join the first call, as
    // that would change the drawing order, so three calls are needed.
    const struct {
        const char* what;
        std::vector<Draw> draws;
        int calls;
    } cases[] = {
        {"nothing", {}, 0},
        {"one texture, one blend", {{a, N}, {a, N}, {a, N}, {a, N}}, 1},
        {"blend alternates", {{a, N}, {a, A}, {a, N}, {a, A}}, 4},
        {"texture alternates", {{a, N}, {b, N}, {a, N}}, 3},
        {"two runs", {{a, N}, {a, N}, {b, N}, {b, N}}, 2},
        {"additive run", {{a, A}, {a, A}, {a, A}}, 1},
        {"solid quads", {{nullptr, N}, {nullptr, N}}, 1},
        {"solid then textured", {{nullptr, N}, {a, N}, {a, N}}, 2},
    };
    for (const auto& c : cases) {
        r().beginFrame();
        for (const Draw& d : c.draws) {
            r().drawQuad(d.texture, solidQuad({10, 10, 20, 20}, {255, 255, 255, 255}), d.blend);
        }
        r().endFrame();
        // Read after endFrame, when the last waiting batch has been drawn and counted too.
        EXPECT_EQ(r().getGeometryCallCount(), c.calls) << c.what;
        EXPECT_EQ(r().getQuadCount(), int(c.draws.size())) << c.what;
    }
}

TEST_F(RendererTest, MapsWorldPointsToPixels)
{
    const struct {
        Size frame;
        float scale;
        Vec2 origin;
        Vec2 world;
        Vec2 pixels;
    } cases[] = {
        {{1136, 640}, 1.0f, {0, 0}, {0, 0}, {0, 640}},
        {{1136, 640}, 1.0f, {0, 0}, {1136, 640}, {1136, 0}},
        {{1136, 640}, 1.0f, {0, 0}, {100, 600}, {100, 40}},
        // A 960 x 640 window sees 960 points: the 1136 design width is cut by 88 on each side.
        {{960, 640}, 1.0f, {88, 0}, {88, 640}, {0, 0}},
        {{960, 640}, 1.0f, {88, 0}, {568, 320}, {480, 320}},
        // Twice the pixels per point.
        {{2272, 1280}, 2.0f, {0, 0}, {10, 630}, {20, 20}},
    };
    for (const auto& c : cases) {
        r().setView(c.frame, c.scale, c.origin);
        const Vec2 p = r().worldToPixels(c.world);
        EXPECT_FLOAT_EQ(p.x, c.pixels.x) << c.world.x << "," << c.world.y;
        EXPECT_FLOAT_EQ(p.y, c.pixels.y) << c.world.x << "," << c.world.y;
    }
}

TEST_F(RendererTest, ABarredViewportHoldsThePictureAndTheBarsKeepTheClearColour)
{
    // A 400 x 160 design in a 320 x 200 frame: 0.8 pixels per point, bars of 36 pixels.
    const Rect viewport(0, 36, 320, 128);
    r().setView(Size(320, 200), 0.8f, {0, 0}, viewport);
    EXPECT_EQ(r().getViewport(), viewport);
    const struct {
        Vec2 world;
        // World y = 0 lands on the viewport's lower border, 36 + 128 = 164, and y = 160 on its
        // upper border, 36.
        Vec2 pixels;
    } points[] = {{{0, 0}, {0, 164}}, {{400, 160}, {320, 36}}, {{200, 80}, {160, 100}}};
    for (const auto& p : points) {
        EXPECT_EQ(r().worldToPixels(p.world), p.pixels) << p.world.x << "," << p.world.y;
    }

    r().setClearColor({0, 0, 0, 255});
    r().beginFrame();
    // Larger than the design: what falls on the bars is clipped away.
    r().drawQuad(nullptr, solidQuad({-50, -50, 500, 260}, {200, 30, 30, 255}));
    // The quad reaches 50 points beyond the design, which is 40 pixels, so without clipping it
    // would cover the 36-pixel bars completely.
    const std::optional<Image> image = r().readPixels();
    r().endFrame();
    ASSERT_TRUE(image);
    // Rows on both sides of each border: the picture fills 36 to 163, and the bars take 0 to 35
    // and 164 to 199.
    const struct {
        int y;
        bool picture;
    } rows[] = {{0, false},  {35, false},  {36, true},  {100, true},
                {163, true}, {164, false}, {199, false}};
    for (const auto& row : rows) {
        for (int x : {0, 160, 319}) {
            const Color4B c = image->pixelAt(x, row.y);
            EXPECT_EQ(c.r, row.picture ? 200 : 0) << x << "," << row.y;
        }
    }

    // The whole frame again: no clip is left behind.
    r().setView(Size(320, 200), 1.0f, {0, 0});
    r().beginFrame();
    r().drawQuad(nullptr, solidQuad({0, 0, 320, 200}, {200, 30, 30, 255}));
    const std::optional<Image> whole = r().readPixels();
    r().endFrame();
    ASSERT_TRUE(whole);
    // Row 2 was part of the upper bar before, so it turns red only if the old clip is gone.
    EXPECT_EQ(whole->pixelAt(160, 2).r, 200);
}

TEST_F(RendererTest, BlendsNormallyAndAdditively)
{
    // Everything is drawn over red 100. An alpha of 128 is about one half, so normal blending
    // gives red 100 * 0.5 = 50 and blue 200 * 0.5 = 100, while additive keeps the red and adds the
    // same blue. In the last case 100 + 255 stops at 255. The tolerance of 3 allows for rounding,
    // which may differ between drivers.
    const struct {
        const char* what;
        Color4B quad;
        BlendMode blend;
        Color4B expected;
    } cases[] = {
        {"opaque normal replaces", {0, 0, 200, 255}, BlendMode::Normal, {0, 0, 200, 255}},
        {"half normal mixes", {0, 0, 200, 128}, BlendMode::Normal, {50, 0, 100, 255}},
        {"opaque additive adds", {0, 60, 100, 255}, BlendMode::Additive, {100, 60, 100, 255}},
        {"half additive adds half", {0, 0, 200, 128}, BlendMode::Additive, {100, 0, 100, 255}},
        {"additive saturates", {255, 0, 0, 255}, BlendMode::Additive, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        r().setClearColor({100, 0, 0, 255});
        r().beginFrame();
        r().drawQuad(nullptr, solidQuad({0, 0, 100, 100}, c.quad), c.blend);
        const auto image = r().readPixels();
        r().endFrame();
        ASSERT_TRUE(image);
        const Color4B got = pixelAtWorld(*image, {50, 50});
        EXPECT_TRUE(near(got, c.expected, 3)) << c.what << ": " << describe(got);
        // Outside the quad the clear colour stays.
        EXPECT_TRUE(near(pixelAtWorld(*image, {200, 150}), {100, 0, 0, 255}, 0)) << c.what;
    }
}

TEST_F(RendererTest, VertexColourTintsTheTexture)
{
    Canvas canvas(8, 8, {255, 255, 255, 255});
    // Canvas rows count from the top, so rows 0 to 3 appear at world y from 40 to 80.
    canvas.fillRect(0, 0, 8, 4, {255, 255, 0, 255});  // top half yellow
    RefPtr<Texture> texture = canvas.toTexture();
    // Without smoothing, each texel becomes a flat block of 10 x 10 points and the two halves meet
    // in a hard step.
    texture->setLinearFiltering(false);
    r().beginFrame();
    r().drawQuad(texture.get(), solidQuad({0, 0, 80, 80}, {255, 0, 255, 255}));
    const auto image = r().readPixels();
    r().endFrame();
    ASSERT_TRUE(image);
    // White x magenta = magenta (bottom half); yellow x magenta = red (top half).
    EXPECT_TRUE(near(pixelAtWorld(*image, {40, 20}), {255, 0, 255, 255}, 2));
    EXPECT_TRUE(near(pixelAtWorld(*image, {40, 60}), {255, 0, 0, 255}, 2));
}

TEST_F(RendererTest, QueuedQuadsKeepTheirTextureAlive)
{
    RefPtr<Texture> texture = Canvas(4, 4, {0, 255, 0, 255}).toTexture();
    r().beginFrame();
    r().drawQuad(texture.get(), solidQuad({0, 0, 50, 50}, {255, 255, 255, 255}));
    // The quad is drawn at readPixels at the latest, so the renderer must hold a reference of its
    // own until then. Otherwise the quad would point to a destroyed texture.
    texture.reset();  // the last outside reference goes while the quad waits
    const auto image = r().readPixels();
    r().endFrame();
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(pixelAtWorld(*image, {25, 25}), {0, 255, 0, 255}, 1));
}

TEST_F(RendererTest, TexturesOutliveARendererAndUploadToTheNextOne)
{
    RefPtr<Texture> texture = Canvas(4, 4, {0, 128, 255, 255}).toTexture();
    // Each round makes a renderer and destroys it at the end of the loop body. An SDL texture
    // belongs to the renderer that made it, so the second round passes only if the pixels are kept
    // and uploaded again.
    for (int round = 0; round < 2; ++round) {
        auto other = test::makeHeadlessRenderer(64, 64);
        ASSERT_TRUE(other);
        other->beginFrame();
        other->drawQuad(texture.get(), solidQuad({0, 0, 64, 64}, {255, 255, 255, 255}));
        const auto image = other->readPixels();
        other->endFrame();
        ASSERT_TRUE(image);
        EXPECT_TRUE(near(image->pixelAt(32, 32), {0, 128, 255, 255}, 1)) << "round " << round;
    }
    // And the suite's renderer can still use it.
    r().beginFrame();
    // This renderer existed before the other two, so it checks that their end did not spoil the
    // texture for it.
    r().drawQuad(texture.get(), solidQuad({0, 0, 64, 64}, {255, 255, 255, 255}));
    const auto image = r().readPixels();
    r().endFrame();
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(pixelAtWorld(*image, {32, 32}), {0, 128, 255, 255}, 1));
}

TEST_F(RendererTest, SavesTheFrameAsAnOpaquePng)
{
    const test_support::TempDir dir("screenshot");
    // The test does not create "nested" itself, so saveScreenshot has to make the missing
    // directory.
    const std::string path = dir / "nested/shot.png";
    // The clear colour has alpha 0 on purpose: the saved file must still have 255 there, as the
    // last check expects.
    r().setClearColor({10, 20, 30, 0});
    r().beginFrame();
    r().drawQuad(nullptr, solidQuad({0, 0, 10, 10}, {250, 200, 0, 255}));
    ASSERT_TRUE(r().saveScreenshot(path));
    r().endFrame();

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // Converting fixes the byte order to R, G, B, A whatever format the loader chose, so the
    // lambda can read the bytes directly. The result is a new surface, so the loaded one can be
    // freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(rgba->w, 320);
    ASSERT_EQ(rgba->h, 200);
    auto at = [&](int x, int y) {
        // Rows are stepped by pitch, since a surface may pad its rows beyond width * 4 bytes.
        const uint8_t* p = static_cast<uint8_t*>(rgba->pixels) + std::ptrdiff_t(y) * rgba->pitch +
                           std::ptrdiff_t(x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    // The quad covers the lowest 10 points, which are rows 190 to 199 in the file, so row 195 lies
    // inside it.
    EXPECT_EQ(at(5, 195), Color4B(250, 200, 0, 255)) << describe(at(5, 195));
    EXPECT_EQ(at(100, 50), Color4B(10, 20, 30, 255)) << describe(at(100, 50));
    SDL_FreeSurface(rgba);
}

TEST(NullRenderer, DrawsNothingAndReadsNothing)
{
    // The null renderer accepts the same calls as a real one. Reading pixels and saving a
    // screenshot report failure, no SDL texture is made, and the requested size is still returned.
    auto renderer = Renderer::createNull(1136, 640);
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(renderer->isNull());
    EXPECT_EQ(renderer->getDriverName(), "null");
    RefPtr<Texture> texture = Canvas(4, 4, {255, 0, 0, 255}).toTexture();
    renderer->beginFrame();
    renderer->drawQuad(texture.get(), solidQuad({0, 0, 10, 10}, {255, 255, 255, 255}));
    renderer->endFrame();
    EXPECT_EQ(renderer->getGeometryCallCount(), 0);
    EXPECT_FALSE(renderer->readPixels());
    const test_support::TempDir dir("null-screenshot");
    EXPECT_FALSE(renderer->saveScreenshot(dir / "x.png"));
    EXPECT_EQ(texture->getSdlTexture(*renderer), nullptr);
    EXPECT_EQ(renderer->getOutputWidth(), 1136);
}

TEST(RendererDrivers, EachBuiltInDriverDrawsTheSameQuad)
{
    for (const char* driver : {"opengl", "opengles2", "software"}) {
        // Comes before the renderer is created, because this test calls Renderer::create directly
        // and not through makeHeadlessRenderer.
        test::useOffscreenVideo();
        RendererOptions options;
        options.widthPixels = 64;
        options.heightPixels = 64;
        options.driver = driver;
        auto renderer = Renderer::create(options);
        if (!renderer) {
            // A missing driver fails the test but does not end it, so the remaining drivers are
            // still tried.
            ADD_FAILURE() << driver << " is not available here";
            continue;
        }
        EXPECT_EQ(renderer->getDriverName(), driver);
        renderer->setClearColor({0, 0, 0, 255});
        renderer->beginFrame();
        renderer->drawQuad(nullptr, solidQuad({0, 0, 32, 64}, {0, 200, 0, 255}));
        const auto image = renderer->readPixels();
        renderer->endFrame();
        ASSERT_TRUE(image) << driver;
        // The quad covers the left half of the frame, up to x = 32, so x = 10 is inside and x = 50
        // is outside. The tolerance is 0 because an opaque flat colour needs no blending or
        // filtering, so the drivers must agree exactly.
        EXPECT_TRUE(near(image->pixelAt(10, 10), {0, 200, 0, 255}, 0)) << driver;
        EXPECT_TRUE(near(image->pixelAt(50, 10), {0, 0, 0, 255}, 0)) << driver;
    }
}

}  // namespace
}  // namespace engine
