#include "engine/layout/layout_reader.hpp"

#include <gtest/gtest.h>

#include "engine/layout/layout_parser.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/label.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image_view.hpp"
#include "engine/ui/loading_bar.hpp"
#include "engine/ui/page_view.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "layout_test_support.hpp"
#include "tests/support/sdl_log_capture.hpp"
#include "tests/support/temp_dir.hpp"

namespace engine {
namespace {

class LayoutReaderTest : public test::LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        test::registerPicture("dialog.png", 60, 60, {255, 255, 255, 255});
        test::registerPicture("bar.png", 200, 20, {0, 200, 0, 255});
        test::registerPicture("number.png", 11 * 20, 30, {255, 255, 255, 255});
        test::registerFrame("btn_positive.png", 160, 64, {255, 120, 160, 255});
        test::registerFrame("btn_positive_on.png", 160, 64, {220, 90, 130, 255});
        test::registerFrame("heart.png", 32, 30, {255, 0, 80, 255});
    }
};

// One node of every type, with the fields of each.
const char* const kEveryType = R"({
  "version": 1,
  "root": {
    "type": "Node", "name": "root", "size": [1136, 640],
    "children": [
      {"type": "Sprite", "name": "ic_heart", "picture": {"frame": "heart.png"},
       "position": [100, 600], "scale": 1.5, "rotation": 30, "flipX": true, "blend": "additive",
       "z": 3, "tag": 7},
      {"type": "NineSlice", "name": "frame_money", "picture": "dialog.png",
       "capInsets": [20, 20, 20, 20], "size": [300, 80], "anchor": [0, 1], "opacity": 128},
      {"type": "ImageView", "name": "fukidashi_player", "picture": "dialog.png",
       "nineSlice": true, "size": [240, 120], "visible": false, "touchEnabled": true,
       "children": [
         {"type": "Text", "name": "message_player", "text": "いくよ！", "fontSize": 22,
          "textColor": [60, 140, 239], "area": [200, 0], "hAlign": "center", "vAlign": "center",
          "outline": {"color": [0, 0, 0, 255], "width": 2}}
       ]},
      {"type": "Button", "name": "btn_ok",
       "normal": {"frame": "btn_positive.png"}, "pressed": {"frame": "btn_positive_on.png"},
       "disabled": "dialog.png", "pressZoom": true, "zoomScale": 0.2, "enabled": false,
       "swallowTouches": false,
       "title": {"text": "わかった", "fontSize": 32, "color": [255, 255, 0]},
       "position": [568, 100]},
      {"type": "TextAtlas", "name": "text_speed_mater", "text": "12:;", "charMap": "number.png",
       "itemWidth": 20, "itemHeight": 30, "startChar": "0", "color": [255, 0, 0]},
      {"type": "LoadingBar", "name": "bar_stamina", "picture": "bar.png",
       "direction": "rightToLeft", "percent": 60},
      {"type": "Panel", "name": "panel", "size": [400, 300], "backgroundColor": [0, 0, 0, 120],
       "background": "dialog.png", "capInsets": [20, 20, 20, 20], "clip": true},
      {"type": "ScrollView", "name": "sc_items", "size": [500, 300], "direction": "horizontal",
       "innerSize": [1500, 300], "bounce": true, "inertia": false, "scrollBar": false,
       "children": [
         {"type": "Node", "name": "sc_item_dash_speed", "position": [10, 20]},
         {"type": "Node", "name": "sc_item_dash_time", "position": [510, 20]}
       ]},
      {"type": "PageView", "name": "stage_select_pageview", "size": [600, 400],
       "turnThreshold": 50,
       "children": [
         {"type": "Panel", "name": "page_1", "size": [600, 400]},
         {"type": "Panel", "name": "page_2", "size": [500, 300]}
       ]}
    ]
  }
})";

