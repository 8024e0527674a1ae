#pragma once

#include <functional>
#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/scene/node.hpp"

namespace engine {

class Event;
class Touch;

// A node that can be touched: the base of every UI widget.
//
// Touch: with touch enabled the widget listens for touches with scene-graph priority (topmost
// drawn first). A touch that goes down inside its content box (tested in world space through
// the whole transform, so rotated and scaled ancestors count) and inside every clipping ancestor
// is claimed, provided the widget is enabled; the claim swallows the touch (the listeners below
// never see it) unless swallowing is turned off. A disabled or untouchable widget claims
// nothing: the touch goes on to whatever lies below.
//
// While claimed the widget is highlighted whenever the touch is inside it. The touch callback
// hears Began, then Moved for every move, then Ended when the touch is lifted inside (followed
// by the click callback) or Cancelled when it is lifted outside, cancelled by the system, or
// the press is given up (cancelPress, disabling, leaving the scene). So a click happens only
// for a touch that went down and came up inside the widget.
//
// A widget inside a ScrollView (or PageView) also hands every phase of its touches to that
// view, which may take the touch over as a drag and cancel the widget's press.
//
// Bright: a widget that is not bright shows its disabled look while staying touchable; the
// Highlight bright style shows the pressed look without a touch. Subclasses draw their look
// from onPressStateChanged().
//
// Anchor (0.5, 0.5). Callbacks may remove the widget or change it: it is kept alive until the
// callback returns.
class Widget : public Node {
public:
    enum class TouchEvent { Began, Moved, Ended, Cancelled };
    enum class BrightStyle { Normal, Highlight };
    // What the widget looks like now: Disabled when not enabled or not bright, else Pressed
    // while highlighted or in the Highlight style, else Normal.
    enum class Look { Normal, Pressed, Disabled };
    using TouchCallback = std::function<void(Widget* sender, TouchEvent event)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    [[nodiscard]] static RefPtr<Widget> create();
    [[nodiscard]] bool init() override;

    // --- touch
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // On by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallowTouches; }
    // Whether this widget's touches are offered to the scroll view it sits in; on by default.
    void setPropagateTouchEvents(bool propagate) { m_propagateTouches = propagate; }
    bool isPropagateTouchEvents() const { return m_propagateTouches; }
    void setTouchCallback(TouchCallback callback) { m_touchCallback = std::move(callback); }
    void setClickCallback(ClickCallback callback) { m_clickCallback = std::move(callback); }

    // A disabled widget ignores touches and shows its disabled look. Disabling gives up a press.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setBright(bool bright);
    bool isBright() const { return m_bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return m_brightStyle; }
    // A claimed touch is down and inside the widget.
    bool isHighlighted() const { return m_highlighted; }
    Look getLook() const;
    // The id of the touch this widget is pressed by, or -1.
    int getPressingTouchId() const { return m_pressTouchId; }
    // Ends the current press as Cancelled (no click); the touch stays claimed but does nothing
    // more here. No effect without a press.
    void cancelPress();

    // Where the latest touch went down, last moved and came up (world design points).
    Vec2 getTouchBeganPosition() const { return m_touchBegan; }
    Vec2 getTouchMovePosition() const { return m_touchMoved; }
    Vec2 getTouchEndPosition() const { return m_touchEnded; }

    // Whether a world point lies in the content box (edges included).
    virtual bool hitTest(Vec2 worldPoint) const;
    // Whether a clipping ancestor hides the world point (a widget scrolled out of its view).
    bool isClippedOut(Vec2 worldPoint) const;
    // True for containers that clip what they draw to their box.
    virtual bool clipsChildren() const { return false; }

    // Registers this widget as the on-screen button `name` of the event dispatcher's input
    // bindings, so that a key bound to that name presses it through the touch path. Empty
    // clears the registration.
    void setInputButtonName(const std::string& name);
    const std::string& getInputButtonName() const { return m_inputButtonName; }

    // Widgets other than the containers keep their own size unless asked; see subclasses.
    void setContentSize(Size size) override;

    void onEnter() override;
    void onExit() override;

    Widget() = default;

protected:
    ~Widget() override;

    // The look follows enabled, bright, bright style and highlight; called whenever one changes.
    virtual void onPressStateChanged() {}
    // The content size changed.
    virtual void onSizeChanged() {}
    // Sets the content size without counting it as a size chosen from outside.
    void setContentSizeInternal(Size size) { Node::setContentSize(size); }
    // Whether setContentSize was called from outside (widgets showing a picture then stretch it).
    bool hasCustomSize() const { return m_customSize; }
    void setCustomSize(bool custom) { m_customSize = custom; }

    // The listener's phases. The defaults do the press handling described above and return
    // whether the touch is claimed; containers extend them.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // A descendant widget's touch phase, offered to its ancestors from the nearest up; true
    // when this ancestor took it (the others are not asked). Scroll views take them.
    virtual bool interceptTouchEvent(TouchEvent event, Widget* sender, Touch* touch);

    // Calls the touch callback (and the click callback after Ended).
    void notifyTouch(TouchEvent event);

private:
    void updateListener();
    void propagate(TouchEvent event, Touch* touch);
    void endPress(TouchEvent event);

    RefPtr<EventListenerTouchOneByOne> m_listener;
    bool m_touchEnabled = false;
    bool m_swallowTouches = true;
    bool m_propagateTouches = true;
    bool m_enabled = true;
    bool m_bright = true;
    BrightStyle m_brightStyle = BrightStyle::Normal;
    bool m_highlighted = false;
    bool m_customSize = false;

    int m_pressTouchId = -1;    // the touch that presses the widget, -1 for none
    int m_claimedTouchId = -1;  // the touch the widget claimed (kept after cancelPress)
    Vec2 m_touchBegan;
    Vec2 m_touchMoved;
    Vec2 m_touchEnded;

    TouchCallback m_touchCallback;
    ClickCallback m_clickCallback;
    std::string m_inputButtonName;
};

}  // namespace engine
