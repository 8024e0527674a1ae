/*
 * Checks how labels wrap, measure, align and rasterise text, with a real font and a headless
 * renderer. Layout tests look only at a label's lines and content size; the others draw a frame
 * through the fixture and then read the texture's pixels or the rasterise count. Where a wrap
 * point must be exact, the box width is measured from the same font instead of being written down.
 * The renderer is shared by the whole suite, so a test that changes its view has to put it back.
 */
#include "engine/render/label.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "render_test_support.hpp"
#include "tests/support/sdl_log_capture.hpp"
#include "tests/support/test_fonts.hpp"

namespace engine {
namespace {

// Measures text without a wrap width, so the result is the natural width of its longest line. The
// size must match that of the label it is compared with.
float widthOf(const std::string& text, float size = 28)
{
    return Label::createWithTTF(text, test_support::kFontFile, size)->getContentSize().width;
}

class LabelTest : public ::testing::Test {
protected:
    // The static pointer owns the renderer from release() until TearDownTestSuite deletes it.
    static void SetUpTestSuite() { s_renderer = test::makeHeadlessRenderer(256, 128).release(); }
    static void TearDownTestSuite()
    {
        delete s_renderer;
        s_renderer = nullptr;
    }
    // A fatal failure here makes GoogleTest skip the test body, so no test dereferences a null
    // renderer.
    void SetUp() override { ASSERT_NE(s_renderer, nullptr); }

    // Rasterises the label and returns its texture.
    static Texture* rasterised(Label& label)
    {
        s_renderer->beginFrame();
        label.draw(*s_renderer, AffineTransform::identity());
        s_renderer->endFrame();
        return label.getTexture();
    }

    static Renderer* s_renderer;
};
Renderer* LabelTest::s_renderer = nullptr;

TEST_F(LabelTest, WrapsLatinBetweenWordsAndJapaneseBetweenCharacters)
{
    // One unit more or less than these widths decides whether the phrase still fits on a line. A
    // width of 0 turns wrapping off, leaving only the newlines to break the text, and an empty
    // line between two newlines is kept.
    const float helloWorld = widthOf("hello world");
    const float threeKana = widthOf("あいう");
    const struct {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"hello world again", helloWorld + 1, {"hello world", "again"}},
        {"hello world again", helloWorld - 1, {"hello", "world", "again"}},
        {"hello\nworld", 0, {"hello", "world"}},
        {"hello\n\nworld", 0, {"hello", "", "world"}},
        {"あいうえおか", threeKana + 1, {"あいう", "えおか"}},
        // Closing punctuation never starts a line: it pulls the character before it along.
        {"あいう。えお", threeKana + 1, {"あい", "う。え", "お"}},
        {"短い", 0, {"短い"}},
    };
    // In the punctuation case three characters fit, so a plain break would put "。" first on the
    // second line. "う" moves down with it, giving "あい", then "う。え", then "お".
    for (const auto& c : cases) {
        RefPtr<Label> label =
            Label::createWithTTF(c.text, test_support::kFontFile, 28, Size(c.width, 0));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getLines(), c.lines) << c.text << " in " << c.width;
    }
}

TEST_F(LabelTest, WrappedLinesFitAndLoseNothing)
{
    const std::string text = "ひらがなとカタカナと漢字の文、そしてLatin words too。";
    for (float width : {60.0f, 100.0f, 170.0f, 300.0f}) {
        RefPtr<Label> label =
            Label::createWithTTF(text, test_support::kFontFile, 24, Size(width, 0));
        std::string rebuilt;
        for (const std::string& line : label->getLines()) {
            EXPECT_LE(widthOf(line, 24), width) << line;
            // rfind with position 0 can match only at the start, so a result of 0 would mean that
            // the line begins with this mark.
            EXPECT_NE(line.rfind("、", 0), 0u) << line;
            EXPECT_NE(line.rfind("。", 0), 0u) << line;
            rebuilt += line;
        }
        // Only the spaces at the breaks may go.
        std::string withoutSpaces = text;
        // A break may swallow the space it falls on, so spaces are dropped from both sides before
        // comparing. Any other lost, doubled or reordered character still shows.
        std::erase(withoutSpaces, ' ');
        std::erase(rebuilt, ' ');
        EXPECT_EQ(rebuilt, withoutSpaces) << width;
        // With a wrap width set, the content size reports that width, not the width of the longest
        // line.
        EXPECT_EQ(label->getContentSize().width, width);
    }
}

