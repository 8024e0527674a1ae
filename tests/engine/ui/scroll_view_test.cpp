/*
 * Scrolls a 200 x 200 window over larger content by finger, wheel, inertia and direct calls, and
 * checks where the inner container ends up. With content 600 high, the container's y runs from
 * -400, showing the top, to 0, showing the bottom; sideways, x runs from 0 at the left to -400.
 * World y points up, so a finger moving up raises the container and shows what lies below. Buttons
 * placed in the content show who gets a touch, and a counter tells how often a scroll running by
 * itself has ended.
 */
#include "engine/ui/scroll_view.hpp"

#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "ui_test_support.hpp"

namespace engine {
namespace {

using test::UiLog;

// 0.3 s at 60 frames per second.
constexpr int kBounceFrames = 18;

// Builds the views and buttons the tests share and counts the ends of automatic scrolling.
class ScrollViewTest : public test::UiFixture {
protected:
    // A 200 x 200 window at (100, 100)..(300, 300) over a larger inner container.
    ScrollView* addView(ScrollView::Direction direction, Size inner)
    {
        RefPtr<ScrollView> view = ScrollView::create({200, 200}, direction);
        view->setPosition(100, 100);
        view->setInnerContainerSize(inner);
        // Without inertia the content stays where the finger left it, so tests can compare exact
        // positions; the test of fast releases turns it on again.
        view->setInertiaScrollEnabled(false);
        view->setEventCallback([this](ScrollView*, ScrollView::EventType event) {
            if (event == ScrollView::EventType::AutoScrollEnded) {
                ++m_autoScrollEnds;
            }
        });
        return add(view);
    }

    // A button at `position` of the inner container, 80 x 40.
    Button* addButton(ScrollView* view, Vec2 position, const std::string& name)
    {
        RefPtr<Button> button = Button::create();
        button->setContentSize({80, 40});
        button->setPosition(position);
        // The button goes into the inner container, so it moves with the content and its position
        // is measured from there.
        view->addContent(button);
        record(button.get(), name);
        return button.get();
    }

    // Counts just the AutoScrollEnded events. Tests that loop over cases set it back to 0
    // themselves.
    int m_autoScrollEnds = 0;
};

TEST_F(ScrollViewTest, StartsAtTheTopLeftAndNeverShrinksBelowTheWindow)
{
    // The width of 100 is less than the window's and is raised to 200. The start at the top is y =
    // 200 - 600 = -400, which counts as 0 percent.
    ScrollView* view = addView(ScrollView::Direction::Vertical, {100, 600});
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 600));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));
    EXPECT_TRUE(view->isClippingEnabled());
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
}

TEST_F(ScrollViewTest, TheContentFollowsTheFingerAlongTheDirectionWithinItsBounds)
{
    using D = ScrollView::Direction;
    // The move is added to the start position on the axes the view scrolls and cut off at the
    // ends: both ways, (0, -400) plus (-50, 60) is (-50, -340), while 500 up from -400 stops at 0.
    // Six points are too few to start a drag, so the content stays put.
    const struct {
        const char* what;
        D direction;
        Size inner;
        Vec2 fingerMove;
        Vec2 position;
    } cases[] = {
        {"up a vertical list", D::Vertical, {200, 600}, {0, 100}, {0, -300}},
        {"sideways on a vertical list", D::Vertical, {200, 600}, {-100, 0}, {0, -400}},
        {"down past the top", D::Vertical, {200, 600}, {0, -100}, {0, -400}},
        {"up past the bottom", D::Vertical, {200, 600}, {0, 500}, {0, 0}},
        {"left along a horizontal strip", D::Horizontal, {600, 200}, {-120, 40}, {-120, 0}},
        {"right past the start", D::Horizontal, {600, 200}, {80, 0}, {0, 0}},
        {"both ways", D::Both, {600, 600}, {-50, 60}, {-50, -340}},
        {"too little to count as a drag", D::Vertical, {200, 600}, {0, 6}, {0, -400}},
    };
    for (const auto& c : cases) {
        restart();
        ScrollView* view = addView(c.direction, c.inner);
        frame();
        drag({200, 180}, Vec2(200, 180) + c.fingerMove);
        EXPECT_EQ(view->getInnerContainerPosition(), c.position) << c.what;
        EXPECT_FALSE(view->isDragging()) << c.what;
    }
}

