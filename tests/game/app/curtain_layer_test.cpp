/*
 * Plays show and hide commands on a curtain and checks where its picture stands after a known
 * number of frames. Commands arrive as custom events through the director's dispatcher or as
 * direct calls with a null event. Positions are measured inside the layer, which itself sits at
 * the window's visible origin, so window coordinates need the layer's x added. The closed position
 * depends on the window's width, which is why the width test sets the frame size before it creates
 * a curtain.
 */
#include "game/app/curtain_layer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app_test_support.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"

namespace {

using app_test::AppTest;

// Puts a new curtain in the scene before each test. Both the scene and this member hold a
// reference, and both must let go before the curtain is destroyed.
class CurtainLayerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        curtain = CurtainLayer::create();
        ASSERT_TRUE(curtain);
        scene()->addChild(curtain);
    }

    engine::RefPtr<CurtainLayer> curtain;
};

// Asks the director on each call, because the fixture replaces the director between tests and a
// stored pointer would go stale.
engine::EventDispatcher* events()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

enum class Step { Show, ShowWithData, Hide, Wait };

// One step of a script; the steps other than Wait leave `seconds` at 0 and do not read it.
struct Command {
    Step step;
    float seconds = 0.0f;  // Wait; whole frames of 1/60 s
};

// Open at -5 and closed at 1136 in a 1136-point window: the move covers 1141 points.
constexpr float kOpen = -5.0f;
constexpr float kClosed = 1136.0f;
// -5 + 1141 / 2 = 565.5, where a linear close stands after 0.15 s of its 0.3 s.
constexpr float kHalfClosed = kOpen + (kClosed - kOpen) * 0.5f;

// A reversed or restarted move takes its full time over the distance that is left. A hide from
// 565.5 has covered 0.15 / 0.25 = 0.6 of the way to -5 after 0.15 s and stands at 223.2; a second
// show from 565.5 is halfway to 1136 after 0.15 s, at 850.75.
TEST_F(CurtainLayerTest, MovesAsItsEventsCommand)
{
    const struct {
        const char* name;
        std::vector<Command> commands;
        bool hasPicture;
        float x;
    } cases[] = {
        {"a hide before any show does nothing", {{Step::Hide}, {Step::Wait, 1.0f}}, false, 0.0f},
        {"a show closes in 0.3 s", {{Step::Show}, {Step::Wait, 0.3f}}, true, kClosed},
        {"the close is linear", {{Step::Show}, {Step::Wait, 0.15f}}, true, kHalfClosed},
        {"a show still moving at 0.25 s is not yet closed",
         {{Step::Show}, {Step::Wait, 0.25f}},
         true,
         kOpen + (kClosed - kOpen) * 0.25f / 0.3f},
        {"a show with user data snaps shut", {{Step::ShowWithData}}, true, kClosed},
        {"a hide opens in 0.25 s",
         {{Step::ShowWithData}, {Step::Hide}, {Step::Wait, 0.25f}},
         true,
         kOpen},
        {"the open is linear",
         {{Step::ShowWithData}, {Step::Hide}, {Step::Wait, 0.15f}},
         true,
         kClosed + (kOpen - kClosed) * 0.15f / 0.25f},
        {"a hide during a close reverses from where the curtain is",
         {{Step::Show}, {Step::Wait, 0.15f}, {Step::Hide}, {Step::Wait, 0.15f}},
         true,
         kHalfClosed + (kOpen - kHalfClosed) * 0.15f / 0.25f},
        {"a second show restarts the 0.3 s move from where the curtain is",
         {{Step::Show}, {Step::Wait, 0.15f}, {Step::Show}, {Step::Wait, 0.15f}},
         true,
         kHalfClosed + (kClosed - kHalfClosed) * 0.5f},
        {"a snap stops the open in progress",
         {{Step::ShowWithData},
          {Step::Hide},
          {Step::Wait, 0.1f},
          {Step::ShowWithData},
          {Step::Wait, 0.3f}},
         true,
         kClosed},
        {"a show after an open closes again",
         {{Step::ShowWithData}, {Step::Hide}, {Step::Wait, 0.5f}, {Step::Show}, {Step::Wait, 0.3f}},
         true,
         kClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old curtain goes first: destroying one removes every listener of its events.
        scene()->removeChild(curtain.get());
        // Removing the child drops only the scene's reference; this drops the last one. Assigning
        // the new curtain directly would create it while the old one was still alive, and the old
        // one's end would then take the new listeners with it.
        curtain = nullptr;
        curtain = CurtainLayer::create();
        ASSERT_TRUE(curtain);
        scene()->addChild(curtain);
        for (const Command& command : c.commands) {
            switch (command.step) {
                case Step::Show:
                    events()->dispatchCustomEvent(CurtainLayer::kShowEvent);
                    break;
                case Step::ShowWithData:
                    // The second argument is the event's user data; its presence makes the curtain
                    // jump to the closed position without a move.
                    events()->dispatchCustomEvent(CurtainLayer::kShowEvent, 1);
                    break;
                case Step::Hide:
                    events()->dispatchCustomEvent(CurtainLayer::kHideEvent);
                    break;
                case Step::Wait:
                    runSeconds(command.seconds);
                    break;
            }
        }
        // The picture does not exist until the first show, so the script that only hides expects
        // null and has no position to check.
        engine::Node* picture = curtain->getCurtain();
        ASSERT_EQ(picture != nullptr, c.hasPicture);
        if (picture) {
            // The position is the sum of many small float steps, hence a tolerance instead of
            // equality.
            EXPECT_NEAR(picture->getPositionX(), c.x, 0.01f);
            EXPECT_EQ(picture->getPositionY(), 0.0f);
        }
    }
}

TEST_F(CurtainLayerTest, ThePictureIsTheSheetFrameAnchoredBottomRight)
{
    curtain->show(nullptr);
    engine::Node* picture = curtain->getChildByName("tag_curtain");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getLocalZOrder(), 0);
    EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(1.0f, 0.0f));
    // Wide enough to cover the window from its closed position.
    EXPECT_GE(picture->getContentSize().width, 1136.0f + 5.0f);
    EXPECT_EQ(picture->getContentSize().height, 640.0f);
    // Made once: the next show moves the same picture.
    curtain->show(nullptr);
    // The same pointer and a child count of 1 together rule out both a replaced picture and a
    // second one left beside it.
    EXPECT_EQ(curtain->getCurtain(), picture);
    EXPECT_EQ(curtain->getChildrenCount(), 1u);
}

