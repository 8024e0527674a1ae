/*
 * Drives buttons with touches and bound keys and checks what they show, how their face scales and
 * which events they report. A test places a button, has record() write its events to the fixture's
 * log under a short name, and runs frame() before the first touch or key. Tests with a table call
 * restart() before each case and compare the whole log, so they count on it starting empty. Touch
 * points are worked out from the box of the button that addButton() places.
 */
#include "engine/ui/button.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/event/event_listener_keyboard.hpp"
#include "engine/event/key_code.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "ui_test_support.hpp"

namespace engine {
namespace {

using test::UiLog;

// Adds three pictures and a ready-made button to the shared UI fixture. The pictures have one
// size, 120 × 60, which the tests' touch points are based on, and are told apart by name.
class ButtonTest : public test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        test::registerFrame("btn_normal.png", 120, 60, {200, 40, 40, 255});
        test::registerFrame("btn_pressed.png", 120, 60, {150, 20, 20, 255});
        test::registerFrame("btn_disabled.png", 120, 60, {90, 90, 90, 255});
    }

    // A button of the three frames centred at (200, 200): it covers (140..260, 170..230).
    Button* addButton(bool withPressed = true, bool withDisabled = true)
    {
        // An empty name stands for a picture the button does not have, which the fallback cases
        // need.
        RefPtr<Button> button =
            Button::create("btn_normal.png", withPressed ? "btn_pressed.png" : "",
                           withDisabled ? "btn_disabled.png" : "", PictureKind::SpriteFrame);
        EXPECT_TRUE(button);
        button->setPosition(200, 200);
        // The local reference ends with this function and the scene keeps the button alive. A test
        // that takes the button off the scene has to hold a RefPtr of its own.
        return add(button);
    }

