// Checks the run HUD's generated pictures against what the HUD and its layouts rely on: the
// sheet's frames and their sizes, a bubble for every style the talk files use with a light face
// where the line goes, the counters' digit strips, the tutorial pictures' room on the screen,
// and the clear and failure animations read back with the engine's parser.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animation_parser.hpp"
#include "engine/data/json_parser.hpp"
#include "engine/data/json_value.hpp"
#include "tools/art/canvas.hpp"
#include "tools/art/sheet_file.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path content = PLIMBO_CONTENT_DIR;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct StatusSheet {
    art::SheetFile file;
    art::Canvas texture;

    static std::optional<StatusSheet> load()
    {
        auto file = art::SheetFile::read(content / "status_layer.plist");
        if (!file) {
            return std::nullopt;
        }
        auto texture = art::Canvas::readPng(content / file->textureFileName);
        if (!texture) {
            return std::nullopt;
        }
        return StatusSheet{std::move(*file), std::move(*texture)};
    }
};

// The sizes the layouts place these frames by (docs/hud-art.md).
TEST(HudContent, StatusLayerFramesHaveTheirSizes)
{
    const auto sheet = StatusSheet::load();
    ASSERT_TRUE(sheet) << "no status_layer sheet (build the content target)";
    const struct {
        const char* frame;
        int width, height;
    } frames[] = {
        {"status_layer/heart.png", 44, 42},
        {"status_layer/ic_heart.png", 64, 60},
        {"status_layer/heart_red.png", 160, 150},
        {"status_layer/heart_circle.png", 256, 256},
        {"status_layer/btn_dash.png", 168, 168},
        {"status_layer/btn_dash_pressed.png", 168, 168},
        {"status_layer/btn_jump.png", 168, 168},
        {"status_layer/btn_jump_pressed.png", 168, 168},
        {"status_layer/btn_dash_image.png", 168, 168},
        {"status_layer/btn_dash_image_pressed.png", 168, 168},
        {"status_layer/btn_jump_image.png", 168, 168},
        {"status_layer/btn_jump_image_pressed.png", 168, 168},
        {"status_layer/bg_timer.png", 210, 84},
        {"status_layer/bg_counter.png", 260, 64},
        {"status_layer/ic_speed.png", 64, 56},
        {"status_layer/fukidashi_center.png", 470, 112},
        {"status_layer/warning.png", 780, 150},
        {"status_layer/count_1.png", 200, 220},
        {"status_layer/count_2.png", 200, 220},
        {"status_layer/count_3.png", 200, 220},
    };
    for (const auto& f : frames) {
        const art::SheetFrame* frame = sheet->file.find(f.frame);
        ASSERT_NE(frame, nullptr) << f.frame;
        EXPECT_EQ(frame->sourceWidth, f.width) << f.frame;
        EXPECT_EQ(frame->sourceHeight, f.height) << f.frame;
    }
    // The count-down's numbers and the start call: big, and readable from across the screen.
    for (const char* name :
         {"status_layer/count_1.png", "status_layer/count_2.png", "status_layer/count_3.png",
          "status_layer/ready.png", "status_layer/go.png"}) {
        const art::SheetFrame* frame = sheet->file.find(name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_GE(frame->sourceHeight, 120) << name;
        EXPECT_LE(frame->sourceWidth, 640) << name;
    }
}

// The "image" of every line of every talk file, and the styles drawn whatever the files say.
std::set<std::string> bubbleStyles()
{
    std::set<std::string> styles = {"nomal", "shout", "heart", "think"};
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(PLIMBO_SOURCE_DIR) / "assets")) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.find("_talking.json") == std::string::npos) {
            continue;
        }
        const auto doc = engine::parseJson(readAll(entry.path()));
        const engine::JsonValue* messages = doc ? doc->find("messages") : nullptr;
        if (!messages || !messages->isArray()) {
            continue;  // the talk loader's own tests judge the files
        }
        for (const engine::JsonValue& line : messages->getItems()) {
            const engine::JsonValue* image = line.find("image");
            if (image && image->isString()) {
                styles.insert(image->getString());
            }
        }
    }
    return styles;
}

bool lightAndOpaque(std::uint32_t argb)
{
    const int a = int(argb >> 24), r = int((argb >> 16) & 0xff), g = int((argb >> 8) & 0xff),
              b = int(argb & 0xff);
    return a == 255 && (r * 299 + g * 587 + b * 114) / 1000 >= 215;
}

// Every style of both speakers exists at one size, and where the HUD writes the line (black
// unless the line says otherwise) the bubble's face is opaque and light.
TEST(HudContent, EveryTalkStyleHasBothBubblesWithRoomForTheLine)
{
    const auto sheet = StatusSheet::load();
    ASSERT_TRUE(sheet) << "no status_layer sheet (build the content target)";
    // The line's room, three lines of twelve characters: 320 x 100 round (200, 73) of the
    // 400 x 170 picture, from its top-left; its middle, edges and corners.
    const struct {
        int x, y;
    } room[] = {{200, 73}, {40, 73}, {360, 73}, {200, 23}, {200, 123}, {60, 30}, {340, 116}};
    for (const std::string& style : bubbleStyles()) {
        for (const char* speaker : {"player", "rival"}) {
            const std::string name = "images/fukidashi_" + style + "_" + speaker + ".png";
            const art::SheetFrame* frame = sheet->file.find(name);
            ASSERT_NE(frame, nullptr) << name;
            EXPECT_EQ(frame->sourceWidth, 400) << name;
            EXPECT_EQ(frame->sourceHeight, 170) << name;
            const art::Canvas picture = art::extractFrame(sheet->texture, *frame);
            for (const auto& p : room) {
                EXPECT_TRUE(lightAndOpaque(picture.pixel(p.x, p.y)))
                    << name << " at " << p.x << ", " << p.y;
            }
        }
    }
}