TEST_F(LayoutReaderTest, BuildsEveryNodeTypeWithItsFields)
{
    std::string error;
    RefPtr<Node> root = LayoutReader::createNodeFromString(kEveryType, &error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(1136, 640));
    EXPECT_EQ(root->getChildrenCount(), 9u);

    auto* heart = findDescendantAs<Sprite>(root, "ic_heart");
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("heart.png"));
    EXPECT_EQ(heart->getContentSize(), Size(32, 30));
    EXPECT_EQ(heart->getPosition(), Vec2(100, 600));
    EXPECT_EQ(heart->getScaleX(), 1.5f);
    EXPECT_EQ(heart->getScaleY(), 1.5f);
    EXPECT_EQ(heart->getRotation(), 30.0f);
    EXPECT_TRUE(heart->isFlippedX());
    EXPECT_EQ(heart->getBlendMode(), BlendMode::Additive);
    EXPECT_EQ(heart->getLocalZOrder(), 3);
    EXPECT_EQ(heart->getTag(), 7);

    auto* money = findDescendantAs<NineSliceSprite>(root, "frame_money");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->getContentSize(), Size(300, 80));
    EXPECT_EQ(money->getCapInsets(), Rect(20, 20, 20, 20));
    EXPECT_EQ(money->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(money->getOpacity(), 128);

    auto* bubble = findDescendantAs<ImageView>(root, "fukidashi_player");
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isNineSliceEnabled());
    EXPECT_EQ(bubble->getContentSize(), Size(240, 120));
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_TRUE(bubble->isTouchEnabled());

    auto* message = findDescendantAs<Text>(root, "message_player");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getParent(), bubble);
    EXPECT_EQ(message->getString(), "いくよ！");
    EXPECT_FLOAT_EQ(message->getFontSize(), 22);
    EXPECT_EQ(message->getTextColor(), (Color4B{60, 140, 239, 255}));
    EXPECT_EQ(message->getTextAreaSize(), Size(200, 0));
    EXPECT_EQ(message->getTextHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(message->getTextVerticalAlignment(), TextVAlignment::Center);
    EXPECT_FLOAT_EQ(message->getLabel()->getOutlineWidth(), 2);

    auto* ok = findDescendantAs<Button>(root, "btn_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getNormalFrame()->getRect().size, Size(160, 64));
    EXPECT_NE(ok->getPressedFrame(), nullptr);
    EXPECT_NE(ok->getDisabledFrame(), nullptr);
    EXPECT_EQ(ok->getShownFrame(), ok->getDisabledFrame());
    EXPECT_TRUE(ok->isPressZoomEnabled());
    EXPECT_FLOAT_EQ(ok->getZoomScale(), 0.2f);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(ok->isSwallowTouches());
    EXPECT_EQ(ok->getTitleText(), "わかった");
    EXPECT_FLOAT_EQ(ok->getTitleFontSize(), 32);
    EXPECT_EQ(ok->getTitleColor(), (Color3B{255, 255, 0}));
    EXPECT_EQ(ok->getContentSize(), Size(160, 64));

    auto* speed = findDescendantAs<TextAtlasWidget>(root, "text_speed_mater");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->getString(), "12:;");
    EXPECT_EQ(speed->getStartChar(), '0');
    // ':' and ';' are cells 10 and 11; the strip has 11 cells, so ';' takes no room.
    EXPECT_EQ(speed->getContentSize(), Size(3 * 20, 30));
    EXPECT_EQ(speed->getColor(), (Color3B{255, 0, 0}));

    auto* bar = findDescendantAs<LoadingBar>(root, "bar_stamina");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 60);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RightToLeft);
    EXPECT_EQ(bar->getTextureRect(), Rect(80, 0, 120, 20));

    auto* panel = findDescendantAs<Panel>(root, "panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBackgroundColor(), (Color4B{0, 0, 0, 120}));
    ASSERT_NE(panel->getBackgroundPicture(), nullptr);
    EXPECT_EQ(panel->getBackgroundPicture()->getContentSize(), Size(400, 300));
    EXPECT_EQ(panel->getBackgroundPicture()->getCapInsets(), Rect(20, 20, 20, 20));
    EXPECT_TRUE(panel->isClippingEnabled());

    auto* items = findDescendantAs<ScrollView>(root, "sc_items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->getDirection(), ScrollView::Direction::Horizontal);
    EXPECT_EQ(items->getInnerContainerSize(), Size(1500, 300));
    EXPECT_TRUE(items->isBounceEnabled());
    EXPECT_FALSE(items->isInertiaScrollEnabled());
    EXPECT_FALSE(items->isScrollBarEnabled());
    Node* item = findDescendantByName(root, "sc_item_dash_time");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getParent(), items->getInnerContainer());
    EXPECT_EQ(item->getPosition(), Vec2(510, 20));

    auto* pages = findDescendantAs<PageView>(root, "stage_select_pageview");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPage(1)->getName(), "page_2");
    EXPECT_TRUE(pages->isUsingCustomScrollThreshold());
    EXPECT_FLOAT_EQ(pages->getCustomScrollThreshold(), 50);
    EXPECT_EQ(pages->getPage(1)->getPosition(), Vec2(650, 50));
}

