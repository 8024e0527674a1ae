/*
 * Checks how a loading bar turns a percentage into the part of its picture that it shows. The
 * fixture registers one 200 x 20 bar in three forms: as a file, upright in a sheet and turned in a
 * sheet. The tests then compare two rectangles, the cut in texture pixels and the shown area in
 * the bar's own box. Percent, direction and size can be set in different orders, and both
 * rectangles have to follow.
 */
#include "engine/ui/loading_bar.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "ui_test_support.hpp"

namespace engine {
namespace {

// Comparisons with NaN are false, so it can slip through a clamp written with them; the table
// expects it to count as 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class LoadingBarTest : public test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        test::registerPicture("bar.png", 200, 20, {0, 200, 0, 255});
        // The same 200 x 20 bar inside a sheet, upright at (30, 40) and turned at (10, 5).
        Texture* sheet = test::registerPicture("sheet.png", 256, 256, {0, 0, 0, 0});
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(30, 40, 200, 20)), "upright");
        // The rectangle is given with the unturned size of 200 x 20, while in the sheet the bar
        // covers 20 x 200 pixels from (10, 5).
        frames->addSpriteFrame(
            SpriteFrame::create(sheet, Rect(10, 5, 200, 20), true, {}, Size(200, 20)), "turned");
    }
};

TEST_F(LoadingBarTest, PercentCutsTheTextureRectangleAndClampsToTheEnds)
{
    using D = LoadingBar::Direction;
    // The bar is 200 pixels long, so one percent is 2 pixels. From the right, the cut starts where
    // the hidden part ends: 25 % of "bar.png" is 50 pixels from x = 200 - 50 = 150, and 60 % of
    // "upright" starts at 30 + 80 = 110. On "turned" the same offset goes to y, 5 + 80 = 85, and
    // width and height change places.
    const struct {
        const char* picture;
        PictureKind kind;
        D direction;
        float percent;
        // The percentage the bar reports back, after clamping to 0..100.
        float shownPercent;
        Rect textureRect;
    } cases[] = {
        {"bar.png", PictureKind::File, D::LeftToRight, 60, 60, {0, 0, 120, 20}},
        {"bar.png", PictureKind::File, D::LeftToRight, 25, 25, {0, 0, 50, 20}},
        {"bar.png", PictureKind::File, D::LeftToRight, 0, 0, {0, 0, 0, 20}},
        {"bar.png", PictureKind::File, D::LeftToRight, 100, 100, {0, 0, 200, 20}},
        {"bar.png", PictureKind::File, D::LeftToRight, -10, 0, {0, 0, 0, 20}},
        {"bar.png", PictureKind::File, D::LeftToRight, 150, 100, {0, 0, 200, 20}},
        {"bar.png", PictureKind::File, D::LeftToRight, kNaN, 0, {0, 0, 0, 20}},
        {"bar.png", PictureKind::File, D::RightToLeft, 25, 25, {150, 0, 50, 20}},
        {"bar.png", PictureKind::File, D::RightToLeft, 120, 100, {0, 0, 200, 20}},
        {"upright", PictureKind::SpriteFrame, D::LeftToRight, 60, 60, {30, 40, 120, 20}},
        {"upright", PictureKind::SpriteFrame, D::RightToLeft, 60, 60, {110, 40, 120, 20}},
        // Turned clockwise in the sheet: the bar's length runs down the texture.
        {"turned", PictureKind::SpriteFrame, D::LeftToRight, 60, 60, {10, 5, 20, 120}},
        {"turned", PictureKind::SpriteFrame, D::RightToLeft, 60, 60, {10, 85, 20, 120}},
    };
    for (const auto& c : cases) {
        RefPtr<LoadingBar> bar = LoadingBar::create(c.picture, c.kind);
        ASSERT_TRUE(bar);
        bar->setDirection(c.direction);
        // The direction is already set here; the next test sets it after the percentage, so the
        // cut must come out right in either order.
        bar->setPercent(c.percent);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.shownPercent) << c.picture << " " << c.percent;
        EXPECT_EQ(bar->getTextureRect(), c.textureRect) << c.picture << " " << c.percent;
        // Cut, not squeezed: the box keeps the picture's size.
        EXPECT_EQ(bar->getContentSize(), Size(200, 20)) << c.picture;
    }
}

TEST_F(LoadingBarTest, AGivenSizeStretchesTheWholeBarAndTheCutFollows)
{
    const struct {
        LoadingBar::Direction direction;
        // In the bar's box, not in the texture: 60 % of 400 is 240, and from the right it starts
        // at 400 - 240 = 160.
        Rect shown;
    } cases[] = {
        {LoadingBar::Direction::LeftToRight, {0, 0, 240, 40}},
        {LoadingBar::Direction::RightToLeft, {160, 0, 240, 40}},
    };
    for (const auto& c : cases) {
        RefPtr<LoadingBar> bar = LoadingBar::create("bar.png", PictureKind::File, 60);
        bar->setContentSize({400, 40});
        bar->setDirection(c.direction);
        EXPECT_EQ(bar->getShownContentRect(), c.shown);
        // The texture is still cut to 60 % of its own pixels.
        EXPECT_FLOAT_EQ(bar->getTextureRect().size.width, 120);
    }
}

TEST_F(LoadingBarTest, AMissingPictureGivesAnEmptyBar)
{
    // Creation succeeds without a picture; both rectangles are empty, yet the percentage is kept.
    RefPtr<LoadingBar> bar = LoadingBar::create("missing.png", PictureKind::File, 50);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getSpriteFrame(), nullptr);
    EXPECT_EQ(bar->getTextureRect(), Rect());
    EXPECT_EQ(bar->getShownContentRect(), Rect());
    EXPECT_FLOAT_EQ(bar->getPercent(), 50);
}

}  // namespace
}  // namespace engine
