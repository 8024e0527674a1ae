/*
 * Moves an inner panel behind a clipped window, by dragging, by wheel or by timed scrolling.
 * Touches arrive directly or through interceptTouchEvent from child widgets, and both routes feed
 * beginTracking, trackMove and trackEnd; m_touchId and m_source make sure one touch is followed by
 * one route. Releasing a drag may start a timed scroll, which update advances and scrollTo or
 * stopAutoScroll replaces or ends. Positions are those of the container's origin with y upwards,
 * so the top of tall content shows at the lowest y.
 */
#include "engine/ui/scroll_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/action/action.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_mouse.hpp"
#include "engine/event/event_mouse.hpp"
#include "engine/event/touch.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

namespace {

// The glide after a drag: it covers the speed times this many seconds, over kGlideSeconds.
constexpr float kGlideReachSeconds = 0.2f;
constexpr float kGlideSeconds = 0.6f;
// Slower releases (points per second) do not glide.
constexpr float kGlideMinSpeed = 50.0f;
// Seconds of drag history the release speed is measured over.
constexpr double kVelocityWindow = 0.1;
// Beyond the ends a drag moves the content this fraction of the finger's movement.
constexpr float kOverscrollResistance = 0.5f;
constexpr float kScrollBarWidth = 4.0f;
constexpr float kScrollBarMargin = 2.0f;
// Keeps the bar visible for very long content: a 200 high view over 10000 would otherwise get a
// bar of 4.
constexpr float kScrollBarMinLength = 12.0f;
const Color4B kScrollBarColor{128, 128, 128, 160};

// Time counted in frames, not read from a wall clock: frame 120 at 1/60 s is 2.0. Touches within
// one frame get the same time, which getDragVelocity has to allow for.
double frameClock()
{
    const Director* director = Director::getInstance();
    return double(director->getTotalFrames()) * director->getAnimationInterval();
}

// Moves `value` by `delta`, with resistance for the part that lies outside [lo, hi].
float resistedMove(float value, float delta, float lo, float hi)
{
    // Only movement away from the range is damped; moving back is followed in full. With hi = 0,
    // value -10 and delta 30, the first 10 count fully and the other 20 by half, giving 10.
    const float target = value + delta;
    if (target > hi && delta > 0) {
        const float inside = std::max(0.0f, hi - value);
        return value + inside + (delta - inside) * kOverscrollResistance;
    }
    if (target < lo && delta < 0) {
        const float inside = std::min(0.0f, lo - value);
        return value + inside + (delta - inside) * kOverscrollResistance;
    }
    return target;
}

}  // namespace

RefPtr<ScrollView> ScrollView::create()
{
    return makeRef<ScrollView>([](ScrollView& v) { return v.init(); });
}

RefPtr<ScrollView> ScrollView::create(Size viewSize, Direction direction)
{
    return makeRef<ScrollView>([&](ScrollView& v) {
        if (!v.init()) {
            return false;
        }
        v.setDirection(direction);
        v.setContentSize(viewSize);
        return true;
    });
}

bool ScrollView::init()
{
    if (!Panel::init()) {
        return false;
    }
    // Panel::init has already run by now, so onSizeChanged must cope with a null m_inner.
    m_inner = Panel::create();
    if (!m_inner) {
        return false;
    }
    addChild(m_inner);
    setClippingEnabled(true);
    setTouchEnabled(true);
    m_wheelListener = EventListenerMouse::create();
    // Captures a plain `this`: a RefPtr would make the view and its listener keep each other
    // alive.
    m_wheelListener->onMouseScroll = [this](EventMouse* event) {
        const Vec2 p = event->getLocation();
        if (!m_wheel || !isEnabled() || !isTouchEnabled() || !hitTest(p) || isClippedOut(p)) {
            return;
        }
        // Stopped even during a drag, so a wheel turn over a view being dragged is swallowed
        // rather than passed on.
        event->stopPropagation();
        if (!m_dragging) {
            RefPtr<ScrollView> keep(this);
            onMouseWheel(event->getScroll());
        }
    };
    return true;
}

