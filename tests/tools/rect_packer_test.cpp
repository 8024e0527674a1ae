/*
 * Checks that art::packRects places rectangles in one texture without overlap, refuses sets that
 * cannot fit and wastes little space. Item lists are written out by hand or made by many(), and
 * packRects turns them into a layout under the given options. expectSoundLayout then judges the
 * layout, taking the box each frame covers from footprint(). Placements are matched to items by
 * index, so the packer has to return them in input order. Refusals are judged by the text left in
 * the error string.
 */
#include "tools/art/rect_packer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/tools_support.hpp"

namespace {

using art::PackItem;
using art::PackLayout;
using art::PackOptions;
using tools_test::footprint;

// Sizes cycle through nine variants, up to two pixels above w and h, so the packer meets mixed
// sizes rather than a plain grid: item 5 is w + 2 by h + 1, and item 9 has the size of item 0
// again.
std::vector<PackItem> many(int count, int w, int h)
{
    std::vector<PackItem> items;
    for (int i = 0; i < count; ++i) {
        items.push_back({"f" + std::to_string(i), w + i % 3, h + (i / 3) % 3});
    }
    return items;
}

// Every frame inside the texture with `padding` clear pixels to the texture's edges and at
// least `padding` pixels between any two frames.
void expectSoundLayout(const std::vector<PackItem>& items, const PackLayout& layout,
                       const PackOptions& options, const std::string& label)
{
    // The loop below indexes placements by item, so a count mismatch has to stop here. A fatal
    // failure leaves this helper only; the calling test goes on with its next case.
    ASSERT_EQ(layout.placements.size(), items.size()) << label;
    EXPECT_LE(layout.width, options.maxSize) << label;
    EXPECT_LE(layout.height, options.maxSize) << label;
    const int pad = options.padding;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const art::PixelBox a = footprint(items[i], layout.placements[i]);
        EXPECT_GE(a.x, pad) << label << " " << items[i].name;
        EXPECT_GE(a.y, pad) << label << " " << items[i].name;
        EXPECT_LE(a.x + a.w + pad, layout.width) << label << " " << items[i].name;
        EXPECT_LE(a.y + a.h + pad, layout.height) << label << " " << items[i].name;
        if (!options.allowRotation) {
            EXPECT_FALSE(layout.placements[i].rotated) << label;
        }
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            // Grow one box by the padding: the two must still not touch.
            art::PixelBox b = footprint(items[j], layout.placements[j]);
            // Growing both boxes would demand twice the padding between frames.
            b = {b.x - pad, b.y - pad, b.w + 2 * pad, b.h + 2 * pad};
            EXPECT_FALSE(tools_test::overlaps(a, b))
                << label << ": " << items[i].name << " and " << items[j].name;
        }
    }
}

TEST(RectPacker, LaysOutAwkwardSetsWithoutOverlapOrBleeding)
{
    // Empty options mean the packer's defaults. Under them 4092 pixels is the longest side that
    // must still fit, and 4093 is refused in the next test.
    const struct {
        const char* label;
        std::vector<PackItem> items;
        PackOptions options;
    } cases[] = {
        {"one frame filling the largest texture", {{"huge", 4092, 4092}}, {}},
        {"one huge frame and a crumb", {{"huge", 3000, 2000}, {"crumb", 1, 1}}, {}},
        {"four hundred tiny frames", many(400, 1, 1), {}},
        {"many small frames", many(150, 17, 9), {}},
        {"very wide and very tall", {{"wide", 2000, 8}, {"tall", 8, 2000}, {"mid", 300, 300}}, {}},
        {"tall and wide with rotation",
         {{"wide", 900, 12}, {"tall", 12, 900}, {"a", 40, 60}, {"b", 60, 40}},
         {.allowRotation = true}},
        {"no padding", many(30, 20, 20), {.padding = 0}},
        {"wide padding", many(30, 20, 20), {.padding = 6}},
        {"a small texture limit", many(16, 30, 30), {.maxSize = 160}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto layout = art::packRects(c.items, c.options, &error);
        ASSERT_TRUE(layout.has_value()) << c.label << ": " << error;
        expectSoundLayout(c.items, *layout, c.options, c.label);
    }
}

TEST(RectPacker, RefusesWhatCannotFitAndNamesTheCulprit)
{
    // The last field is text the error must contain. Mostly it is the name of the offending frame;
    // three 3000-pixel squares each fit alone, so there the message has to speak of a split
    // instead.
    const struct {
        const char* label;
        std::vector<PackItem> items;
        PackOptions options;
        const char* mentions;
    } cases[] = {
        {"wider than the largest texture", {{"ok", 10, 10}, {"banner", 4093, 10}}, {}, "banner"},
        {"taller than the largest texture", {{"pole", 10, 5000}}, {}, "pole"},
        {"rotation does not rescue a frame too long both ways",
         {{"slab", 4095, 4095}},
         {.allowRotation = true},
         "slab"},
        {"an empty frame", {{"nothing", 0, 12}}, {}, "nothing"},
        {"together too large for one texture",
         {{"a", 3000, 3000}, {"b", 3000, 3000}, {"c", 3000, 3000}},
         {},
         "split"},
        {"fits alone but not with the padding", {{"exact", 160, 160}}, {.maxSize = 160}, "exact"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(art::packRects(c.items, c.options, &error).has_value()) << c.label;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.label << ": " << error;
    }
}

TEST(RectPacker, KeepsTexturesSmallForManyFrames)
{
    // Two hundred 32 x 32 frames hold 200 * 34 * 34 pixels with padding; a good packing wastes
    // little of the texture and stays near square.
    const std::vector<PackItem> items = many(200, 32, 32);
    const auto layout = art::packRects(items, {});
    ASSERT_TRUE(layout.has_value());
    double used = 0;
    for (const PackItem& item : items) {
        // Each frame is charged one gap of 2 pixels per axis, since neighbours share the padding
        // between them.
        used += double(item.width + 2) * (item.height + 2);
    }
    EXPECT_GT(used / (double(layout->width) * layout->height), 0.8);
    // The longer side must stay under twice the shorter, so a 1024 x 512 texture would already
    // fail.
    EXPECT_LT(std::max(layout->width, layout->height), 2 * std::min(layout->width, layout->height));
}

}  // namespace