TEST_F(LayoutReaderTest, FindsDescendantsDepthFirstByNameTypeAndPath)
{
    RefPtr<Node> root = LayoutReader::createNodeFromString(R"({"root": {
      "type": "Node", "name": "main",
      "children": [
        {"type": "Node", "name": "item_1", "children": [
          {"type": "Node", "name": "deep", "children": [
            {"type": "Button", "name": "btn_buy", "tag": 1}]}]},
        {"type": "Node", "name": "item_2", "children": [
          {"type": "Text", "name": "btn_buy", "tag": 2}]},
        {"type": "Node", "name": "btn_buy", "tag": 3}
      ]}})");
    ASSERT_TRUE(root);
    const struct {
        const char* path;
        int tag;  // -2: not found
    } cases[] = {
        {"btn_buy", 1},         // the first child's subtree comes before later children
        {"item_2/btn_buy", 2},  // a path searches inside what it found before
        {"item_1/deep/btn_buy", 1},
        {"item_2/nothing", -2},
        {"nothing", -2},
    };
    for (const auto& c : cases) {
        Node* found = findNodeByPath(root, c.path);
        if (c.tag == -2) {
            EXPECT_EQ(found, nullptr) << c.path;
        } else {
            ASSERT_NE(found, nullptr) << c.path;
            EXPECT_EQ(found->getTag(), c.tag) << c.path;
        }
    }
    EXPECT_EQ(findNodeByPath(root, ""), root.get());
    EXPECT_EQ(findNodeByPath(root, "main"), root.get());
    EXPECT_EQ(findDescendantByName(root, "main"), nullptr);
    EXPECT_NE(findDescendantAs<Button>(root, "btn_buy"), nullptr);
    // The first "btn_buy" is a Button, so asking for a Text finds nothing.
    EXPECT_EQ(findDescendantAs<Text>(root, "btn_buy"), nullptr);
    EXPECT_NE(findDescendantAs<Text>(findDescendantByName(root, "item_2"), "btn_buy"), nullptr);
}

