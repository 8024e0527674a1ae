/*
 * Checks how a widget is hit, pressed, highlighted and clicked, by sending touches through the
 * real dispatcher and comparing the callbacks logged by the fixture. A typical test adds widgets,
 * records them, runs a frame to refresh the draw orders, then touches and reads m_log.
 * Table-driven tests that use the scene call restart() for each case, so that no widget, open
 * touch or log line carries over.
 */
#include "engine/ui/widget.hpp"

#include <gtest/gtest.h>

#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/ui/panel.hpp"
#include "ui_test_support.hpp"

namespace engine {
namespace {

using test::UiLog;

class WidgetTest : public test::UiFixture {
protected:
    // A touchable widget of that size whose centre sits at `position` in its parent.
    Widget* addWidget(Size size, Vec2 position, Node* parent = nullptr, int z = 0)
    {
        RefPtr<Widget> widget = Widget::create();
        widget->setContentSize(size);
        widget->setPosition(position);
        widget->setTouchEnabled(true);
        // The local reference ends on return, so the caller's plain pointer lives only as long as
        // the parent keeps the widget. Tests that remove the widget and go on using it hold a
        // RefPtr of their own.
        return add(widget, parent, z);
    }
};

// Untransformed, the box covers 150..250 by 180..220, and its edge counts as inside. Scaled by 2
// it covers 100..300 by 160..240, so y = 235 hits and 245 misses. Turned 45 degrees at half size,
// its half-lengths are 25 and 10: (217, 183) lies about 24 from the centre along the long axis and
// hits, while (220, 220) lies about 28 across it and misses. Mirrored, the local x of 100 lands at
// 200 - 100 = 100. Positive angles turn clockwise with y pointing up.
TEST_F(WidgetTest, HitTestFollowsEveryTransformUpToTheWorld)
{
    // A 100 x 40 widget centred on its position in a parent placed at (200, 200).
    const struct {
        const char* what;
        float parentRotation;
        Vec2 parentScale;
        Vec2 widgetPosition;
        float widgetRotation;
        float widgetScale;
        Vec2 point;
        bool hit;
    } cases[] = {
        {"plain, inside near a corner", 0, {1, 1}, {}, 0, 1, {249, 219}, true},
        {"plain, right of the box", 0, {1, 1}, {}, 0, 1, {251, 200}, false},
        {"plain, above the box", 0, {1, 1}, {}, 0, 1, {200, 221}, false},
        {"plain, on the edge", 0, {1, 1}, {}, 0, 1, {250, 220}, true},
        // A quarter turn stands the box upright.
        {"parent turned 90, along its length", 90, {1, 1}, {}, 0, 1, {200, 245}, true},
        {"parent turned 90, where the width was", 90, {1, 1}, {}, 0, 1, {245, 200}, false},
        {"parent scaled 2", 0, {2, 2}, {}, 0, 1, {290, 235}, true},
        {"parent scaled 2, beyond the doubled height", 0, {2, 2}, {}, 0, 1, {290, 245}, false},
        // Turned 45 degrees at half size: inside the bounding box but off the turned box.
        {"turned 45 at half size, along its axis", 45, {1, 1}, {}, 0, 0.5f, {217, 183}, true},
        {"turned 45 at half size, bounding-box corner", 45, {1, 1}, {}, 0, 0.5f, {220, 220}, false},
        {"own rotation counts too", 0, {1, 1}, {}, 90, 1, {200, 245}, true},
        {"parent mirrored, widget to its right lands left",
         0,
         {-1, 1},
         {100, 0},
         0,
         1,
         {100, 200},
         true},
        {"parent mirrored, not where it would be unmirrored",
         0,
         {-1, 1},
         {100, 0},
         0,
         1,
         {300, 200},
         false},
    };
    for (const auto& c : cases) {
        restart();
        RefPtr<Node> parent = Node::create();
        parent->setPosition(200, 200);
        parent->setRotation(c.parentRotation);
        parent->setScale(c.parentScale.x, c.parentScale.y);
        add(parent);
        Widget* widget = addWidget({100, 40}, c.widgetPosition, parent);
        widget->setRotation(c.widgetRotation);
        widget->setScale(c.widgetScale);
        frame();
        EXPECT_EQ(widget->hitTest(c.point), c.hit) << c.what;
        // The dispatcher's offer agrees with the hit test.
        EXPECT_EQ(down(c.point), c.hit) << c.what;
        // Releasing closes the touch before the next case; it is sent after a miss as well.
        up(c.point);
    }
}

// The widgets cover 50..150 and 70..170 on both axes, so (110, 110) lies in both. They share z =
// 0, and the one added later is offered the touch first. Each row after the first changes a single
// flag, so the difference in the log comes from that flag alone.
TEST_F(WidgetTest, TouchesReachTheWidgetBelowOnlyWhenTheTopOneLetsThemThrough)
{
    const struct {
        const char* what;
        bool swallow;
        bool enabled;
        bool touchEnabled;
        bool visible;
        UiLog expected;
    } cases[] = {
        {"swallowing", true, true, true, true, {"top began"}},
        {"not swallowing", false, true, true, true, {"top began", "bottom began"}},
        {"disabled", true, false, true, true, {"bottom began"}},
        {"untouchable", true, true, false, true, {"bottom began"}},
        {"hidden", true, true, true, false, {"bottom began"}},
    };
    for (const auto& c : cases) {
        restart();
        Widget* bottom = addWidget({100, 100}, {100, 100});
        Widget* top = addWidget({100, 100}, {120, 120});
        record(bottom, "bottom");
        record(top, "top");
        top->setSwallowTouches(c.swallow);
        top->setEnabled(c.enabled);
        top->setTouchEnabled(c.touchEnabled);
        top->setVisible(c.visible);
        frame();
        down({110, 110});
        EXPECT_EQ(m_log, c.expected) << c.what;
    }
}

// A release outside is reported as cancelled, not ended, and gives no click, but leaving and
// coming back still clicks. A touch that starts outside is not picked up when it slides in. In
// each path the release repeats the point before it, so the rows do not tell a decision made on
// the last move from one made on the release.
TEST_F(WidgetTest, ClickNeedsATouchThatGoesDownAndComesUpInside)
{
    // The widget covers (50..150, 50..150).
    const struct {
        const char* what;
        std::vector<Vec2> path;  // down, moves..., up
        bool systemCancel;
        UiLog expected;
    } cases[] = {
        {"tap", {{100, 100}, {100, 100}}, false, {"w began", "w ended", "w click"}},
        {"slide within",
         {{60, 60}, {140, 140}, {140, 140}},
         false,
         {"w began", "w moved", "w ended", "w click"}},
        {"slide off and let go",
         {{100, 100}, {200, 100}, {200, 100}},
         false,
         {"w began", "w moved", "w cancelled"}},
        {"off and back on",
         {{100, 100}, {200, 100}, {110, 100}, {110, 100}},
         false,
         {"w began", "w moved", "w moved", "w ended", "w click"}},
        {"starts outside", {{200, 200}, {100, 100}, {100, 100}}, false, {}},
        {"cancelled by the system", {{100, 100}, {100, 100}}, true, {"w began", "w cancelled"}},
    };
    for (const auto& c : cases) {
        restart();
        record(addWidget({100, 100}, {100, 100}), "w");
        frame();
        down(c.path.front());
        // The first point is the press and the last is the release, so only those between are
        // moves: four points give moves 1 and 2, two points give none. Writing i + 1 < size avoids
        // subtracting from an unsigned size.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            move(c.path[i]);
        }
        if (c.systemCancel) {
            cancel(c.path.back());
        } else {
            up(c.path.back());
        }
        EXPECT_EQ(m_log, c.expected) << c.what;
    }
}

// The widget covers 50..150 on both axes, so x = 300 is well off it. The press is kept while the
// finger is away, which is why coming back highlights again without a new touch.
TEST_F(WidgetTest, HighlightFollowsTheTouchInAndOut)
{
    Widget* w = addWidget({100, 100}, {100, 100});
    frame();
    EXPECT_EQ(w->getLook(), Widget::Look::Normal);
    down({100, 100});
    EXPECT_TRUE(w->isHighlighted());
    EXPECT_EQ(w->getLook(), Widget::Look::Pressed);
    move({300, 100});
    EXPECT_FALSE(w->isHighlighted());
    EXPECT_EQ(w->getLook(), Widget::Look::Normal);
    move({100, 100});
    EXPECT_TRUE(w->isHighlighted());
    up({100, 100});
    EXPECT_FALSE(w->isHighlighted());
}

// Disabled wins over the pressed style: either flag being false is enough, even when Highlight is
// set last. No scene or frame is needed, because the look is read straight from the widget's
// state.
TEST_F(WidgetTest, LooksFollowEnabledBrightAndStyle)
{
    const struct {
        bool enabled;
        bool bright;
        Widget::BrightStyle style;
        Widget::Look look;
    } cases[] = {
        {true, true, Widget::BrightStyle::Normal, Widget::Look::Normal},
        {true, true, Widget::BrightStyle::Highlight, Widget::Look::Pressed},
        {true, false, Widget::BrightStyle::Normal, Widget::Look::Disabled},
        {false, true, Widget::BrightStyle::Highlight, Widget::Look::Disabled},
    };
    for (const auto& c : cases) {
        RefPtr<Widget> w = Widget::create();
        w->setEnabled(c.enabled);
        w->setBright(c.bright);
        w->setBrightStyle(c.style);
        EXPECT_EQ(w->getLook(), c.look) << c.enabled << c.bright;
    }
}

// Brightness changes the look only. setEnabled(false) gives the same Disabled look but also stops
// touches, so the two must not be merged.
TEST_F(WidgetTest, ANotBrightWidgetStillClicks)
{
    Widget* w = addWidget({100, 100}, {100, 100});
    record(w, "w");
    w->setBright(false);
    frame();
    down({100, 100});
    up({100, 100});
    EXPECT_EQ(m_log, (UiLog{"w began", "w ended", "w click"}));
}

// Each way of giving up must report the cancel once and clear the highlight at once. The later
// release must then add nothing to the log, which is why the log is compared after up().
TEST_F(WidgetTest, GivingUpAPressEndsItWithoutAClick)
{
    const struct {
        const char* what;
        // A plain function pointer is enough, since lambdas without captures convert to it.
        void (*giveUp)(Widget&);
    } cases[] = {
        {"cancelPress", [](Widget& w) { w.cancelPress(); }},
        {"disabling", [](Widget& w) { w.setEnabled(false); }},
        {"touch off", [](Widget& w) { w.setTouchEnabled(false); }},
        {"leaving the scene", [](Widget& w) { w.removeFromParentAndCleanup(false); }},
    };
    for (const auto& c : cases) {
        restart();
        // This reference keeps the widget alive in the case that takes it out of the scene, as it
        // is still read afterwards.
        RefPtr<Widget> w(addWidget({100, 100}, {100, 100}));
        record(w, "w");
        frame();
        down({100, 100});
        c.giveUp(*w);
        EXPECT_FALSE(w->isHighlighted()) << c.what;
        up({100, 100});
        EXPECT_EQ(m_log, (UiLog{"w began", "w cancelled"})) << c.what;
    }
}

// The second finger goes down and up inside the widget while the first still holds it. Neither
// event may be logged or end the first press, which clicks as usual when finger 1 lifts.
TEST_F(WidgetTest, ASecondFingerDoesNotPressAgain)
{
    Widget* w = addWidget({100, 100}, {100, 100});
    record(w, "w");
    frame();
    down({90, 90}, 1);
    down({110, 110}, 2);
    up({110, 110}, 2);
    up({90, 90}, 1);
    EXPECT_EQ(m_log, (UiLog{"w began", "w ended", "w click"}));
}

// The panel reaches x = 100 and the widget covers 70..130, so (80, 50) is in both while (120, 50)
// is only in the overflow. Without clipping the overflow can be touched. The two presses use
// separate ids because the first is still down when the second comes.
TEST_F(WidgetTest, ClippingAncestorsHideTheirOverflowFromTouches)
{
    for (bool clipping : {true, false}) {
        restart();
        RefPtr<Panel> panel = Panel::create({100, 100});
        panel->setClippingEnabled(clipping);
        add(panel);
        // Half inside the panel, half outside.
        Widget* w = addWidget({60, 40}, {100, 50}, panel);
        frame();
        EXPECT_TRUE(down({80, 50}, 1)) << clipping;
        EXPECT_EQ(down({120, 50}, 2), !clipping) << clipping;
        EXPECT_EQ(w->isClippedOut({120, 50}), clipping);
    }
}

TEST_F(WidgetTest, AClickMayRemoveTheWidget)
{
    RefPtr<Widget> w(addWidget({100, 100}, {100, 100}));
    int clicks = 0;
    w->setClickCallback([&clicks](Widget* sender) {
        ++clicks;
        // This drops the scene's reference while the widget is still reporting its click, so the
        // touch code has to cope with its widget going away inside the callback.
        sender->removeFromParent();
    });
    w = nullptr;  // the scene holds the only reference now
    frame();
    down({100, 100});
    up({100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    // The next touch finds nothing.
    EXPECT_FALSE(down({100, 100}));
}

// Nothing calls setTouchEnabled again after the widget is put back, so entering the scene has to
// restore the listener by itself. The recorded callbacks must survive the removal too.
TEST_F(WidgetTest, TouchComesBackAfterTheWidgetReturnsToTheScene)
{
    RefPtr<Widget> w(addWidget({100, 100}, {100, 100}));
    record(w, "w");
    w->removeFromParent();  // cleanup drops the listener
    add(w);
    frame();
    down({100, 100});
    up({100, 100});
    EXPECT_EQ(m_log, (UiLog{"w began", "w ended", "w click"}));
}

}  // namespace
}  // namespace engine