TEST_F(CurtainLayerTest, CoversAWindowOfAnyWidth)
{
    // The visible height stays at 640 and the width follows the window's shape, so 960 x 640 is
    // narrower than the design and 2560 x 1080 wider.
    const struct {
        float frameWidth, frameHeight;
        float closedX;  // the visible width, truncated
    } cases[] = {
        {1136, 640, 1136},
        {1366, 768, 1138},   // 640 * 1366 / 768 = 1138.33
        {2560, 1080, 1517},  // 1517.04
        {960, 640, 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameWidth);
        engine::Director* director = engine::Director::getInstance();
        // Resized before the new curtain is made, so that the layer's place and its closed
        // position belong to this window.
        director->setFrameSize(c.frameWidth, c.frameHeight);
        // The old curtain goes first: destroying one removes every listener of its events.
        scene()->removeChild(curtain.get());
        curtain = nullptr;
        curtain = CurtainLayer::create();
        scene()->addChild(curtain);
        curtain->show(nullptr);
        runSeconds(0.3f);
        EXPECT_EQ(CurtainLayer::getClosedPosition().x, c.closedX);
        EXPECT_EQ(curtain->getCurtain()->getPositionX(), c.closedX);
        // The layer's 0 is the window's left edge; the closed picture spans the whole window.
        EXPECT_EQ(curtain->getPosition(), director->getVisibleOrigin());
        // The box is in the layer's coordinates, so the layer's x is added before comparing with
        // the window's edges.
        const engine::Rect box = curtain->getCurtain()->getBoundingBox();
        const float left = director->getVisibleOrigin().x;
        const float width = director->getVisibleSize().width;
        EXPECT_LE(curtain->getPositionX() + box.getMinX(), left);
        // One point of slack covers the truncated closed position, such as 1138 for a visible
        // width of 1138.33.
        EXPECT_GE(curtain->getPositionX() + box.getMaxX(), left + width - 1.0f);
        // Open, it is wholly off the window to the left.
        curtain->hide(nullptr);
        runSeconds(0.25f);
        // The picture hangs from its right edge, so at -5 that edge lies 5 points beyond the left
        // side of the window.
        EXPECT_LT(curtain->getPositionX() + curtain->getCurtain()->getBoundingBox().getMaxX(),
                  left);
    }
}

TEST_F(CurtainLayerTest, ADestroyedCurtainStopsListening)
{
    const size_t withCurtain = events()->getListenerCount();
    scene()->removeChild(curtain.get());
    curtain = nullptr;
    // The two listeners are the one for showing and the one for hiding.
    EXPECT_EQ(events()->getListenerCount(), withCurtain - 2);
    // A listener left behind would now be called for a curtain that no longer exists.
    events()->dispatchCustomEvent(CurtainLayer::kShowEvent);
    events()->dispatchCustomEvent(CurtainLayer::kHideEvent);
}

}  // namespace