TEST_F(ScrollViewTest, WithBounceADragPastTheEndMeetsResistanceAndSpringsBack)
{
    ScrollView* view = addView(ScrollView::Direction::Vertical, {200, 600});
    view->setBounceEnabled(true);
    frame();
    // 60 points beyond the top: the content moves half of that.
    down({200, 200});
    frame();
    move({200, 140});
    // Half of the 60 points are added beyond the end: -400 - 30 = -430.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -430));
    up({200, 140});
    // The spring takes 18 frames: after 17 the content is still short of the edge and nothing is
    // reported, and the next frame brings both the exact position and the event.
    frame(kBounceFrames - 1);
    EXPECT_LT(view->getInnerContainerPosition().y, -400);
    EXPECT_EQ(m_autoScrollEnds, 0);
    frame();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));
    EXPECT_EQ(m_autoScrollEnds, 1);
}

TEST_F(ScrollViewTest, AFastReleaseGlidesOnInTheSameDirectionAndStaysInBounds)
{
    for (float speed : {20.0f, 60.0f}) {
        restart();
        m_autoScrollEnds = 0;
        // Content 2000 high leaves 1800 points of travel, enough for the glide after the faster
        // release.
        ScrollView* view = addView(ScrollView::Direction::Vertical, {200, 2000});
        view->setInertiaScrollEnabled(true);
        frame();
        // 5 moves of `speed` points, one per frame.
        const Vec2 from{200, 120}, to{200, 120 + 5 * speed};
        // At 60 points a frame the finger ends at y = 420, above the window's edge at 300, and the
        // drag goes on out there.
        drag(from, to, 5);
        const float released = view->getInnerContainerPosition().y;
        // The full finger path counts, with nothing lost to the recognition of the drag: -1800 + 5
        // * 20 = -1700, or -1500 at the higher speed.
        EXPECT_FLOAT_EQ(released, -1800 + 5 * speed);
        // Two seconds, time for the glide to come to rest. It must go further the same way, stop
        // at 0 at the latest and report one end.
        frame(120);
        const float rest = view->getInnerContainerPosition().y;
        EXPECT_GT(rest, released) << speed;
        EXPECT_LE(rest, 0) << speed;
        EXPECT_EQ(m_autoScrollEnds, 1) << speed;
    }
}

TEST_F(ScrollViewTest, ScrollsToAPercentOverTheGivenTime)
{
    // Over 400 points of travel one percent is 4 points: vertically y = -400 + 4 * percent,
    // horizontally x = -4 * percent. Values outside 0..100 are clamped, so 130 goes to the bottom
    // and -20 to the left end.
    const struct {
        bool horizontal;
        float percent;
        Vec2 target;
    } cases[] = {
        {false, 0, {0, -400}}, {false, 50, {0, -200}}, {false, 100, {0, 0}}, {false, 130, {0, 0}},
        {true, 50, {-200, 0}}, {true, 100, {-400, 0}}, {true, -20, {0, 0}},
    };
    for (const auto& c : cases) {
        restart();
        ScrollView* view = c.horizontal ? addView(ScrollView::Direction::Horizontal, {600, 200})
                                        : addView(ScrollView::Direction::Vertical, {200, 600});
        if (c.horizontal) {
            // 30 percent puts x at -120. Otherwise the case of -20 percent would start on its
            // target and have no way to go.
            view->jumpToPercentHorizontal(30);  // start away from the target
        }
        // Reset after the jump, so the count covers just the scroll started below.
        m_autoScrollEnds = 0;
        const Vec2 start = view->getInnerContainerPosition();
        if (c.horizontal) {
            view->scrollToPercentHorizontal(c.percent, 1.0f, true);
        } else {
            view->scrollToPercentVertical(c.percent, 1.0f, true);
        }
        frame(30);
        // For 0 percent vertically the start is the target, and the share of the way would divide
        // by a length of 0. The end of the scroll is still expected to be reported once.
        if (start != c.target) {
            // Attenuated: more than half the way at half the time.
            const float done =
                (view->getInnerContainerPosition() - start).length() / (c.target - start).length();
            EXPECT_GT(done, 0.5f) << c.percent;
            EXPECT_LT(done, 1.0f) << c.percent;
        }
        // Completes the 60 frames, the 1 s asked for.
        frame(30);
        EXPECT_EQ(view->getInnerContainerPosition(), c.target) << c.percent;
        EXPECT_EQ(m_autoScrollEnds, 1) << c.percent;
        // The end must not be reported a second time while the view rests.
        frame(10);
        EXPECT_EQ(m_autoScrollEnds, 1) << c.percent;
    }
}

