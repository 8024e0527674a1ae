/*
 * Checks that a key bound to a named button acts as a touch at the centre of the node registered
 * under that name, and that other keys reach the keyboard listeners. The first test covers the
 * binding table alone; the rest send keys and touches through the dispatcher of a KeyButtons
 * fixture. Touch recorders and the keyboard listener write to the same m_log, so one ordered
 * comparison shows both which path an input took and that it took no other. Table-driven tests
 * either restart the fixture for each case or clear the log between cases.
 */
#include "engine/event/input_bindings.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/event/event_listener_keyboard.hpp"
#include "engine/event/touch.hpp"
#include "event_test_support.hpp"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

TEST(InputBindingsTable, BindsKeysToButtonsAndUnbinds)
{
    InputBindings bindings;
    bindings.bind(KeyCode::Space, "JUMP");
    bindings.bind(KeyCode::GamepadA, "JUMP");
    bindings.bind(KeyCode::Up, "JUMP");
    bindings.bind(KeyCode::Right, "DASH");
    bindings.bind(KeyCode::Up, "DASH");    // moves Up from JUMP to DASH
    bindings.bind(KeyCode::None, "JUMP");  // ignored
    bindings.bind(KeyCode::Z, "");         // ignored

    // Up is missing because a key bound with bind() drives one button at a time: its second bind()
    // took it away from JUMP.
    EXPECT_THAT(bindings.getKeysForButton("JUMP"), ElementsAre(KeyCode::Space, KeyCode::GamepadA));
    EXPECT_THAT(bindings.getKeysForButton("DASH"), ElementsAre(KeyCode::Right, KeyCode::Up));
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::Up), "DASH");
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::None), std::nullopt);
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::Z), std::nullopt);

    bindings.unbind(KeyCode::Space);
    EXPECT_THAT(bindings.getKeysForButton("JUMP"), ElementsAre(KeyCode::GamepadA));
    // Drops the button from both of its keys, Right and Up, while JUMP keeps GamepadA.
    bindings.unbindButton("DASH");
    EXPECT_THAT(bindings.getKeysForButton("DASH"), IsEmpty());
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::GamepadA), "JUMP");
    bindings.clearBindings();
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::GamepadA), std::nullopt);

    // A key driving several buttons keeps them in the order bound; bind() starts it afresh.
    bindings.addBinding(KeyCode::Enter, "OK");
    bindings.addBinding(KeyCode::Enter, "JUMP");
    bindings.addBinding(KeyCode::Enter, "OK");  // already there
    bindings.addBinding(KeyCode::Space, "JUMP");
    EXPECT_THAT(bindings.getButtonsForKey(KeyCode::Enter), ElementsAre("OK", "JUMP"));
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::Enter), "OK");
    // Enter joined JUMP before Space did, yet Space is listed first: the keys of a button don't
    // come in the order bound, unlike the buttons of a key.
    EXPECT_THAT(bindings.getKeysForButton("JUMP"), ElementsAre(KeyCode::Space, KeyCode::Enter));
    bindings.unbindButton("OK");
    EXPECT_THAT(bindings.getButtonsForKey(KeyCode::Enter), ElementsAre("JUMP"));
    bindings.unbindButton("JUMP");
    EXPECT_THAT(bindings.getButtonsForKey(KeyCode::Enter), IsEmpty());
    // A key that lost its last button reads just like one that was never bound: an empty list and
    // nullopt.
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::Enter), std::nullopt);
    bindings.addBinding(KeyCode::Enter, "OK");
    bindings.addBinding(KeyCode::Enter, "JUMP");
    bindings.bind(KeyCode::Enter, "DASH");
    EXPECT_THAT(bindings.getButtonsForKey(KeyCode::Enter), ElementsAre("DASH"));
}

class KeyButtons : public EventFixture {
public:
    // A button of 80 x 40 points centred on (140, 220) of a layer at (300, 10), scaled 2x: its
    // world box is (360, 190) .. (520, 270), centred on (440, 230).
    void SetUp() override
    {
        EventFixture::SetUp();
        m_layer = addBox({300, 10, 500, 500});
        m_button = addBox({140, 220, 80, 40}, 0, m_layer);
        // With the anchor in the middle, the position (140, 220) becomes the centre: 300 + 140 =
        // 440 and 10 + 220 = 230 in world space. The scale then doubles the half size of 40 x 20
        // to 80 x 40 around that point.
        m_button->setAnchorPoint({0.5f, 0.5f});
        m_button->setScale(2.0f);
        m_buttonListener = listenOn(m_button, "button", true, true);
        dispatcher().getInputBindings().bind(KeyCode::Space, "JUMP");
        dispatcher().getInputBindings().bind(KeyCode::GamepadA, "JUMP");
        dispatcher().getInputBindings().setButtonNode("JUMP", m_button);

        // Logs keys that no button took. It shares m_log with the button's recorder, so a key
        // delivered to both would show up as an extra line in the tests.
        auto keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) {
            m_log.push_back("key down " + std::string(keyCodeName(k)));
        };
        keys->onKeyReleased = [this](KeyCode k, Event*) {
            m_log.push_back("key up " + std::string(keyCodeName(k)));
        };
        dispatcher().addEventListenerWithFixedPriority(keys, 1);
        draw();
    }

    Node* m_layer = nullptr;
    Node* m_button = nullptr;
    EventListenerTouchOneByOne* m_buttonListener = nullptr;
};

