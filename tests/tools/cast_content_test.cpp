// Checks the cast the build generated: the runners' part textures, their animation data sets
// (read back with the engine's own parser) and the small girls' frames.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animation_parser.hpp"
#include "game/data/app_info.hpp"
#include "tests/tools/tools_support.hpp"
#include "tools/art/canvas.hpp"
#include "tools/art/puppet.hpp"
#include "tools/art/sheet_file.hpp"

namespace {

namespace fs = std::filesystem;

fs::path content()
{
    return PLIMBO_CONTENT_DIR;
}

// A file that cannot be opened gives an empty string and no error here, so a caller has to judge
// the text it gets.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pattern must take exactly one int. Id 2 with "characters/chara_%04d_part.png" gives
// "characters/chara_0002_part.png"; longer ids keep all their digits, and a result beyond 95
// characters is cut.
std::string printed(const char* pattern, int value)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The target girls' character ids, from the girls table's "chara_id" column.
std::vector<int> targetGirlIds()
{
    std::ifstream in(fs::path(PLIMBO_SOURCE_DIR) / "assets/girls_info.csv");
    std::string line;
    std::getline(in, line);  // the header: stage_id,no,sub_id,chara_id,...
    std::vector<int> ids;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string field;
        // The loop body is empty on purpose: each pass overwrites `field`, so after four passes it
        // holds the fourth column. From "1,2,0,3004,x" it keeps "3004". A blank line leaves it
        // empty and adds no id.
        for (int column = 0; column < 4 && std::getline(fields, field, ','); ++column) {
        }
        if (!field.empty()) {
            ids.push_back(std::stoi(field));
        }
    }
    return ids;
}

// The player's character of every stage, from the configuration the game is built with.
std::vector<int> stageRunnerIds()
{
    const AppInfo* info = AppInfo::getInstance();
    std::vector<int> ids;
    // Stages count from 1 and the last one is included. Stages that share a character put the same
    // id in the list again, so its length is the number of stages.
    for (int stage = 1; stage <= info->getStageCount(); ++stage) {
        ids.push_back(info->getStageInfo(stage).charaId);
    }
    return ids;
}

// Gathers ids from three sources (a fixed list, the stage configuration and the girls table) and
// holds each texture to the same layout. An id that occurs in more than one source is simply
// checked again.
TEST(CastContent, EveryRunnerHasAPartTextureInTheSharedLayout)
{
    std::vector<int> ids = {100, 301, 1000, 1001, 1002, 1003};
    const std::vector<int> runners = stageRunnerIds();
    // The sizes are asserted before the ids are used, because a source that came back empty would
    // otherwise drop its characters from the loop below and the test would still pass. An
    // unreadable girls table, for one, yields an empty list.
    ASSERT_EQ(runners.size(), 6u);
    ids.insert(ids.end(), runners.begin(), runners.end());
    const std::vector<int> girls = targetGirlIds();
    ASSERT_EQ(girls.size(), 32u);
    ids.insert(ids.end(), girls.begin(), girls.end());
    const art::PuppetLayout& layout = art::PuppetLayout::standard();
    for (int id : ids) {
        const std::string name = printed("characters/chara_%04d_part.png", id);
        const auto texture = art::Canvas::readPng(content() / name);
        ASSERT_TRUE(texture.has_value()) << name;
        // One layout for all, or a swapped texture would cut the wrong rectangles.
        EXPECT_EQ(texture->width(), layout.width()) << name;
        EXPECT_EQ(texture->height(), layout.height()) << name;
        for (const art::PuppetCellInfo& cell : layout.cells()) {
            if (cell.cell == art::PuppetCell::Prop) {
                continue;  // only the boys with sticks hold something
            }
            const art::PixelBox b = cell.box;
            // The right size alone does not prove that a picture was drawn, so the rectangle of
            // each cell is cut out and must contain some ink.
            EXPECT_TRUE(texture->crop(b.x, b.y, b.w, b.h).inkBox().has_value())
                << name << ": " << cell.name << " is empty";
        }
    }
}

