// Draws one scene with every kind of node this module has, the way the game does (through the
// director), writes it to test-output/render_scene.png and checks colours at known places. The
// scene is drawn by the renderer's first choice and again by SDL's software renderer, the
// fallback, which must agree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/label.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_atlas.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/layer_color.hpp"
#include "engine/scene/scene.hpp"
#include "render_test_support.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/test_fonts.hpp"

namespace engine {
namespace {

using test::Canvas;

// The scene's colours differ by far more than the tolerances below, so a wrong piece cannot pass
// for the right one. kGlow has only blue, so adding it to kRed changes a single channel: 30 + 180
// = 210.
const Color4B kClear{24, 32, 64, 255};
const Color4B kRed{200, 30, 30, 255};
const Color4B kGlow{0, 0, 180, 255};
const Color4B kYellow{255, 220, 0, 255}, kMagenta{220, 0, 220, 255};
const Color4B kGreen{0, 200, 0, 255}, kCyan{0, 200, 220, 255};
const Color4B kDot{240, 240, 240, 255};
const Color4B kOrange{255, 140, 0, 255}, kEdge{250, 250, 250, 255}, kGrey{128, 128, 128, 255};
const Color4B kGround{110, 70, 40, 255};

// The upright flag: 40 x 80, one colour per quadrant.
Canvas flagPicture()
{
    // Four different quadrants make a turn and a mirror image tell apart: each moves the colours
    // to different corners.
    Canvas flag(40, 80);
    flag.fillRect(0, 0, 20, 40, kYellow);
    flag.fillRect(20, 0, 20, 40, kMagenta);
    flag.fillRect(0, 40, 20, 40, kGreen);
    flag.fillRect(20, 40, 20, 40, kCyan);
    return flag;
}

// Seven-segment digits (and ':') in 24 x 32 cells, with a bar on top whose red channel names
// the cell: 20 * index + 10.
Canvas digitStrip()
{
    // Segments a b c d e f g, per digit.
    const char* segments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    // Ten digits and the colon, which follows '9' in ASCII and so has index 10. The strip is 264 x
    // 32 and transparent where nothing is drawn.
    Canvas strip(11 * 24, 32);
    const Color4B ink{255, 255, 255, 255};
    for (int i = 0; i < 11; ++i) {
        const int x = i * 24;
        // Index 10 gives 20 * 10 + 10 = 210, which still fits a byte. The bar is 22 wide and
        // starts one pixel in, so a clear column is left at both sides of the cell.
        strip.fillRect(x + 1, 0, 22, 6, {uint8_t(20 * i + 10), 200, 0, 255});
        // The colon has no entry in segments, so it is drawn as two dots and must skip the lookup
        // below.
        if (i == 10) {
            strip.fillRect(x + 10, 13, 4, 4, ink);
            strip.fillRect(x + 10, 23, 4, 4, ink);
            continue;
        }
        // Segments may overlap where they meet; they share one ink, so the order of the letters
        // has no effect.
        for (const char* s = segments[i]; *s; ++s) {
            switch (*s) {
                case 'a':
                    strip.fillRect(x + 6, 8, 12, 3, ink);
                    break;
                case 'b':
                    strip.fillRect(x + 16, 8, 3, 11, ink);
                    break;
                case 'c':
                    strip.fillRect(x + 16, 18, 3, 12, ink);
                    break;
                case 'd':
                    strip.fillRect(x + 6, 28, 12, 3, ink);
                    break;
                case 'e':
                    strip.fillRect(x + 5, 18, 3, 12, ink);
                    break;
                case 'f':
                    strip.fillRect(x + 5, 8, 3, 11, ink);
                    break;
                case 'g':
                    strip.fillRect(x + 6, 18, 12, 3, ink);
                    break;
            }
        }
    }
    return strip;
}

// Writes the sheet picture, its plist and the digit strip into `dir`.
void writeContent(const std::string& dir)
{
    // Starts fully transparent. The pieces are placed so that they do not overlap: the turned flag
    // ends at x = 144, before the dot at 150, and the panel and the glow start at y = 64.
    Canvas sheet(256, 256);
    // red_square: 64 x 64 with a darker border.
    sheet.fillRect(0, 0, 64, 64, {120, 10, 10, 255});
    sheet.fillRect(4, 4, 56, 56, kRed);
    // flag: stored turned 90 degrees clockwise, 80 x 40 in the sheet.
    sheet.blit(flagPicture(), 64, 0, true);
    // dot: a 40 x 40 disc trimmed out of a 100 x 100 picture, 20 right and 20 up of its centre.
    Canvas dot(40, 40);
    // A radius of 19.5 keeps the disc within its 40 x 40 cell, and the cell's corners stay
    // transparent.
    dot.fillCircle(20, 20, 19.5f, kDot);
    sheet.blit(dot, 150, 0);
    // panel: 48 x 48, corners 16 x 16.
    Canvas panel(48, 48, kEdge);
    // The canvas was filled with the edge colour, so painting the centre and the four corners
    // leaves the edges as they are.
    panel.fillRect(16, 16, 16, 16, kGrey);
    for (int cx : {0, 32}) {
        for (int cy : {0, 32}) {
            panel.fillRect(cx, cy, 16, 16, kOrange);
        }
    }
    sheet.blit(panel, 0, 64);
    // glow: a disc for additive drawing.
    Canvas glow(64, 64);
    glow.fillCircle(32, 32, 30, kGlow);
    sheet.blit(glow, 64, 64);
    // The directory must exist by now; SetUp creates it before calling this function.
    ASSERT_TRUE(sheet.savePng(dir + "/sheet/sheet.png"));
    ASSERT_TRUE(digitStrip().savePng(dir + "/digits.png"));

    // The temporary stream is closed at the end of the statement, so the plist is complete before
    // it is loaded. The flag's frame gives the upright 40 x 80 size although it covers 80 x 40 in
    // the sheet, because rotated is true. The dot's rectangle {50,10} of 40 x 40 has its centre at
    // (70, 30) from the top-left; the picture's is (50, 50), hence the offset of 20 right and 20
    // up.
    std::ofstream(dir + "/sheet/sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>red_square.png</key>
    <dict><key>frame</key><string>{{0,0},{64,64}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{64,64}}</string>
      <key>sourceSize</key><string>{64,64}</string></dict>
    <key>flag.png</key>
    <dict><key>frame</key><string>{{64,0},{40,80}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceColorRect</key><string>{{0,0},{40,80}}</string>
      <key>sourceSize</key><string>{40,80}</string></dict>
    <key>dot.png</key>
    <dict><key>frame</key><string>{{150,0},{40,40}}</string><key>offset</key><string>{20,20}</string>
      <key>rotated</key><false/><key>sourceColorRect</key><string>{{50,10},{40,40}}</string>
      <key>sourceSize</key><string>{100,100}</string></dict>
    <key>panel.png</key>
    <dict><key>frame</key><string>{{0,64},{48,48}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{48,48}}</string>
      <key>sourceSize</key><string>{48,48}</string></dict>
    <key>glow.png</key>
    <dict><key>frame</key><string>{{64,64},{64,64}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{64,64}}</string>
      <key>sourceSize</key><string>{64,64}</string></dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>size</key><string>{256,256}</string>
    <key>textureFileName</key><string>sheet.png</string>
  </dict>
</dict>
</plist>
)";
}

// Runs each test once per driver name, with fresh content, services and renderer every time. An
// empty name leaves the choice of driver to the renderer.
class RenderSceneTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        m_dir = m_tmp.path();
        std::filesystem::create_directories(m_dir + "/sheet");
        writeContent(m_dir);
        // Must come before the sheet is loaded, since "sheet/sheet.plist" and later "digits.png"
        // are given relative to this directory.
        FileUtils::getInstance()->setSearchPaths({m_dir});
        // Design and frame have the same size, so one point is one pixel and world positions can
        // be read straight from the picture.
        Director::getInstance()->setDesignResolutionSize(1136, 640);
        Director::getInstance()->setFrameSize(1136, 640);
        m_renderer = test::makeHeadlessRenderer(1136, 640, GetParam());
        ASSERT_TRUE(m_renderer);
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet/sheet.plist"));
    }
    void TearDown() override
    {
        // The services are reset while the renderer still exists, and the temporary directory goes
        // last, with the fixture object. The next test then starts without cached frames or
        // textures from this one.
        engine::ServiceRegistry::resetForTests<Director, SpriteFrameCache, TextureCache,
                                               FileUtils>();
        m_renderer.reset();
    }

