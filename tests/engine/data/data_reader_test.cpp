#include "engine/data/data_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/data/data_fields.hpp"

namespace engine {
namespace {

// Each helper against the same shape of table: a document whose field "v" is read, and the
// fault expected ("" when the read must succeed). Helpers read into a default that an absent
// field must leave alone.
struct Case {
    const char* json;
    const char* error;
};

void runCases(const char* helper, std::initializer_list<Case> cases,
              const std::function<bool(DataReader&, const DataField&)>& read)
{
    for (const Case& c : cases) {
        DataReader reader("doc.json");
        ASSERT_TRUE(reader.parse(c.json)) << c.json << ": " << reader.error();
        const bool ok = read(reader, reader.root()["v"]);
        EXPECT_EQ(ok, c.error[0] == '\0') << helper << " " << c.json << ": " << reader.error();
        EXPECT_EQ(ok, reader.ok());
        if (!ok) {
            EXPECT_EQ(reader.error(), std::string("doc.json: ") + c.error)
                << helper << " " << c.json;
        }
    }
}

TEST(DataReader, ReadsBooleansAndTexts)
{
    bool flag = false;
    runCases("bool",
             {{R"({"v": true})", ""},
              {R"({})", ""},
              {R"({"v": 1})", "v: expected true or false"},
              {R"({"v": "true"})", "v: expected true or false"},
              {R"({"v": null})", "v: expected true or false"}},
             [&](DataReader& r, const DataField& f) { return r.read(f, flag); });
    std::string text = "default";
    runCases("text",
             {{R"({"v": "x"})", ""},
              {R"({})", ""},
              {R"({"v": 3})", "v: expected a text"},
              {R"({"v": ["x"]})", "v: expected a text"}},
             [&](DataReader& r, const DataField& f) { return r.read(f, text); });
}

TEST(DataReader, ReadsNumbersWithinTheirRange)
{
    float f = 0;
    runCases("float",
             {{R"({"v": 1.5})", ""},
              {R"({"v": -3e38})", ""},
              {R"({"v": 1e39})", "v: expected a finite number"},
              {R"({"v": -1e300})", "v: expected a finite number"},
              {R"({"v": "1"})", "v: expected a number"},
              {R"({"v": true})", "v: expected a number"}},
             [&](DataReader& r, const DataField& field) { return r.read(field, f); });
    double d = 0;
    runCases("double", {{R"({"v": 1e300})", ""}, {R"({"v": [1]})", "v: expected a number"}},
             [&](DataReader& r, const DataField& field) { return r.read(field, d); });
    runCases("number in a range",
             {{R"({"v": 0})", ""},
              {R"({"v": 255})", ""},
              {R"({"v": 255.5})", "v: expected a number from 0 to 255"},
              {R"({"v": -0.5})", "v: expected a number from 0 to 255"}},
             [&](DataReader& r, const DataField& field) { return r.readNumber(field, f, 0, 255); });
    int i = 0;
    runCases("int",
             {{R"({"v": 7})", ""},
              {R"({"v": 2.0})", ""},
              {R"({"v": -2147483648})", ""},
              {R"({"v": 2147483648})", "v: expected a whole number from -2147483648 to 2147483647"},
              {R"({"v": 1.5})", "v: expected a whole number"},
              {R"({"v": "7"})", "v: expected a whole number"}},
             [&](DataReader& r, const DataField& field) { return r.read(field, i); });
    runCases(
        "integer in a range",
        {{R"({"v": 1})", ""},
         {R"({"v": 1000})", ""},
         {R"({"v": 0})", "v: expected a whole number from 1 to 1000"},
         {R"({"v": 1001})", "v: expected a whole number from 1 to 1000"}},
        [&](DataReader& r, const DataField& field) { return r.readInteger(field, i, 1, 1000); });
}

TEST(DataReader, ReadsGeometry)
{
    Vec2 v;
    runCases("vec2",
             {{R"({"v": [1, -2.5]})", ""},
              {R"({"v": 3})", "v: expected [x, y]"},
              {R"({"v": [1]})", "v: expected [x, y]"},
              {R"({"v": [1, 2, 3]})", "v: expected [x, y]"},
              {R"({"v": ["1", "2"]})", "v: expected [x, y]"},
              {R"({"v": [1e300, 0]})", "v: expected [x, y] of finite numbers"}},
             [&](DataReader& r, const DataField& f) { return r.read(f, v); });
    Size s;
    runCases("size",
             {{R"({"v": [0, 5]})", ""},
              {R"({"v": [-1, 5]})", "v: a size cannot be negative"},
              {R"({"v": {"w": 1}})", "v: expected [width, height]"},
              {R"({"v": [1, 1e39]})", "v: expected [width, height] of finite numbers"}},
             [&](DataReader& r, const DataField& f) { return r.read(f, s); });
    Rect rect;
    runCases("rect",
             {{R"({"v": [-1, -1, 2, 2]})", ""},
              {R"({"v": [0, 0, 1, -2]})", "v: a size cannot be negative"},
              {R"({"v": [0, 0, 1]})", "v: expected [x, y, width, height]"}},
             [&](DataReader& r, const DataField& f) { return r.read(f, rect); });
}

TEST(DataReader, ReadsColours)
{
    Color3B rgb;
    runCases("colour",
             {{R"({"v": [0, 128, 255]})", ""},
              {R"({"v": [0, 0, 256]})", "v: expected [r, g, b] of 0..255"},
              {R"({"v": [0, 0, -1]})", "v: expected [r, g, b] of 0..255"},
              {R"({"v": [0, 0, 0.5]})", "v: expected [r, g, b] of 0..255"},
              {R"({"v": [0, 0, 0, 0]})", "v: expected [r, g, b] of 0..255"},
              {R"({"v": "red"})", "v: expected [r, g, b] of 0..255"}},
             [&](DataReader& r, const DataField& f) { return r.read(f, rgb); });
    Color4B rgba;
    runCases("colour with alpha",
             {{R"({"v": [1, 2, 3]})", ""},
              {R"({"v": [1, 2, 3, 4]})", ""},
              {R"({"v": [1, 2]})", "v: expected [r, g, b] or [r, g, b, a] of 0..255"},
              {R"({"v": [1, 2, 3, 4, 5]})", "v: expected [r, g, b] or [r, g, b, a] of 0..255"}},
             [&](DataReader& r, const DataField& f) { return r.read(f, rgba); });
    DataReader reader;
    ASSERT_TRUE(reader.parse(R"({"a": [1, 2, 3], "b": [4, 5, 6, 7]})"));
    EXPECT_TRUE(reader.read(reader.root()["a"], rgba));
    EXPECT_EQ(rgba, (Color4B{1, 2, 3, 255}));
    EXPECT_TRUE(reader.read(reader.root()["b"], rgba));
    EXPECT_EQ(rgba, (Color4B{4, 5, 6, 7}));
}

enum class Align { Left, Center, Right };

TEST(DataReader, ReadsChoicesByName)
{
    Align align = Align::Left;
    runCases("choice",
             {{R"({"v": "right"})", ""},
              {R"({"v": "middle"})", "v: expected one of left, center, right"},
              {R"({"v": "Left"})", "v: expected one of left, center, right"},
              {R"({"v": 1})", "v: expected a text"}},
             [&](DataReader& r, const DataField& f) {
                 return r.readChoice(
                     f, {{"left", Align::Left}, {"center", Align::Center}, {"right", Align::Right}},
                     align);
             });
    EXPECT_EQ(align, Align::Right);
}

TEST(DataReader, ChecksShapesAndKnownFields)
{
    runCases("require", {{R"({"v": null})", ""}, {R"({})", "missing field \"v\""}},
             [](DataReader& r, const DataField& f) { return r.require(f); });
    runCases("object",
             {{R"({"v": {}})", ""},
              {R"({"v": []})", "v: expected an object"},
              {R"({})", "missing field \"v\""}},
             [](DataReader& r, const DataField& f) { return r.expectObject(f); });
    runCases("array", {{R"({"v": []})", ""}, {R"({"v": "[]"})", "v: expected a list"}},
             [](DataReader& r, const DataField& f) { return r.expectArray(f, "expected a list"); });
    runCases("known fields",
             {{R"({"v": {"a": 1, "b": 2}})", ""},
              {R"({"v": {}})", ""},
              {R"({"v": {"_note": "for people", "_note2": 1}})", ""},
              {R"({"v": {"a": 1, "c": 2}})", "v: unknown field \"c\""},
              {R"({"v": {"A": 1}})", "v: unknown field \"A\""},
              {R"({"v": {"a": 1, "a": 2}})", "v: field \"a\" given twice"},
              {R"({"v": 5})", "v: expected an object"}},
             [](DataReader& r, const DataField& f) {
                 return r.checkFields(f, {"a", "b"});
             });
}

TEST(DataReader, NamesPathsAndKeepsTheFirstFault)
{
    DataReader reader("layouts/Title.json");
    ASSERT_TRUE(reader.parse(R"({"root": {"children": [{"x": 1}, {"pos": [1, 2, 3]}]}})"));
    const DataField second = reader.root()["root"]["children"][1];
    EXPECT_EQ(second.path(), "root.children[1]");
    EXPECT_EQ(second.parentPath(), "root.children");
    EXPECT_EQ(second.name(), "[1]");
    EXPECT_FALSE(reader.root()["root"]["children"][2].exists());
    EXPECT_FALSE(reader.root()["root"]["children"]["x"].exists());
    Vec2 pos;
    EXPECT_FALSE(reader.read(second["pos"], pos));
    EXPECT_FALSE(reader.require(second["name"]));
    EXPECT_EQ(reader.error(), "layouts/Title.json: root.children[1].pos: expected [x, y]");
    // An absent field still reads as no fault after one.
    EXPECT_TRUE(reader.read(second["gone"], pos));

    const auto members = reader.root()["root"].members();
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, "children");
    const auto items = members[0].field.items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["x"].path(), "root.children[0].x");