TEST_F(LayoutReaderTest, RejectsMalformedFilesSayingWhere)
{
    const struct {
        const char* what;
        const char* json;
        const char* error;  // a part of the message
    } cases[] = {
        {"not JSON", "{\"root\": ", "not JSON"},
        {"empty text", "", "not JSON"},
        {"not an object", "[1, 2]", "expected an object"},
        {"no root", R"({"timelines": {}})", "missing field \"root\""},
        {"unknown top-level field", R"({"root": {"type": "Node"}, "rooot": 1})",
         "unknown field \"rooot\""},
        {"wrong version", R"({"version": 2, "root": {"type": "Node"}})", "version"},
        {"root not a node", R"({"root": 5})", "root: expected a node object"},
        {"node without a type", R"({"root": {"name": "x"}})", "missing field \"type\""},
        {"type not a text", R"({"root": {"type": 3}})", "root.type: expected a text"},
        {"unknown node type", R"({"root": {"type": "Particle"}})", "unknown node type"},
        {"misspelt field", R"({"root": {"type": "Node", "positon": [1, 2]}})",
         "root: unknown field \"positon\""},
        {"field given twice", R"({"root": {"type": "Node", "name": "a", "name": "b"}})",
         "root: field \"name\" given twice"},
        {"field of another type", R"({"root": {"type": "Node", "picture": "a.png"}})",
         "unknown field \"picture\""},
        {"position of one number", R"({"root": {"type": "Node", "position": 3}})",
         "root.position: expected [x, y]"},
        {"position of three", R"({"root": {"type": "Node", "position": [1, 2, 3]}})",
         "expected [x, y]"},
        {"position of texts", R"({"root": {"type": "Node", "position": ["1", "2"]}})",
         "expected [x, y]"},
        {"negative size", R"({"root": {"type": "Node", "size": [-1, 5]}})", "negative"},
        {"name not a text", R"({"root": {"type": "Node", "name": 12}})", "root.name"},
        {"fractional tag", R"({"root": {"type": "Node", "tag": 1.5}})", "whole number"},
        {"visible as a number", R"({"root": {"type": "Node", "visible": 1}})", "true or false"},
        {"opacity too high", R"({"root": {"type": "Node", "opacity": 300}})", "0 to 255"},
        {"colour channel too high", R"({"root": {"type": "Node", "color": [0, 0, 256]}})",
         "of 0..255"},
        {"colour with alpha where none is allowed",
         R"({"root": {"type": "Node", "color": [0, 0, 0, 0]}})", "[r, g, b]"},
        {"children not an array", R"({"root": {"type": "Node", "children": {}}})",
         "expected an array of nodes"},
        {"a bad grandchild",
         R"({"root": {"type": "Node", "children": [{"type": "Node", "children": [{"type": "X"}]}]}})",
         "root.children[0].children[0].type"},
        {"picture of a number", R"({"root": {"type": "Sprite", "picture": 4}})",
         "expected a picture"},
        {"picture of another kind", R"({"root": {"type": "Sprite", "picture": {"url": "a"}}})",
         "picture"},
        {"unknown blend", R"({"root": {"type": "Sprite", "blend": "multiply"}})",
         "one of normal, additive"},
        {"atlas without its strip",
         R"({"root": {"type": "TextAtlas", "itemWidth": 1, "itemHeight": 1, "startChar": "0"}})",
         "missing field \"charMap\""},
        {"atlas with a zero cell",
         R"({"root": {"type": "TextAtlas", "charMap": "n.png", "itemWidth": 0, "itemHeight": 10, "startChar": "0"}})",
         "itemWidth"},
        {"atlas start of two characters",
         R"({"root": {"type": "TextAtlas", "charMap": "n.png", "itemWidth": 5, "itemHeight": 10, "startChar": "01"}})",
         "one character"},
        {"button title not an object", R"({"root": {"type": "Button", "title": "OK"}})",
         "root.title"},
        {"unknown alignment", R"({"root": {"type": "Text", "hAlign": "middle"}})",
         "left, center, right"},
        {"zero font size", R"({"root": {"type": "Text", "fontSize": 0}})", "above 0"},
        {"outline without a width",
         R"({"root": {"type": "Text", "outline": {"color": [0, 0, 0, 255]}}})", "root.outline"},
        {"bar direction", R"({"root": {"type": "LoadingBar", "direction": "up"}})", "leftToRight"},
        {"scroll direction", R"({"root": {"type": "ScrollView", "direction": "diagonal"}})",
         "vertical"},
        {"a page that is not a panel",
         R"({"root": {"type": "PageView", "children": [{"type": "Node"}]}})", "Panels"},
        {"timeline without duration", R"({"root": {"type": "Node"}, "timelines": {"a": {}}})",
         "timelines.a: missing field \"duration\""},
        {"zero duration", R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 0}}})",
         "timelines.a.duration"},
        {"range past the end",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "ranges": {"loop_animation": [0, 60]}}}})",
         "timelines.a.ranges.loop_animation"},
        {"range backwards",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "ranges": {"r": [30, 10]}}}})",
         "before the start"},
        {"unknown property",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "tracks": {"n": {"skew": [{"frame": 0, "value": 1}]}}}}})",
         "unknown property"},
        {"key without a value",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "tracks": {"n": {"rotation": [{"frame": 0}]}}}}})",
         "missing field \"value\""},
        {"keys out of order",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "tracks": {"n": {"rotation": [{"frame": 10, "value": 1}, {"frame": 10, "value": 2}]}}}}})",
         "increasing frame order"},
        {"key past the end",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "tracks": {"n": {"rotation": [{"frame": 60, "value": 1}]}}}}})",
         "frame"},
        {"value of the wrong shape",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "tracks": {"n": {"position": [{"frame": 0, "value": 1}]}}}}})",
         "expected [x, y]"},
        {"unknown ease",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "tracks": {"n": {"rotation": [{"frame": 0, "value": 1, "ease": "bounce"}]}}}}})",
         "ease"},
        {"no keys",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "tracks": {"n": {"rotation": []}}}}})",
         "non-empty"},
        {"position past what a float holds",
         R"({"root": {"type": "Node", "position": [1e300, 0]}})", "root.position"},
        {"size past what a float holds", R"({"root": {"type": "Node", "size": [1, 1e39]}})",
         "root.size"},
        {"cap insets past what a float holds",
         R"({"root": {"type": "NineSlice", "capInsets": [0, 0, 1e300, 1]}})", "root.capInsets"},
        {"key position past what a float holds",
         R"({"root": {"type": "Node"}, "timelines": {"a": {"duration": 60, "tracks": {"n": {"position": [{"frame": 0, "value": [0, -1e300]}]}}}}})",
         "value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(LayoutReader::createNodeFromString(c.json, &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos)
            << c.what << ": \"" << error << "\" lacks \"" << c.error << "\"";
    }
}

