/*
 * Turns the touches the dispatcher delivers into press states, callbacks and events for ancestor
 * widgets. init() builds the listener, but it is registered only while touch is enabled and a
 * dispatcher exists; onEnter() tries again. A touch that onTouchBegan() accepts is followed by id
 * through the later phases, each reported first to the widget's own callbacks and then, through
 * propagate(), to its ancestors. Presses end in endPress(), whether by release, cancel, disabling
 * or leaving the scene.
 */
#include "engine/ui/widget.hpp"

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/touch.hpp"

namespace engine {

namespace {

// Null when there is no director, in which case callers skip registration and key bindings.
EventDispatcher* dispatcher()
{
    Director* director = Director::peekInstance();
    return director ? director->getEventDispatcher() : nullptr;
}

}  // namespace

RefPtr<Widget> Widget::create()
{
    return makeRef<Widget>([](Widget& w) { return w.init(); });
}

Widget::~Widget() = default;

bool Widget::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    m_listener = EventListenerTouchOneByOne::create();
    // setSwallowTouches() may run before init(); it then only stores the flag, which is applied
    // here.
    m_listener->setSwallowTouches(m_swallowTouches);
    // The listener does not outlive the widget's registration (the node's destructor removes
    // it), so `this` is valid whenever it is called; a callback may drop the last reference,
    // hence the local one.
    m_listener->onTouchBegan = [this](Touch* touch, Event* event) {
        RefPtr<Widget> keep(this);
        return onTouchBegan(touch, event);
    };
    m_listener->onTouchMoved = [this](Touch* touch, Event* event) {
        RefPtr<Widget> keep(this);
        onTouchMoved(touch, event);
    };
    m_listener->onTouchEnded = [this](Touch* touch, Event* event) {
        RefPtr<Widget> keep(this);
        onTouchEnded(touch, event);
    };
    m_listener->onTouchCancelled = [this](Touch* touch, Event* event) {
        RefPtr<Widget> keep(this);
        onTouchCancelled(touch, event);
    };
    return true;
}

// --- touch settings

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == m_touchEnabled) {
        return;
    }
    m_touchEnabled = enabled;
    // Dropping the claim as well makes the handlers ignore whatever else this finger does.
    if (!enabled) {
        cancelPress();
        m_claimedTouchId = -1;
    }
    updateListener();
}

// Brings the registration in line with m_touchEnabled. The isRegistered() checks make repeated
// calls harmless, which onEnter() relies on.
void Widget::updateListener()
{
    EventDispatcher* events = dispatcher();
    if (!events || !m_listener) {
        return;
    }
    if (m_touchEnabled && !m_listener->isRegistered()) {
        events->addEventListenerWithSceneGraphPriority(m_listener, this);
    } else if (!m_touchEnabled && m_listener->isRegistered()) {
        events->removeEventListener(m_listener.get());
    }
}

void Widget::setSwallowTouches(bool swallow)
{
    m_swallowTouches = swallow;
    if (m_listener) {
        m_listener->setSwallowTouches(swallow);
    }
}

void Widget::setEnabled(bool enabled)
{
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    // Only the press ends. The claim stays, so the finger's later phases still reach the ancestors
    // and a scroll view can go on following it.
    if (!enabled) {
        cancelPress();
    }
    onPressStateChanged();
}

