// Checks the heart animation data sets the build generated, read back with the engine's parser:
// each has its pack, its parts inside its picture, and the catch's burst loops without a jump.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/anim/animation_parser.hpp"
#include "tools/art/canvas.hpp"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string rather than an error, so callers must judge
// the contents themselves.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HeartAnimations, EachHasItsPackAndItsPartsInItsPicture)
{
    const struct {
        const char* file;
        const char* animation;
        // At that rate 30 frames last 1 second and 21 last 0.7.
        int frames;  // at 30 a second
        bool loops;
    } cases[] = {
        {"animations/heart_anime.json", "heart_anime/anime_1", 30, true},
        {"animations/heart.json", "heart/anime_1", 21, false},
    };
    const fs::path content = PLIMBO_CONTENT_DIR;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const auto data = engine::AnimationParser::parse(readAll(content / c.file), &error, c.file);
        // A failed ASSERT leaves the whole test, not just this round, so a broken first set keeps
        // the second from being checked.
        ASSERT_TRUE(data) << error << " (build the content target)";
        const engine::RigAnimation* anim = data->findAnimation(c.animation);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->frames, c.frames);
        // One texture exactly, because the part rectangles below are all measured against the
        // picture of texture 0.
        ASSERT_EQ(data->getTextures().size(), 1u);
        const auto picture = art::Canvas::readPng(content / data->getTextures()[0].file);
        ASSERT_TRUE(picture) << data->getTextures()[0].file;
        int drawn = 0;
        for (const engine::AnimationPart& part : data->getParts()) {
            // A part with no texture has no area in the picture to check, and it doesn't count as
            // drawn.
            if (part.texture == engine::AnimationPart::kNoTexture) {
                continue;
            }
            ++drawn;
            EXPECT_LE(part.rect.getMaxX(), float(picture->width())) << part.name;
            EXPECT_LE(part.rect.getMaxY(), float(picture->height())) << part.name;
        }
        // Without this minimum, a set whose parts all lack a texture would pass the loop above
        // unchecked.
        EXPECT_GE(drawn, 4);
        if (!c.loops) {
            continue;
        }
        // Every track ends where it starts, so the loop shows no jump.
        for (size_t p = 0; p < anim->tracks.size(); ++p) {
            const auto& track = anim->tracks[p];
            // A track may have no keys for a property, and front() or back() on an empty vector is
            // undefined.
            if (!track.position.empty()) {
                EXPECT_EQ(track.position.front().value, track.position.back().value) << p;
                // For heart_anime the last position key must fall on frame 30; opacity and scale
                // are compared by value only.
                EXPECT_EQ(track.position.back().frame, anim->frames) << p;
            }
            if (!track.opacity.empty()) {
                EXPECT_EQ(track.opacity.front().value, track.opacity.back().value) << p;
            }
            if (!track.scale.empty()) {
                EXPECT_EQ(track.scale.front().value, track.scale.back().value) << p;
            }
        }
    }
}

}  // namespace