// With no font to open at all, a text cannot be made: the tree fails as a whole, and nothing
// is left half made.
TEST_F(LayoutReaderTest, ATextWithNoFontAtAllFailsTheTree)
{
    const std::string defaultFont = Label::getDefaultFontFile();
    Label::setDefaultFontFile("");
    for (const char* json : {R"({"root": {"type": "Node", "children": [{"type": "Text"}]}})",
                             R"({"root": {"type": "Text", "font": "gone.ttf"}})"}) {
        EXPECT_FALSE(LayoutReader::createNodeFromString(json)) << json;
    }
    Label::setDefaultFontFile(defaultFont);
    EXPECT_TRUE(LayoutReader::createNodeFromString(R"({"root": {"type": "Text"}})"));
}

TEST_F(LayoutReaderTest, NamesTheFileInItsMessages)
{
    std::string error;
    EXPECT_FALSE(LayoutParser::parse(R"({"root": {"type": "Node", "z": "top"}})", &error,
                                     "layouts/Shop.json"));
    EXPECT_EQ(error, "layouts/Shop.json: root.z: expected a whole number");
    EXPECT_FALSE(LayoutParser::parse("{\n  \"root\": }", &error, "layouts/Shop.json"));
    EXPECT_EQ(error, "layouts/Shop.json: not JSON: line 2, column 11: expected a value");
}