// The player's boy changes clothes from stage to stage but stays the same boy: his other
// outfits share the head cells of his first texture pixel for pixel, and differ below the neck.
TEST(CastContent, TheBoysOutfitsKeepHisHeadAndChangeHisClothes)
{
    const art::PuppetLayout& layout = art::PuppetLayout::standard();
    const auto school = art::Canvas::readPng(content() / "characters/chara_0001_part.png");
    ASSERT_TRUE(school.has_value());
    const art::PuppetCell head[] = {art::PuppetCell::HairBack, art::PuppetCell::Head,
                                    art::PuppetCell::HeadHurt, art::PuppetCell::HeadTired,
                                    art::PuppetCell::HairFront};
    const art::PuppetCell clothes[] = {art::PuppetCell::Torso, art::PuppetCell::UpperArm,
                                       art::PuppetCell::Thigh, art::PuppetCell::Shoe};
    // The loop compares each outfit only with the first texture. The torsos are kept so that the
    // two outfits can also be compared with each other after it.
    std::vector<std::string> torsos;
    for (int id : {2, 3}) {
        const std::string name = printed("characters/chara_%04d_part.png", id);
        const auto outfit = art::Canvas::readPng(content() / name);
        ASSERT_TRUE(outfit.has_value()) << name;
        // Cuts the same layout rectangle out of whichever texture it is given, so two results
        // differ only by what was drawn there. This relies on the textures sharing one layout,
        // which the test above checks.
        const auto cellOf = [&](const art::Canvas& texture, art::PuppetCell which) {
            const art::PixelBox b = layout.cell(which).box;
            return texture.crop(b.x, b.y, b.w, b.h);
        };
        for (art::PuppetCell cell : head) {
            std::string why;
            EXPECT_TRUE(tools_test::samePixels(cellOf(*school, cell), cellOf(*outfit, cell), &why))
                << name << ": " << layout.cell(cell).name << " " << why;
        }
        for (art::PuppetCell cell : clothes) {
            std::string why;
            // Every listed cell has to differ by itself; a new torso over the old shoes is not
            // enough.
            EXPECT_FALSE(tools_test::samePixels(cellOf(*school, cell), cellOf(*outfit, cell), &why))
                << name << ": " << layout.cell(cell).name << " is the school uniform's";
        }
        const auto bytes = cellOf(*outfit, art::PuppetCell::Torso).pngBytes();
        torsos.emplace_back(bytes.begin(), bytes.end());
    }
    // Both entries exist here, since an outfit that could not be read has already ended the test
    // at its ASSERT.
    EXPECT_NE(torsos[0], torsos[1]) << "the street and night outfits are the same";
}

// A part's pose composed into the figure's space (points, y up), as the player draws it.
struct Placement {
    // The defaults are the identity: a part without a parent is composed with an untouched
    // Placement and so keeps its own position, angle and scale.
    double x = 0, y = 0, angle = 0, sx = 1, sy = 1;
};

// Works up the parent chain by recursion and then applies this part's own pose on top. The chain
// has to end at kNoParent for the recursion to stop. `frame` may be fractional, and the same value
// is used for every ancestor, so the whole chain is posed at one moment.
Placement place(const engine::AnimationData& data, const engine::RigAnimation& anim, int part,
                double frame)
{
    const engine::AnimationPart& p = data.getParts()[std::size_t(part)];
    const engine::PartPose pose = anim.sample(std::size_t(part), frame, p.setup);
    Placement parent;
    if (p.parent != engine::AnimationPart::kNoParent) {
        parent = place(data, anim, p.parent, frame);
    }
    // Clockwise degrees in a y-up space: a point (x, y) turns to (x cos + y sin, -x sin + y cos).
    const double a = parent.angle * std::numbers::pi / 180.0;
    // The offset is measured in the parent's space, so it takes the parent's scale before it is
    // turned. With a parent at (10, 20), turned 90 degrees at scale 1, an offset of (0, 5) lands
    // at (15, 20): what was above the parent is now to its right.
    const double lx = pose.position.x * parent.sx;
    const double ly = pose.position.y * parent.sy;
    Placement out;
    out.x = parent.x + lx * std::cos(a) + ly * std::sin(a);
    out.y = parent.y - lx * std::sin(a) + ly * std::cos(a);
    // Angles add up and are not wrapped, which lets the tests compare them as plain numbers: a
    // parent at 10 and a part at -110 give -100. Scales multiply, each axis by itself.
    out.angle = parent.angle + pose.rotation;
    out.sx = parent.sx * pose.scale.x;
    out.sy = parent.sy * pose.scale.y;
    return out;
}