void ScrollView::onEnter()
{
    Panel::onEnter();
    // Registered here rather than at creation: a clean-up drops a node's listeners.
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // The view may enter a scene again with its listener still registered; this avoids adding it
    // twice.
    if (events && !m_wheelListener->isRegistered()) {
        events->addEventListenerWithSceneGraphPriority(m_wheelListener, this);
    }
}

void ScrollView::onMouseWheel(Vec2 scroll)
{
    Vec2 notches = scroll;
    if (m_direction == Direction::Horizontal && notches.x == 0.0f) {
        // A plain wheel also drives a horizontal view: a notch down (y = -1) becomes x = 1, to the
        // right.
        notches.x = -notches.y;
    }
    // A notch up shows what lies above (the container moves down), a notch right what lies to
    // the right (the container moves left).
    const Vec2 delta = alongDirection({-notches.x * kWheelStep, -notches.y * kWheelStep});
    // Counts from the pending target, so quick notches add up instead of restarting from wherever
    // the content has got to.
    const Vec2 from = m_autoScrolling ? m_autoTo : m_inner->getPosition();
    const Vec2 target = clampPosition(from + delta);
    // Already at the end; starting a scroll would only send events without moving anything.
    if (target == from) {
        return;
    }
    scrollTo(target, kWheelScrollSeconds, true);
}

void ScrollView::addContent(RefPtr<Node> child, int localZOrder)
{
    m_inner->addChild(std::move(child), localZOrder);
}

void ScrollView::onSizeChanged()
{
    Panel::onSizeChanged();
    if (m_inner) {
        // Applies the minimum size again for the new view. This also sends the content back to the
        // top-left.
        setInnerContainerSize(m_inner->getContentSize());
    }
}

void ScrollView::setInnerContainerSize(Size size)
{
    const Size view = getContentSize();
    // The container is never smaller than the view: asking for 100 x 500 in a 300 x 200 view gives
    // 300 x 500. The position limits rely on this.
    m_inner->setContentSize({std::max(size.width, view.width), std::max(size.height, view.height)});
    placeAtTopLeft();
}

void ScrollView::placeAtTopLeft()
{
    stopAutoScroll();
    // Aligns the top edges: a view height of 200 and content height of 500 give y = -300.
    m_inner->setPosition(0.0f, getContentSize().height - m_inner->getContentSize().height);
}

