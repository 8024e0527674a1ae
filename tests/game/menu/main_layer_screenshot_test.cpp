#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/director.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/page_view.hpp"
#include "game/menu/main_layer.hpp"
#include "game/save/ud_manager.hpp"
#include "tests/game/app/dialog_test_support.hpp"
#include "tests/game/menu/menu_test_support.hpp"

// Draws the stage select headless, a released page and a locked one at the design size and a
// released page in a 21:9 window, and keeps the pictures as build/test-output/main_layer_*.png
// for review; the checks make sure the card, its buttons and the side buttons really show.
namespace {

using engine::Color4B;

class MainLayerScreenshotTest : public menu_test::MenuTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        MenuTest::SetUp();
        // A player who has come as far as 3-3, with some hearts saved.
        release(1, 4);
        release(2, 4);
        release(3, 3);
        UDManager* saved = UDManager::getInstance();
        saved->setLastPlayStageId(3);
        saved->setUserMoney(123456);
    }

    void TearDown() override
    {
        MenuTest::TearDown();
        m_renderer.reset();
    }

    // A window of that many pixels showing the 640-point height.
    void openWindow(int width, int height)
    {
        engine::Director::getInstance()->setFrameSize(float(width), float(height));
        engine::RendererOptions options;
        options.widthPixels = width;
        options.heightPixels = height;
        m_renderer = engine::Renderer::create(options);
        ASSERT_TRUE(m_renderer) << "no headless renderer";
    }

    // Pixels of the node's world box (at the window's scale) that pass `test`, and their
    // number.
    int countIn(const engine::Image& image, const engine::Node* node,
                const std::function<bool(Color4B)>& test, int* total = nullptr) const
    {
        const engine::Director* director = engine::Director::getInstance();
        const float scale = float(image.height) / 640.0f;
        const float originX = director->getVisibleOrigin().x;
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace({0, 0});
        const engine::Vec2 b = node->convertToWorldSpace({size.width, size.height});
        int count = 0;
        int all = 0;
        for (int y = int(a.y * scale); y < int(b.y * scale); ++y) {
            for (int x = int((a.x - originX) * scale); x < int((b.x - originX) * scale); ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
                    continue;
                }
                ++all;
                count += test(image.pixelAt(x, image.height - 1 - y)) ? 1 : 0;
            }
        }
        if (total) {
            *total = all;
        }
        return count;
    }

    std::unique_ptr<engine::Renderer> m_renderer;
};

bool colourful(Color4B c)
{
    const int hi = std::max({c.r, c.g, c.b});
    const int lo = std::min({c.r, c.g, c.b});
    return hi > 150 && hi - lo > 40;
}

bool dark(Color4B c)
{
    return c.r < 120 && c.g < 120 && c.b < 140;
}

TEST_F(MainLayerScreenshotTest, AReleasedPage)
{
    openWindow(1136, 640);
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer);
    runFrames(40);  // the page has come in
    const engine::Image image =
        dialog_test::drawFramesAndKeep(*m_renderer, 3, "main_layer_released");
    ASSERT_EQ(image.width, 1136);
    engine::Node* card = layer->getPageView()->getPage(2);
    int total = 0;
    EXPECT_GT(countIn(image, card, colourful, &total), total / 2);
    // The six buttons of stage 3, three of them open: each face mostly bright.
    for (engine::Button* button : layer->getSubStageButtons(2)) {
        int area = 0;
        EXPECT_GT(countIn(image, button, colourful, &area), area / 4);
    }
    for (const char* name : {MainLayer::kPowerupButton, MainLayer::kCollectionButton}) {
        const engine::Node* button = engine::findDescendantByName(layer, name);
        int area = 0;
        EXPECT_GT(countIn(image, button, colourful, &area), area / 3) << name;
    }
}

TEST_F(MainLayerScreenshotTest, ALockedPage)
{
    openWindow(1136, 640);
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer);
    runFrames(40);
    key(engine::KeyCode::Right);
    runFrames(40);
    ASSERT_EQ(layer->getPageView()->getCurrentPageIndex(), 3);
    const engine::Image image = dialog_test::drawFramesAndKeep(*m_renderer, 3, "main_layer_locked");
    int total = 0;
    // The silhouette under the veil: dark nearly everywhere but the padlock.
    EXPECT_GT(countIn(image, layer->getPageView()->getPage(3), dark, &total), total * 3 / 4);
}

TEST_F(MainLayerScreenshotTest, AWideWindowMovesTheSideButtonsToItsEdges)
{
    openWindow(2520, 1080);  // 21:9: 1493 points wide
    MainLayer* layer = openMainLayer();
    ASSERT_TRUE(layer);
    runFrames(40);
    const engine::Image image = dialog_test::drawFramesAndKeep(*m_renderer, 3, "main_layer_wide");
    const engine::Director* director = engine::Director::getInstance();
    const float left = director->getVisibleOrigin().x;
    const float right = left + director->getVisibleSize().width;
    const engine::Node* collection =
        engine::findDescendantByName(layer, MainLayer::kCollectionButton);
    const engine::Node* powerup = engine::findDescendantByName(layer, MainLayer::kPowerupButton);
    // As far from the window's edges as from the design's at the design size.
    EXPECT_NEAR(collection->convertToWorldSpace({0, 0}).x - left, 13, 1);
    EXPECT_NEAR(right - powerup->convertToWorldSpace({powerup->getContentSize().width, 0}).x, 13,
                1);
    int area = 0;
    EXPECT_GT(countIn(image, collection, colourful, &area), area / 3);
    EXPECT_GT(countIn(image, powerup, colourful, &area), area / 3);
}

}  // namespace