// The data sets the game names, with the texture slot it swaps in each.
const struct {
    // The file's name under animations/, without ".json".
    const char* name;
    // Looked up with findTexture() in the parsed data; the file that entry names must exist under
    // characters/.
    const char* slot;
} dataSets[] = {
    {"chara_anime_normal_player", "chara_0001_part"},
    {"chara_anime_stick_player", "chara_0001_part"},
    {"chara_anime_normal_rival", "chara_0001_part"},
    {"chara_anime_normal_other", "chara_0001_part"},
    {"chara_anime_normal_girl", "chara_3000_part"},
    {"girl_anime_pose_1", "chara_3004_part"},
    {"girl_anime_pose_2", "chara_3032_part"},
    {"girl_anime_pose_3", "chara_3024_part"},
    {"girl_anime_pose_4", "chara_3026_part"},
    {"girl_anime_pose_5", "chara_3000_part"},
    {"girl_anime_pose_6", "chara_3007_part"},
    {"girl_anime_pose_7", "chara_3019_part"},
    {"girl_anime_pose_matuko", "chara_3000_part"},
};

// Every data set must hold all of these under exactly these names; the movement test below looks
// several of them up again.
const char* const animations[] = {
    "stand/anime_1",  "run/anime_1",    "tired/anime_1", "dash/anime_1",    "jump/anime_1",
    "jump_2/anime_1", "damage/anime_1", "fall/anime_1",  "landing/anime_1",
};

// Follows the references from each data set outwards: the texture slot it names, the picture
// behind the slot, the rectangles cut from it and the animations asked for by name.
TEST(CastContent, AnimationDataSetsReadAndHoldEveryAnimation)
{
    const art::PuppetLayout& layout = art::PuppetLayout::standard();
    for (const auto& set : dataSets) {
        const std::string file = std::string("animations/") + set.name + ".json";
        std::string error;
        const auto data = engine::AnimationParser::parse(readAll(content() / file), &error, file);
        ASSERT_TRUE(data) << error;
        // A negative index means that the slot is absent, so this is asserted before it is used as
        // an index.
        const int slot = data->findTexture(set.slot);
        ASSERT_GE(slot, 0) << file << " has no texture " << set.slot;
        const std::string picture = data->getTextures()[std::size_t(slot)].file;
        EXPECT_TRUE(fs::exists(content() / "characters" / picture)) << file << ": " << picture;
        for (const engine::AnimationPart& part : data->getParts()) {
            // A part without a texture has no rectangle to check. For the others the right and
            // bottom edges may touch the layout's border but not pass it, because origin plus size
            // is the first position outside the rectangle.
            if (part.texture != engine::AnimationPart::kNoTexture) {
                EXPECT_LE(part.rect.origin.x + part.rect.size.width, layout.width()) << part.name;
                EXPECT_LE(part.rect.origin.y + part.rect.size.height, layout.height()) << part.name;
            }
        }
        for (const char* name : animations) {
            const engine::RigAnimation* anim = data->findAnimation(name);
            ASSERT_NE(anim, nullptr) << file << " lacks " << name;
            // With a single frame there would be nothing to play.
            EXPECT_GT(anim->frames, 1) << file << ": " << name;
        }
    }
}

