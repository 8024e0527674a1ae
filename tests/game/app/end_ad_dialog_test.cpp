/*
 * Plays the closing dialog end to end: a back key in the game scene goes over the bridge to the
 * desktop host, which puts a dialog layer on the scene, and its buttons call back into the game.
 * SetUp registers both directions of the bridge before it creates the game scene, then adds a
 * listener that counts the touches reaching the game. The tests compare that count, the dialog's
 * presence and the director's ended state after each key or tap.
 */
#include "game/app/end_ad_dialog.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "app_test_support.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/ui/button.hpp"
#include "game/app/game_scene.hpp"
#include "game/platform/app_settings.hpp"
#include "host/bridge/host_bridge.hpp"
#include "host/desktop/desktop_end_dialog_host.hpp"
#include "host/desktop/desktop_end_dialog_layer.hpp"

namespace {

using app_test::AppTest;
using host::DesktopEndDialogLayer;

engine::EventDispatcher* events()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// The closing dialog as the player meets it: the game scene's back key, through the bridge, to
// the desktop host's dialog, and back to the game's callbacks.
class EndAdDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The host class serves calls from the game and registerNatives serves calls back from the
        // host; both are in place before the game scene exists.
        host::HostBridge::registerHostClass(host::DesktopEndDialogHost::kClassPath,
                                            std::make_unique<host::DesktopEndDialogHost>());
        EndAdDialog::registerNatives();
        gameScene = GameScene::create();
        ASSERT_TRUE(gameScene);
        scene()->addChild(gameScene);
        // In place of the stage select the launch opened: something of the game's own below the
        // dialog that wants every touch.
        gameScene->removeChildByName(GameScene::kMainLayerName);
        auto touches = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so a touch counted here is one that nothing drawn above
        // the game scene took first.
        touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++gameTouches;
            return true;
        };
        events()->addEventListenerWithSceneGraphPriority(touches, gameScene);
        // One frame gives the new listener its place in the draw order before the first touch.
        runFrames(1);
    }

    // Looked up anew on each call, so it gives null as soon as the layer has left the scene; the
    // cast keeps null as null.
    DesktopEndDialogLayer* dialog() const
    {
        return static_cast<DesktopEndDialogLayer*>(
            scene()->getChildByName(DesktopEndDialogLayer::kNodeName));
    }

    // The game scene asks for the dialog on release, not on press. The frame afterwards settles
    // the draw order, so that the next touch meets a newly opened dialog first.
    void pressBack()
    {
        events()->keyPressed(engine::KeyCode::Back);
        events()->keyReleased(engine::KeyCode::Back);
        runFrames(1);
    }

    // Runs no frame, so a check right after it sees what the touch itself did.
    static void tap(engine::Vec2 world)
    {
        events()->touchesBegan(engine::EventDispatcher::kMouseTouchId, world);
        events()->touchesEnded(engine::EventDispatcher::kMouseTouchId, world);
    }

    static engine::Vec2 centreOf(const engine::Node* node)
    {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }

    engine::RefPtr<GameScene> gameScene;
    int gameTouches = 0;
};

TEST_F(EndAdDialogTest, TheBackKeyShowsOneDialogOverEveryScreen)
{
    EXPECT_EQ(dialog(), nullptr);
    pressBack();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getLocalZOrder(), DesktopEndDialogLayer::kZOrder);
    EXPECT_GT(dialog()->getDrawOrder(), gameScene->getDrawOrder());
    EXPECT_EQ(dialog()->getFinishButton()->getTitleText(), "終了する");
    EXPECT_EQ(dialog()->getCancelButton()->getTitleText(), "キャンセル");
    // A second request while it shows makes no second dialog.
    EndAdDialog::dispAppEndDialogAdRectangl();
    size_t dialogs = 0;
    for (const auto& child : scene()->getChildren()) {
        // The comparison adds 1 for a child with the dialog's name and 0 for others.
        dialogs += child->getName() == DesktopEndDialogLayer::kNodeName;
    }
    EXPECT_EQ(dialogs, 1u);
}

TEST_F(EndAdDialogTest, TheDialogTakesEveryTouchWhileItShows)
{
    const engine::Vec2 points[] = {{10, 10}, {568, 320}, {1130, 630}, {300, 600}};
    for (engine::Vec2 p : points) {
        tap(p);
    }
    // The four taps before the dialog all reach the game; the same four with the dialog open must
    // leave the count at 4.
    EXPECT_EQ(gameTouches, 4);
    pressBack();
    for (engine::Vec2 p : points) {
        tap(p);
    }
    EXPECT_EQ(gameTouches, 4);
    EXPECT_NE(dialog(), nullptr);  // taps beside the buttons answer nothing
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(EndAdDialogTest, CancellingClosesTheDialogAndTheGameGoesOn)
{
    const struct {
        const char* how;
        bool byBackKey;
    } cases[] = {{"the cancel button", false}, {"the back key", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        pressBack();
        ASSERT_NE(dialog(), nullptr);
        if (c.byBackKey) {
            pressBack();
        } else {
            tap(centreOf(dialog()->getCancelButton()));
            // pressBack ends with a frame of its own, so this one brings both ways of cancelling
            // to the same point before the checks.
            runFrames(1);
        }
        // Closed, and the back key that closed it did not open a new one.
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_FALSE(engine::Director::getInstance()->isEnded());
        tap({568, 320});
        EXPECT_EQ(gameTouches, 1);
        // Both cases share one fixture, so the count goes back to 0 for the second case to expect
        // 1 again.
        gameTouches = 0;
    }
}

TEST_F(EndAdDialogTest, FinishingEndsTheProgramThroughTheGamesCallback)
{
    pressBack();
    ASSERT_NE(dialog(), nullptr);
    tap(centreOf(dialog()->getFinishButton()));
    // No frame has run since the tap: the dialog is gone and the director ended within the touch
    // itself.
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(EndAdDialogTest, WithoutTheGamesCallbackFinishingOnlyClosesTheDialog)
{
    // Taking the natives away separates the two effects of the finish button: closing is the
    // host's own work, ending the program needs the game's callback.
    EndAdDialog::unregisterNatives();
    pressBack();
    tap(centreOf(dialog()->getFinishButton()));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(EndAdDialogTest, TheAdPageAddressComesFromTheSettings)
{
    // Each call asks over the bridge again, so the second check sees the setting changed in
    // between. A call without a result becomes an empty Value, which keeps the lambda returning a
    // string.
    const auto url = [] {
        return host::HostBridge::invokeNative(EndAdDialog::kHelperClassPath, "getEndAdUrl",
                                              "()Ljava/lang/String;")
            .value_or(host::Value())
            .asString();
    };
    EXPECT_EQ(url(), "");
    AppSettings::getInstance().setString(EndAdDialog::kEndAdUrlSetting,
                                         "https://ads.example/rect.html");
    EXPECT_EQ(url(), "https://ads.example/rect.html");
}

}  // namespace