// Records a finger's press and release at the button's centre, then expects the identical log from
// each bound key. The wrapped callback also checks the event's current target, which the log lines
// don't carry.
TEST_F(KeyButtons, ABoundKeyGivesTheSameCallbacksAsAFingerOnTheButton)
{
    std::vector<std::string> targets;
    // Copies the recorder's callback before replacing it, so that the wrapper can still log and
    // return the recorder's claim.
    auto logged = m_buttonListener->onTouchBegan;
    m_buttonListener->onTouchBegan = [&, logged](Touch* t, Event* e) {
        targets.push_back(e->getCurrentTarget() == m_button ? "button" : "other");
        return logged(t, e);
    };

    dispatcher().touchesBegan(1, {440, 230});
    dispatcher().touchesEnded(1, {440, 230});
    const CallLog byFinger = m_log;
    m_log.clear();
    for (KeyCode key : {KeyCode::Space, KeyCode::GamepadA}) {
        dispatcher().keyPressed(key);
        dispatcher().keyReleased(key);
        EXPECT_THAT(m_log, ElementsAreArray(byFinger)) << keyCodeName(key);
        m_log.clear();
    }

    EXPECT_THAT(byFinger, ElementsAre("button began 440,230", "button ended 440,230"));
    // One entry for the finger and one for each of the two keys.
    EXPECT_THAT(targets, ElementsAre("button", "button", "button"));
}

TEST_F(KeyButtons, AHeldKeyIsAHeldTouchAndRepeatsAreIgnored)
{
    dispatcher().keyPressed(KeyCode::Space);
    dispatcher().keyPressed(KeyCode::Space);  // key repeat
    EXPECT_THAT(m_log, ElementsAre("button began 440,230"));
    // A key's touch has an id of its own derived from the key code, so a test can ask for it
    // without having seen the touch.
    EXPECT_TRUE(dispatcher().isTouchDown(EventDispatcher::touchIdForKey(KeyCode::Space)));

    dispatcher().keyReleased(KeyCode::Space);
    EXPECT_THAT(m_log, ElementsAre("button began 440,230", "button ended 440,230"));
    EXPECT_FALSE(dispatcher().isTouchDown(EventDispatcher::touchIdForKey(KeyCode::Space)));
}

// The button gets its began with the first key down and its ended with the last key up. In the
// first case Space starts the press, Up joins silently, and letting Space go logs nothing because
// Up still holds; releasing Up logs the end. Once no key is left, the next one starts a new press,
// as the third case shows.
TEST_F(KeyButtons, KeysOfOneButtonShareOnePressThatEndsWithTheLastRelease)
{
    dispatcher().getInputBindings().bind(KeyCode::Up, "JUMP");
    const struct {
        const char* what;
        std::vector<std::pair<KeyCode, bool>> keys;  // key, down
        std::vector<std::string> expected;
    } cases[] = {
        {"released in the order pressed",
         {{KeyCode::Space, true},
          {KeyCode::Up, true},
          {KeyCode::Space, false},
          {KeyCode::Up, false}},
         {"button began 440,230", "button ended 440,230"}},
        {"released in the other order",
         {{KeyCode::Space, true},
          {KeyCode::GamepadA, true},
          {KeyCode::GamepadA, false},
          {KeyCode::Space, false}},
         {"button began 440,230", "button ended 440,230"}},
        {"pressed again by the second key after the first let go",
         {{KeyCode::Space, true},
          {KeyCode::Space, false},
          {KeyCode::Up, true},
          {KeyCode::Up, false}},
         {"button began 440,230", "button ended 440,230", "button began 440,230",
          "button ended 440,230"}},
    };
    // The cases share one fixture without a restart, so each must leave no key held or the next
    // would start in the middle of a press.
    for (const auto& c : cases) {
        m_log.clear();
        for (const auto& [key, down] : c.keys) {
            if (down) {
                dispatcher().keyPressed(key);
            } else {
                dispatcher().keyReleased(key);
            }
        }
        EXPECT_THAT(m_log, ElementsAreArray(c.expected)) << c.what;
        // Asks for all three keys, since the shared touch must be gone whichever key started it.
        for (KeyCode key : {KeyCode::Space, KeyCode::Up, KeyCode::GamepadA}) {
            EXPECT_FALSE(dispatcher().isTouchDown(EventDispatcher::touchIdForKey(key))) << c.what;
        }
    }
}

