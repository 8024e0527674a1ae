#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/content/content_groups.hpp"

// The two heart animation data sets of the engine's animation format
// (docs/animation-format.md), drawn around the player's origin (their content size is zero, so
// they centre wherever they are placed):
// - "heart_anime", pack "heart_anime/anime_1": the burst when the boy catches the girl runner,
//   a big heart beating while a ring of small hearts and sparkles flies out; one second a loop,
//   played over and over until the run's result.
// - "heart", pack "heart/anime_1": a heart given for a tapped girl on the result screen, rising
//   and fading with a few small ones in 0.7 s, played once.
// Both cut their parts from one picture, animations/heart_parts.png.
namespace content {

using namespace art;

namespace {

constexpr const char* kPartsPicture = "animations/heart_parts.png";
constexpr const char* kTexture = "heart_parts";

// Cells of the parts picture: x, y, w, h in pixels from its top-left.
struct Cell {
    int x, y, w, h;
};
constexpr Cell kBigHeart{0, 0, 100, 92};
constexpr Cell kPinkHeart{104, 0, 44, 40};
constexpr Cell kSkyHeart{152, 0, 44, 40};
constexpr Cell kSparkle{200, 0, 40, 40};

Canvas partsPicture()
{
    Canvas canvas(256, 96);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawHeart(pen, kBigHeart.x + kBigHeart.w / 2.0, kBigHeart.y + kBigHeart.h / 2.0 + 2, 88,
              palette::pink);
    Pen thin(canvas.cr(), palette::outlineWidth);
    drawHeart(thin, kPinkHeart.x + kPinkHeart.w / 2.0, kPinkHeart.y + kPinkHeart.h / 2.0 + 1, 38,
              palette::pinkLight);
    drawHeart(thin, kSkyHeart.x + kSkyHeart.w / 2.0, kSkyHeart.y + kSkyHeart.h / 2.0 + 1, 38,
              palette::skyLight);
    drawSparkle(thin, kSparkle.x + kSparkle.w / 2.0, kSparkle.y + kSparkle.h / 2.0, 36,
                palette::yellow);
    return canvas;
}

// Fixed decimals, trailing zeros dropped, never "-0": the same numbers give the same bytes.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    while (s.back() == '0') {
        s.pop_back();
    }
    if (s.back() == '.') {
        s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

struct Key {
    int frame;
    double x, y;
    double scale;
    int opacity;
    double rotation = 0;
};

struct Part {
    std::string name;
    Cell cell;
    int z;
    std::vector<Key> keys;
};

std::string keyText(const Key& k)
{
    return "{ \"frame\": " + std::to_string(k.frame) + ", \"position\": [" + number(k.x) + ", " +
           number(k.y) + "], \"scale\": " + number(k.scale) +
           ", \"opacity\": " + std::to_string(k.opacity) + ", \"rotation\": " + number(k.rotation) +
           " }";
}

std::string fileText(const std::string& animation, int frames, const std::vector<Part>& parts)
{
    std::string out = "{\n  \"version\": 1,\n  \"fps\": 30,\n";
    out += "  \"textures\": { \"" + std::string(kTexture) + "\": \"" + kPartsPicture + "\" },\n";
    out += "  \"parts\": [\n    { \"name\": \"root\" }";
    for (const Part& p : parts) {
        const Key& first = p.keys.front();
        out += ",\n    { \"name\": \"" + p.name + "\", \"parent\": \"root\", \"texture\": \"" +
               kTexture + "\", \"rect\": [" + std::to_string(p.cell.x) + ", " +
               std::to_string(p.cell.y) + ", " + std::to_string(p.cell.w) + ", " +
               std::to_string(p.cell.h) + "], \"z\": " + std::to_string(p.z) + ", \"position\": [" +
               number(first.x) + ", " + number(first.y) +
               "], \"opacity\": " + std::to_string(first.opacity) + " }";
    }
    out += "\n  ],\n  \"animations\": {\n    \"" + animation +
           "\": {\n      \"frames\": " + std::to_string(frames) + ",\n      \"parts\": {";
    for (size_t i = 0; i < parts.size(); ++i) {
        out += (i ? ",\n" : "\n") + std::string("        \"") + parts[i].name + "\": [";
        for (size_t k = 0; k < parts[i].keys.size(); ++k) {
            out += (k ? ",\n          " : "\n          ") + keyText(parts[i].keys[k]);
        }
        out += "\n        ]";
    }
    out += "\n      }\n    }\n  }\n}\n";
    return out;
}

// The catch: the big heart pops and beats; eight small hearts fly out on a ring and fade, four
// sparkles a little later between them. 30 frames, and the last pose is the first (it loops).
std::vector<Part> burstParts()
{
    std::vector<Part> parts;
    parts.push_back({"heart",
                     kBigHeart,
                     10,
                     {{0, 0, 0, 0.2, 255},
                      {6, 0, 0, 1.35, 255},
                      {10, 0, 0, 1.0, 255},
                      {18, 0, 0, 1.12, 255},
                      {24, 0, 0, 1.0, 255},
                      {30, 0, 0, 0.2, 255}}});
    for (int k = 0; k < 8; ++k) {
        const double a = std::numbers::pi * k / 4;
        const double c = std::cos(a);
        const double s = std::sin(a);
        const double tilt = (k % 2 ? 1 : -1) * 18.0;
        parts.push_back({"burst_" + std::to_string(k + 1),
                         k % 2 ? kSkyHeart : kPinkHeart,
                         5,
                         {{0, 20 * c, 20 * s, 0.5, 0},
                          {3, 34 * c, 34 * s, 0.8, 255},
                          {16, 104 * c, 104 * s, 1.0, 255, tilt},
                          {24, 128 * c, 128 * s, 0.7, 0, tilt},
                          {30, 20 * c, 20 * s, 0.5, 0}}});
    }
    for (int k = 0; k < 4; ++k) {
        const double a = std::numbers::pi * (k + 0.5) / 2;
        const double c = std::cos(a);
        const double s = std::sin(a);
        parts.push_back({"sparkle_" + std::to_string(k + 1),
                         kSparkle,
                         6,
                         {{0, 60 * c, 60 * s, 0.3, 0},
                          {8, 70 * c, 70 * s, 0.4, 0},
                          {14, 110 * c, 110 * s, 1.1, 255, 45},
                          {26, 150 * c, 150 * s, 0.5, 0, 90},
                          {30, 60 * c, 60 * s, 0.3, 0}}});
    }
    return parts;
}

// A tapped girl's heart: it swells, rises 80 points and fades, three small ones rising beside
// it. 21 frames (0.7 s), played once.
std::vector<Part> giftParts()
{
    std::vector<Part> parts;
    parts.push_back({"heart",
                     kBigHeart,
                     10,
                     {{0, 0, 0, 0.3, 255},
                      {5, 0, 16, 0.85, 255},
                      {8, 0, 24, 0.7, 255},
                      {14, 0, 56, 0.72, 220},
                      {21, 0, 80, 0.6, 0}}});
    const struct {
        double x;
        Cell cell;
        int delay;
        double top;  // where it ends, points above the start
    } small[] = {{-62, kPinkHeart, 2, 96}, {60, kSkyHeart, 4, 100}, {30, kPinkHeart, 8, 128}};
    int n = 0;
    for (const auto& s : small) {
        parts.push_back({"small_" + std::to_string(++n),
                         s.cell,
                         5,
                         {{0, s.x * 0.4, 0, 0.4, 0},
                          {s.delay, s.x * 0.5, 6, 0.5, 0},
                          {s.delay + 3, s.x * 0.7, 22, 0.8, 255},
                          {21, s.x, s.top, 0.6, 0, s.x > 0 ? 20.0 : -20.0}}});
    }
    parts.push_back({"sparkle",
                     kSparkle,
                     6,
                     {{0, 30, 40, 0.2, 0},
                      {6, 34, 52, 1.0, 255, 45},
                      {14, 38, 70, 0.3, 0, 90},
                      {21, 38, 70, 0.3, 0, 90}}});
    return parts;
}

}  // namespace

void makeHeartAnimations(ContentWriter& out)
{
    out.picture(kPartsPicture, partsPicture());
    out.text("animations/heart_anime.json", fileText("heart_anime/anime_1", 30, burstParts()));
    out.text("animations/heart.json", fileText("heart/anime_1", 21, giftParts()));
}

}  // namespace content
