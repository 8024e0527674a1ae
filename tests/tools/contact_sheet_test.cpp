/*
 * Builds small sprite sheets in temporary directories, runs makeContactSheet over them and checks
 * the picture's size or the error text. The fixture installs the house fonts before each test. A
 * broken plist is passed over beside good sheets, but is an error when it stands alone.
 */
#include "tools/art/contact_sheet.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/tools/tools_support.hpp"
#include "tools/art/house_fonts.hpp"
#include "tools/art/sheet_builder.hpp"

namespace {

class ContactSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(art::HouseFonts::install(&error)) << error;
    }
};

TEST_F(ContactSheet, GrowsWithTheFramesItShowsAndSkipsBrokenSheets)
{
    tools_test::TempDir dir("contact");
    art::SheetBuilder::Options options;
    options.pack.allowRotation = true;
    art::SheetBuilder small("a/small", options);
    small.add("a/one.png", tools_test::patterned(40, 30, 1));
    std::string error;
    ASSERT_TRUE(small.write(dir.path(), &error)) << error;
    const auto one = art::makeContactSheet(dir.path(), &error);
    ASSERT_TRUE(one.has_value()) << error;

    // A second sheet with a rotated frame, and a plist that does not parse.
    art::SheetBuilder more("b/more", options);
    more.add("b/wide.png", tools_test::patterned(300, 12, 2));
    more.add("b/tall.png", tools_test::patterned(12, 300, 3));
    ASSERT_TRUE(more.write(dir.path(), &error)) << error;
    {
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // the directory is read.
        std::ofstream(dir / "broken.plist") << "<plist><dict>";
    }
    const auto two = art::makeContactSheet(dir.path(), &error);
    ASSERT_TRUE(two.has_value()) << error;
    // The added frames must make the picture taller, while its width may stay the same.
    EXPECT_GT(two->height(), one->height());
    EXPECT_GE(two->width(), one->width());
}

TEST_F(ContactSheet, SaysSoWhenThereIsNothingToShow)
{
    tools_test::TempDir empty("contact_empty");
    std::string error;
    EXPECT_FALSE(art::makeContactSheet(empty.path(), &error).has_value());
    EXPECT_NE(error.find("no sprite sheet"), std::string::npos) << error;

    tools_test::TempDir broken("contact_broken");
    {
        std::ofstream(broken / "x.plist") << "not xml";
    }
    EXPECT_FALSE(art::makeContactSheet(broken.path(), &error).has_value());
    // The message has to name the plist that failed, unlike the empty directory's general one.
    EXPECT_NE(error.find("x.plist"), std::string::npos) << error;
}

}  // namespace
