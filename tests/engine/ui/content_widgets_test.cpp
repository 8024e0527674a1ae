// Texts, text atlases, image views and panels: what size they take and what they keep.

#include <gtest/gtest.h>

#include "engine/ui/image_view.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "ui_test_support.hpp"

namespace engine {
namespace {

// The fixture adds nothing of its own, so a test that loads pictures registers them first, and a
// name left unregistered plays the part of a missing file.
class ContentWidgetsTest : public test::UiFixture {};

TEST_F(ContentWidgetsTest, TextTakesTheSizeOfItsTextOrOfItsArea)
{
    RefPtr<Text> text = Text::create("スコア", "", 28);
    ASSERT_TRUE(text);
    const Size natural = text->getContentSize();
    // Three full-width characters at size 28 come to about 84 points; the bound of 67.2 leaves
    // room for the metrics of the font.
    EXPECT_GT(natural.width, 3 * 28 * 0.8f);
    EXPECT_EQ(text->getLabel()->getContentSize(), natural);
    EXPECT_EQ(text->getLabel()->getPosition(), Vec2(natural.width / 2, natural.height / 2));

    text->setString("スコア スコア");
    EXPECT_GT(text->getContentSize().width, natural.width);

    // An area fixes the width (wrapping) and, when given, the height.
    text->setTextAreaSize({60, 0});
    EXPECT_FLOAT_EQ(text->getContentSize().width, 60);
    // Three of the characters alone are wider than 67.2, so a width of 60 has to break the text.
    EXPECT_GT(text->getLabel()->getLineCount(), 1u);
    // Setting the content size also sets the text area, so both getters agree and the label moves
    // to the middle of the new box.
    text->setContentSize({300, 100});
    EXPECT_EQ(text->getTextAreaSize(), Size(300, 100));
    EXPECT_EQ(text->getContentSize(), Size(300, 100));
    EXPECT_EQ(text->getLabel()->getPosition(), Vec2(150, 50));

    text->setTextColor({60, 140, 239, 255});
    EXPECT_EQ(text->getTextColor(), (Color4B{60, 140, 239, 255}));
    EXPECT_EQ(text->getFontName(), Label::getDefaultFontFile());
}

TEST_F(ContentWidgetsTest, TextAtlasSwitchesStripsAndKeepsItsTextWithoutOne)
{
    // Ten cells of 20 x 30, one for each digit from '0' on.
    test::registerPicture("number_red.png", 10 * 20, 30, {255, 0, 0, 255});
    // Twelve cells of 24 x 28: counted from '.', the ASCII run '.', '/', '0' to '9' fills the
    // strip exactly.
    test::registerPicture("number_blue.png", 12 * 24, 28, {0, 0, 255, 255});
    RefPtr<TextAtlasWidget> atlas = TextAtlasWidget::create("123", "number_red.png", 20, 30, '0');
    ASSERT_TRUE(atlas);
    ASSERT_NE(atlas->getAtlas(), nullptr);
    EXPECT_EQ(atlas->getContentSize(), Size(60, 30));
    atlas->setString("12345");
    EXPECT_EQ(atlas->getContentSize(), Size(100, 30));

    // Text, strip, cell size and first character change in one call. "1.20/" needs the new first
    // character, since '.' and '/' come before '0'.
    atlas->setProperty("1.20/", "number_blue.png", 24, 28, '.');
    EXPECT_EQ(atlas->getCharMapFile(), "number_blue.png");
    EXPECT_EQ(atlas->getStartChar(), '.');
    EXPECT_EQ(atlas->getContentSize(), Size(5 * 24, 28));
    EXPECT_EQ(atlas->getAtlas()->getString(), "1.20/");

    // With no strip to draw from, the inner atlas goes away and the box shrinks to nothing, but
    // the text is kept. setString must therefore work without an atlas too.
    atlas->setProperty("99", "no_strip.png", 24, 28, '0');
    EXPECT_EQ(atlas->getAtlas(), nullptr);
    EXPECT_EQ(atlas->getString(), "99");
    EXPECT_EQ(atlas->getContentSize(), Size());
    atlas->setString("100");
    EXPECT_EQ(atlas->getString(), "100");
}

TEST_F(ContentWidgetsTest, ImageViewTakesThePicturesSizeUntilGivenOne)
{
    test::registerFrame("girl_1.png", 40, 80, {255, 200, 200, 255});
    test::registerFrame("girl_2.png", 50, 70, {255, 180, 180, 255});
    RefPtr<ImageView> image = ImageView::create("girl_1.png", PictureKind::SpriteFrame);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getContentSize(), Size(40, 80));
    EXPECT_FALSE(image->isTouchEnabled());
    image->loadTexture("girl_2.png", PictureKind::SpriteFrame);
    // No size has been given yet, so the box follows the second picture from 40 x 80 to 50 x 70.
    EXPECT_EQ(image->getContentSize(), Size(50, 70));

    // From here on the given size wins: loading another picture, or failing to load one, leaves
    // the box at 100 x 100.
    image->setContentSize({100, 100});
    image->loadTexture("girl_1.png", PictureKind::SpriteFrame);
    EXPECT_EQ(image->getContentSize(), Size(100, 100));
    EXPECT_EQ(image->getPictureNode()->getContentSize(), Size(100, 100));
    // Plain pictures stretch by scaling; nine slices by cutting.
    EXPECT_FLOAT_EQ(image->getPictureNode()->getRenderer()->getScaleX(), 100.0f / 40.0f);
    // The renderer now takes the full 100 x 100 as its own size, so its scale has to return to 1
    // or the picture would be stretched twice.
    image->setNineSliceEnabled(true);
    EXPECT_EQ(image->getPictureNode()->getRenderer()->getContentSize(), Size(100, 100));
    EXPECT_FLOAT_EQ(image->getPictureNode()->getRenderer()->getScaleX(), 1.0f);

    image->loadTexture("nothing.png");
    EXPECT_EQ(image->getSpriteFrame(), nullptr);
    EXPECT_EQ(image->getContentSize(), Size(100, 100));
}

TEST_F(ContentWidgetsTest, PanelBackgroundCoversTheBoxAsItChanges)
{
    test::registerPicture("bg_black.png", 30, 30, {0, 0, 0, 255});
    RefPtr<Panel> panel = Panel::create({200, 100});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(panel->getBackgroundPicture(), nullptr);
    panel->setBackgroundPicture("bg_black.png");
    // The same node is checked again after the resize, so the panel has to resize it in place
    // instead of building a new one. The pointer is not read once the picture is cleared.
    PictureNode* background = panel->getBackgroundPicture();
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->isNineSliceEnabled());
    EXPECT_EQ(background->getContentSize(), Size(200, 100));
    // The background is placed by its middle: half of 200 x 100.
    EXPECT_EQ(background->getPosition(), Vec2(100, 50));
    panel->setContentSize({640, 320});
    EXPECT_EQ(background->getContentSize(), Size(640, 320));
    // Drawn beneath every child, whatever their z-order.
    RefPtr<Node> child = Node::create();
    panel->addChild(child, -1000);
    // Puts the children in drawing order before the list is read; even a z-order of -1000 must not
    // get in front of the background.
    panel->sortAllChildren();
    EXPECT_EQ(panel->getChildren().front().get(), background);
    panel->setBackgroundPicture("");
    EXPECT_EQ(panel->getBackgroundPicture(), nullptr);
    // The background was a child as well, so clearing it leaves just the node added above.
    EXPECT_EQ(panel->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace engine