// The lower limit on each axis, which shows the right end and the top. It is 0 on an axis where
// the content just fills the view.
Vec2 ScrollView::getMinPosition() const
{
    const Size view = getContentSize();
    const Size inner = m_inner->getContentSize();
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampPosition(Vec2 position) const
{
    const Vec2 lo = getMinPosition();
    const Vec2 hi = getMaxPosition();
    return {std::clamp(position.x, lo.x, hi.x), std::clamp(position.y, lo.y, hi.y)};
}

bool ScrollView::isOutOfBounds() const
{
    // Exact comparison works because clamping returns a position within the limits unchanged.
    return clampPosition(m_inner->getPosition()) != m_inner->getPosition();
}

// Neither stops a timed scroll nor sends an event; a scroll still running overwrites the position
// at its next update.
void ScrollView::setInnerContainerPosition(Vec2 position)
{
    m_inner->setPosition(clampPosition(position));
}

Vec2 ScrollView::alongDirection(Vec2 v) const
{
    switch (m_direction) {
        case Direction::Vertical:
            return {0.0f, v.y};
        case Direction::Horizontal:
            return {v.x, 0.0f};
        case Direction::Both:
            break;
    }
    return v;
}

// --- automatic scrolling

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated)
{
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    scrollTo({getMinPosition().x * p, m_inner->getPositionY()}, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated)
{
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // 0 percent is the top, so the share is reversed: with a minimum y of -300, 25 percent gives
    // -225.
    scrollTo({m_inner->getPositionX(), getMinPosition().y * (1.0f - p)}, seconds, attenuated);
}

float ScrollView::getScrolledPercentHorizontal() const
{
    const float lo = getMinPosition().x;
    // Content that fits has lo = 0 and reports 0 instead of dividing by it. The clamp holds the
    // value at 0 or 100 while the content is dragged past an end.
    return lo < 0.0f ? std::clamp(m_inner->getPositionX() / lo, 0.0f, 1.0f) * 100.0f : 0.0f;
}

float ScrollView::getScrolledPercentVertical() const
{
    const float lo = getMinPosition().y;
    return lo < 0.0f ? std::clamp(1.0f - m_inner->getPositionY() / lo, 0.0f, 1.0f) * 100.0f : 0.0f;
}

void ScrollView::scrollTo(Vec2 position, float seconds, bool attenuated)
{
    const Vec2 target = clampPosition(position);
    // An immediate scroll sends the same events as a timed one, but before this call returns.
    if (seconds <= 0.0f) {
        stopAutoScroll();
        m_inner->setPosition(target);
        notify(EventType::Scrolling);
        onAutoScrollEnded();
        return;
    }
    // A scroll already running is redirected from the current position with a fresh clock; the
    // update stays scheduled once.
    m_autoFrom = m_inner->getPosition();
    m_autoTo = target;
    m_autoElapsed = 0.0;
    m_autoSeconds = seconds;
    m_autoAttenuated = attenuated;
    if (!m_autoScrolling) {
        m_autoScrolling = true;
        scheduleUpdate();
    }
}

// Leaves the content where it is and does not report AutoScrollEnded.
void ScrollView::stopAutoScroll()
{
    if (m_autoScrolling) {
        m_autoScrolling = false;
        unscheduleUpdate();
    }
}

void ScrollView::update(float dt)
{
    if (!m_autoScrolling) {
        return;
    }
    // A callback may drop the last outside reference while members are still needed below.
    RefPtr<ScrollView> keep(this);
    m_autoElapsed += dt;
    // The tolerance keeps rounding in the summed frame times from costing an extra frame.
    const bool done = m_autoElapsed + kActionTimeEpsilon >= m_autoSeconds;
    float t = done ? 1.0f : float(m_autoElapsed / m_autoSeconds);
    if (m_autoAttenuated && !done) {
        // Fast start, slow finish: halfway through the time, 1 - 0.5 cubed = 0.875 of the way is
        // covered.
        t = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    }
    // The last step uses the target itself, so no rounding from the interpolation remains.
    m_inner->setPosition(done ? m_autoTo : Vec2::lerp(m_autoFrom, m_autoTo, t));
    notify(EventType::Scrolling);
    // The Scrolling callback may have stopped the scroll, in which case no end is reported.
    if (done && m_autoScrolling) {
        // Stopped before the end is reported, so that a scroll started from onAutoScrollEnded
        // keeps running.
        stopAutoScroll();
        onAutoScrollEnded();
    }
}

void ScrollView::onAutoScrollEnded()
{
    notify(EventType::AutoScrollEnded);
}

void ScrollView::notify(EventType event)
{
    if (m_eventCallback) {
        RefPtr<ScrollView> keep(this);
        // A copy, because the callback may replace m_eventCallback while it runs.
        EventCallback callback = m_eventCallback;
        callback(this, event);
    }
}

// --- touches

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    if (m_touchId == touch->getId()) {
        // A child widget already handed this touch over; claim it so it goes no further, and
        // keep listening to the child.
        Widget::onTouchBegan(touch, event);
        return true;
    }
    if (!Widget::onTouchBegan(touch, event)) {
        return false;
    }
    // A second finger is still accepted as a press but does not take over the drag.
    if (m_touchId < 0) {
        beginTracking(touch->getId(), touch->getLocation(), Source::Own);
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    // A touch claimed from a child can arrive here as well as through interceptTouchEvent.
    // Checking the source keeps it from moving the content twice.
    if (touch->getId() == m_touchId && m_source == Source::Own) {
        trackMove(touch->getLocation());
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
    if (touch->getId() == m_touchId && m_source == Source::Own) {
        // The final position has to be in the samples before trackEnd works out the release speed.
        trackMove(touch->getLocation());
        trackEnd();
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    if (touch->getId() == m_touchId && m_source == Source::Own) {
        // A cancelled touch still ends the drag the usual way, so content pulled past an end does
        // not stay there.
        trackEnd();
    }
}

// Follows a touch that began on a child widget, so that content can be dragged by its buttons.
// Returns false only when this view is disabled or has touch off.
bool ScrollView::interceptTouchEvent(TouchEvent event, Widget*, Touch* touch)
{
    if (!isEnabled() || !isTouchEnabled()) {
        return false;
    }
    const int id = touch->getId();
    switch (event) {
        case TouchEvent::Began:
            if (m_touchId < 0) {
                beginTracking(id, touch->getLocation(), Source::Child);
            }
            break;
        case TouchEvent::Moved:
            if (id == m_touchId && m_source == Source::Child) {
                trackMove(touch->getLocation());
            }
            break;
        case TouchEvent::Ended:
            if (id == m_touchId && m_source == Source::Child) {
                trackMove(touch->getLocation());
                trackEnd();
            }
            break;
        case TouchEvent::Cancelled:
            if (id == m_touchId && m_source == Source::Child) {
                trackEnd();
            }
            break;
    }
    return true;
}

void ScrollView::beginTracking(int touchId, Vec2 location, Source source)
{
    m_touchId = touchId;
    m_source = source;
    m_touchStart = m_lastTouch = location;
    m_dragging = false;
    m_samples.clear();
    m_samples.push_back({frameClock(), location});
    // The finger catches content that is still moving.
    stopAutoScroll();
}

void ScrollView::trackMove(Vec2 location)
{
    Vec2 delta = location - m_lastTouch;
    m_lastTouch = location;
    const double now = frameClock();
    m_samples.push_back({now, location});
    // Drops samples older than the window but keeps at least two, the fewest that give a speed.
    while (m_samples.size() > 2 && now - m_samples.front().seconds > kVelocityWindow) {
        m_samples.pop_front();
    }
    if (!m_dragging) {
        // Only travel along the scroll direction counts, so a sideways swipe does not start
        // dragging a vertical view.
        const Vec2 travelled = alongDirection(location - m_touchStart);
        if (travelled.length() < kDragStartDistance) {
            return;
        }
        m_dragging = true;
        // The content catches up with the finger, and no child may click any more.
        delta = location - m_touchStart;
        cancelPressesOf(m_inner.get(), m_touchId);
        notify(EventType::DragBegan);
        if (m_touchId < 0) {
            return;  // the callback ended the drag
        }
    }
    moveBy(alongDirection(delta));
    notify(EventType::Scrolling);
}

void ScrollView::trackEnd()
{
    // The touch state is cleared before the hook and the callback run, so both find the view free
    // for a new touch.
    const bool dragged = m_dragging;
    m_touchId = -1;
    m_source = Source::None;
    m_dragging = false;
    if (dragged) {
        // Comes before DragEnded, so a listener already sees any glide or bounce that the release
        // started.
        onDragReleased();
        notify(EventType::DragEnded);
    }
    // Cleared last, since onDragReleased reads the samples for its speed.
    m_samples.clear();
}

void ScrollView::moveBy(Vec2 delta)
{
    const Vec2 p = m_inner->getPosition();
    // Without bounce the content stops hard at the limits.
    if (!m_bounce) {
        m_inner->setPosition(clampPosition(p + delta));
        return;
    }
    const Vec2 lo = getMinPosition();
    const Vec2 hi = getMaxPosition();
    m_inner->setPosition(
        {resistedMove(p.x, delta.x, lo.x, hi.x), resistedMove(p.y, delta.y, lo.y, hi.y)});
}

void ScrollView::cancelPressesOf(Node* node, int touchId)
{
    // A copy of the list that holds references, so the loop survives changes to the tree made
    // while presses are cancelled.
    const std::vector<RefPtr<Node>> children = node->getChildren();
    for (const auto& child : children) {
        if (auto* widget = dynamic_cast<Widget*>(child.get());
            widget && widget->getPressingTouchId() == touchId) {
            widget->cancelPress();
        }
        // Descends through plain nodes too, as widgets may sit below them.
        cancelPressesOf(child.get(), touchId);
    }
}

// Average speed over the kept samples, in points per second: 30 points in 0.1 s gives 300. Zero
// when there are too few samples or they share one frame.
Vec2 ScrollView::getDragVelocity() const
{
    if (m_samples.size() < 2) {
        return {};
    }
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    const double seconds = last.seconds - first.seconds;
    if (seconds <= 0.0) {
        return {};
    }
    return (last.location - first.location) / float(seconds);
}

void ScrollView::onDragReleased()
{
    const Vec2 position = m_inner->getPosition();
    if (isOutOfBounds()) {
        // scrollTo clamps its target, so passing the current position leads back to the nearest
        // limit. This happens whether or not inertia is on.
        scrollTo(position, kBounceBackSeconds, true);
        return;
    }
    if (!m_inertia) {
        return;
    }
    const Vec2 velocity = alongDirection(getDragVelocity());
    if (velocity.length() < kGlideMinSpeed) {
        return;
    }
    // At 300 points per second the glide covers 60 points, or less if a limit comes first.
    const Vec2 target = clampPosition(position + velocity * kGlideReachSeconds);
    if (target != position) {
        scrollTo(target, kGlideSeconds, true);
    }
}

// --- scroll bar

void ScrollView::drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (!m_scrollBar) {
        return;
    }
    const Size view = getContentSize();
    const Size inner = m_inner->getContentSize();
    const Vec2 lo = getMinPosition();
    const Vec2 p = m_inner->getPosition();
    const uint8_t opacity = uint8_t(unsigned(getDisplayedOpacity()) * kScrollBarColor.a / 255u);
    if (opacity == 0) {
        return;
    }
    const Color4B color{kScrollBarColor.r, kScrollBarColor.g, kScrollBarColor.b, opacity};
    auto drawBar = [&](Rect r) {
        auto corner = [&](float x, float y) {
            return QuadVertex{nodeToWorld.apply({x, y}), {0.0f, 0.0f}, color};
        };
        renderer.drawQuad(nullptr,
                          {corner(r.getMinX(), r.getMinY()), corner(r.getMaxX(), r.getMinY()),
                           corner(r.getMinX(), r.getMaxY()), corner(r.getMaxX(), r.getMaxY())});
    };
    // lo.y < 0 means there is something to scroll, and also makes the division by lo.y valid.
    if (m_direction != Direction::Horizontal && lo.y < 0.0f) {
        // The bar takes the same share of the view as the view takes of the content: 200 over 500
        // gives 200 * 200 / 500 = 80.
        const float length =
            std::max(kScrollBarMinLength, view.height * view.height / inner.height);
        const float shownFromTop = std::clamp(p.y / lo.y, 0.0f, 1.0f);  // 1 = top shown
        // With that 80 long bar, y runs from 120 with the top shown down to 0 at the bottom.
        const float y = (view.height - length) * shownFromTop;
        drawBar({view.width - kScrollBarMargin - kScrollBarWidth, y, kScrollBarWidth, length});
    }
    if (m_direction != Direction::Vertical && lo.x < 0.0f) {
        const float length = std::max(kScrollBarMinLength, view.width * view.width / inner.width);
        // The horizontal bar needs no reversal: x = 0 shows the left end and puts the bar at the
        // left. The clamp keeps it inside the view during overscroll.
        const float x = (view.width - length) * std::clamp(p.x / lo.x, 0.0f, 1.0f);
        drawBar({x, kScrollBarMargin, length, kScrollBarWidth});
    }
}

}  // namespace engine