// A file nested far deeper than any layout is refused, not followed down until the stack
// runs out: as bare JSON arrays, as nodes inside nodes, and as nodes one level past the limit
// of nodes (well inside the parser's).
TEST_F(LayoutReaderTest, RejectsFilesNestedTooDeep)
{
    auto nodes = [](int depth) {
        std::string text = R"({"root": )";
        for (int i = 0; i < depth; ++i) {
            text += R"({"type": "Node", "children": [)";
        }
        text += R"({"type": "Node"})";
        for (int i = 0; i < depth; ++i) {
            text += "]}";
        }
        return text + "}";
    };
    const int depth = 200000;
    std::string arrays = R"({"root": {"type": "Node", "children": )";
    arrays += std::string(depth, '[') + std::string(depth, ']') + "}}";
    const struct {
        std::string json;
        const char* error;
    } cases[] = {
        {arrays, "nested too deep"},
        {nodes(depth), "nested too deep"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(LayoutReader::createNodeFromString(c.json, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error.substr(0, 200);
    }
    std::string error;
    EXPECT_FALSE(LayoutReader::createNodeFromString(nodes(64), &error));
    EXPECT_NE(error.find("nodes nested too deep (more than 64 levels)"), std::string::npos)
        << error.substr(0, 200);
    EXPECT_TRUE(LayoutReader::createNodeFromString(nodes(63), &error)) << error.substr(0, 200);
}

TEST_F(LayoutReaderTest, AcceptsCommentsAndUnderscoreNotes)
{
    std::string error;
    RefPtr<Node> root = LayoutReader::createNodeFromString(R"({
      // A layout may carry notes for whoever edits it.
      "root": {"type": "Node", "_note": "placed by hand", "name": "n"}
    })",
                                                           &error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->getName(), "n");
}

TEST_F(LayoutReaderTest, MissingPicturesAndStripsStillMakeTheirNodes)
{
    RefPtr<Node> root = LayoutReader::createNodeFromString(R"({"root": {
      "type": "Node", "children": [
        {"type": "Sprite", "name": "s", "picture": {"frame": "gone.png"}},
        {"type": "NineSlice", "name": "n", "picture": "gone.png", "size": [50, 40]},
        {"type": "ImageView", "name": "i", "picture": "gone.png", "size": [30, 30]},
        {"type": "Button", "name": "b", "normal": "gone.png", "size": [80, 40]},
        {"type": "TextAtlas", "name": "t", "text": "12", "charMap": "gone.png",
         "itemWidth": 10, "itemHeight": 10, "startChar": 48},
        {"type": "LoadingBar", "name": "l", "picture": "gone.png"},
        {"type": "Panel", "name": "p", "background": {"frame": "gone.png"}, "size": [10, 10]},
        {"type": "Text", "name": "x", "text": "文字", "font": "gone.ttf"}
      ]}})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getChildrenCount(), 8u);
    EXPECT_EQ(findDescendantAs<Sprite>(root, "s")->getSpriteFrame(), nullptr);
    EXPECT_EQ(findDescendantAs<NineSliceSprite>(root, "n")->getContentSize(), Size(50, 40));
    EXPECT_EQ(findDescendantAs<ImageView>(root, "i")->getSpriteFrame(), nullptr);
    EXPECT_EQ(findDescendantAs<Button>(root, "b")->getContentSize(), Size(80, 40));
    EXPECT_EQ(findDescendantAs<TextAtlasWidget>(root, "t")->getString(), "12");
    EXPECT_EQ(findDescendantAs<LoadingBar>(root, "l")->getSpriteFrame(), nullptr);
    EXPECT_EQ(findDescendantAs<Panel>(root, "p")->getBackgroundPicture()->getFrame(), nullptr);
    EXPECT_EQ(findDescendantAs<Text>(root, "x")->getString(), "文字");
}

TEST_F(LayoutReaderTest, FontNamesNoFileCanHaveFallBackToTheDefault)
{
    // 300 bytes: longer than any file name may be, which once ended the program.
    const std::string textFont = std::string(296, 't') + ".ttf";
    const std::string titleFont = std::string(296, 'b') + ".ttf";
    test_support::SdlLogCapture log;
    RefPtr<Node> root = LayoutReader::createNodeFromString(R"({"root": {
      "type": "Node", "children": [
        {"type": "Text", "name": "x", "text": "文字", "font": ")" +
                                                           textFont + R"("},
        {"type": "Button", "name": "b", "normal": "gone.png", "size": [80, 40],
         "title": {"text": "はい", "font": ")" + titleFont +
                                                           R"("}}
      ]}})");
    ASSERT_TRUE(root);
    auto* text = findDescendantAs<Text>(root, "x");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "文字");
    EXPECT_GT(text->getContentSize().width, 0);
    auto* button = findDescendantAs<Button>(root, "b");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleFontName(), titleFont);
    for (const std::string& font : {textFont, titleFont}) {
        EXPECT_EQ(log.countContaining({font.substr(0, 40), "300 bytes", "cannot be used"}), 1u);
    }
}