    DataReader unnamed;
    EXPECT_FALSE(unnamed.parse("[1,"));
    EXPECT_EQ(unnamed.error().rfind("not JSON: line 1, column 4", 0), 0u) << unnamed.error();
    EXPECT_FALSE(unnamed.root().exists());
    DataReader array("a.json");
    EXPECT_FALSE(array.parseObject("[1]"));
    EXPECT_EQ(array.error(), "a.json: expected an object");
    DataReader named("settings.json");
    EXPECT_FALSE(named.parse(""));
    EXPECT_EQ(named.error(), "settings.json: not JSON: line 1, column 1: the text is empty");
}

struct Clip {
    std::string name;
    int fps = 30;
    std::optional<Vec2> origin;
    bool loop = false;
};

const DataFieldRule<Clip> kClipFields[] = {
    {"name", readField<&Clip::name>, true},
    {"fps",
     [](DataReader& r, const DataField& f, Clip& c) { return r.readInteger(f, c.fps, 1, 1000); }},
    {"origin", readField<&Clip::origin>},
    {"loop", readField<&Clip::loop>},
};

TEST(DataReader, ReadsObjectsByTheirTableOfFields)
{
    Clip clip;
    runCases(
        "fields",
        {{R"({"v": {"name": "run", "fps": 12, "origin": [1, 2], "loop": true}})", ""},
         {R"({"v": {"name": "run", "_why": "notes are free"}})", ""},
         {R"({"v": {"fps": 12}})", "v: missing field \"name\""},
         {R"({"v": {"name": "run", "fsp": 12}})", "v: unknown field \"fsp\""},
         {R"({"v": {"name": "run", "fps": 0}})", "v.fps: expected a whole number from 1 to 1000"},
         {R"({"v": {"name": "run", "origin": 1}})", "v.origin: expected [x, y]"},
         {R"({"v": {"name": "run", "name": "walk"}})", "v: field \"name\" given twice"},
         {R"({"v": []})", "v: expected an object"}},
        [&](DataReader& r, const DataField& f) {
            clip = Clip();
            return readFields(r, f, kClipFields, clip);
        });
    DataReader reader;
    ASSERT_TRUE(reader.parse(R"({"name": "run", "origin": [3, 4]})"));
    clip = Clip();
    ASSERT_TRUE(readFields(reader, reader.root(), kClipFields, clip));
    EXPECT_EQ(clip.name, "run");
    EXPECT_EQ(clip.fps, 30);
    EXPECT_EQ(clip.origin, Vec2(3, 4));
    EXPECT_FALSE(clip.loop);
}

}  // namespace
}  // namespace engine