// What makes a run look like running, a dash like a dash and a hit like a hit, for every data
// set: the legs swing both ways, the body bobs, the loop closes on itself, the dash is quicker
// and leans further, the tired and hurt faces show, and the soles stand on the ground.
TEST(CastContent, AnimationsMoveLikeTheirNames)
{
    for (const auto& set : dataSets) {
        const std::string file = std::string("animations/") + set.name + ".json";
        const auto data = engine::AnimationParser::parse(readAll(content() / file));
        ASSERT_TRUE(data) << file;
        const int thigh = data->findPart("leg_front_upper");
        const int torso = data->findPart("torso");
        const int hips = data->findPart("hips");
        const int shoe = data->findPart("shoe_back");
        ASSERT_TRUE(thigh >= 0 && torso >= 0 && hips >= 0 && shoe >= 0) << file;

        const engine::RigAnimation& run = *data->findAnimation("run/anime_1");
        const engine::RigAnimation& dash = *data->findAnimation("dash/anime_1");
        // The extremes start far outside any real value, so the first frame sampled replaces them.
        // The two leans are sums and start at zero.
        double minSwing = 1e9, maxSwing = -1e9, minHip = 1e9, maxHip = -1e9, lowestSole = 1e9;
        double runLean = 0, dashLean = 0;
        for (int f = 0; f < run.frames; ++f) {
            // The composed angle is used, not the part's own rotation, so turns of the parts above
            // the thigh count as well.
            const double swing = place(*data, run, thigh, f).angle;
            minSwing = std::min(minSwing, swing);
            maxSwing = std::max(maxSwing, swing);
            const double hip = place(*data, run, hips, f).y;
            minHip = std::min(minHip, hip);
            maxHip = std::max(maxHip, hip);
            // Only the back shoe is followed. Over a whole cycle its lowest position tells whether
            // the foot comes down to the ground.
            lowestSole = std::min(lowestSole, place(*data, run, shoe, f).y);
            // Dividing every sample by the number of frames makes the finished sum the mean lean
            // over the cycle.
            runLean += place(*data, run, torso, f).angle / run.frames;
            // The dash may have another length, so it is sampled at the same fraction of its
            // cycle. With 24 run frames and 16 dash frames, f = 12 reads dash frame 8. Both means
            // therefore rest on equally many samples, and the division is by run.frames in both.
            dashLean +=
                place(*data, dash, torso, double(f) * dash.frames / run.frames).angle / run.frames;
        }
        EXPECT_GT(maxSwing - minSwing, 50.0) << file << ": the legs hardly swing";
        EXPECT_GT(maxHip - minHip, 2.0) << file << ": the body does not bob";
        // place() gives the position of the shoe part, not the edge of its sole, so the lowest
        // value is expected around 6 (from 1 to 11) and not at 0.
        EXPECT_NEAR(lowestSole, 6.0, 5.0) << file << ": the runner's feet miss the ground";
        EXPECT_GT(runLean, 0.0) << file << ": the run leans back";
        // Positive angles turn clockwise, which is a forward lean here. A run that leans 8 degrees
        // on average asks for a dash of more than 13.
        EXPECT_GT(dashLean, runLean + 5.0) << file << ": the dash leans no further";
        EXPECT_LT(dash.getDuration(), run.getDuration()) << file;
        for (const engine::RigAnimation* loop : {&run, &dash}) {
            // Position `frames` is one past the last whole frame, where the loop starts over. The
            // pose there must match frame 0, or the leg would jump at each repeat.
            EXPECT_NEAR(place(*data, *loop, thigh, 0).angle,
                        place(*data, *loop, thigh, loop->frames).angle, 0.01)
                << file << ": " << loop->name << " does not close its loop";
        }

        const engine::RigAnimation& stand = *data->findAnimation("stand/anime_1");
        // The standing pose is held to a narrower band than the run: the shoe between 3 and 9.
        EXPECT_NEAR(place(*data, stand, shoe, 0).y, 6.0, 3.0) << file << " stands off the ground";
        EXPECT_NEAR(place(*data, stand, hips, 0).x, 55.0, 1.0) << file << " stands off centre";

        // Reads the part's own visible flag at one frame. Parents are not consulted, so place() is
        // not needed.
        const auto shows = [&](const char* animation, const char* face, double frame) {
            const engine::RigAnimation& anim = *data->findAnimation(animation);
            const int part = data->findPart(face);
            return anim.sample(std::size_t(part), frame, data->getParts()[std::size_t(part)].setup)
                .visible;
        };
        // The faces are checked in pairs. The tired head must appear while the normal one is
        // hidden, or both would be drawn together, and the hurt head must be absent from the run,
        // which shows that it is not simply always on.
        EXPECT_TRUE(shows("tired/anime_1", "head_tired", 3)) << file;
        EXPECT_FALSE(shows("tired/anime_1", "head", 3)) << file;
        EXPECT_TRUE(shows("damage/anime_1", "head_hurt", 4)) << file;
        EXPECT_FALSE(shows("run/anime_1", "head_hurt", 4)) << file;
        // A hit flings the near arm up over the shoulder: turned more than 90 degrees forward.
        const engine::RigAnimation& damage = *data->findAnimation("damage/anime_1");
        // Clockwise is positive, so a forward swing of the arm is negative and "more than 90
        // degrees" means below -90.
        EXPECT_LT(place(*data, damage, data->findPart("arm_front_upper"), 6).angle, -90.0) << file;
    }
}

