/*
 * Feeds JSON text to AnimationParser::parse and checks either the AnimationData it returns or the
 * message it leaves in the error string. One test reads the sample rig from the fixtures; the
 * others build small rigs in code, so that each differs from a valid file in the point under test.
 * Parts, textures and tracks refer to each other by name in the text and by index in the parsed
 * data, which is why the checks go through findPart and findTexture.
 */
#include "engine/anim/animation_parser.hpp"

#include <gtest/gtest.h>

#include <string>

#include "anim_test_support.hpp"

namespace engine {
namespace {

using anim_test::parseOrFail;
using anim_test::readFixture;

TEST(AnimationParser, ReadsTheSampleRig)
{
    RefPtr<AnimationData> data = parseOrFail(readFixture("animations/sample_chara.json"));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->getParts().size(), 5u);
    const auto& parts = data->getParts();
    const AnimationPart& arm = parts[size_t(data->findPart("arm"))];
    // A parent listed after its child is found.
    EXPECT_EQ(arm.parent, data->findPart("shoulder"));
    EXPECT_EQ(arm.texture, data->findTexture("chara_0001_part"));
    // In texture pixels, x, y, width, height: the lower right quarter of the 64 x 64 sample
    // picture.
    EXPECT_EQ(arm.rect, Rect(32, 32, 32, 32));
    EXPECT_EQ(arm.pivot, Vec2(0.5f, 1.0f));
    EXPECT_FALSE(parts[size_t(data->findPart("shoulder"))].setup.visible);
    // The root is a bone: it moves its children but has no picture of its own.
    EXPECT_EQ(parts[size_t(data->findPart("root"))].texture, AnimationPart::kNoTexture);

    // Parents come before their children when transforms are composed.
    const std::vector<int>& order = data->getEvaluationOrder();
    // Gives a part's position in the evaluation order, not its index in the parts list. The two
    // differ when a child is listed before its parent, as the arm is here.
    auto at = [&](const char* name) {
        return std::find(order.begin(), order.end(), data->findPart(name)) - order.begin();
    };
    EXPECT_LT(at("root"), at("body"));
    EXPECT_LT(at("body"), at("shoulder"));
    EXPECT_LT(at("shoulder"), at("arm"));

    // Drawn by z over the whole rig: root and shoulder (z 0, in list order), body, head, arm.
    std::vector<std::string> drawn;
    // The draw order holds indices into the parts list, so they are turned into names to compare.
    for (int i : data->getDrawOrder()) {
        drawn.push_back(parts[size_t(i)].name);
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"root", "shoulder", "body", "head", "arm"}));

    const RigAnimation* dash = data->findAnimation("dash/anime_1");
    ASSERT_TRUE(dash);
    EXPECT_DOUBLE_EQ(dash->fps, 60.0);
    // Frames divided by the rate: 30 frames at 60 a second last half a second.
    EXPECT_DOUBLE_EQ(dash->getDuration(), 0.5);
    const RigAnimation* run = data->findAnimation("run/anime_1");
    ASSERT_TRUE(run);
    EXPECT_DOUBLE_EQ(run->fps, 30.0);  // the file's
    // An animation is found by its full name only; the part before the slash is not enough.
    EXPECT_EQ(data->findAnimation("run"), nullptr);
}