// A strip is one row of equal cells, "0" to "9" and then the units: each cell holds a glyph
// that keeps off its cell's side columns, so neighbours never bleed into one another.
TEST(HudContent, CounterStripsHaveOneCleanCellPerGlyph)
{
    const struct {
        const char* file;
        int cellWidth, cellHeight, glyphs;
    } strips[] = {
        {"status_layer/font_girls_count.png", 38, 52, 22},  // 0-9, then 万 to 極
        {"status_layer/font_speed.png", 38, 52, 12},        // 0-9, then "km" and "/h"
    };
    for (const auto& s : strips) {
        const auto picture = art::Canvas::readPng(content / s.file);
        ASSERT_TRUE(picture) << s.file;
        EXPECT_EQ(picture->width(), s.cellWidth * s.glyphs) << s.file;
        EXPECT_EQ(picture->height(), s.cellHeight) << s.file;
        for (int i = 0; i < s.glyphs; ++i) {
            const art::Canvas cell = picture->crop(i * s.cellWidth, 0, s.cellWidth, s.cellHeight);
            const auto ink = cell.inkBox();
            ASSERT_TRUE(ink) << s.file << " cell " << i << " is blank";
            EXPECT_GT(ink->x, 0) << s.file << " cell " << i;
            EXPECT_LT(ink->x + ink->w, s.cellWidth) << s.file << " cell " << i;
        }
    }
}

// The JUMP and DASH pages each cover half of the design screen beside their button; the other
// three go above the message box's text, whose box must still fit the 640-point height.
TEST(HudContent, TutorialPicturesFitWhereTheyAreShown)
{
    const struct {
        const char* file;
        int minWidth, maxWidth, maxHeight;
    } pictures[] = {
        {"tutorial_1.png", 400, 568, 640},           {"tutorial_2.png", 400, 568, 640},
        {"tutorial_stamina_end.png", 400, 610, 260}, {"tutorial_mini_girl.png", 400, 610, 260},
        {"tutorial_target_girl.png", 400, 610, 260},
    };
    for (const auto& p : pictures) {
        const auto picture = art::Canvas::readPng(content / p.file);
        ASSERT_TRUE(picture) << p.file;
        EXPECT_GE(picture->width(), p.minWidth) << p.file;
        EXPECT_LE(picture->width(), p.maxWidth) << p.file;
        EXPECT_LE(picture->height(), p.maxHeight) << p.file;
        const auto ink = picture->inkBox();
        ASSERT_TRUE(ink) << p.file;
        EXPECT_GE(ink->w, picture->width() * 9 / 10) << p.file;
    }
}

// The names of the parts an animation shows fully at `frame`.
std::set<std::string> shownParts(const engine::AnimationData& data,
                                 const engine::RigAnimation& anim, double frame)
{
    std::set<std::string> shown;
    for (size_t p = 0; p < data.getParts().size(); ++p) {
        const engine::AnimationPart& part = data.getParts()[p];
        const engine::PartPose pose = anim.sample(p, frame, part.setup);
        if (part.texture != engine::AnimationPart::kNoTexture && pose.visible &&
            pose.opacity >= 254.5f) {
            shown.insert(part.name);
        }
    }
    return shown;
}

// Each ending plays 2.5 s, shows its parts in its middle and nothing at its end (it is played
// once and its last pose stays on screen); the two failures never show each other's parts.
TEST(HudContent, EndAnimationsShowTheirOwnPartsAndEndFadedOut)
{
    const struct {
        const char* file;
        const char* animation;
    } cases[] = {
        {"animations/stageclear_anime.json", "stageclear_animation/anime_1"},
        {"animations/stagefailed_anime.json", "stagefailed_animation/anime_1"},
        {"animations/stagefailed_anime.json", "stagefailed_animation_2/anime_1"},
    };
    std::vector<std::set<std::string>> middles;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animation);
        std::string error;
        const auto data = engine::AnimationParser::parse(readAll(content / c.file), &error, c.file);
        ASSERT_TRUE(data) << error << " (build the content target)";
        const engine::RigAnimation* anim = data->findAnimation(c.animation);
        ASSERT_NE(anim, nullptr);
        EXPECT_DOUBLE_EQ(anim->getDuration(), 2.5);
        ASSERT_EQ(data->getTextures().size(), 1u);
        const auto picture = art::Canvas::readPng(content / data->getTextures()[0].file);
        ASSERT_TRUE(picture) << data->getTextures()[0].file;
        for (const engine::AnimationPart& part : data->getParts()) {
            EXPECT_LE(part.rect.getMaxX(), float(picture->width())) << part.name;
            EXPECT_LE(part.rect.getMaxY(), float(picture->height())) << part.name;
        }
        EXPECT_TRUE(shownParts(*data, *anim, 0).empty());
        middles.push_back(shownParts(*data, *anim, anim->frames * 0.6));
        EXPECT_GE(middles.back().size(), 5u);
        for (size_t p = 0; p < data->getParts().size(); ++p) {
            const auto& part = data->getParts()[p];
            if (part.texture == engine::AnimationPart::kNoTexture) {
                continue;
            }
            EXPECT_EQ(anim->sample(p, anim->frames, part.setup).opacity, 0.0f) << part.name;
        }
    }
    ASSERT_EQ(middles.size(), 3u);
    for (const std::string& part : middles[1]) {
        EXPECT_EQ(middles[2].count(part), 0u) << part << " shows in both failures";
    }
}

}  // namespace
