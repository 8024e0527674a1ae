#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/layer_color.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/twitter_dialog.hpp"
#include "tests/game/app/dialog_test_support.hpp"
#include "tests/support/pixels.hpp"

// Draws the dialogs headless over a simple screen and keeps the pictures in
// build/test-output for review; the checks make sure the dialog really shows on them.
namespace {

using engine::Color4B;
using engine::Vec2;

class DialogScreenshotTest : public dialog_test::DialogFixture {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        DialogFixture::SetUp();
        engine::RendererOptions options;
        options.widthPixels = 1136;
        options.heightPixels = 640;
        m_renderer = engine::Renderer::create(options);
        ASSERT_TRUE(m_renderer) << "no headless renderer";
        // A screen under the dialog: the title picture on its pastel backdrop.
        auto backdrop = engine::LayerColor::create({255, 236, 244, 255});
        m_scene->addChild(backdrop, -1);
        auto splash = engine::Sprite::create("splash.png");
        ASSERT_TRUE(splash) << "build the content target";
        splash->setPosition(568, 320);
        m_screen->addChild(splash);
    }

    void TearDown() override
    {
        DialogFixture::TearDown();
        m_renderer.reset();
    }

    engine::Image draw(const std::string& name, int frames)
    {
        return dialog_test::drawFramesAndKeep(*m_renderer, frames, name);
    }

    static Color4B at(const engine::Image& image, Vec2 world)
    {
        return image.pixelAt(int(world.x), int(640 - world.y));
    }

    // Pixels of the box (world points) within `tolerance` of `colour` on every channel.
    static int countNear(const engine::Image& image, const engine::Rect& box, Color4B colour,
                         int tolerance)
    {
        int count = 0;
        for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y) {
            for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
                const Color4B c = at(image, {float(x), float(y)});
                if (test_support::near(c, colour, tolerance)) {
                    ++count;
                }
            }
        }
        return count;
    }

    std::unique_ptr<engine::Renderer> m_renderer;
};

TEST_F(DialogScreenshotTest, CustomDialogWithTwoButtons)
{
    CustomDialog::Builder builder;
    builder.type = CustomDialog::kTypeOkCancel;
    builder.cancelText = "キャンセル";
    auto dialog = builder.create();
    dialog->show(m_screen, "ゲームを終了しますか？\n集めたハートは保存されています。");
    const engine::Image image = draw("custom_dialog", 3);
    ASSERT_GT(image.width, 0);

    // The message is drawn in its blue over the panel's light face.
    const engine::Rect message = worldBox(dialog->getMessageLabel());
    EXPECT_GT(countNear(image, message, CustomDialog::kMessageColor, 40), 400);
    const Color4B face = at(image, {568, message.getMaxY() + 20});
    EXPECT_GT(face.r + face.g + face.b, 3 * 230) << "the panel's face is light";
    // Both buttons show their pictures: pink on the right, blue on the left.
    const Color4B ok = at(image, {dialog->getOkButton()->getBoundingBox().getMinX() + 30,
                                  dialog->getOkButton()->getBoundingBox().getMidY()});
    const Color4B cancel = at(image, {dialog->getCancelButton()->getBoundingBox().getMinX() + 30,
                                      dialog->getCancelButton()->getBoundingBox().getMidY()});
    EXPECT_GT(ok.r, ok.b);
    EXPECT_GT(cancel.b, cancel.r);
}

TEST_F(DialogScreenshotTest, ShareDialog)
{
    for (bool reward : {false, true}) {
        SCOPED_TRACE(reward ? "reward" : "plain");
        TwitterDialog::Builder builder;
        builder.reward = reward;
        auto dialog = builder.create();
        ASSERT_TRUE(dialog->show(m_screen, ""));
        const engine::Image image = draw(reward ? "twitter_dialog_reward" : "twitter_dialog", 14);
        ASSERT_GT(image.width, 0);
        EXPECT_FLOAT_EQ(dialog->getLayout()->getScale(), 1.0f);
        for (const char* name : {TwitterDialog::kShareTwiceButton,
                                 TwitterDialog::kShareThriceButton, TwitterDialog::kCloseButton}) {
            const engine::Rect box = worldBox(dialog->getButton(name));
            // The button's plum outline is there: its picture was drawn.
            EXPECT_GT(countNear(image, box, {0x3a, 0x23, 0x40, 255}, 30), 100) << name;
        }
        dialog->removeFromParent();
    }
}

}  // namespace