// Cancelling has to clear the record of held keys along with the touches. Otherwise the second
// press of GamepadA would be dropped as a repeat and the last two lines of the log would be
// missing.
TEST_F(KeyButtons, AKeyWhoseTouchWasCancelledHoldsNothing)
{
    dispatcher().keyPressed(KeyCode::Space);
    dispatcher().cancelAllTouches();           // the program went to the background
    dispatcher().keyReleased(KeyCode::Space);  // neither an end nor a stray key release
    dispatcher().keyPressed(KeyCode::GamepadA);
    dispatcher().cancelAllTouches();
    dispatcher().keyPressed(KeyCode::GamepadA);  // its release was missed: a fresh press
    dispatcher().keyReleased(KeyCode::GamepadA);

    EXPECT_THAT(m_log, ElementsAre("button began 440,230", "button cancelled 440,230",
                                   "button began 440,230", "button cancelled 440,230",
                                   "button began 440,230", "button ended 440,230"));
}

// Buttons are tried in the order bound, skipping one whose node is hidden or gone. The logged
// point tells which was pressed: the centre of OK is (20 + 40 / 2, 20 + 20 / 2) = (40, 30), that
// of JUMP is (440, 230).
TEST_F(KeyButtons, AKeyOfSeveralButtonsPressesTheFirstOnScreen)
{
    const struct {
        const char* what;
        std::function<void(Node& ok)> arrange;
        std::vector<std::string> expected;
    } cases[] = {
        {"both on screen: the first bound", [](Node&) {}, {"ok began 40,30", "ok ended 40,30"}},
        {"the first hidden",
         [](Node& ok) { ok.setVisible(false); },
         {"button began 440,230", "button ended 440,230"}},
        {"the first gone",
         [](Node& ok) { ok.removeFromParent(); },
         {"button began 440,230", "button ended 440,230"}},
    };
    for (const auto& c : cases) {
        restart();
        Node* ok = addBox({20, 20, 40, 20}, 5);
        listenOn(ok, "ok", true, true);
        // SetUp() bound Space to JUMP, which would put JUMP ahead of OK. Clearing removes the key
        // bindings but keeps the node registered for JUMP, which the second and third cases rely
        // on.
        dispatcher().getInputBindings().clearBindings();
        dispatcher().getInputBindings().addBinding(KeyCode::Space, "OK");
        dispatcher().getInputBindings().addBinding(KeyCode::Space, "JUMP");
        dispatcher().getInputBindings().setButtonNode("OK", ok);
        c.arrange(*ok);
        // Brings draw orders up to date after the new box and whatever arrange() changed.
        draw();
        dispatcher().keyPressed(KeyCode::Space);
        dispatcher().keyReleased(KeyCode::Space);
        EXPECT_THAT(m_log, ElementsAreArray(c.expected)) << c.what;
    }
}

// Unlike two keys of one button, a finger and a key don't share a press: each has its own touch
// with its own began and ended. Lifting the finger therefore leaves the key's touch down.
TEST_F(KeyButtons, AFingerAndAKeyCanHoldTheButtonTogether)
{
    // Inside the button's world box but off its centre, so the log tells the finger's lines from
    // the key's, which are at (440, 230).
    dispatcher().touchesBegan(1, {400, 200});
    dispatcher().keyPressed(KeyCode::GamepadA);
    dispatcher().touchesEnded(1, {401, 200});
    EXPECT_TRUE(dispatcher().isTouchDown(EventDispatcher::touchIdForKey(KeyCode::GamepadA)));
    dispatcher().keyReleased(KeyCode::GamepadA);

    EXPECT_THAT(m_log, ElementsAre("button began 400,200", "button began 440,230",
                                   "button ended 401,200", "button ended 440,230"));
}