TEST_F(LabelTest, ContentSizeFollowsTextDimensionsSpacingAndOutline)
{
    RefPtr<Label> one = Label::createWithTTF("a", test_support::kFontFile, 30);
    RefPtr<Label> three = Label::createWithTTF("a\nb\nc", test_support::kFontFile, 30);
    const float lineHeight = one->getContentSize().height;
    EXPECT_GT(lineHeight, 30 * 0.9f);
    EXPECT_GT(three->getContentSize().height, 2.5f * lineHeight);

    const float before = three->getContentSize().height;
    three->setLineSpacing(10);
    // Three lines have two gaps, so a spacing of 10 adds 20.
    EXPECT_FLOAT_EQ(three->getContentSize().height, before + 20);

    const Size plain = one->getContentSize();
    one->enableOutline({0, 0, 0, 255}, 3);
    // The outline adds its thickness on both sides: 3 + 3 = 6 in each direction.
    EXPECT_FLOAT_EQ(one->getContentSize().width, plain.width + 6);
    EXPECT_FLOAT_EQ(one->getContentSize().height, plain.height + 6);

    one->setDimensions(Size(200, 80));
    // Explicit dimensions replace the measured size, even for an empty string; once they are
    // cleared, the empty text measures zero.
    EXPECT_EQ(one->getContentSize(), Size(200, 80));
    one->setString("");
    EXPECT_EQ(one->getContentSize(), Size(200, 80));
    one->setDimensions(Size());
    EXPECT_EQ(one->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, RasterisesAgainOnlyAfterAChange)
{
    RefPtr<Label> label = Label::createWithTTF("スコア", test_support::kFontFile, 24);
    const struct {
        const char* step;
        std::function<void(Label&)> change;
        // The total since the label was created, not the number added by this step, so the steps
        // depend on their order. The "same colour" step also relies on a new label starting as
        // opaque white.
        int count;
    } steps[] = {
        {"first draw", [](Label&) {}, 1},
        {"unchanged", [](Label&) {}, 1},
        {"same text", [](Label& l) { l.setString("スコア"); }, 1},
        {"same colour",
         [](Label& l) {
             l.setTextColor({255, 255, 255, 255});
         },
         1},
        {"new text", [](Label& l) { l.setString("スコア 100"); }, 2},
        {"new colour",
         [](Label& l) {
             l.setTextColor({255, 0, 0, 255});
         },
         3},
        {"alignment", [](Label& l) { l.setHorizontalAlignment(TextHAlignment::Right); }, 4},
        {"position is not a change", [](Label& l) { l.setPosition(40, 40); }, 4},
        {"outline",
         [](Label& l) {
             l.enableOutline({0, 0, 0, 255}, 2);
         },
         5},
    };
    for (const auto& s : steps) {
        s.change(*label);
        rasterised(*label);
        EXPECT_EQ(label->getRasteriseCount(), s.count) << s.step;
    }
}

// Ink columns of a texture: the first and last x with a visible pixel.
std::pair<int, int> inkColumns(const Texture& texture)
{
    // Without ink these start values survive, so first (the width) is greater than last (-1).
    // Callers can detect an empty picture by testing first < last.
    int first = texture.getPixelsWide(), last = -1;
    const uint8_t* p = texture.getPixels();
    for (int y = 0; y < texture.getPixelsHigh(); ++y) {
        for (int x = 0; x < texture.getPixelsWide(); ++x) {
            // Pixels take four bytes with alpha in the last, and rows follow each other without
            // padding. The threshold leaves out faint antialiased edges.
            if (p[(size_t(y) * texture.getPixelsWide() + x) * 4 + 3] > 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST_F(LabelTest, AlignsLinesInsideItsBox)
{
    const struct {
        TextHAlignment alignment;
        int minFirst, maxFirst;  // where the ink may start, in pixels of a 300-wide box
    } cases[] = {
        {TextHAlignment::Left, 0, 10},
        {TextHAlignment::Center, 110, 150},
        {TextHAlignment::Right, 230, 290},
    };
    // The ranges leave room for the font's exact widths. Text 80 pixels wide would start at (300 -
    // 80) / 2 = 110 when centred, and text 70 wide at 300 - 70 = 230 when aligned right.
    for (const auto& c : cases) {
        RefPtr<Label> label =
            Label::createWithTTF("ABC", test_support::kFontFile, 30, Size(300, 60), c.alignment);
        Texture* texture = rasterised(*label);
        ASSERT_TRUE(texture);
        const auto [first, last] = inkColumns(*texture);
        EXPECT_GE(first, c.minFirst) << int(c.alignment);
        EXPECT_LE(first, c.maxFirst) << int(c.alignment);
        EXPECT_LT(last, 300);
    }
}

TEST_F(LabelTest, JapaneseCharactersHaveTheirOwnGlyphs)
{
    // A font without these would draw the same "missing" box for each of them.
    const char* characters[] = {"ひ", "ら", "カ", "ナ", "漢", "字"};
    std::vector<std::vector<uint8_t>> pictures;
    for (const char* ch : characters) {
        RefPtr<Label> label = Label::createWithTTF(ch, test_support::kFontFile, 32);
        Texture* texture = rasterised(*label);
        ASSERT_TRUE(texture) << ch;
        const auto [first, last] = inkColumns(*texture);
        EXPECT_LT(first, last) << ch << " has no ink";
        const uint8_t* p = texture->getPixels();
        // Alpha alone carries the glyph's shape. Vectors of different lengths also count as
        // different pictures.
        std::vector<uint8_t> alpha;
        for (int i = 0; i < texture->getPixelsWide() * texture->getPixelsHigh(); ++i) {
            alpha.push_back(p[i * 4 + 3]);
        }
        for (const auto& other : pictures) {
            EXPECT_NE(alpha, other) << ch << " looks like an earlier character";
        }
        pictures.push_back(std::move(alpha));
    }
}

TEST_F(LabelTest, RasterisesAtThePixelsPerPointOfTheView)
{
    RefPtr<Label> label = Label::createWithTTF("倍率", test_support::kFontFile, 20);
    const Size points = label->getContentSize();
    const struct {
        float scale;
        int count;
    } cases[] = {{1.0f, 1}, {2.0f, 2}, {2.0f, 2}, {1.5f, 3}};
    // The repeated 2.0 must keep the count at 2, because only a changed scale calls for a new
    // texture. Partial pixels round up: 41 points at 1.5 would need 62 pixels, not 61.
    for (const auto& c : cases) {
        // The view grows along with the scale, so it still covers 256 by 128 points.
        s_renderer->setView(Size(256 * c.scale, 128 * c.scale), c.scale, {0, 0});
        Texture* texture = rasterised(*label);
        ASSERT_TRUE(texture);
        EXPECT_EQ(label->getRasteriseCount(), c.count) << c.scale;
        EXPECT_EQ(texture->getPixelsWide(), int(std::ceil(points.width * c.scale))) << c.scale;
        EXPECT_EQ(label->getContentSize(), points) << "points do not change with pixels";
    }
    // Later tests draw with the same renderer and expect one pixel per point.
    s_renderer->setView(Size(256, 128), 1.0f, {0, 0});
}

TEST_F(LabelTest, UnknownFontFallsBackToTheDefault)
{
    RefPtr<Label> label = Label::createWithTTF("あ", "no-such-font.ttf", 20);
    ASSERT_TRUE(label);
    EXPECT_GT(label->getContentSize().width, 0);
}

// Font names come from data; a name no file can have must not end the program.
std::string pathOfParts(int parts, size_t partBytes, const std::string& last)
{
    // Each folder repeats one letter, starting again at "a" after 26 folders. Two parts of 3 bytes
    // give "aaa/bbb/" followed by last.
    std::string path;
    for (int i = 0; i < parts; ++i) {
        path += std::string(partBytes, char('a' + i % 26)) + "/";
    }
    return path + last;
}

TEST_F(LabelTest, FontNamesNoFileCanHaveFallBackToTheDefaultSayingWhy)
{
    const float defaultWidth =
        Label::createWithTTF("文字", test_support::kFontFile, 20)->getContentSize().width;
    const struct {
        std::string name;
        const char* why;
    } cases[] = {
        {std::string(296, 'f') + ".ttf", "a file name holds at most 255"},
        {pathOfParts(1, 300, "font.ttf"), "a file name holds at most 255"},
        {"/" + pathOfParts(1, 300, "font.ttf"), "a file name holds at most 255"},
        {pathOfParts(20, 250, "font.ttf"), "a path holds at most 4095"},
    };
    // The first three names each contain one component longer than 255 bytes, such as 296 + 4 =
    // 300. The last has components of only 250, but 20 * 251 + 8 = 5028 bytes exceed the limit for
    // a whole path.
    for (const auto& c : cases) {
        for (const bool throughSetter : {false, true}) {
            // Each name is reported once, so the setter gets a name of its own.
            const std::string name = throughSetter ? c.name + ".otf" : c.name;
            // Capturing starts before the label exists, so the single expected message covers
            // creation, the setter, measuring and drawing together.
            test_support::SdlLogCapture log;
            RefPtr<Label> label = throughSetter
                                      ? Label::createWithTTF("文字", test_support::kFontFile, 20)
                                      : Label::createWithTTF("文字", name, 20);
            ASSERT_TRUE(label) << name.size();
            if (throughSetter) {
                label->setFontFile(name);
            }
            // The label keeps the name it was given, even though the default font does the
            // measuring and drawing.
            EXPECT_EQ(label->getFontFile(), name);
            EXPECT_EQ(label->getContentSize().width, defaultWidth) << name.size();
            ASSERT_NE(rasterised(*label), nullptr) << name.size();
            EXPECT_EQ(log.countContaining({"cannot be used", c.why, test_support::kFontFile}), 1u)
                << name.size() << (log.messages().empty() ? "" : ": " + log.messages().front());
        }
    }
}

}  // namespace
}  // namespace engine