void Widget::setBright(bool bright)
{
    if (bright != m_bright) {
        m_bright = bright;
        onPressStateChanged();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (style != m_brightStyle) {
        m_brightStyle = style;
        onPressStateChanged();
    }
}

Widget::Look Widget::getLook() const
{
    // Disabled wins over a press, and BrightStyle::Highlight gives the pressed look with no finger
    // down.
    if (!m_enabled || !m_bright) {
        return Look::Disabled;
    }
    if (m_highlighted || m_brightStyle == BrightStyle::Highlight) {
        return Look::Pressed;
    }
    return Look::Normal;
}

void Widget::setContentSize(Size size)
{
    m_customSize = true;
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::setInputButtonName(const std::string& name)
{
    EventDispatcher* events = dispatcher();
    // The name may have been bound to another node since, and that binding must survive.
    if (events && !m_inputButtonName.empty() &&
        events->getInputBindings().getButtonNode(m_inputButtonName) == this) {
        events->getInputBindings().clearButtonNode(m_inputButtonName);
    }
    m_inputButtonName = name;
    if (events && !name.empty()) {
        events->getInputBindings().setButtonNode(name, this);
    }
}

// --- lifecycle

void Widget::onEnter()
{
    Node::onEnter();
    // A cleanup (or a new director) dropped the listener and the key binding; take them again.
    updateListener();
    if (EventDispatcher* events = dispatcher(); events && !m_inputButtonName.empty()) {
        events->getInputBindings().setButtonNode(m_inputButtonName, this);
    }
}

void Widget::onExit()
{
    cancelPress();
    // Off the scene the dispatcher ends this widget's touches as cancels; it starts afresh.
    m_claimedTouchId = -1;
    Node::onExit();
}

// --- hit tests

bool Widget::hitTest(Vec2 worldPoint) const
{
    const Vec2 p = convertToNodeSpace(worldPoint);
    return Rect({}, getContentSize()).containsPoint(p);
}

bool Widget::isClippedOut(Vec2 worldPoint) const
{
    // The walk goes on past the first clipping ancestor, because a point inside an inner window
    // can still lie outside an outer one. Ancestors that are not widgets are passed over.
    for (const Node* n = getParent(); n != nullptr; n = n->getParent()) {
        const auto* widget = dynamic_cast<const Widget*>(n);
        if (widget && widget->clipsChildren() && !widget->hitTest(worldPoint)) {
            return true;
        }
    }
    return false;
}

// --- touch phases

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    const Vec2 location = touch->getLocation();
    if (!m_enabled || !m_touchEnabled || !hitTest(location) || isClippedOut(location)) {
        return false;
    }
    // With swallowing on, the second finger is accepted too, but its id differs from the claimed
    // one, so the handlers ignore its later phases.
    if (m_claimedTouchId >= 0) {
        // Another finger already holds the widget: shield what lies below, do nothing.
        return m_swallowTouches;
    }
    // Two ids because a press can end before the touch does. If finger 3 goes down, both are 3;
    // after cancelPress() the press id is -1 while the claim stays 3, so moves still propagate but
    // lifting the finger no longer clicks.
    m_claimedTouchId = touch->getId();
    m_pressTouchId = touch->getId();
    m_touchBegan = m_touchMoved = location;
    m_highlighted = true;
    onPressStateChanged();
    notifyTouch(TouchEvent::Began);
    propagate(TouchEvent::Began, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    if (touch->getId() != m_claimedTouchId) {
        return;
    }
    const Vec2 location = touch->getLocation();
    m_touchMoved = location;
    if (m_pressTouchId == touch->getId()) {
        const bool inside = hitTest(location) && !isClippedOut(location);
        // Changes only when the finger crosses the edge; sliding back in highlights the widget
        // again.
        if (inside != m_highlighted) {
            m_highlighted = inside;
            onPressStateChanged();
        }
        notifyTouch(TouchEvent::Moved);
    }
    propagate(TouchEvent::Moved, touch);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    if (touch->getId() != m_claimedTouchId) {
        return;
    }
    // Released before the callbacks run, so they find the widget free for a new touch.
    m_claimedTouchId = -1;
    m_touchEnded = touch->getLocation();
    if (m_pressTouchId == touch->getId()) {
        // The last Began or Moved decides this; the release point is not tested again. Lifting
        // outside gives the callback Cancelled and no click, yet ancestors still receive Ended
        // below.
        endPress(m_highlighted ? TouchEvent::Ended : TouchEvent::Cancelled);
    }
    propagate(TouchEvent::Ended, touch);
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    if (touch->getId() != m_claimedTouchId) {
        return;
    }
    m_claimedTouchId = -1;
    m_touchEnded = touch->getLocation();
    if (m_pressTouchId == touch->getId()) {
        endPress(TouchEvent::Cancelled);
    }
    propagate(TouchEvent::Cancelled, touch);
}

// Does nothing without a press, so repeated calls send a single Cancelled. m_claimedTouchId is
// left to the caller.
void Widget::cancelPress()
{
    if (m_pressTouchId >= 0) {
        endPress(TouchEvent::Cancelled);
    }
}

void Widget::endPress(TouchEvent event)
{
    // The state is settled before the callback, which may disable, remove or re-press the
    // widget.
    m_pressTouchId = -1;
    if (m_highlighted) {
        m_highlighted = false;
        onPressStateChanged();
    }
    notifyTouch(event);
}

void Widget::notifyTouch(TouchEvent event)
{
    RefPtr<Widget> keep(this);
    if (m_touchCallback) {
        // A copy: the callback may replace itself.
        TouchCallback callback = m_touchCallback;
        callback(this, event);
    }
    // The click follows the touch callback and is looked up only now, so a click callback set or
    // cleared by the touch callback already counts.
    if (event == TouchEvent::Ended && m_clickCallback) {
        ClickCallback callback = m_clickCallback;
        callback(this);
    }
}

// Offers the event to ancestor widgets from the nearest outwards, until one returns true from
// interceptTouchEvent(). In nested scroll views the inner one is therefore asked first.
void Widget::propagate(TouchEvent event, Touch* touch)
{
    if (!m_propagateTouches) {
        return;
    }
    for (Node* n = getParent(); n != nullptr; n = n->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(n)) {
            RefPtr<Widget> keep(widget);
            if (widget->interceptTouchEvent(event, this, touch)) {
                return;
            }
        }
    }
}

// Declining by default lets the event pass through plain containers to a widget further up that
// overrides this.
bool Widget::interceptTouchEvent(TouchEvent, Widget*, Touch*)
{
    return false;
}

}  // namespace engine
