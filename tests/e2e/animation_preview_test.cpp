// plimbo --preview-anim: one animation data set drawn on its own, from the animation tests'
// sample rig, with the part texture of the character asked for; and its refusals.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plimbo_process_support.hpp"

namespace {

// One colour with channels from 0 to 255, held as int so that expected and measured values can be
// compared without wrapping.
struct Rgb {
    int r, g, b;
};

// The sample rig's part texture: the body's half red, the head's quarter green, the arm's blue;
// or one colour all over.
bool writePartTexture(const std::string& path, bool plain)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Row 0 is the top of the picture, so green is the upper right quarter and blue the
            // lower right: x = 40, y = 10 is green, x = 40, y = 50 is blue.
            const Rgb c = plain    ? Rgb{230, 200, 40}
                          : x < 32 ? Rgb{200, 40, 40}
                          : y < 32 ? Rgb{40, 200, 40}
                                   : Rgb{40, 40, 200};
            rgba.insert(rgba.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
        }
    }
    // The surface borrows the pixels in rgba instead of copying them, so the vector must stay
    // alive and unchanged until the surface is freed.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_RGBA32);
    const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    // SDL accepts a null surface here, so a failed creation needs no separate path and simply
    // returns false.
    SDL_FreeSurface(surface);
    return ok;
}

// Gives each test the two part textures and an environment pointing at them and at the animation
// fixtures. The tests then start the program through preview, which adds the shared options.
class AnimationPreviewProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = makeTempDir("animation_preview");
        // The pictures differ so that the drawn colours reveal which character's texture was used:
        // three colours for character 1, a single one for character 100.
        ASSERT_TRUE(writePartTexture(m_dir + "/chara_0001_part.png", false));
        ASSERT_TRUE(writePartTexture(m_dir + "/chara_0100_part.png", true));
        m_options.environment = {
            {"PLIMBO_CONTENT_DIR", m_dir},
            {"PLIMBO_ASSETS_DIR", std::string(PLIMBO_SOURCE_DIR) + "/tests/engine/anim/fixtures"}};
    }

    // Runs the program for four frames and returns its exit code and output. Without a screenshot
    // path the option is left out, as the refusal test needs no picture.
    ProcessResult preview(const std::string& request, const std::string& shot = {})
    {
        std::vector<std::string> args = {"--headless", "--preview-anim", request,        "--frames",
                                         "4",          "--data-dir",     m_dir + "/data"};
        if (!shot.empty()) {
            args.insert(args.end(), {"--screenshot", shot});
        }
        return runPlimbo(args, m_options);
    }

    std::string m_dir;
    PlimboOptions m_options;
};

// The figure at 2.2 times its size, feet at (220, 96): the sample's body, arm and head where its
// rig puts them, on the light background.
TEST_F(AnimationPreviewProcess, DrawsTheFigureWithTheCharactersPicture)
{
    // The first request names no character and expects the colours of character 1. The second adds
    // the ".ssbp" ending and "@100", and expects that character's single colour on all three
    // parts.
    const struct {
        const char* request;
        Rgb body, arm, head;
    } cases[] = {
        {"sample_chara:stand/anime_1", {200, 40, 40}, {40, 40, 200}, {40, 200, 40}},
        {"sample_chara.ssbp:stand/anime_1@100", {230, 200, 40}, {230, 200, 40}, {230, 200, 40}},
    };
    for (const auto& c : cases) {
        const std::string shot = m_dir + "/shot.png";
        const ProcessResult r = preview(c.request, shot);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        SDL_Surface* loaded = IMG_Load(shot.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // The loaded PNG may have another pixel layout; converting it fixes four bytes per pixel
        // in R, G, B, A order, which the reader below relies on.
        SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->w, 1136);
        // Takes y upwards from the bottom of a picture 640 rows high, while the surface stores its
        // top row first: y = 135 reads row 504. Rows are stepped by pitch because they may be
        // padded.
        auto at = [&](int x, int y) {
            const auto* p = static_cast<const uint8_t*>(image->pixels) +
                            ptrdiff_t(640 - 1 - y) * image->pitch + ptrdiff_t(x) * 4;
            return Rgb{p[0], p[1], p[2]};
        };
        const struct {
            const char* what;
            int x, y;
            Rgb expected;
        } checks[] = {
            {"body", 220, 135, c.body},
            {"arm", 220, 205, c.arm},
            {"head", 220, 295, c.head},
            {"background", 40, 400, {250, 246, 238}},
        };
        for (const auto& k : checks) {
            const Rgb got = at(k.x, k.y);
            // A tolerance of 10 still tells the parts apart: any two of red, green and blue differ
            // by 160 in two channels.
            EXPECT_NEAR(got.r, k.expected.r, 10) << c.request << ": " << k.what;
            EXPECT_NEAR(got.g, k.expected.g, 10) << c.request << ": " << k.what;
            EXPECT_NEAR(got.b, k.expected.b, 10) << c.request << ": " << k.what;
        }
        SDL_FreeSurface(image);
    }
}

TEST_F(AnimationPreviewProcess, RefusesWhatItCannotShowSayingWhy)
{
    // The requests fail at different stages: finding the data, reading it, choosing the animation
    // and choosing the character. Id 7 is within range but is looked up as "0007", for which SetUp
    // wrote no texture; 12345 is beyond the four-digit range.
    const struct {
        const char* request;
        const char* says;
    } cases[] = {
        {"missing_data", "--preview-anim: animations/missing_data.json: not found"},
        {"cycle", "cycle.json: parts[1].parent: the parents form a cycle: arm -> hand -> arm"},
        {"not_json", "not_json.json: not JSON: line 1"},
        {"sample_chara:fly/anime_1", "sample_chara has no animation fly/anime_1 (it has "},
        {"sample_chara:", "no animation after the ':'"},
        {"sample_chara@7", "chara_0007_part.png not found"},
        {"sample_chara@12345", "a character id is a number from 0 to 9999, not \"12345\""},
        {"@1", "no animation data name"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = preview(c.request);
        EXPECT_EQ(r.exitCode, 1) << c.request << "\n" << r.output;
        // Looks for part of the output, since a message may go on after the fixed words, as the
        // list after "(it has " does.
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.request << "\n" << r.output;
    }
}

}  // namespace
