// Draws a small dialog layout headless, as the game would show it: a nine-slice panel, two
// buttons with Japanese titles, a loading bar at 60 %, a text atlas and a page view caught
// between two pages (its clipping shows). Writes test-output/ui_layout.png and checks colours
// at known places. The pictures are drawn here in code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/loading_bar.hpp"
#include "engine/ui/page_view.hpp"
#include "layout_test_support.hpp"

namespace engine {
namespace {

// RGBA pixels, rows from the top, painted with coverage-weighted "over".
class Canvas {
public:
    // Zeroed bytes make each pixel start fully transparent, so the area outside a rounded corner
    // stays see-through in the finished picture. The sizes are widened to size_t before they are
    // multiplied.
    Canvas(int w, int h) : m_w(w), m_h(h), m_rgba(size_t(w) * size_t(h) * 4, 0) {}

    using Paint = std::function<Color4B(float x, float y)>;

    // A rounded rectangle (top-left x, y), antialiased at its edge.
    void roundRect(float x, float y, float w, float h, float radius, const Paint& paint)
    {
        // The loops cover the whole canvas instead of the shape's own box, which also clips shapes
        // that reach past the edge. blend() relies on this, because it does no bounds check.
        for (int py = 0; py < m_h; ++py) {
            for (int px = 0; px < m_w; ++px) {
                // Distances are taken from the pixel's centre, so a shape that starts at 0 fully
                // covers pixel 0. In the 96 px card with radius 28, the left pixel of row 48 has
                // qx 27.5 and qy -19.5, which gives outside -0.5 and coverage 1.
                const float cx = float(px) + 0.5f, cy = float(py) + 0.5f;
                // Signed distance to the rounded box.
                const float qx = std::abs(cx - (x + w / 2)) - (w / 2 - radius);
                const float qy = std::abs(cy - (y + h / 2)) - (h / 2 - radius);
                // The hypot part measures points beyond the straight edges' inner core, and the
                // min part keeps the distance negative deep inside. Taking the radius off last
                // rounds the corners.
                const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                                      std::min(std::max(qx, qy), 0.0f) - radius;
                // The edge is a ramp one pixel wide: distance -0.5 gives 1, 0 gives 0.5 and 0.5
                // gives 0.
                const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
                if (coverage > 0) {
                    blend(px, py, paint(cx, cy), coverage);
                }
            }
        }
    }

    // A square whose corner radius is half its side has an inner core of size zero, so the
    // distance in roundRect() becomes the plain distance to the centre less r.
    void circle(float cx, float cy, float r, Color4B c)
    {
        roundRect(cx - r, cy - r, 2 * r, 2 * r, r, [c](float, float) { return c; });
    }

    // Every pixel where `inside` holds.
    void fill(const std::function<bool(float, float)>& inside, const Paint& paint)
    {
        // Unlike roundRect(), this gives a pixel full coverage or none, so edges drawn with it are
        // not smoothed.
        for (int py = 0; py < m_h; ++py) {
            for (int px = 0; px < m_w; ++px) {
                const float cx = float(px) + 0.5f, cy = float(py) + 0.5f;
                if (inside(cx, cy)) {
                    blend(px, py, paint(cx, cy), 1.0f);
                }
            }
        }
    }

    RefPtr<Texture> texture() const { return Texture::createWithPixels(m_rgba.data(), m_w, m_h); }

private:
    // Colours are stored without alpha multiplied in, so the mixed colour has to be divided by the
    // resulting alpha. The position must lie inside the canvas.
    void blend(int x, int y, Color4B c, float coverage)
    {
        uint8_t* p = &m_rgba[(size_t(y) * size_t(m_w) + size_t(x)) * 4];
        const float a = coverage * float(c.a) / 255.0f;
        const float keep = 1.0f - a;
        const float outA = a + float(p[3]) / 255.0f * keep;
        // Nothing is visible in either the old or the new pixel, and the division by outA below
        // would be a division by zero.
        if (outA <= 0) {
            return;
        }
        const uint8_t src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            // Half coverage of an opaque colour over an empty pixel gives a = 0.5 and outA = 0.5,
            // so the colour comes out unchanged with alpha 128. Rounded edges therefore get no
            // dark fringe from the black, empty background.
            p[i] = uint8_t(std::lround(
                (float(src[i]) * a + float(p[i]) * (float(p[3]) / 255.0f) * keep) / outA));
        }
        // Alpha is written last because the loop above still needs the old p[3] for all three
        // channels.
        p[3] = uint8_t(std::lround(outA * 255.0f));
    }

