// The game's keys and gamepad buttons (ControlBindings) on the HUD: each presses the HUD's own
// button as a touch at its centre would, so the HUD's rules for touches hold for them too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/ui/button.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/game_scene.hpp"
#include "game/app/traget_dialog.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"
#include "tests/game/hud/hud_test_support.hpp"

namespace {

using engine::KeyCode;
using hud_test::EventCounter;
using Status = GameManager::Status;

engine::EventDispatcher& events()
{
    return *engine::Director::getInstance()->getEventDispatcher();
}

class HudControlsTest : public hud_test::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        ControlBindings::install(events().getInputBindings());
    }
    static void tapKey(KeyCode key)
    {
        events().keyPressed(key);
        events().keyReleased(key);
    }
};

// How each input reaches a button.
enum class Input { Touch, Key };

TEST_F(HudControlsTest, KeysAndPadButtonsGiveTheButtonsEventsExactlyAsTouches)
{
    const struct {
        const char* what;
        Input input;
        KeyCode key;  // for Input::Key
        bool dash;    // else JUMP
    } cases[] = {
        {"touch on DASH", Input::Touch, KeyCode::None, true},
        {"Left Shift", Input::Key, KeyCode::LeftShift, true},
        {"Right", Input::Key, KeyCode::Right, true},
        {"right shoulder", Input::Key, KeyCode::GamepadRightShoulder, true},
        {"left trigger", Input::Key, KeyCode::GamepadLeftTrigger, true},
        {"touch on JUMP", Input::Touch, KeyCode::None, false},
        {"Space", Input::Key, KeyCode::Space, false},
        {"Up", Input::Key, KeyCode::Up, false},
        {"pad A", Input::Key, KeyCode::GamepadA, false},
    };
    GameStatusLayer* layer = makeHud();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EventCounter dashStart(GameStatusLayer::kDashStartEvent);
        EventCounter dashEnd(GameStatusLayer::kDashEndEvent);
        EventCounter jump(GameStatusLayer::kJumpStartEvent);
        const engine::Button* button = c.dash ? layer->getDashButton() : layer->getJumpButton();
        if (c.input == Input::Touch) {
            touchDown(button);
        } else {
            events().keyPressed(c.key);
        }
        seconds(0.5f);  // held
        EXPECT_EQ(dashStart.count(), c.dash ? 1 : 0);
        EXPECT_EQ(dashEnd.count(), 0);
        EXPECT_EQ(jump.count(), c.dash ? 0 : 1);
        EXPECT_TRUE(button->isHighlighted());
        if (c.input == Input::Touch) {
            touchUp(button);
        } else {
            events().keyReleased(c.key);
        }
        EXPECT_EQ(dashEnd.count(), c.dash ? 1 : 0);
        EXPECT_EQ(jump.count(), c.dash ? 0 : 1);
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(HudControlsTest, TutorialPagesIgnoreTheKeysOfTheButtonTheyDoNotAskFor)
{
    const struct {
        int page;
        KeyCode key;
        bool dismisses;
    } cases[] = {
        // Page 0 asks for JUMP: every DASH key is ignored, as a touch on DASH is.
        {0, KeyCode::LeftShift, false},
        {0, KeyCode::Right, false},
        {0, KeyCode::GamepadRightTrigger, false},
        {0, KeyCode::GamepadLeftShoulder, false},
        {0, KeyCode::Up, true},
        {0, KeyCode::GamepadA, true},
        // Page 1 asks for DASH.
        {1, KeyCode::Space, false},
        {1, KeyCode::GamepadA, false},
        {1, KeyCode::RightShift, true},
        {1, KeyCode::GamepadRightShoulder, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + std::string(engine::keyCodeName(c.key)));
        GameStatusLayer* layer = makeHud();
        EventCounter resume(GameStatusLayer::kGameResumeEvent);
        dispatch(GameStatusLayer::kTutorialShowEvent, c.page);
        frame();
        tapKey(c.key);
        EXPECT_EQ(layer->getChildByName(GameStatusLayer::kTutorialName) == nullptr, c.dismisses);
        EXPECT_EQ(resume.count(), c.dismisses ? 1 : 0);
        scene()->removeChild(layer);
    }
}

TEST_F(HudControlsTest, TheOkKeysCloseTheTargetCardAndTheTutorialBoxesNotTheButtonsBelow)
{
    for (KeyCode key : {KeyCode::Enter, KeyCode::Space, KeyCode::GamepadA}) {
        SCOPED_TRACE(std::string(engine::keyCodeName(key)));
        GameStatusLayer* layer = makeHud();
        EventCounter jump(GameStatusLayer::kJumpStartEvent);
        EventCounter resume(GameStatusLayer::kGameResumeEvent);
        setRun(Status::Targeting, 30.0f);
        dispatch(GameStatusLayer::kTargetShowEvent);
        frame();
        ASSERT_NE(layer->getChildByName(TragetDialog::kChildName), nullptr);
        // The card's OK waits half a second, and so does the key.
        tapKey(key);
        EXPECT_NE(layer->getChildByName(TragetDialog::kChildName), nullptr);
        seconds(0.5f);
        tapKey(key);
        EXPECT_EQ(layer->getChildByName(TragetDialog::kChildName), nullptr);
        EXPECT_EQ(GameManager::getInstance()->getStatus(), Status::Starting);

        // A tutorial box (page 2) takes the key for its OK, and the run resumes.
        dispatch(GameStatusLayer::kTutorialShowEvent, 2);
        frame();
        ASSERT_NE(layer->getChildByName(CustomDialog::kChildName), nullptr);
        tapKey(key);
        EXPECT_EQ(layer->getChildByName(CustomDialog::kChildName), nullptr);
        EXPECT_EQ(resume.count(), 1);
        EXPECT_EQ(jump.count(), 0);  // neither press reached JUMP
        frame();
        // With nothing over the buttons, Space and A jump (Enter is only OK).
        tapKey(key);
        EXPECT_EQ(jump.count(), key == KeyCode::Enter ? 0 : 1);
        scene()->removeChild(layer);
    }
}

// The first clear's talk waits for a tap; the OK keys give it one, Enter included, and once the
// talk has gone they answer nothing more there.
TEST_F(HudControlsTest, TheOkKeysEndTheFirstClearsTalkAsATapDoes)
{
    for (const KeyCode key : {KeyCode::Enter, KeyCode::Space, KeyCode::GamepadA}) {
        SCOPED_TRACE(int(key));
        UDManager::getInstance()->setClearStageFlag(1, 1, false);
        GameStatusLayer* layer = makeHud();
        EventCounter result(GameScene::kGameResultEvent);
        GameManager::getInstance()->setStatus(Status::Clear);
        dispatch(GameStatusLayer::kStageClearEvent);
        seconds(1.0f);
        tapKey(key);  // the wipe is still on its way: nothing to answer yet
        seconds(12.0f);
        EXPECT_EQ(result.count(), 0);
        tapKey(key);
        seconds(2.0f);
        EXPECT_EQ(result.count(), 1);
        EXPECT_NE(events().getInputBindings().getButtonNode(ControlBindings::kOkButton),
                  layer->getHeartCircle());
        scene()->removeChild(layer);
    }
}

}  // namespace