// Each refusal names the file and the place, and says what is wrong.
TEST(AnimationParser, RefusesBadFilesSayingWhere)
{
    const std::string head = R"({"textures": {"t": "t.png"}, "parts": [)";
    const std::string part = R"({"name": "a"})";
    const std::string tail = R"(], "animations": {}})";
    // Puts part entries into a file that is otherwise valid and has one texture, "t", so a refusal
    // can only come from the entries.
    auto rig = [&](const std::string& parts) { return head + parts + tail; };
    // Puts one animation body into a rig whose single part is "a". A track for "a" therefore
    // resolves, and one for "b" is the unknown part.
    auto anim = [&](const std::string& animation) {
        return head + part + R"(], "animations": {"run/anime_1": )" + animation + "}}";
    };
    // Each message is a piece that must occur somewhere in the error, so it can leave out the
    // prefix or the end of the wording. A cycle is reported at the first listed part that belongs
    // to it, then followed from child to parent. With a under c, b under a and c under b, that
    // reads a -> c -> b -> a at parts[0]. With an unrelated root r listed first, the cycle of a
    // and b is reported at parts[1].
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "test.json: not JSON: line 1, column 1"},
        {"{\"parts\": [", "test.json: not JSON"},
        {"[]", "test.json: expected an object"},
        {R"({"parts": [{"name": "a"}], "animations": {}})", "missing field \"textures\""},
        {R"({"textures": {}, "animations": {}})", "missing field \"parts\""},
        {R"({"textures": {}, "parts": [{"name": "a"}]})", "missing field \"animations\""},
        {R"({"textures": {}, "parts": [], "animations": {}})", "parts: a rig needs"},
        {R"({"version": 2, "textures": {}, "parts": [{"name": "a"}], "animations": {}})",
         "version: expected a whole number from 1 to 1"},
        {R"({"fps": 0, "textures": {}, "parts": [{"name": "a"}], "animations": {}})",
         "fps: expected a frame rate above 0"},
        {R"({"textures": {"t": 3}, "parts": [{"name": "a"}], "animations": {}})",
         "textures.t: expected a text"},
        {R"({"textures": {"t": "a.png", "t": "b.png"}, "parts": [{"name": "a"}],
             "animations": {}})",
         "textures: field \"t\" given twice"},
        {rig(R"({"parent": "b"})"), "parts[0]: missing field \"name\""},
        {rig(R"({"name": ""})"), "parts[0].name: a part needs a name"},
        {rig(R"({"name": "a", "positon": [0, 0]})"), "parts[0]: unknown field \"positon\""},
        {rig(R"({"name": "a"}, {"name": "a"})"), "parts[1].name: a part named \"a\" is already"},
        {rig(R"({"name": "a", "parent": "torsoo"})"),
         "test.json: parts[0].parent: no part named \"torsoo\""},
        {rig(R"({"name": "a", "parent": "a"})"),
         "parts[0].parent: the parents form a cycle: a -> a"},
        {rig(R"({"name": "a", "parent": "c"}, {"name": "b", "parent": "a"},
                {"name": "c", "parent": "b"})"),
         "parts[0].parent: the parents form a cycle: a -> c -> b -> a"},
        {rig(R"({"name": "r"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "a"})"),
         "parts[1].parent: the parents form a cycle: a -> b -> a"},
        {rig(R"({"name": "a", "texture": "u", "rect": [0, 0, 1, 1]})"),
         "parts[0].texture: no texture named \"u\""},
        {rig(R"({"name": "a", "texture": "t"})"), "parts[0]: missing field \"rect\""},
        {rig(R"({"name": "a", "rect": [0, 0, -1, 1]})"),
         "parts[0].rect: a size cannot be negative"},
        {rig(R"({"name": "a", "scale": "big"})"), "parts[0].scale: expected a number or [sx, sy]"},
        {rig(R"({"name": "a", "opacity": 300})"), "parts[0].opacity: expected a number from 0"},
        {anim(R"({})"), "animations.run/anime_1: missing field \"frames\""},
        {anim(R"({"frames": 0})"), "frames: expected a whole number from 1 to 100000"},
        {anim(R"({"frames": 4, "parts": {"b": []}})"),
         "animations.run/anime_1.parts.b: no part named \"b\""},
        {anim(R"({"frames": 4, "parts": {"a": {}}})"), "parts.a: expected an array of key frames"},
        {anim(R"({"frames": 4, "parts": {"a": [{"rotation": 1}]}})"),
         "parts.a[0]: missing field \"frame\""},
        {anim(R"({"frames": 4, "parts": {"a": [{"frame": 5}]}})"),
         "parts.a[0].frame: expected a whole number from 0 to 4"},
        {anim(R"({"frames": 4, "parts": {"a": [{"frame": 2}, {"frame": 2}]}})"),
         "parts.a[1].frame: frame 2 is not after the previous key's frame 2"},
        {anim(R"({"frames": 4, "parts": {"a": [{"frame": 0, "interpolation": "cubic"}]}})"),
         "interpolation: expected one of linear, step"},
        {anim(R"({"frames": 4, "parts": {"a": [{"frame": 0, "visible": 1}]}})"),
         "parts.a[0].visible: expected true or false"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimationParser::parse(c.text, &error, "test.json")) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "text: " << c.text << "\nerror: " << error << "\nexpected: " << c.message;
        // Searching backwards from position 0 can match only at the very start, so this demands
        // the file name as a prefix, where the check above accepts its text anywhere.
        EXPECT_EQ(error.rfind("test.json: ", 0), 0u) << error;
    }
}

TEST(AnimationParser, RefusesAParentChainDeeperThanTheLimit)
{
    // Builds a single line of descent, each part the child of the one before. A depth of 3 gives
    // p0 without a parent, p1 under p0 and p2 under p1, so the depth counts the parts in the
    // chain, the root included.
    auto chain = [](size_t depth) {
        std::string parts = R"({"name": "p0"})";
        // Starts at 1 because p0 is already in the text.
        for (size_t i = 1; i < depth; ++i) {
            parts += R"(, {"name": "p)" + std::to_string(i) + R"(", "parent": "p)" +
                     std::to_string(i - 1) + R"("})";
        }
        return R"({"textures": {}, "parts": [)" + parts + R"(], "animations": {}})";
    };
    std::string error;
    // Both sides of the boundary: a chain of exactly the limit is accepted, and one more part is
    // refused.
    EXPECT_TRUE(AnimationParser::parse(chain(AnimationParser::kMaxParentDepth), &error)) << error;
    EXPECT_FALSE(AnimationParser::parse(chain(AnimationParser::kMaxParentDepth + 1), &error));
    // The limit is written out here, not taken from kMaxParentDepth, so a change to the constant
    // needs a change to this text as well.
    EXPECT_NE(error.find("parent chain deeper than 64"), std::string::npos) << error;
}

TEST(AnimationParser, NotesAndCommentsAreIgnored)
{
    std::string error;
    // Names that begin with an underscore are skipped at each level: the file, the textures, a
    // part, the animations and an animation's tracks. Their values would be refused under ordinary
    // names: a texture must be a text, not 1, and a track must be an array for a known part, which
    // "_a" is not. The line comment is accepted too, although plain JSON has none.
    EXPECT_TRUE(AnimationParser::parse(R"({
        // the rig
        "_note": "x", "textures": {"_why": 1}, "parts": [{"name": "a", "_z": "later"}],
        "animations": {"_todo": 0, "run/anime_1": {"frames": 2, "parts": {"_a": 1}}}
    })",
                                       &error))
        << error;
}

}  // namespace
}  // namespace engine
