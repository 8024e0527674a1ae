/*
 * Builds texture sheets from small pictures and checks that each frame can be recovered from the
 * texture and its plist. Pictures go into a SheetBuilder with add(); build() packs them into a
 * texture with a SheetFile describing it, and write() puts both on disk. Tests look frames up by
 * name or walk the list, then compare art::extractFrame's result with a freshly drawn copy of the
 * source picture. That comparison needs the drawing helpers to give the same pixels for the same
 * arguments. The last test feeds SheetFile::parse damaged plist text directly.
 */
#include "tools/art/sheet_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/tools/tools_support.hpp"
#include "tools/art/sheet_file.hpp"

namespace {

using art::Canvas;
using art::SheetBuilder;
using art::SheetFile;
using art::SheetFrame;

// A picture with a solid block of ink at (x, y), w x h, on a transparent field.
Canvas inkAt(int width, int height, int x, int y, int w, int h)
{
    // Whole-number coordinates put the block's edges on pixel borders, so cairo leaves no
    // half-covered pixels around it. Such pixels would count as ink and widen the trimmed box the
    // tests expect.
    Canvas canvas(width, height);
    cairo_rectangle(canvas.cr(), x, y, w, h);
    cairo_set_source_rgb(canvas.cr(), 0.9, 0.3, 0.6);
    cairo_fill(canvas.cr());
    return canvas;
}

TEST(SheetBuilder, EveryFrameReadsBackPixelForPixel)
{
    // Rotation allowed and a wide plus a tall frame: the packer turns one of them.
    SheetBuilder::Options options;
    // Rotation has to be switched on here, since the comparison below is also meant to cover
    // extractFrame turning a frame back upright.
    options.pack.allowRotation = true;
    SheetBuilder sheet("test/sheet", options);
    const struct {
        const char* name;
        int w, h;
    } frames[] = {
        {"a/wide.png", 100, 10}, {"a/tall.png", 10, 100}, {"b.png", 23, 17}, {"dot.png", 1, 1}};
    for (int i = 0; i < 4; ++i) {
        // The index seeds the pattern, so frames differ in content as well as size and a mix-up
        // between them shows.
        sheet.add(frames[i].name, tools_test::patterned(frames[i].w, frames[i].h, i));
    }
    std::string error;
    const auto built = sheet.build(&error);
    ASSERT_TRUE(built.has_value()) << error;
    int rotated = 0;
    for (int i = 0; i < 4; ++i) {
        const SheetFrame* f = built->file.find(frames[i].name);
        ASSERT_NE(f, nullptr) << frames[i].name;
        rotated += f->rotated ? 1 : 0;
        std::string why;
        EXPECT_TRUE(tools_test::samePixels(art::extractFrame(built->texture, *f),
                                           tools_test::patterned(frames[i].w, frames[i].h, i),
                                           &why))
            << frames[i].name << (f->rotated ? " (rotated): " : ": ") << why;
    }
    // If the packer stopped turning frames, the pixel checks would still pass but no longer cover
    // rotation; this makes the loss visible.
    EXPECT_GE(rotated, 1) << "the case is meant to exercise a rotated frame";
}

TEST(SheetBuilder, TrimmedFramesRememberWhereTheirInkSat)
{
    // Offsets are the kept box's centre minus the picture's centre, with y pointing up.
    const struct {
        const char* label;
        int x, y, w, h;
        double offsetX, offsetY;
    } cases[] = {
        {"top-left corner", 0, 0, 10, 10, -15, 15},
        {"bottom-right corner", 30, 30, 10, 10, 15, -15},
        {"centred", 15, 15, 10, 10, 0, 0},
        {"off-centre by half a pixel", 10, 20, 5, 3, -7.5, -1.5},
        {"full picture", 0, 0, 40, 40, 0, 0},
    };
    for (const auto& c : cases) {
        SheetBuilder sheet("t");
        // The final argument asks for trimming to the ink.
        sheet.add("f.png", inkAt(40, 40, c.x, c.y, c.w, c.h), true);
        const auto built = sheet.build();
        ASSERT_TRUE(built.has_value()) << c.label;
        const SheetFrame& f = built->file.frames.at(0);
        EXPECT_EQ(f.frame.w, c.w) << c.label;
        EXPECT_EQ(f.frame.h, c.h) << c.label;
        // Unlike the offsets, this box keeps the picture's own coordinates, with y counted down
        // from the top.
        EXPECT_EQ(f.sourceColorRect, (art::PixelBox{c.x, c.y, c.w, c.h})) << c.label;
        EXPECT_EQ(f.sourceWidth, 40) << c.label;
        EXPECT_DOUBLE_EQ(f.offsetX, c.offsetX) << c.label;
        EXPECT_DOUBLE_EQ(f.offsetY, c.offsetY) << c.label;
        std::string why;
        // Extraction has to put the trimmed ink back at its old place in a full 40 x 40 picture,
        // not just return the kept box.
        EXPECT_TRUE(tools_test::samePixels(art::extractFrame(built->texture, f),
                                           inkAt(40, 40, c.x, c.y, c.w, c.h), &why))
            << c.label << ": " << why;
    }
}

TEST(SheetBuilder, ExtrudesEdgesIntoThePaddingOnly)
{
    SheetBuilder sheet("t");
    sheet.add("a.png", tools_test::patterned(8, 6, 1));
    sheet.add("b.png", tools_test::patterned(5, 9, 2));
    const auto built = sheet.build();
    ASSERT_TRUE(built.has_value());
    for (const SheetFrame& f : built->file.frames) {
        // The box as it lies in the texture is the one to use, because a rotated frame would cover
        // its width and height swapped.
        const art::PixelBox b = f.textureBox();
        // The ring just outside repeats the edge; two pixels out stays clear.
        EXPECT_EQ(built->texture.pixel(b.x - 1, b.y + 2), built->texture.pixel(b.x, b.y + 2))
            << f.name;
        EXPECT_EQ(built->texture.pixel(b.x + b.w, b.y), built->texture.pixel(b.x + b.w - 1, b.y))
            << f.name;
        // The corner of the ring repeats the frame's corner pixel, so sampling across both edges
        // at once still finds the frame's own colour.
        EXPECT_EQ(built->texture.pixel(b.x - 1, b.y - 1), built->texture.pixel(b.x, b.y)) << f.name;
        EXPECT_EQ(built->texture.pixel(b.x - 2, b.y - 2), 0u) << f.name;
    }
}

TEST(SheetBuilder, WritesAPlistThatReadsBackTheSameFrames)
{
    tools_test::TempDir dir("sheet");
    SheetBuilder sheet("menus/buttons");
    // The ampersand and angle brackets in these names have to be escaped in the XML and come back
    // unchanged, or find() below misses them. Trimming gives this frame uneven offsets of -3 and
    // 2, so a swapped or negated axis would show.
    sheet.add("menus/ok & cancel.png", inkAt(30, 20, 2, 3, 20, 10), true);
    sheet.add("menus/<back>.png", tools_test::patterned(12, 12, 3));
    std::string error;
    ASSERT_TRUE(sheet.write(dir.path(), &error)) << error;

    const auto read = SheetFile::read(dir / "menus/buttons.plist", &error);
    ASSERT_TRUE(read.has_value()) << error;
    // Building again after write() must give the same layout, as the frames read from disk are
    // compared with this second build.
    const auto built = sheet.build();
    ASSERT_TRUE(built.has_value());
    // The plist names its texture without the menus directory, although the sheet's name includes
    // it.
    EXPECT_EQ(read->textureFileName, "buttons.png");
    EXPECT_EQ(read->width, built->texture.width());
    EXPECT_EQ(read->height, built->texture.height());
    ASSERT_EQ(read->frames.size(), 2u);
    for (const SheetFrame& expected : built->file.frames) {
        const SheetFrame* f = read->find(expected.name);
        ASSERT_NE(f, nullptr) << expected.name;
        EXPECT_EQ(f->frame, expected.frame) << expected.name;
        EXPECT_EQ(f->rotated, expected.rotated) << expected.name;
        EXPECT_EQ(f->sourceColorRect, expected.sourceColorRect) << expected.name;
        EXPECT_DOUBLE_EQ(f->offsetX, expected.offsetX) << expected.name;
        EXPECT_DOUBLE_EQ(f->offsetY, expected.offsetY) << expected.name;
        EXPECT_EQ(f->sourceWidth, expected.sourceWidth) << expected.name;
        EXPECT_EQ(f->sourceHeight, expected.sourceHeight) << expected.name;
    }
    const auto png = Canvas::readPng(dir / "menus/buttons.png");
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width(), read->width);
}

