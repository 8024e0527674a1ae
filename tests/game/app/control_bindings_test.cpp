/*
 * Checks the way from a key to an on-screen button. ControlBindings fills the dispatcher's binding
 * table, a key press becomes a touch on the button that carries the bound input name, and the
 * button's callback adds a line to m_log for the tests to compare. With a dialog on the screen the
 * same keys meet the dialog first. The pause keys are checked through the table alone, without a
 * button.
 */
#include "game/app/control_bindings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "game/app/custom_dialog.hpp"
#include "tests/game/app/dialog_test_support.hpp"

namespace {

using dialog_test::DialogFixture;
using engine::KeyCode;

// Two plain buttons named as the HUD names its own, logging what their touches do.
class ControlBindingsTest : public DialogFixture {
protected:
    // The base fixture has to be set up first, as it supplies the dispatcher and the screen used
    // here.
    void SetUp() override
    {
        DialogFixture::SetUp();
        ControlBindings::install(dispatcher().getInputBindings());
        m_jump = addButton("jump", ControlBindings::kJumpButton, {900, 120});
        m_dash = addButton("dash", ControlBindings::kDashButton, {200, 120});
        frame();
    }

    // The screen owns the button once it is added, so the returned pointer is valid only while the
    // button stays its child.
    engine::Button* addButton(const std::string& name, const char* inputName, engine::Vec2 at)
    {
        auto button = engine::Button::create(CustomDialog::kPositivePicture);
        button->setPosition(at);
        button->setInputButtonName(inputName);
        button->setTouchCallback([this, name](engine::Widget*, engine::Widget::TouchEvent e) {
            // Indexed by the numeric value of the event, so the order must match
            // Widget::TouchEvent.
            const char* phase[] = {"began", "moved", "ended", "cancelled"};
            m_log.push_back(name + " " + phase[static_cast<int>(e)]);
        });
        m_screen->addChild(button);
        return button.get();
    }

    void press(KeyCode key) { dispatcher().keyPressed(key); }
    void release(KeyCode key) { dispatcher().keyReleased(key); }

    engine::Button* m_jump = nullptr;
    engine::Button* m_dash = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(ControlBindingsTest, EveryJumpAndDashKeyIsATouchOnItsButtonHeldAsLongAsTheKey)
{
    const struct {
        KeyCode key;
        const char* button;
    } cases[] = {
        {KeyCode::Space, "jump"},
        {KeyCode::Up, "jump"},
        {KeyCode::GamepadA, "jump"},
        {KeyCode::LeftShift, "dash"},
        {KeyCode::RightShift, "dash"},
        {KeyCode::Right, "dash"},
        {KeyCode::GamepadLeftShoulder, "dash"},
        {KeyCode::GamepadRightShoulder, "dash"},
        {KeyCode::GamepadLeftTrigger, "dash"},
        {KeyCode::GamepadRightTrigger, "dash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::keyCodeName(c.key)));
        m_log.clear();
        press(c.key);
        // After 30 frames the log still holds a single "began": holding a key does not repeat the
        // touch.
        frame(30);  // held for half a second
        const std::string button = c.button;
        EXPECT_EQ(m_log, (std::vector<std::string>{button + " began"}));
        EXPECT_TRUE((button == "jump" ? m_jump : m_dash)->isHighlighted());
        release(c.key);
        EXPECT_EQ(m_log, (std::vector<std::string>{button + " began", button + " ended"}));
    }
    // Keys the table leaves alone press nothing.
    m_log.clear();
    // Left and Down are checked because their neighbours Right and Up are bound.
    for (KeyCode key : {KeyCode::Left, KeyCode::Down, KeyCode::Z, KeyCode::GamepadB}) {
        press(key);
        release(key);
    }
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ControlBindingsTest, TheOkKeysAnswerADialogFirstAndJumpOnlyOnceItIsGone)
{
    const struct {
        KeyCode key;
        bool answers;  // else the key's touch lands on the dialog, which swallows it
    } cases[] = {
        {KeyCode::Enter, true}, {KeyCode::Space, true},  {KeyCode::GamepadA, true},
        {KeyCode::Up, false},   {KeyCode::Right, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::keyCodeName(c.key)));
        m_log.clear();
        // The dialog's callback refers to this local, so the dialog has to be gone before the pass
        // ends.
        int answers = 0;
        CustomDialog::Builder builder;
        builder.callback = [&answers](CustomDialog::Result) { ++answers; };
        auto dialog = builder.create();
        ASSERT_TRUE(dialog);
        dialog->show(m_screen, "わかった？");
        frame();
        press(c.key);
        release(c.key);
        // Space is bound to both OK and JUMP, and OK wins while a dialog is up. Up is bound to
        // JUMP only, so it gives no answer.
        EXPECT_EQ(answers, c.answers ? 1 : 0);
        // The JUMP button must stay silent even when the key has just closed the dialog that
        // covered it.
        EXPECT_TRUE(m_log.empty());
        // Needed for the keys that do not answer, since their dialog is still up; after an answer
        // there is nothing left to remove.
        m_screen->removeChildByName(CustomDialog::kChildName);
        frame();
    }
    // With no dialog up, the same keys are JUMP's again.
    press(KeyCode::Space);
    release(KeyCode::Space);
    EXPECT_EQ(m_log, (std::vector<std::string>{"jump began", "jump ended"}));
}

TEST_F(ControlBindingsTest, ThePauseKeysAreTheKeysOfThePauseButton)
{
    // Walks the whole enum from 0 to Count, so a key wrongly taken for pause shows up as well as a
    // missing one.
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        const bool pause = key == KeyCode::P || key == KeyCode::GamepadStart;
        EXPECT_EQ(ControlBindings::isPauseKey(key), pause) << engine::keyCodeName(key);
    }
    EXPECT_EQ(dispatcher().getInputBindings().getKeysForButton(ControlBindings::kPauseButton),
              (std::vector<KeyCode>{KeyCode::P, KeyCode::GamepadStart}));
}

}  // namespace