    int m_w, m_h;
    std::vector<uint8_t> m_rgba;
};

// Moves each channel, alpha included, from a towards b. Values of t outside 0 to 1 stop at the
// ends, which drawPage() uses for its hill shading.
Color4B mix(Color4B a, Color4B b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [t](uint8_t x, uint8_t y) {
        // Both operands are promoted to int, so y - x may be negative and darkening works too.
        // Going from 110 to 255 with t = 0.35 gives 160.75, stored as 161.
        return uint8_t(std::lround(float(x) + float(y - x) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Registers the picture under the name the layout text uses for it, so no image file is needed.
// The test makes these calls before it reads the layout.
void add(const std::string& name, const Canvas& canvas)
{
    TextureCache::getInstance()->addTexture(name, canvas.texture());
}

// These colours serve both the drawing code and the checks, so changing one here moves the
// expected value with it. All are opaque, so blending a full pixel stores them exactly.
const Color4B kDialogFill{255, 248, 236, 255};
const Color4B kDialogBorder{236, 112, 152, 255};
const Color4B kPink{245, 110, 150, 255};
const Color4B kBlue{70, 140, 230, 255};
const Color4B kTrack{60, 50, 70, 255};
const Color4B kBarStart{60, 200, 90, 255}, kBarEnd{250, 220, 60, 255};
const Color4B kDigit{255, 150, 30, 255};
const Color4B kClear{40, 44, 80, 255};

// A 96 x 96 card: rounded, a pink border, a cream inside; corners of 32.
void drawDialog()
{
    // The inner card starts at 6 with radius 22 and the outer one at 0 with radius 28, so both
    // curves end at 28. That is within the layout's cap insets of 32, and stretching the panel to
    // 820 x 560 repeats only straight border.
    Canvas c(96, 96);
    c.roundRect(0, 0, 96, 96, 28, [](float, float) { return kDialogBorder; });
    c.roundRect(6, 6, 84, 84, 22, [](float, float) { return kDialogFill; });
    add("dialog.png", c);
}

// A 220 x 80 pill with a glossy top half; darker when pressed.
void drawButton(const std::string& name, Color4B base, bool pressed)
{
    // The face ends at row 72, leaving a dark lip 8 px high at the bottom, and the gloss covers
    // rows 8 to 34. The colour checks look at row 50, between the gloss and the lip, where the
    // plain face colour shows.
    Canvas c(220, 80);
    const Color4B dark = mix(base, {0, 0, 0, 255}, pressed ? 0.45f : 0.3f);
    const Color4B face = pressed ? mix(base, {0, 0, 0, 255}, 0.15f) : base;
    c.roundRect(0, 0, 220, 80, 40, [dark](float, float) { return dark; });
    c.roundRect(4, 4, 212, 68, 34, [face](float, float) { return face; });
    c.roundRect(16, 8, 188, 26, 13, [face](float, float) {
        return mix(face, {255, 255, 255, 255}, 0.35f);
    });
    add(name, c);
}

void drawBar()
{
    // The track is 8 px larger than the bar each way. The layout centres both on the same point,
    // which leaves a 4 px rim of track around the filled part.
    Canvas track(320, 32);
    track.roundRect(0, 0, 320, 32, 16, [](float, float) { return kTrack; });
    add("bar_frame.png", track);
    Canvas bar(312, 24);
    bar.roundRect(0, 0, 312, 24, 12, [](float x, float y) {
        // The gradient runs over the bar's full width, not its filled part. At 20 % it is about
        // (98, 204, 84) and at 55 % about (165, 211, 74), which is what the two checks on the
        // filled bar allow for.
        const Color4B c = mix(kBarStart, kBarEnd, x / 312.0f);
        return y < 9 ? mix(c, {255, 255, 255, 255}, 0.3f) : c;
    });
    add("bar.png", bar);
}

// Ten seven-segment digits in 28 x 40 cells, orange with a dark edge.
void drawDigits()
{
    const char* segments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    // The digits lie side by side in order, matching the layout's startChar "0" and itemWidth 28:
    // the digit 5 begins at x = 140.
    Canvas c(10 * 28, 40);
    for (int d = 0; d < 10; ++d) {
        const float x = float(d) * 28.0f;
        for (const char* s = segments[d]; *s; ++s) {
            float sx = 0, sy = 0, w = 0, h = 0;
            // Letters run clockwise from the top bar, with g across the middle, and y grows
            // downwards. With its dark edge a segment stays within x 3 to 25 of the cell, so it
            // never touches the neighbouring digit.
            switch (*s) {
                case 'a':
                    sx = 7, sy = 3, w = 14, h = 5;
                    break;
                case 'b':
                    sx = 19, sy = 5, w = 5, h = 15;
                    break;
                case 'c':
                    sx = 19, sy = 20, w = 5, h = 15;
                    break;
                case 'd':
                    sx = 7, sy = 32, w = 14, h = 5;
                    break;
                case 'e':
                    sx = 4, sy = 20, w = 5, h = 15;
                    break;
                case 'f':
                    sx = 4, sy = 5, w = 5, h = 15;
                    break;
                case 'g':
                    sx = 7, sy = 17.5f, w = 14, h = 5;
                    break;
            }
            // The dark shape is one pixel larger on each side and goes down first, so only its rim
            // remains. Where segments meet, the rim of a later one also covers a little of the
            // orange drawn before it.
            c.roundRect(x + sx - 1, sy - 1, w + 2, h + 2, 3.5f, [](float, float) {
                return Color4B{120, 50, 0, 255};
            });
            c.roundRect(x + sx, sy, w, h, 2.5f, [](float, float) { return kDigit; });
        }
    }
    add("number.png", c);
}

// A 400 x 240 landscape: sky, sun, rolling hills.
void drawPage(const std::string& name, Color4B skyTop, Color4B skyLow, Color4B sun, Color4B hills)
{
    Canvas c(400, 240);
    // The sky fills the whole canvas first, so the page picture is opaque and the view's
    // background cannot show through it.
    c.fill([](float, float) { return true; },
           [=](float, float y) { return mix(skyTop, skyLow, y / 240.0f); });
    c.circle(300, 70, 34, mix(sun, {255, 255, 255, 255}, 0.4f));
    c.circle(300, 70, 28, sun);
    // y grows downwards, so "greater" means below the wave, whose line moves between rows 142 and
    // 178.
    c.fill([](float x, float y) { return y > 160 + 18 * std::sin(x / 45.0f); },
           [=](float, float y) {
               // Rows above 150 give a negative amount, which mix() treats as 0. From there the
               // hills darken downwards, to 30 % at row 240.
               return mix(hills, {0, 0, 0, 255}, (y - 150) / 300.0f);
           });
    c.fill([](float x, float y) { return y > 190 + 10 * std::sin(x / 23.0f + 2); },
           [=](float, float) {
               return mix(hills, {255, 255, 255, 255}, 0.2f);
           });
    add(name, c);
}

// Positions inside the dialog count from its lower left corner, which lies at (158, 40) in the
// scene. The page view at (40, 220) therefore starts at (198, 260). The checks in the test depend
// on these numbers, so the two must change together.
const char* const kDialogLayout = R"({
  "root": {"type": "Node", "name": "ResultDialog", "size": [1136, 640], "children": [
    {"type": "Panel", "name": "dialog", "size": [820, 560], "anchor": [0.5, 0.5],
     "position": [568, 320], "background": "dialog.png", "capInsets": [32, 32, 32, 32],
     "children": [
      {"type": "Text", "name": "text_title", "text": "ステージ 1-3 クリア!", "fontSize": 40,
       "textColor": [230, 80, 130], "position": [410, 508]},
      {"type": "PageView", "name": "stage_select_pageview", "size": [400, 240],
       "position": [40, 220], "backgroundColor": [0, 0, 0, 255], "children": [
        {"type": "Panel", "name": "page_1", "size": [400, 240], "children": [
          {"type": "ImageView", "picture": "page_1.png", "position": [200, 120]},
          {"type": "Text", "text": "ステージ 1", "fontSize": 30, "position": [110, 205],
           "outline": {"color": [40, 60, 120, 255], "width": 3}}]},
        {"type": "Panel", "name": "page_2", "size": [400, 240], "children": [
          {"type": "ImageView", "picture": "page_2.png", "position": [200, 120]},
          {"type": "Text", "text": "ステージ 2", "fontSize": 30, "position": [110, 205],
           "outline": {"color": [120, 50, 20, 255], "width": 3}}]},
        {"type": "Panel", "name": "page_3", "size": [400, 240], "children": [
          {"type": "ImageView", "picture": "page_1.png", "position": [200, 120]}]}
      ]},
      {"type": "Text", "text": "ハートポイント", "fontSize": 26, "textColor": [120, 90, 110],
       "position": [630, 440]},
      {"type": "TextAtlas", "name": "text_have_money", "text": "12345",
       "charMap": "number.png", "itemWidth": 28, "itemHeight": 40, "startChar": "0",
       "position": [630, 392]},
      {"type": "Text", "text": "スタミナ 60%", "fontSize": 26, "textColor": [120, 90, 110],
       "position": [630, 330]},
      {"type": "ImageView", "name": "bar_frame", "picture": "bar_frame.png",
       "position": [630, 290]},
      {"type": "LoadingBar", "name": "bar_stamina", "picture": "bar.png", "percent": 60,
       "position": [630, 290]},
      {"type": "Button", "name": "btn_ok", "normal": "btn_pink.png", "pressed": "btn_pink_on.png",
       "pressZoom": true, "position": [250, 110],
       "title": {"text": "わかった", "fontSize": 32, "color": [255, 255, 255]}},
      {"type": "Button", "name": "btn_cancel", "normal": "btn_blue.png",
       "pressed": "btn_blue_on.png", "position": [570, 110],
       "title": {"text": "キャンセル", "fontSize": 32, "color": [255, 255, 255]}}
    ]}
  ]}
})";

// Drawn by the renderer's first choice and again by SDL's software renderer, the fallback.
class UiLayoutScreenshotTest : public test::LayoutFixture,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(UiLayoutScreenshotTest, DrawsTheDialogLayoutWhereItBelongs)
{
    // The picture names used in the layout are filled in here, before the layout is read.
    drawDialog();
    drawButton("btn_pink.png", kPink, false);
    drawButton("btn_pink_on.png", kPink, true);
    drawButton("btn_blue.png", kBlue, false);
    drawButton("btn_blue_on.png", kBlue, true);
    drawBar();
    drawDigits();
    drawPage("page_1.png", {90, 160, 240, 255}, {190, 225, 255, 255}, {255, 230, 90, 255},
             {70, 170, 80, 255});
    drawPage("page_2.png", {250, 130, 80, 255}, {255, 210, 150, 255}, {255, 90, 60, 255},
             {120, 90, 150, 255});

    std::string error;
    RefPtr<Node> root = LayoutReader::createNodeFromString(kDialogLayout, &error);
    ASSERT_TRUE(root) << error;
    m_scene->addChild(root);
    auto* pages = findDescendantAs<PageView>(root, "stage_select_pageview");
    // The scroll position is set through this pointer next, so a missing or wrongly typed node has
    // to end the test here.
    ASSERT_NE(pages, nullptr);
    // Caught half way between the first two pages.
    pages->setInnerContainerPosition({-200, 0});

    // The last argument 0 keeps a video driver that is already set in the environment. The call
    // has to come before the renderer is created to have an effect on it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RendererOptions options;
    options.widthPixels = 1136;
    options.heightPixels = 640;
    options.driver = GetParam();
    std::unique_ptr<Renderer> renderer = Renderer::create(options);
    ASSERT_TRUE(renderer);
    Director* director = Director::getInstance();
    // Design size, frame size and renderer size are all 1136 x 640, so one layout unit is one
    // pixel and the checks can use scene coordinates directly.
    director->setDesignResolutionSize(1136, 640);
    director->setFrameSize(1136, 640);
    renderer->setClearColor(kClear);
    renderer->setViewFromDirector();
    renderer->beginFrame();
    director->drawScene(renderer.get(), 1.0f / 60.0f);
    const std::string driver = GetParam();
    // Each parameter gets its own picture: the empty one writes ui_layout.png, "software" writes
    // ui_layout_software.png.
    const std::string png = std::string(PLIMBO_BINARY_DIR) + "/test-output/ui_layout" +
                            (driver.empty() ? "" : "_" + driver) + ".png";
    ASSERT_TRUE(renderer->saveScreenshot(png));
    // Pixels are read while the frame is still open. The check of the result waits until after
    // endFrame(), so a failed read does not skip closing the frame.
    const auto image = renderer->readPixels();
    renderer->endFrame();
    ASSERT_TRUE(image);
    // Scene y grows upwards while image rows count from the top, so (60, 600) reads row 40. A y of
    // 0 would give row 640, one past the last, so points must lie above it.
    auto at = [&](float x, float y) { return image->pixelAt(int(x), int(640 - y)); };

    // The dialog spans (158, 40)..(978, 600); the page view (198, 260)..(598, 500); the bar
    // (632..944, 318..342) inside its track; the buttons around (408, 150) and (728, 150).
    const struct {
        const char* what;
        Vec2 world;
        // A test function instead of one colour lets gradient areas accept a range while flat
        // areas compare closely with their constant.
        std::function<bool(Color4B)> expected;
    } checks[] = {
        {"clear colour outside the dialog",
         {60, 600},
         [](Color4B c) { return test::near(c, kClear, 0); }},
        {"dialog border", {160, 320}, [](Color4B c) { return test::near(c, kDialogBorder, 3); }},
        {"dialog inside", {900, 500}, [](Color4B c) { return test::near(c, kDialogFill, 3); }},
        {"left page's sky, right half of page 1",
         {230, 495},
         [](Color4B c) { return c.b > 200 && c.r < 180; }},
        {"next page's sky, left half of page 2",
         {560, 495},
         [](Color4B c) { return c.r > 230 && c.b < 190; }},
        {"no page beyond the view's right edge",
         {612, 480},
         [](Color4B c) { return test::near(c, kDialogFill, 3); }},
        {"no page below the view",
         {300, 250},
         [](Color4B c) { return test::near(c, kDialogFill, 3); }},
        {"bar filled at 20 %",
         {632 + 0.2f * 312, 330},
         [](Color4B c) { return c.g > 150 && c.b < 120; }},
        {"bar filled at 55 %",
         {632 + 0.55f * 312, 330},
         [](Color4B c) { return c.g > 150 && c.r > 120 && c.b < 120; }},
        {"track shows at 70 %",
         {632 + 0.7f * 312, 330},
         [](Color4B c) { return test::near(c, kTrack, 3); }},
        {"pink button face", {318, 140}, [](Color4B c) { return test::near(c, kPink, 3); }},
        {"blue button face", {638, 140}, [](Color4B c) { return test::near(c, kBlue, 3); }},
    };
    // EXPECT lets the loop go on, so one run lists every wrong place with the colour found there.
    for (const auto& c : checks) {
        const Color4B got = at(c.world.x, c.world.y);
        EXPECT_TRUE(c.expected(got)) << c.what << " at (" << c.world.x << ", " << c.world.y
                                     << "): " << test_support::describe(got);
    }

    // White title text on both buttons, orange digits in the atlas.
    auto count = [&](Rect box, auto&& is) {
        int n = 0;
        for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y) {
            for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
                n += is(at(float(x), float(y))) ? 1 : 0;
            }
        }
        return n;
    };
    // The threshold keeps the glossy button tops out of the count: on the pink button their green
    // is only about 161. What remains is title text.
    auto white = [](Color4B c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    EXPECT_GT(count({338, 130, 140, 40}, white), 300);
    EXPECT_GT(count({638, 130, 180, 40}, white), 300);
    // Five digits of 28 px make the box 140 wide, centred on the atlas at (788, 432). The digits 1
    // to 5 light 21 segments of 70 or 75 pixels, so 600 leaves room for soft edges and overlapping
    // rims.
    EXPECT_GT(count({718, 412, 140, 40}, [](Color4B c) { return test::near(c, kDigit, 12); }), 600);
}

INSTANTIATE_TEST_SUITE_P(Drivers, UiLayoutScreenshotTest, ::testing::Values("", "software"),
                         [](const auto& info) {
                             // A parameterised test's name suffix may not be empty, so the empty
                             // driver name needs a word of its own.
                             return std::string(*info.param ? info.param : "preferred");
                         });

}  // namespace
}  // namespace engine