    static SpriteFrame* frameNamed(const char* name)
    {
        // Tests compare the result by pointer, so a button has to show the very frame the cache
        // holds, not an equal one.
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
};

TEST_F(ButtonTest, TakesTheNormalPicturesSize)
{
    Button* button = addButton();
    // Nothing has set a size yet, so this one comes from the picture.
    EXPECT_EQ(button->getContentSize(), Size(120, 60));
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(button->isTouchEnabled());
    // A size from outside stays, and the pictures stretch to it.
    button->setContentSize({240, 90});
    // Loading the picture again is the trap: a button that still followed its picture would go
    // back to 120 × 60 here.
    button->loadTextureNormal("btn_normal.png", PictureKind::SpriteFrame);
    EXPECT_EQ(button->getContentSize(), Size(240, 90));
    EXPECT_EQ(button->getFaceNode()->getContentSize(), Size(240, 90));
}

TEST_F(ButtonTest, ShowsThePictureOfItsLookWithFallbacksToNormal)
{
    const struct {
        const char* what;
        bool withPressed;
        bool withDisabled;
        // Gets the test as well as the button, because some looks come from a touch and others
        // from a setter on the button.
        std::function<void(ButtonTest&, Button&)> setUp;
        const char* shown;
    } cases[] = {
        {"at rest", true, true, [](ButtonTest&, Button&) {}, "btn_normal.png"},
        {"held down", true, true,
         [](ButtonTest& t, Button&) {
             t.down({200, 200});
         },
         "btn_pressed.png"},
        {"held, finger slid off", true, true,
         [](ButtonTest& t, Button&) {
             // The press lands inside the box, then the finger moves to x = 400, well past the
             // right edge at 260, without being lifted.
             t.down({200, 200});
             t.move({400, 200});
         },
         "btn_normal.png"},
        {"disabled", true, true, [](ButtonTest&, Button& b) { b.setEnabled(false); },
         "btn_disabled.png"},
        {"not bright", true, true, [](ButtonTest&, Button& b) { b.setBright(false); },
         "btn_disabled.png"},
        {"highlight style", true, true,
         [](ButtonTest&, Button& b) { b.setBrightStyle(Widget::BrightStyle::Highlight); },
         "btn_pressed.png"},
        {"held without a pressed picture", false, true,
         [](ButtonTest& t, Button&) {
             t.down({200, 200});
         },
         "btn_normal.png"},
        {"disabled without a disabled picture", true, false,
         [](ButtonTest&, Button& b) { b.setEnabled(false); }, "btn_normal.png"},
    };
    for (const auto& c : cases) {
        restart();
        Button* button = addButton(c.withPressed, c.withDisabled);
        frame();
        c.setUp(*this, *button);
        EXPECT_EQ(button->getShownFrame(), frameNamed(c.shown)) << c.what;
        // Lifts the finger that the held cases leave down. It has to come after the check, since a
        // release would bring the normal picture back.
        up({200, 200});
    }
}

// The face grows to 1 + zoomScale, so 0.25 gives 1.25. Its half width of 60 becomes 66 at 1.1,
// which puts its right edge at 266 while the box still ends at 260. The move to x = 263 falls
// between the two and shows that the box decides, not the face.
TEST_F(ButtonTest, PressZoomGrowsTheFaceOnlyWhileTheTouchIsInside)
{
    const struct {
        const char* what;
        bool zoom;
        float zoomScale;
        std::vector<float> scales;  // after down, move out, move back in, up
    } cases[] = {
        {"zoom on", true, Button::kDefaultZoomScale, {1.1f, 1.0f, 1.1f, 1.0f}},
        {"zoom on, larger", true, 0.25f, {1.25f, 1.0f, 1.25f, 1.0f}},
        {"zoom off", false, Button::kDefaultZoomScale, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        restart();
        Button* button = addButton();
        button->setPressZoomEnabled(c.zoom);
        button->setZoomScale(c.zoomScale);
        frame();
        std::vector<float> seen;
        down({200, 200});
        seen.push_back(button->getFaceNode()->getScale());
        // Inside the grown face but outside the button's own box: this is outside.
        move({263, 200});
        seen.push_back(button->getFaceNode()->getScale());
        // Back inside, as 255 is less than 260. The touch that slid off is still followed, so the
        // zoom returns without a new press.
        move({255, 200});
        seen.push_back(button->getFaceNode()->getScale());
        up({255, 200});
        seen.push_back(button->getFaceNode()->getScale());
        // The loop indexes both lists by the same i, so their lengths have to agree first.
        ASSERT_EQ(seen.size(), c.scales.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_FLOAT_EQ(seen[i], c.scales[i]) << c.what << " step " << i;
        }
        // The box itself never grows.
        EXPECT_EQ(button->getContentSize(), Size(120, 60)) << c.what;
    }
}

// The right edge is at x = 260: 250 is inside and 261 is one point outside. A release outside
// gives "cancelled" in place of "ended" and no click; inside, "ended" comes before "click".
TEST_F(ButtonTest, ClicksOnlyWhenReleasedInside)
{
    const struct {
        const char* what;
        Vec2 release;
        UiLog expected;
    } cases[] = {
        {"released inside", {250, 220}, {"b began", "b moved", "b ended", "b click"}},
        {"released just outside", {261, 200}, {"b began", "b moved", "b cancelled"}},
    };
    for (const auto& c : cases) {
        restart();
        Button* button = addButton();
        // With the zoom on, the pressed face reaches x = 266, so the release at 261 also shows
        // that growing does not widen the area that clicks.
        button->setPressZoomEnabled(true);
        record(button, "b");
        frame();
        down({200, 200});
        move(c.release);
        up(c.release);
        EXPECT_EQ(m_log, c.expected) << c.what;
    }
}

TEST_F(ButtonTest, ADisabledButtonLetsTouchesThroughToWhatIsBelow)
{
    RefPtr<Widget> below = Widget::create();
    below->setContentSize({400, 400});
    below->setPosition(200, 200);
    below->setTouchEnabled(true);
    add(below);
    record(below, "below");
    // Added after the widget below, so the button is the one on top and would take the touch if it
    // were enabled.
    Button* button = addButton();
    record(button, "button");
    button->setEnabled(false);
    frame();
    down({200, 200});
    up({200, 200});
    EXPECT_EQ(m_log, (UiLog{"below began", "below ended", "below click"}));
    // Emptied so that the second comparison sees only the events of the enabled button.
    m_log.clear();
    button->setEnabled(true);
    down({200, 200});
    up({200, 200});
    EXPECT_EQ(m_log, (UiLog{"button began", "button ended", "button click"}));
}

// A key leads to a button name, the name to a button, and the press then runs as a touch there.
// That is why a widget lying over the button receives the events in its place.
TEST_F(ButtonTest, ABoundKeyPressesTheButtonThroughTheTouchPath)
{
    const struct {
        const char* what;
        std::function<void(ButtonTest&, Button&)> setUp;
        UiLog expected;
    } cases[] = {
        {"plain", [](ButtonTest&, Button&) {}, {"jump began", "jump ended", "jump click"}},
        {"disabled button", [](ButtonTest&, Button& b) { b.setEnabled(false); }, {}},
        {"covered by a swallowing widget",
         [](ButtonTest& t, Button&) {
             RefPtr<Widget> cover = Widget::create();
             cover->setContentSize({600, 600});
             cover->setPosition(200, 200);
             cover->setTouchEnabled(true);
             // The order of 10 puts the cover above the button, whose own log name, "jump", must
             // then not appear.
             t.add(cover, nullptr, 10);
             t.record(cover, "cover");
         },
         {"cover began", "cover ended", "cover click"}},
        // A hidden button is not on screen: the key goes to the keyboard listeners.
        {"hidden button",
         [](ButtonTest&, Button& b) { b.setVisible(false); },
         {"key Space down", "key Space up"}},
    };
    for (const auto& c : cases) {
        restart();
        Button* button = addButton();
        record(button, "jump");
        // Two links are needed: this one ties the name to the button, the next ties the Space key
        // to the name.
        button->setInputButtonName("JUMP");
        dispatcher().getInputBindings().bind(KeyCode::Space, "JUMP");
        RefPtr<EventListenerKeyboard> keys = EventListenerKeyboard::create();
        UiLog* log = &m_log;
        keys->onKeyPressed = [log](KeyCode key, Event*) {
            log->push_back("key " + std::string(keyCodeName(key)) + " down");
        };
        keys->onKeyReleased = [log](KeyCode key, Event*) {
            log->push_back("key " + std::string(keyCodeName(key)) + " up");
        };
        // This listener shows whether a key was left over. With the disabled button the expected
        // log is empty, so the key neither presses anything nor gets here; with the hidden button
        // both its press and its release do.
        dispatcher().addEventListenerWithFixedPriority(keys, 1);
        c.setUp(*this, *button);
        frame();
        dispatcher().keyPressed(KeyCode::Space);
        // Read between press and release, because the pressed picture is gone once the key is up.
        const bool pressedLook = button->getShownFrame() == frameNamed("btn_pressed.png");
        dispatcher().keyReleased(KeyCode::Space);
        EXPECT_EQ(m_log, c.expected) << c.what;
        // Picks out the plain case. Three events alone would not do, since the covered case has
        // three as well, starting with "cover began".
        if (c.expected.size() == 3 && c.expected.front() == "jump began") {
            EXPECT_TRUE(pressedLook) << c.what;
        }
    }
}

TEST_F(ButtonTest, TheInputNameFollowsTheButtonBackOntoTheScene)
{
    // Holds the button through removeFromParent(), which drops the scene's reference to it.
    RefPtr<Button> button(addButton());
    record(button, "b");
    button->setInputButtonName("DASH");
    dispatcher().getInputBindings().bind(KeyCode::D, "DASH");
    button->removeFromParent();  // cleanup forgets the binding's node
    EXPECT_EQ(dispatcher().getInputBindings().getButtonNode("DASH"), nullptr);
    // Neither the name nor the key is set again after this. The button has to register its name
    // itself on its return, while the key's link to "DASH" has stayed in place.
    add(button);
    frame();
    dispatcher().keyPressed(KeyCode::D);
    dispatcher().keyReleased(KeyCode::D);
    EXPECT_EQ(m_log, (UiLog{"b began", "b ended", "b click"}));
}

TEST_F(ButtonTest, TitleTakesTextFontSizeAndColourAndSitsInTheMiddle)
{
    Button* button = addButton();
    // No label exists until a title is set, and asking for the text then gives an empty string.
    EXPECT_EQ(button->getTitleLabel(), nullptr);
    EXPECT_EQ(button->getTitleText(), "");
    button->setTitleText("わかった");
    button->setTitleFontSize(32);
    button->setTitleColor({255, 255, 0});
    Label* title = button->getTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(button->getTitleText(), "わかった");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 32);
    EXPECT_EQ(button->getTitleColor(), (Color3B{255, 255, 0}));
    // The middle of the 120 × 60 face, in the face's own coordinates.
    EXPECT_EQ(title->getPosition(), Vec2(60, 30));
    // Four characters at size 32 would be 128 wide if each were a full square. Asking for more
    // than 0.8 of that, 102.4, leaves room for the font and still fails if the size was not
    // applied.
    EXPECT_GT(title->getContentSize().width, 4 * 32 * 0.8f);
    // The title zooms with the pictures.
    EXPECT_EQ(title->getParent(), button->getFaceNode());
}

TEST_F(ButtonTest, MissingPicturesLeaveAWorkingButtonThatDrawsNothing)
{
    RefPtr<Button> button = Button::create("no_such_picture.png");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getNormalFrame(), nullptr);
    EXPECT_EQ(button->getShownFrame(), nullptr);
    // With no picture to take a size from, the button needs one set by hand to have an area that
    // can be touched.
    button->setContentSize({80, 80});
    button->setPosition(100, 100);
    add(button);
    record(button, "b");
    frame();
    down({100, 100});
    up({100, 100});
    EXPECT_EQ(m_log, (UiLog{"b began", "b ended", "b click"}));
}

}  // namespace
}  // namespace engine