    RefPtr<Sprite> addSprite(Node* parent, const char* frame, Vec2 position)
    {
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName(frame);
        // ASSERT_TRUE needs a function returning void, so a missing frame is recorded with
        // EXPECT_TRUE and the null pointer is returned.
        EXPECT_TRUE(sprite) << frame;
        if (sprite) {
            sprite->setPosition(position);
            parent->addChild(sprite);
        }
        return sprite;
    }

    // Declared before the other members and therefore destroyed after them, which keeps the files
    // in place for the life of the fixture.
    const test_support::TempDir m_tmp{"render-scene"};
    std::string m_dir;
    std::unique_ptr<Renderer> m_renderer;
};

TEST_P(RenderSceneTest, DrawsEveryKindOfNodeWhereItBelongs)
{
#if defined(__SANITIZE_ADDRESS__)
    // With this test's memory layout GCC 12's LeakSanitizer misreads the extent of a dynamic TLS
    // block of the OpenGL driver (about 100 GB from address 0x1056) and crashes in its own
    // tracer after the test has passed. The software renderer's run of the same test stays in.
    if (std::string(GetParam()).empty()) {
        GTEST_SKIP() << "the OpenGL driver's TLS trips LeakSanitizer's own scan in this build";
    }
#endif
    RefPtr<Scene> scene = Scene::create();
    ASSERT_TRUE(scene);
    // A z order of -1 puts the ground behind the nodes added below without one.
    scene->addChild(LayerColor::create(kGround, 1136, 60), -1);

    for (float x : {100.0f, 180.0f, 260.0f}) {
        addSprite(scene, "red_square.png", {x, 520});
    }
    // Lies exactly over the third red square. Both have the default z order, so the glow has to be
    // added later to be drawn on top. The next glow stands alone with normal blending for
    // comparison.
    addSprite(scene, "glow.png", {260, 520})->setBlendMode(BlendMode::Additive);
    addSprite(scene, "glow.png", {340, 520});

    // The same frame plain, mirrored, turned by 90 degrees, and both tilted and mirrored. All of
    // them start from a picture stored turned in the sheet, so the sprite's own transform is
    // combined with the frame's rotation.
    addSprite(scene, "flag.png", {450, 500});
    addSprite(scene, "flag.png", {530, 500})->setFlippedX(true);
    addSprite(scene, "flag.png", {640, 500})->setRotation(90);
    RefPtr<Sprite> tilted = addSprite(scene, "flag.png", {740, 500});
    tilted->setRotation(30);
    tilted->setFlippedX(true);
    addSprite(scene, "dot.png", {860, 500});

    RefPtr<NineSliceSprite> panel = NineSliceSprite::createWithSpriteFrameName("panel.png");
    ASSERT_TRUE(panel);
    // Centred on (300, 250), the panel covers x from 140 to 460 and y from 170 to 330. The panel
    // checks below are measured from these edges.
    panel->setContentSize(Size(320, 160));
    panel->setPosition(300, 250);
    scene->addChild(panel);

    RefPtr<Label> label = Label::createWithTTF("ひらがな・カタカナ・漢字", test_support::kFontFile,
                                               44, {}, TextHAlignment::Center);
    ASSERT_TRUE(label);
    label->enableOutline({0, 0, 0, 255}, 3);
    label->setPosition(568, 120);
    scene->addChild(label);

    // The first cell stands for '0', so a character's cell is its code minus that of '0'. For 'a'
    // this is 97 - 48 = 49, beyond the 11 cells, and it takes no space.
    RefPtr<TextAtlas> atlas = TextAtlas::create("12:3a4", "digits.png", 24, 32, '0');
    ASSERT_TRUE(atlas);
    atlas->setScale(1.5f);
    atlas->setPosition(850, 250);
    scene->addChild(atlas);
    // Five drawn cells of 24 give 120. The size is the unscaled one: the scale of 1.5 does not
    // enter it.
    EXPECT_EQ(atlas->getContentSize(), Size(120, 32));  // 'a' has no cell

    Director* director = Director::getInstance();
    director->runWithScene(scene);
    m_renderer->setClearColor(kClear);
    // Takes the view from the sizes given to the director in SetUp, so it has to be set before the
    // frame is drawn.
    m_renderer->setViewFromDirector();
    m_renderer->beginFrame();
    director->drawScene(m_renderer.get(), 1.0f / 60.0f);
    const std::string driver = GetParam();
    // Each driver gets its own file, render_scene.png or render_scene_software.png, so the second
    // run does not overwrite the first.
    const std::string png = std::string(PLIMBO_BINARY_DIR) + "/test-output/render_scene" +
                            (driver.empty() ? "" : "_" + driver) + ".png";
    // The screenshot and the pixels are both taken before endFrame, while the frame is still open.
    ASSERT_TRUE(m_renderer->saveScreenshot(png));
    const auto image = m_renderer->readPixels();
    m_renderer->endFrame();
    ASSERT_TRUE(image);
    // Fewer calls than quads shows that at least some neighbouring quads were drawn together.
    EXPECT_LT(m_renderer->getGeometryCallCount(), m_renderer->getQuadCount());

    // World y runs up and picture rows run down, so y = 620 is read from row 20. A y of 0 would
    // give row 640, one past the last, so the points below stay above it.
    auto at = [&](float x, float y) { return image->pixelAt(int(x), int(640 - y)); };
    // Each point lies inside its area, away from blended borders. The panel's corner at (140, 170)
    // is 16 points wide: (155, 185) is 15 in and still orange, while (164, 178) is 24 in and
    // already on the edge strip. Turning the flag clockwise moves its top-left yellow to the top
    // right, (660, 510). The dot is found at (860 + 20, 500 + 20), and its node position shows
    // only the clear colour.
    const struct {
        const char* what;
        Vec2 world;
        Color4B expected;
        int tolerance;
    } checks[] = {
        {"clear colour", {1100, 620}, kClear, 0},
        {"ground layer", {20, 20}, kGround, 0},
        {"red square", {100, 520}, kRed, 2},
        {"red square border", {100 - 30, 520}, {120, 10, 10, 255}, 2},
        {"additive glow over red", {260, 520}, {200, 30, 210, 255}, 3},
        {"normal glow", {340, 520}, kGlow, 2},
        {"turned frame, top left", {440, 520}, kYellow, 2},
        {"turned frame, top right", {460, 520}, kMagenta, 2},
        {"turned frame, bottom left", {440, 480}, kGreen, 2},
        {"turned frame, bottom right", {460, 480}, kCyan, 2},
        {"mirrored, top left", {510, 520}, kMagenta, 2},
        {"mirrored, top right", {545, 520}, kYellow, 2},
        {"mirrored, bottom left", {510, 480}, kCyan, 2},
        {"rotated clockwise, top right", {660, 510}, kYellow, 2},
        {"rotated clockwise, bottom right", {660, 490}, kMagenta, 2},
        {"rotated clockwise, top left", {620, 510}, kGreen, 2},
        {"rotated clockwise, bottom left", {620, 490}, kCyan, 2},
        {"trimmed dot at its offset", {880, 520}, kDot, 2},
        {"no dot at the untrimmed centre", {860, 500}, kClear, 0},
        {"panel corner", {148, 178}, kOrange, 2},
        {"panel corner keeps 16 points", {155, 185}, kOrange, 2},
        {"panel bottom edge", {164, 178}, kEdge, 2},
        {"panel left edge", {148, 250}, kEdge, 2},
        {"panel centre", {300, 250}, kGrey, 2},
        {"panel top-right corner", {452, 322}, kOrange, 2},
        {"panel right edge", {452, 300}, kEdge, 2},
    };
    for (const auto& c : checks) {
        const Color4B got = at(c.world.x, c.world.y);
        EXPECT_TRUE(test::near(got, c.expected, c.tolerance))
            << c.what << " at (" << c.world.x << ", " << c.world.y << "): " << test::describe(got);
    }

    // The atlas: 5 drawn cells of 36 x 48 pixels from x = 760; the bar on top names the cell.
    const int cells[] = {1, 2, 10, 3, 4};
    for (int k = 0; k < 5; ++k) {
        // Samples the middle of each cell, x = 778 for the first. The atlas is 48 high around y =
        // 250, so its top is 274, and 4 below that is within the bar, which is 6 * 1.5 = 9 high.
        const Color4B got = at(760 + (float(k) + 0.5f) * 36, 274 - 4);
        EXPECT_TRUE(test::near(got, {uint8_t(20 * cells[k] + 10), 200, 0, 255}, 3))
            << "atlas cell " << k << ": " << test::describe(got);
    }

    // The label: white text with a black outline inside its box, over the clear colour.
    const Rect box = label->getBoundingBox();
    // Glyph shapes depend on the font, so pixels are counted rather than checked at fixed places.
    // A match adds 1, and the tolerance of 8 leaves out most of the smoothed borders.
    int white = 0, black = 0;
    for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y) {
        for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
            const Color4B p = at(float(x), float(y));
            white += test::near(p, {255, 255, 255, 255}, 8);
            black += test::near(p, {0, 0, 0, 255}, 8);
        }
    }
    EXPECT_GT(white, 1000);
    EXPECT_GT(black, 1000);
    // The text has 12 characters at size 44. A width above 440 means that they were laid out side
    // by side and that hardly any is missing.
    EXPECT_GT(box.size.width, 11 * 40);
}

