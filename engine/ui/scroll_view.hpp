#pragma once

#include <deque>
#include <functional>

#include "engine/base/ref_ptr.hpp"
#include "engine/event/event_listener_mouse.hpp"
#include "engine/ui/panel.hpp"

namespace engine {

// A window onto a larger inner container that the player drags around.
//
// The scroll view's content size is the window; the inner container (a Panel, anchor (0, 0),
// at least as large as the window) holds the content and moves inside it. The inner
// container's position is its bottom-left corner in the view's space, between
// (view - inner) and (0, 0) on each axis; (0, view height - inner height) shows the top-left.
// Clipping is on: nothing of the content shows, or can be touched, outside the window.
//
// Dragging: a touch that goes down in the window (on empty space, or on a child widget, which
// hands its touch phases to the view) becomes a drag once it has moved kDragStartDistance
// points along the scroll direction; from then on the content follows the finger and the
// child's press is cancelled, so a drag never clicks a button. A touch that starts while the
// view scrolls by itself stops the scroll where it is. On release a view dragged beyond its ends
// (bounce on) springs back; otherwise with inertia on it glides on a little in the direction of
// the last movement. Without bounce the content never leaves its bounds.
//
// The mouse wheel over the window (and not over something drawn above it that takes the wheel)
// scrolls too, unless turned off: kWheelStep points a notch along the scroll direction, in a
// short attenuated automatic scroll; a horizontal view takes the common vertical wheel as well,
// a notch down moving on to the right. A view that takes the wheel stops it there.
//
// Automatic scrolls (the glide, the spring back, scrollTo... calls) take `seconds`, attenuated
// ones slowing down towards their end; each ends with the AutoScrollEnded event. Movement
// happens in the view's update, once per frame.
class ScrollView : public Panel {
public:
    enum class Direction { Vertical, Horizontal, Both };
    enum class EventType { Scrolling, DragBegan, DragEnded, AutoScrollEnded };
    using EventCallback = std::function<void(ScrollView* sender, EventType event)>;

    // Points a touch must travel along the scroll direction before it counts as a drag.
    static constexpr float kDragStartDistance = 8.0f;
    // Seconds of the spring back at the ends.
    static constexpr float kBounceBackSeconds = 0.3f;
    // Points the content moves for one wheel notch, and the seconds that move takes.
    static constexpr float kWheelStep = 60.0f;
    static constexpr float kWheelScrollSeconds = 0.12f;

    [[nodiscard]] static RefPtr<ScrollView> create();
    [[nodiscard]] static RefPtr<ScrollView> create(Size viewSize,
                                                   Direction direction = Direction::Vertical);
    [[nodiscard]] bool init() override;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }

    Panel* getInnerContainer() const { return m_inner.get(); }
    // Adds to the inner container (Node::addChild on the view itself would not scroll).
    void addContent(RefPtr<Node> child, int localZOrder = 0);
    // Grows to the window's size on any axis where it is smaller; shows the top-left afterwards.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return m_inner->getContentSize(); }
    // Clamped to the bounds.
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const { return m_inner->getPosition(); }

    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    bool isBounceEnabled() const { return m_bounce; }
    void setInertiaScrollEnabled(bool enabled) { m_inertia = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertia; }
    // A thin bar along the right (vertical) or bottom (horizontal) edge showing where the window
    // is; on by default.
    void setScrollBarEnabled(bool enabled) { m_scrollBar = enabled; }
    bool isScrollBarEnabled() const { return m_scrollBar; }
    // On by default; the wheel is taken only while the view is enabled and touchable.
    void setWheelEnabled(bool enabled) { m_wheel = enabled; }
    bool isWheelEnabled() const { return m_wheel; }

    // Percent 0 = left / top, 100 = right / bottom.
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToTop(float seconds, bool attenuated)
    {
        scrollToPercentVertical(0, seconds, attenuated);
    }
    void scrollToBottom(float seconds, bool attenuated)
    {
        scrollToPercentVertical(100, seconds, attenuated);
    }
    void scrollToLeft(float seconds, bool attenuated)
    {
        scrollToPercentHorizontal(0, seconds, attenuated);
    }
    void scrollToRight(float seconds, bool attenuated)
    {
        scrollToPercentHorizontal(100, seconds, attenuated);
    }
    void jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }
    void jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
    // Moves the inner container to `position` (clamped); 0 seconds jumps (and still ends with
    // AutoScrollEnded).
    void scrollTo(Vec2 position, float seconds, bool attenuated);
    // Stops an automatic scroll where it is, without the AutoScrollEnded event.
    void stopAutoScroll();
    bool isAutoScrolling() const { return m_autoScrolling; }
    bool isDragging() const { return m_dragging; }
    float getScrolledPercentHorizontal() const;
    float getScrolledPercentVertical() const;

    void setEventCallback(EventCallback callback) { m_eventCallback = std::move(callback); }

    void update(float dt) override;
    void onEnter() override;

    ScrollView() = default;

protected:
    void onSizeChanged() override;
    void drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    bool interceptTouchEvent(TouchEvent event, Widget* sender, Touch* touch) override;

    // A drag was released (not for a touch that never became a drag). The default springs back
    // or glides.
    virtual void onDragReleased();
    // An automatic scroll reached its end; the default sends AutoScrollEnded.
    virtual void onAutoScrollEnded();
    // The wheel turned over the view, in notches (x right, y away from the user). The default
    // moves the content as the class comment says.
    virtual void onMouseWheel(Vec2 scroll);

    // The inner container's allowed positions.
    Vec2 getMinPosition() const;
    Vec2 getMaxPosition() const { return {0.0f, 0.0f}; }
    Vec2 clampPosition(Vec2 position) const;
    bool isOutOfBounds() const;
    // Keeps only the components the direction scrolls.
    Vec2 alongDirection(Vec2 v) const;
    // Points per second of the last tenth of a second of the drag.
    Vec2 getDragVelocity() const;
    void notify(EventType event);

private:
    enum class Source { None, Own, Child };

    void beginTracking(int touchId, Vec2 location, Source source);
    void trackMove(Vec2 location);
    void trackEnd();
    void moveBy(Vec2 delta);
    void cancelPressesOf(Node* node, int touchId);
    void placeAtTopLeft();

    RefPtr<Panel> m_inner;
    RefPtr<EventListenerMouse> m_wheelListener;
    Direction m_direction = Direction::Vertical;
    bool m_bounce = false;
    bool m_inertia = true;
    bool m_scrollBar = true;
    bool m_wheel = true;

    int m_touchId = -1;
    Source m_source = Source::None;
    Vec2 m_touchStart;
    Vec2 m_lastTouch;
    bool m_dragging = false;
    struct Sample {
        double seconds;
        Vec2 location;
    };
    std::deque<Sample> m_samples;

    bool m_autoScrolling = false;
    Vec2 m_autoFrom;
    Vec2 m_autoTo;
    double m_autoElapsed = 0.0;
    float m_autoSeconds = 0.0f;
    bool m_autoAttenuated = false;

    EventCallback m_eventCallback;
};

}  // namespace engine
