// The picture in windows of other shapes than the design's, as the real binary draws them
// headless: a wider window shows more of the sides with the design height filling it; a
// narrower one shows the whole design width between bars above and below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "picture_support.hpp"
#include "plimbo_process_support.hpp"

namespace {

constexpr int kDesignWidth = 1136;
constexpr int kDesignHeight = 640;

// The splash on its second frame, in a window of that size (the packaged configuration, since
// nothing answers at the configuration's address).
std::string shootSplash(const std::string& dir, const std::string& size)
{
    const std::string settings = dir + "/settings.json";
    writeTextFile(settings, "{\"config_url\": \"http://127.0.0.1:9/none.json\"}");
    const std::string shot = dir + "/splash_" + size + ".png";
    const ProcessResult r =
        runPlimbo({"--headless", "--frames", "2", "--window", size, "--screenshot", shot,
                   "--data-dir", dir + "/data", "--settings", settings});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return shot;
}

bool similar(SDL_Color a, SDL_Color b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

bool black(SDL_Color c)
{
    return c.r < 8 && c.g < 8 && c.b < 8;
}

TEST(WindowShape, ANarrowerWindowShowsTheWholeDesignWidthBetweenBarsAndAWiderOneFillsIt)
{
    const std::string dir = makeTempDir("window_shape");
    const Picture design(shootSplash(dir, "1136x640"));
    const struct {
        const char* size;
        int width, height;
        float scale;    // pixels per design point
        int bottomBar;  // pixels under the picture
        float originX;  // the design point at the picture's left edge
    } cases[] = {
        {"800x800", 800, 800, 800.0f / kDesignWidth, 175, 0.0f},
        {"1024x768", 1024, 768, 1024.0f / kDesignWidth, 96, 0.0f},
        {"1920x1080", 1920, 1080, 1080.0f / kDesignHeight, 0, -0.8889f},
    };
    ASSERT_TRUE(design.loaded());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const Picture shot(shootSplash(dir, c.size));
        ASSERT_TRUE(shot.loaded());
        ASSERT_EQ(shot.width(), c.width);
        ASSERT_EQ(shot.height(), c.height);
        const int pictureHeight = int(std::lround(kDesignHeight * c.scale));
        // The bars, when there are any, are black from edge to edge; the picture's own rows
        // just inside them are not.
        for (int x : {0, c.width / 2, c.width - 1}) {
            if (c.bottomBar > 0) {
                EXPECT_TRUE(black(shot.at(x, 0))) << x;
                EXPECT_TRUE(black(shot.at(x, c.bottomBar - 2))) << x;
                EXPECT_TRUE(black(shot.at(x, c.height - 1))) << x;
                EXPECT_TRUE(black(shot.at(x, c.bottomBar + pictureHeight + 1))) << x;
            }
            EXPECT_FALSE(black(shot.meanAround(x, c.bottomBar + 4, 2))) << x;
            EXPECT_FALSE(black(shot.meanAround(x, c.bottomBar + pictureHeight - 5, 2))) << x;
        }
        // Across the whole design, edges included, the picture is the design-size one scaled:
        // the title and the sides are all there.
        int differing = 0;
        int compared = 0;
        for (int dy = 16; dy < kDesignHeight; dy += 48) {
            for (int dx = 16; dx < kDesignWidth; dx += 48) {
                const int x = int(std::lround((float(dx) - c.originX) * c.scale));
                const int y = c.bottomBar + int(std::lround(float(dy) * c.scale));
                ++compared;
                if (!similar(design.meanAround(dx, dy, 3),
                             shot.meanAround(x, y, int(std::lround(3 * c.scale))), 40)) {
                    ++differing;
                }
            }
        }
        // Fine detail (outlines, letters' edges) may fall a little differently when scaled.
        EXPECT_LE(differing, compared / 20) << differing << " of " << compared;
    }
}

}  // namespace