TEST_P(RenderSceneTest, SpritesOfOneSheetBatchUnlessTheBlendChanges)
{
    // Both frames come from one sheet, so the texture never changes and only the blend mode can
    // split a batch. In the second case the odd sprites are additive, so the mode changes at every
    // sprite and 20 quads need 20 calls.
    const struct {
        const char* what;
        bool alternate;
        int calls;
    } cases[] = {{"same blend", false, 1}, {"alternating blend", true, 20}};
    for (const auto& c : cases) {
        RefPtr<Node> root = Node::create();
        for (int i = 0; i < 20; ++i) {
            RefPtr<Sprite> s = addSprite(root, i % 2 ? "red_square.png" : "glow.png",
                                         {30.0f + 50.0f * float(i), 300});
            if (c.alternate && i % 2) {
                s->setBlendMode(BlendMode::Additive);
            }
        }
        m_renderer->beginFrame();
        // Visits the nodes directly, without the director, so that nothing but these 20 sprites is
        // counted. The expected 20 quads in the second case also need the counters to start again
        // with each frame.
        root->visit(m_renderer.get(), AffineTransform::identity());
        m_renderer->endFrame();
        EXPECT_EQ(m_renderer->getQuadCount(), 20) << c.what;
        EXPECT_EQ(m_renderer->getGeometryCallCount(), c.calls) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, RenderSceneTest, ::testing::Values("", "software"),
                         [](const auto& info) {
                             // A test name may not have an empty suffix, so the empty driver is
                             // shown as "preferred".
                             return std::string(*info.param ? info.param : "preferred");
                         });

}  // namespace
}  // namespace engine
