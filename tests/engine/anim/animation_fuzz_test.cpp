// Damaged and random animation files fed to the parser, and players driven through every
// animation of what it accepts: none may crash or read out of bounds (this runs under
// AddressSanitizer and UndefinedBehaviorSanitizer in ./test.sh), and every refusal names the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim_test_support.hpp"
#include "engine/anim/animation_parser.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/text_mutator.hpp"

namespace engine {
namespace {

// Texts from a seeded generator: the sample cut short, with bytes changed, inserted or removed,
// with numbers and names swapped for hostile ones; or soups of pieces of the format.
class TextMaker : public test_support::TextMutator {
public:
    explicit TextMaker(unsigned seed) : TextMutator(seed, kPieces, kValues) {}

    std::string soup()
    {
        std::string text = "{";
        for (int n = below(40); n > 0; --n) {
            text += pick(kPieces);
        }
        return text + (below(2) ? "}" : "");
    }

    inline static const std::vector<std::string> kValues = {
        "root", "body", "head",    "arm",   "shoulder", "",     "frame", "frames", "parent",
        "0",    "-1",   "1e308",   "1e-40", "65536",    "name", "step",  "x",      "\xff\xfe",
        "名前", "fps",  "texture", "rect",  "scale",    "/",    "_",
    };
    inline static const std::vector<std::string> kPieces = {
        "{",
        "}",
        "[",
        "]",
        ",",
        ":",
        "\"",
        "0",
        "-1",
        "1e999",
        "2147483648",
        "null",
        "true",
        "//",
        "/*",
        "\"parts\": [",
        "\"animations\": {",
        "\"textures\": {\"t\": \"t.png\"}",
        "{\"name\": \"a\", \"parent\": \"b\"}",
        "{\"name\": \"b\", \"parent\": \"a\"}",
        "{\"name\": \"c\", \"texture\": \"t\", \"rect\": [0, 0, 1e30, 1e30]}",
        "\"run/anime_1\": {\"frames\": 100000, \"fps\": 1000, \"parts\": {\"a\": [",
        "{\"frame\": 0, \"rotation\": 1e30, \"scale\": [0, -1e30]}",
        "{\"frame\": 100000, \"opacity\": 0, \"visible\": false}",
        "\"interpolation\": \"step\"",
    };
};

// What the parser accepted is whole: every animation plays, ends or loops, and draws, with its
// parts' parents and textures in range.
void checkAccepted(const RefPtr<AnimationData>& data, Renderer& renderer)
{
    const auto& parts = data->getParts();
    ASSERT_EQ(data->getEvaluationOrder().size(), parts.size());
    ASSERT_EQ(data->getDrawOrder().size(), parts.size());
    for (const AnimationPart& part : parts) {
        ASSERT_LT(part.parent, int(parts.size()));
        ASSERT_LT(part.texture, int(data->getTextures().size()));
    }
    RefPtr<AnimationPlayer> player = AnimationPlayer::create();
    ASSERT_TRUE(player);
    player->setData(data);
    Quad quad;
    for (const RigAnimation& animation : data->getAnimations()) {
        ASSERT_EQ(animation.tracks.size(), parts.size());
        ASSERT_TRUE(player->play(animation.name, 2));
        for (const float dt : {0.25f, 1e-30f, 3e38f, 0.0f, -1.0f}) {
            player->update(dt);
            player->draw(renderer, AffineTransform::identity());
            for (const AnimationPart& part : parts) {
                player->computePartQuad(part.name, quad);
            }
        }
    }
}

TEST(AnimationParserFuzz, DamagedFilesAreRefusedWithTheirNameOrWhole)
{
    anim_test::FreshState state;
    const std::string sample = anim_test::readFixture("animations/sample_chara.json");
    ASSERT_FALSE(sample.empty());
    std::unique_ptr<Renderer> renderer = Renderer::createNull();
    TextMaker maker(20250611);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        switch (i % 3) {
            case 0:
                text = maker.soup();
                break;
            case 1:
                text = sample.substr(0, size_t(i / 3) % sample.size());
                break;
            default:
                text = maker.damaged(sample);
                break;
        }
        std::string error;
        RefPtr<AnimationData> data = AnimationParser::parse(text, &error, "fuzz.json");
        if (!data) {
            ASSERT_EQ(error.rfind("fuzz.json: ", 0), 0u) << error;
            continue;
        }
        ++accepted;
        checkAccepted(data, *renderer);
    }
    // The damage sometimes leaves a file that is still whole, so both paths ran.
    EXPECT_GT(accepted, 0);
}

// Values at the edges of what the format allows, all in one file that it accepts.
TEST(AnimationParserFuzz, ExtremeValuesPlayAndDraw)
{
    anim_test::FreshState state;
    std::string error;
    RefPtr<AnimationData> data = AnimationParser::parse(R"({
        "fps": 1000, "textures": {"t": "chara_0001_part.png"},
        "parts": [
            {"name": "c", "parent": "b", "texture": "t", "rect": [1e30, -1e30, 3e38, 0.5],
             "pivot": [-1e30, 1e30], "scale": [1e30, -1e30], "rotation": -1e30, "opacity": 0.2},
            {"name": "b", "texture": "t", "rect": [0, 0, 64, 64], "z": -2147483648},
            {"name": "a", "texture": "t", "rect": [64, 64, 0, 0], "z": 2147483647}
        ],
        "animations": {
            "long/anime_1": {"frames": 100000, "parts": {"c": [
                {"frame": 0, "rotation": 3e38, "position": [-3e38, 3e38], "interpolation": "step"},
                {"frame": 1, "scale": 0, "opacity": 255},
                {"frame": 100000, "rotation": -3e38, "position": [3e38, -3e38], "visible": false}
            ]}},
            "short/anime_1": {"fps": 1e-30, "frames": 1}
        }
    })",
                                                        &error);
    ASSERT_TRUE(data) << error;
    std::unique_ptr<Renderer> renderer = Renderer::createNull();
    checkAccepted(data, *renderer);
}

}  // namespace
}  // namespace engine