// The key only supplies a touch at the button's centre; the usual dispatch decides who gets it.
// The dialog lies above the button, contains (440, 230) and swallows the touch, so the button logs
// nothing.
TEST_F(KeyButtons, AKeyPressTakesTheSamePathAsAFingerThroughWhatCoversTheButton)
{
    Node* dialog = addBox({0, 0, 1136, 640}, 10);
    listenOn(dialog, "dialog", true, true);
    // The dialog was added after the draw in SetUp(), so another is needed for it to count as
    // being on top.
    draw();

    dispatcher().keyPressed(KeyCode::Space);
    dispatcher().keyReleased(KeyCode::Space);

    EXPECT_THAT(m_log, ElementsAre("dialog began 440,230", "dialog ended 440,230"));
}

// A key becomes a touch only if it is bound to a button whose node is registered and visible in
// the scene. Failing any of these, both its press and its release go to the keyboard listeners.
// The last case meets them all and guards against a setup in which Enter could never press the
// button.
TEST_F(KeyButtons, KeysWithoutAButtonOnScreenGoToTheKeyboardListeners)
{
    const struct {
        const char* what;
        std::function<void(KeyButtons&)> arrange;
        std::vector<std::string> expected;
    } cases[] = {
        {"unbound key", [](KeyButtons&) {}, {"key down Enter", "key up Enter"}},
        {"bound key, no button node",
         [](KeyButtons& t) { t.dispatcher().getInputBindings().bind(KeyCode::Enter, "PAUSE"); },
         {"key down Enter", "key up Enter"}},
        {"bound key, button hidden",
         [](KeyButtons& t) {
             t.dispatcher().getInputBindings().bind(KeyCode::Enter, "JUMP");
             // Hides the parent and leaves the button's own flag alone, so visibility has to be
             // judged through the ancestors.
             t.m_layer->setVisible(false);
         },
         {"key down Enter", "key up Enter"}},
        {"bound key, button removed",
         [](KeyButtons& t) {
             t.dispatcher().getInputBindings().bind(KeyCode::Enter, "JUMP");
             t.m_button->removeFromParent();
         },
         {"key down Enter", "key up Enter"}},
        {"bound key, button cleared",
         [](KeyButtons& t) {
             t.dispatcher().getInputBindings().bind(KeyCode::Enter, "JUMP");
             t.dispatcher().getInputBindings().clearButtonNode("JUMP");
         },
         {"key down Enter", "key up Enter"}},
        {"bound key, button shown",
         [](KeyButtons& t) { t.dispatcher().getInputBindings().bind(KeyCode::Enter, "JUMP"); },
         {"button began 440,230", "button ended 440,230"}},
    };
    for (const auto& c : cases) {
        // Runs the overridden SetUp() again, which replaces m_layer and m_button; the cases get
        // the fixture as an argument and read the new pointers from it.
        restart();
        // No draw() follows, so hiding, removing or clearing has to count at the very next key
        // press.
        c.arrange(*this);
        dispatcher().keyPressed(KeyCode::Enter);
        dispatcher().keyReleased(KeyCode::Enter);
        EXPECT_THAT(m_log, ElementsAreArray(c.expected)) << c.what;
    }
}

// The route is fixed at the press. Space began a touch and must end it although it is unbound by
// then, or the button would stay held. Enter went down as a plain key, so it comes up as one,
// although it drives JUMP by the time of its release.
TEST_F(KeyButtons, AReleaseEndsWhatThePressStartedEvenIfTheBindingsChangedMeanwhile)
{
    dispatcher().keyPressed(KeyCode::Space);
    dispatcher().getInputBindings().unbind(KeyCode::Space);
    dispatcher().keyReleased(KeyCode::Space);
    dispatcher().keyPressed(KeyCode::Enter);
    dispatcher().getInputBindings().bind(KeyCode::Enter, "JUMP");
    dispatcher().keyReleased(KeyCode::Enter);

    EXPECT_THAT(m_log, ElementsAre("button began 440,230", "button ended 440,230", "key down Enter",
                                   "key up Enter"));
}

TEST_F(KeyButtons, CleanupOfTheButtonNodeForgetsItsRegistration)
{
    // Keeps the node alive past its removal, so the null lookup below comes from leaving the tree
    // and not from destruction.
    RefPtr<Node> button(m_button);
    button->removeFromParent();
    EXPECT_EQ(dispatcher().getInputBindings().getButtonNode("JUMP"), nullptr);

    m_layer->addChild(button);
    dispatcher().getInputBindings().setButtonNode("JUMP", button);
    RefPtr<Node> other = Node::create();
    dispatcher().getInputBindings().setButtonNode("JUMP", other);  // another node takes the name
    other = nullptr;
    // The second registration replaced the first instead of stacking on it: with other gone the
    // name finds nothing, although m_button is still in the layer.
    EXPECT_EQ(dispatcher().getInputBindings().getButtonNode("JUMP"), nullptr);
}

}  // namespace
}  // namespace engine::test
