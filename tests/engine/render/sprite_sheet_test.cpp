/*
 * Feeds plist text to the sprite sheet parser and to the point and rectangle parsers beneath its
 * format, and checks either the values read or the refusal. sheetWith() wraps fragments of frames
 * and metadata into a whole document, so a test spells out just the part it is about. Parsing
 * works on strings alone, which is why no fixture, file or texture is needed here.
 */
#include "engine/render/sprite_sheet.hpp"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Both arguments are spliced in as they are, so they must be balanced runs of key and value
// elements. An empty string leaves the dictionary in place but without entries.
std::string sheetWith(const std::string& frames, const std::string& metadata)
{
    // The literal opens directly with the XML declaration, because XML allows nothing before it,
    // not even a line break.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>)" +
           frames +
           R"(</dict>
  <key>metadata</key>
  <dict>)" +
           metadata +
           R"(</dict>
</dict>
</plist>)";
}

// Also serves most of the malformed frame cases below, where valid metadata leaves the frame as
// the sole reason for refusal.
const std::string kFormat2Metadata = R"(
    <key>format</key><integer>2</integer>
    <key>size</key><string>{256,128}</string>
    <key>textureFileName</key><string>sheet.png</string>)";

// Upright, untrimmed.
const std::string kPlainFrame = R"(
    <key>plain.png</key>
    <dict>
      <key>frame</key><string>{{2,4},{64,32}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{64,32}}</string>
      <key>sourceSize</key><string>{64,32}</string>
    </dict>)";

// Stored turned, trimmed from 50x90 to 40x80, its centre 3 right and 2 down of the original's.
const std::string kRotatedTrimmedFrame = R"(
    <key>folder/turned.png</key>
    <dict>
      <key>frame</key><string>{{ 70 , 4 },{ 40 , 80 }}</string>
      <key>offset</key><string>{3,-2}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{8,7},{40,80}}</string>
      <key>sourceSize</key><string>{50,90}</string>
    </dict>)";

TEST(SpriteSheetParse, ReadsFramesOfFormatTwo)
{
    const auto sheet =
        SpriteSheet::parse(sheetWith(kPlainFrame + kRotatedTrimmedFrame, kFormat2Metadata));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->format, 2);
    EXPECT_EQ(sheet->textureFileName, "sheet.png");
    // The indices used below rely on frames keeping the order they have in the text.
    ASSERT_EQ(sheet->frames.size(), 2u);

    const SpriteSheetFrame& plain = sheet->frames[0];
    EXPECT_EQ(plain.name, "plain.png");
    EXPECT_EQ(plain.rect, Rect(2, 4, 64, 32));
    EXPECT_FALSE(plain.rotated);
    EXPECT_EQ(plain.offset, Vec2(0, 0));
    EXPECT_EQ(plain.originalSize, Size(64, 32));

    const SpriteSheetFrame& turned = sheet->frames[1];
    EXPECT_EQ(turned.name, "folder/turned.png");
    // The size stays 40 x 80 as written although the frame is turned: the parser does not swap
    // width and height, and leaves the rotation to whoever uses the rectangle. The spaces inside
    // the braces in the text must not matter.
    EXPECT_EQ(turned.rect, Rect(70, 4, 40, 80));
    EXPECT_TRUE(turned.rotated);
    // Positive y points up, so -2 means 2 down. This agrees with the sourceColorRect in the text:
    // trimming leaves margins of (50 - 40) / 2 = 5 and (90 - 80) / 2 = 5, and moving 3 right and 2
    // down gives 8 from the left and 7 from the top.
    EXPECT_EQ(turned.offset, Vec2(3, -2));
    EXPECT_EQ(turned.originalSize, Size(50, 90));
}

TEST(SpriteSheetParse, ReadsTheKeysOfFormatThree)
{
    // Format 3 stores the same facts under other keys. spriteSize and spriteSourceSize differ on
    // purpose in the values: the original size must come from the latter, 24 x 36, and not from
    // the trimmed 20 x 30.
    const std::string frames = R"(
    <key>modern.png</key>
    <dict>
      <key>aliases</key><array/>
      <key>spriteOffset</key><string>{-1.5,2}</string>
      <key>spriteSize</key><string>{20,30}</string>
      <key>spriteSourceSize</key><string>{24,36}</string>
      <key>textureRect</key><string>{{10,12},{20,30}}</string>
      <key>textureRotated</key><true/>
    </dict>)";
    const auto sheet =
        SpriteSheet::parse(sheetWith(frames,
                                     "<key>format</key><integer>3</integer>"
                                     "<key>textureFileName</key><string>m.png</string>"));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->frames.size(), 1u);
    EXPECT_EQ(sheet->frames[0].rect, Rect(10, 12, 20, 30));
    EXPECT_TRUE(sheet->frames[0].rotated);
    EXPECT_EQ(sheet->frames[0].offset, Vec2(-1.5f, 2));
    EXPECT_EQ(sheet->frames[0].originalSize, Size(24, 36));
}