TEST_F(ScrollViewTest, AFingerCatchesTheContentWhileItScrollsByItself)
{
    ScrollView* view = addView(ScrollView::Direction::Vertical, {200, 600});
    view->scrollToBottom(1.0f, false);
    // Half of the 1 s has passed, so the content is caught on its way.
    frame(30);
    const Vec2 caught = view->getInnerContainerPosition();
    down({200, 200});
    EXPECT_FALSE(view->isAutoScrolling());
    // Holding the finger still and lifting it must not set the scroll going again.
    frame(30);
    up({200, 200});
    EXPECT_EQ(view->getInnerContainerPosition(), caught);
    // A scroll stopped by a finger does not count as ended.
    EXPECT_EQ(m_autoScrollEnds, 0);
}

TEST_F(ScrollViewTest, ATapOnAChildButtonClicksAndADragFromItScrollsInstead)
{
    // The wobble is 5 points in ten small moves, too little for a drag, so the button hears them
    // and still clicks. In the long drags the first move of 10 points is enough: the button hears
    // that one and is cancelled, and the view scrolls the full 100. Whether the button swallows
    // touches makes no difference.
    const struct {
        const char* what;
        bool swallow;
        Vec2 fingerMove;
        UiLog expected;
        float innerY;
    } cases[] = {
        {"tap", true, {0, 0}, {"item began", "item ended", "item click"}, -400},
        {"small wobble",
         true,
         {0, 5},
         {"item began", "item moved", "item moved", "item moved", "item moved", "item moved",
          "item moved", "item moved", "item moved", "item moved", "item moved", "item ended",
          "item click"},
         -400},
        // The button hears the move that turns the touch into a drag, then loses the press.
        {"drag from a swallowing button",
         true,
         {0, 100},
         {"item began", "item moved", "item cancelled"},
         -300},
        {"drag from a button letting touches through",
         false,
         {0, 100},
         {"item began", "item moved", "item cancelled"},
         -300},
    };
    for (const auto& c : cases) {
        restart();
        ScrollView* view = addView(ScrollView::Direction::Vertical, {200, 600});
        // Inner (100, 500) is window (100, 100): world (200, 200).
        Button* item = addButton(view, {100, 500}, "item");
        item->setSwallowTouches(c.swallow);
        frame();
        // A tap is sent without any moves, so the log holds just began, ended and click.
        if (c.fingerMove == Vec2()) {
            down({200, 200});
            up({200, 200});
        } else {
            drag({200, 200}, Vec2(200, 200) + c.fingerMove);
        }
        EXPECT_EQ(m_log, c.expected) << c.what;
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.innerY) << c.what;
    }
}