TEST_F(LayoutReaderTest, ResolvesTheGamesLayoutNames)
{
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"TwitterDialog.csb", "layouts/TwitterDialog.json"},
        {"TwitterDialog", "layouts/TwitterDialog.json"},
        {"menu/ShopLayer.csb", "layouts/menu/ShopLayer.json"},
        {"layouts/ShopLayer.csb", "layouts/ShopLayer.json"},
        {"ui.v2/Status.csb", "layouts/ui.v2/Status.json"},
        {"custom/Thing.json", "custom/Thing.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutReader::resolvePath(c.name), c.path) << c.name;
    }
}

TEST_F(LayoutReaderTest, LoadsFilesThroughTheSearchPathsOnce)
{
    const test_support::TempDir firstDir("layout-first");
    const test_support::TempDir secondDir("layout-second");
    const std::string first = firstDir.path();
    const std::string second = secondDir.path();
    FileUtils::getInstance()->setSearchPaths({first, second});
    ASSERT_TRUE(test::writeFile(second + "/layouts/TwitterDialog.json", R"({"root": {
      "type": "Node", "name": "TwitterDialog", "children": [
        {"type": "Button", "name": "btn_twitter2"}, {"type": "Button", "name": "btn_twitter3"},
        {"type": "Button", "name": "btn_close"}]},
      "timelines": {"default": {"duration": 30}, "close": {"duration": 10}}})"));
    ASSERT_TRUE(test::writeFile(first + "/layouts/Broken.json", R"({"root": {"type": "Nod"}})"));

    RefPtr<Node> dialog = LayoutReader::createNode("TwitterDialog.csb");
    ASSERT_TRUE(dialog);
    for (const char* button : {"btn_twitter2", "btn_twitter3", "btn_close"}) {
        EXPECT_NE(findDescendantAs<Button>(dialog, button), nullptr) << button;
    }
    // Every call builds a new tree.
    RefPtr<Node> again = LayoutReader::createNode("TwitterDialog.csb");
    EXPECT_NE(again.get(), dialog.get());

    EXPECT_FALSE(LayoutReader::createNode("Missing.csb"));
    EXPECT_FALSE(LayoutReader::createNode("Broken.csb"));
    EXPECT_FALSE(LayoutReader::createTimeline("Broken.csb"));

    // Read once: a change on disk shows only after the cache is purged.
    ASSERT_TRUE(test::writeFile(second + "/layouts/TwitterDialog.json",
                                R"({"root": {"type": "Node", "name": "changed"}})"));
    EXPECT_EQ(LayoutReader::createNode("TwitterDialog.csb")->getName(), "TwitterDialog");
    LayoutReader::purgeCache();
    EXPECT_EQ(LayoutReader::createNode("TwitterDialog.csb")->getName(), "changed");
}

TEST_F(LayoutReaderTest, PicksTimelinesByName)
{
    const std::string json = R"({"root": {"type": "Node"}, "timelines": {
      "intro": {"duration": 20}, "default": {"duration": 40}, "outro": {"duration": 10}}})";
    const struct {
        const char* name;
        int duration;  // 0: none
    } cases[] = {{"", 40}, {"intro", 20}, {"outro", 10}, {"missing", 0}};
    for (const auto& c : cases) {
        RefPtr<Timeline> timeline = LayoutReader::createTimelineFromString(json, c.name);
        if (c.duration == 0) {
            EXPECT_FALSE(timeline) << c.name;
        } else {
            ASSERT_TRUE(timeline) << c.name;
            EXPECT_EQ(timeline->getDuration(), c.duration) << c.name;
        }
    }
    // Without a "default" the first one; without any, an empty one for the unnamed request.
    EXPECT_EQ(
        LayoutReader::createTimelineFromString(
            R"({"root": {"type": "Node"}, "timelines": {"b": {"duration": 5}, "a": {"duration": 6}}})")
            ->getDuration(),
        5);
    RefPtr<Timeline> empty =
        LayoutReader::createTimelineFromString(R"({"root": {"type": "Node"}})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->getData().tracks.empty());
    EXPECT_FALSE(LayoutReader::createTimelineFromString(R"({"root": {"type": "Node"}})", "x"));
}

}  // namespace
}  // namespace engine