TEST(SpriteSheetParse, MissingOptionalKeysMeanUntrimmedAndUpright)
{
    const std::string frames = R"(
    <key>bare.png</key>
    <dict><key>frame</key><string>{{0,0},{16,8}}</string></dict>)";
    // With empty metadata there is no format number either, and the sheet is still accepted. The
    // original size falls back to that of the rectangle, 16 x 8, which together with a zero offset
    // describes an untrimmed picture.
    const auto sheet = SpriteSheet::parse(sheetWith(frames, ""));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->frames.size(), 1u);
    EXPECT_FALSE(sheet->frames[0].rotated);
    EXPECT_EQ(sheet->frames[0].originalSize, Size(16, 8));
    EXPECT_EQ(sheet->frames[0].offset, Vec2(0, 0));
    EXPECT_TRUE(sheet->textureFileName.empty());
}

TEST(SpriteSheetParse, RejectsMalformedSheets)
{
    // The frame cases put one faulty entry into an otherwise valid sheet, so a refusal points at
    // that entry. The last case places a good frame before the bad one: a single unreadable frame
    // must fail the whole sheet instead of yielding a shorter list.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "<plist><dict><key>frames</key>"},
        {"empty text", ""},
        {"no plist root", "<dict><key>frames</key><dict/></dict>"},
        {"no frames dictionary", "<plist><dict><key>other</key><dict/></dict></plist>"},
        {"frames is not a dictionary", "<plist><dict><key>frames</key><array/></dict></plist>"},
        {"frame value is not a dictionary",
         sheetWith("<key>a.png</key><string>{{0,0},{1,1}}</string>", kFormat2Metadata)},
        {"frame without a rectangle",
         sheetWith("<key>a.png</key><dict><key>offset</key><string>{0,0}</string></dict>",
                   kFormat2Metadata)},
        {"rectangle with three numbers",
         sheetWith("<key>a.png</key><dict><key>frame</key><string>{{0,0,1},{1,1}}</string></dict>",
                   kFormat2Metadata)},
        {"rectangle with a word",
         sheetWith("<key>a.png</key><dict><key>frame</key><string>{{0,x},{1,1}}</string></dict>",
                   kFormat2Metadata)},
        {"negative size",
         sheetWith("<key>a.png</key><dict><key>frame</key><string>{{0,0},{-4,1}}</string></dict>",
                   kFormat2Metadata)},
        {"rotated written as text",
         sheetWith("<key>a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                   "<key>rotated</key><string>yes</string></dict>",
                   kFormat2Metadata)},
        {"unreadable offset",
         sheetWith("<key>a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                   "<key>offset</key><string>{1}</string></dict>",
                   kFormat2Metadata)},
        {"unknown format", sheetWith(kPlainFrame, "<key>format</key><integer>7</integer>")},
        {"one good frame and one bad",
         sheetWith(kPlainFrame + "<key>b.png</key><dict><key>frame</key><string>{{0,0}}</string>"
                                 "</dict>",
                   kFormat2Metadata)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SpriteSheet::parse(c.text)) << c.what;
    }
}

TEST(PlistGeometry, ParsesPointsAndRectangles)
{
    // Spaces, a leading plus sign and exponents are accepted, so 4e1 reads as 40, but the whole
    // text must be consumed and the inner braces are required. The nan and infinity rows matter
    // because the C library's float parsing accepts those words, and such a value would spoil
    // later geometry.
    const struct {
        const char* text;
        bool ok;
        Rect rect;
    } rects[] = {
        {"{{1,2},{3,4}}", true, {1, 2, 3, 4}},
        {" { { 1.5 , -2 } , { 3 , 4e1 } } ", true, {1.5f, -2, 3, 40}},
        {"{{+1,2},{3,4}}", true, {1, 2, 3, 4}},
        {"{{1,2},{3,4}} trailing", false, {}},
        {"{{1,2},{3,4}", false, {}},
        {"{1,2,3,4}", false, {}},
        {"", false, {}},
        {"{{nan,2},{3,4}}", false, {}},
        {"{{1,2},{inf,4}}", false, {}},
        {"{{1,2},{3,-infinity}}", false, {}},
    };
    for (const auto& c : rects) {
        const auto r = parsePlistRect(c.text);
        EXPECT_EQ(bool(r), c.ok) << c.text;
        // An EXPECT failure does not end the test, so this guard keeps a wrongly refused text from
        // being dereferenced.
        if (r && c.ok) {
            EXPECT_EQ(*r, c.rect) << c.text;
        }
    }
    // Points follow the same rules with a single pair of braces: exactly two finite numbers, and a
    // bare 3,4 is refused.
    const struct {
        const char* text;
        bool ok;
        Vec2 point;
    } points[] = {
        {"{0,0}", true, {0, 0}}, {"{-3.25,7}", true, {-3.25f, 7}},
        {"{3}", false, {}},      {"{3,4", false, {}},
        {"3,4", false, {}},      {"{nan,0}", false, {}},
        {"{0,-inf}", false, {}},
    };
    for (const auto& c : points) {
        const auto p = parsePlistPoint(c.text);
        EXPECT_EQ(bool(p), c.ok) << c.text;
        if (p && c.ok) {
            EXPECT_EQ(*p, c.point) << c.text;
        }
    }
}

}  // namespace
}  // namespace engine