// Goes through 48 girls with two gaits of three frames each, 288 frames in all, and checks their
// height, that the frames change within a gait, and that no two girls look alike.
TEST(CastContent, SmallGirlsWalkAndRunEachInHerOwnLook)
{
    std::string error;
    const auto sheet = art::SheetFile::read(content() / "girls/small_girls.plist", &error);
    ASSERT_TRUE(sheet.has_value()) << error;
    const auto texture = art::Canvas::readPng(content() / "girls" / sheet->textureFileName);
    ASSERT_TRUE(texture.has_value());
    const art::PuppetFigure& runner = art::PuppetLayout::standard().figure();
    // The runner is drawn at 0.85 in the game; a small girl stands about a third of that.
    const double runnerHeight = runner.height * 0.85;

    std::vector<std::string> firstFrames;
    for (int id = 1; id <= 48; ++id) {
        for (const char* gait : {"walk", "run"}) {
            // Starts empty for each gait, so frame 2 is compared with 1 and frame 3 with 2, but
            // never the first frame of a run with the last of the walk.
            std::string previous;
            for (int k = 1; k <= 3; ++k) {
                char name[64];
                std::snprintf(name, sizeof name, "girls/girl%03d_%s_%02d.png", id, gait, k);
                const art::SheetFrame* frame = sheet->find(name);
                ASSERT_NE(frame, nullptr) << name;
                // The bounds leave room for girls of different heights around a third of the
                // runner. A drawn runner of 170 would allow anything between 42.5 and 76.5.
                EXPECT_GT(frame->sourceColorRect.h, runnerHeight * 0.25) << name;
                EXPECT_LT(frame->sourceColorRect.h, runnerHeight * 0.45) << name;
                const art::Canvas picture = art::extractFrame(*texture, *frame);
                const auto bytes = picture.pngBytes();
                const std::string pixels(bytes.begin(), bytes.end());
                EXPECT_NE(pixels, previous) << name << " is the frame before it again";
                previous = pixels;
                // One picture stands for each girl, her first walking frame, so that the
                // comparison below is between girls in the same pose.
                if (k == 1 && std::string(gait) == "walk") {
                    firstFrames.push_back(pixels);
                }
            }
        }
    }
    // A set drops repeats, so equal sizes mean that all pictures differ; two identical girls would
    // leave 47 of 48.
    const std::set<std::string> distinct(firstFrames.begin(), firstFrames.end());
    EXPECT_EQ(distinct.size(), firstFrames.size()) << "two small girls look the same";
}

}  // namespace