TEST_F(ScrollViewTest, AChildScrolledOutOfTheWindowCannotBeTouched)
{
    // Every touch below has a number of its own, so the first one, which nobody takes and which is
    // not lifted, is kept apart from the others.
    ScrollView* view = addView(ScrollView::Direction::Vertical, {200, 600});
    // Inner (100, 350) is at world (200, 50), below the window's bottom edge at first.
    addButton(view, {100, 350}, "low");
    frame();
    // The button covers this point, but the window clips it away there. down() returns whether
    // somebody took the touch.
    EXPECT_FALSE(down({200, 50}, 1));
    // The touch at that place belongs to nobody; in the window it is the view's.
    EXPECT_TRUE(down({200, 150}, 2));
    // Lifted before the content is moved, so that no drag is under way when the position is set.
    up({200, 150}, 2);
    // Scrolled up by 100: the button is at world (200, 150), inside the window.
    view->setInnerContainerPosition({0, -300});
    frame();
    down({200, 150}, 3);
    up({200, 150}, 3);
    // With the container at -300 the button's world y is 100 - 300 + 350 = 150. The log holds just
    // the third touch, so the first two did not reach the button.
    EXPECT_EQ(m_log, (UiLog{"low began", "low ended", "low click"}));
}

TEST_F(ScrollViewTest, TheWheelScrollsTheViewUnderThePointer)
{
    using D = ScrollView::Direction;
    // 0.12 s, and a frame to spare.
    constexpr int kWheelFrames = 8;
    // One notch moves the content 60 points: -400 + 60 = -340, while ten notches would make 600
    // and stop at the bottom. A view that scrolls just sideways takes a vertical notch as a
    // sideways one, but a vertical view ignores a sideways notch.
    const struct {
        const char* what;
        D direction;
        Vec2 at;
        Vec2 notches;
        bool enabled;
        Vec2 position;  // of the inner container afterwards, from the top-left
    } cases[] = {
        {"a notch down shows what lies below", D::Vertical, {200, 200}, {0, -1}, true, {0, -340}},
        {"up at the top stays", D::Vertical, {200, 200}, {0, 1}, true, {0, -400}},
        {"far down stops at the bottom", D::Vertical, {200, 200}, {0, -10}, true, {0, 0}},
        {"sideways wheel on a vertical view", D::Vertical, {200, 200}, {1, 0}, true, {0, -400}},
        {"a notch down goes right on a horizontal view",
         D::Horizontal,
         {200, 200},
         {0, -1},
         true,
         {-60, 0}},
        {"a notch right", D::Horizontal, {200, 200}, {1, 0}, true, {-60, 0}},
        {"a notch left at the left end", D::Horizontal, {200, 200}, {-1, 0}, true, {0, 0}},
        {"both ways", D::Both, {200, 200}, {1, -1}, true, {-60, -340}},
        {"outside the window", D::Vertical, {50, 50}, {0, -1}, true, {0, -400}},
        {"a disabled view", D::Vertical, {200, 200}, {0, -1}, false, {0, -400}},
    };
    for (const auto& c : cases) {
        restart();
        // Content is larger than the window just along the axes the view scrolls, which leaves 400
        // points of travel on them.
        const Size inner = c.direction == D::Vertical     ? Size(200, 600)
                           : c.direction == D::Horizontal ? Size(600, 200)
                                                          : Size(600, 600);
        ScrollView* view = addView(c.direction, inner);
        view->setEnabled(c.enabled);
        frame();
        wheel(c.at, c.notches);
        frame(kWheelFrames);
        EXPECT_EQ(view->getInnerContainerPosition(), c.position) << c.what;
    }
}

TEST_F(ScrollViewTest, OnlyTheTopmostViewUnderThePointerTakesTheWheel)
{
    ScrollView* below = addView(ScrollView::Direction::Vertical, {200, 600});
    ScrollView* above = addView(ScrollView::Direction::Vertical, {200, 600});
    // Shifted 50 to the right, it still overlaps the lower view from x = 150 to 300, so (200, 200)
    // lies in both windows.
    above->setPosition(150, 100);
    frame();
    wheel({200, 200}, {0, -2});
    frame(10);
    // Two notches make 120 points: -400 + 120 = -280. The lower view must not move along.
    EXPECT_EQ(above->getInnerContainerPosition(), Vec2(0, -280));
    EXPECT_EQ(below->getInnerContainerPosition(), Vec2(0, -400));
    // Hidden, the view above lets the wheel through.
    above->setVisible(false);
    wheel({200, 200}, {0, -1});
    frame(10);
    EXPECT_EQ(below->getInnerContainerPosition(), Vec2(0, -340));
}

}  // namespace
}  // namespace engine