TEST(SheetBuilder, ReportsFramesThatDoNotFit)
{
    SheetBuilder::Options options;
    // No side of the texture may pass 64 pixels, so a frame 80 wide cannot fit whatever the
    // layout.
    options.pack.maxSize = 64;
    SheetBuilder sheet("small", options);
    sheet.add("big.png", Canvas(80, 10));
    std::string error;
    EXPECT_FALSE(sheet.build(&error).has_value());
    // The message must name the sheet as well as the frame, so that a failure can be traced among
    // several sheets.
    EXPECT_NE(error.find("small"), std::string::npos) << error;
    EXPECT_NE(error.find("big.png"), std::string::npos) << error;
}

TEST(SheetFile, RejectsSheetsThatAreNotWellFormed)
{
    const std::string head =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
    const std::string frame =
        "<key>f.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key>"
        "<string>{0,0}</string><key>rotated</key><false/><key>sourceColorRect</key>"
        "<string>{{0,0},{4,4}}</string><key>sourceSize</key><string>{4,4}</string></dict>";
    const std::string tail =
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
        "<string>{8,8}</string><key>textureFileName</key><string>t.png</string></dict></dict>"
        "</plist>";
    // The intact text has to parse first; otherwise the rejections below could come from a mistake
    // in these pieces rather than from the damage done to them.
    ASSERT_TRUE(SheetFile::parse(head + frame + tail).has_value());

    // Only the first match is changed, so the damaged rectangle is the one under the frame key
    // while sourceColorRect stays intact. The text searched for must occur: replace() throws when
    // find() comes back with npos.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = head + frame + tail;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"truncated XML", (head + frame).substr(0, 80)},
        {"no frames dictionary", replaced("<key>frames</key>", "<key>sprites</key>")},
        {"a rectangle with three numbers", replaced("{{0,0},{4,4}}", "{{0,0},{4}}")},
        {"a rectangle with words", replaced("{{0,0},{4,4}}", "{{zero,0},{4,4}}")},
        {"rotated is not a boolean", replaced("<false/>", "<string>no</string>")},
        {"no texture name", replaced("<string>t.png</string>", "<string></string>")},
        {"no size", replaced("<string>{8,8}</string>", "<string>big</string>")},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(SheetFile::parse(c.text, &error).has_value()) << c.label;
        // Failing is not enough: the parser also has to say why.
        EXPECT_FALSE(error.empty()) << c.label;
    }
}

}  // namespace
