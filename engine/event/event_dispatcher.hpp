#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/event/event_listener.hpp"
#include "engine/event/input_bindings.hpp"
#include "engine/event/key_code.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

class Event;
class EventCustom;
class EventListenerCustom;
class EventMouse;
class EventListenerTouchOneByOne;
class Node;
class Touch;

// Delivers touches, keys, the mouse wheel and custom events to the registered listeners,
// synchronously.
//
// Order: touch, keyboard and mouse listeners with a fixed priority below 0 come first (lowest
// first), then the scene-graph listeners by their node's draw order, topmost first
// (Node::getDrawOrder, larger = drawn later), then fixed priorities above 0. Ties go by order of
// registration. Custom listeners are called in order of registration.
//
// A scene-graph listener is skipped while its node is paused or not running; touch listeners are
// also skipped while the node or an ancestor is invisible. A listener that claimed a touch and
// cannot receive events when that touch ends (paused, hidden, disabled) gets onTouchCancelled
// instead of onTouchEnded, so it never keeps a touch that is gone and never acts on it.
//
// Changing the listeners during a dispatch is safe: a listener removed (directly, or with its
// node) is not called again, even later in the same dispatch; a listener added is first called
// by the next dispatch.
//
// The app layer feeds input through the entry points below, in world design points; the mouse
// is touch id kMouseTouchId. Keys bound in getInputBindings() to a button with a node become
// touches with ids from kFirstKeyTouchId up, so a finger and a key can be down together.
class EventDispatcher {
public:
    static constexpr int kMouseTouchId = 0;
    // Key touches: kFirstKeyTouchId + the key code's value. Fingers use ids below.
    static constexpr int kFirstKeyTouchId = 1 << 24;

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // --- registration (the dispatcher retains the listener until it is removed)
    void addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node);
    // priority != 0 (0 is the scene graph's place in the order).
    void addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority);
    // A custom listener with a fixed priority, owned by the dispatcher.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    // No effect on a listener that is not registered.
    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForType(EventListener::Type type);
    // recursive: also the listeners of the node's descendants.
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    // Registered listeners of every kind.
    size_t getListenerCount() const { return m_listeners.size(); }

    // --- dispatch
    // Custom, keyboard and mouse events; touches come in through touchesBegan and friends.
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName);
    void dispatchCustomEvent(const std::string& eventName, void* object);
    void dispatchCustomEvent(const std::string& eventName, int value);
    void dispatchCustomEvent(const std::string& eventName, const std::string& text);
    void dispatchCustomEvent(const std::string& eventName, const char* text);

    // --- input from the app layer (locations in world design points)
    // A new touch is offered to the touch listeners; true when one claimed it. A touch id that
    // is already down is cancelled first.
    bool touchesBegan(int id, Vec2 location);
    // Unknown or unclaimed ids are ignored.
    void touchesMoved(int id, Vec2 location);
    void touchesEnded(int id, Vec2 location);
    void touchesCancelled(int id, Vec2 location);
    // Cancels every touch that is down (the window lost focus, the app went to the background).
    void cancelAllTouches();
    bool isTouchDown(int id) const;

    // A key bound to a button whose node is running and visible presses that node (a touch at
    // the centre of its bounding box in world space) until the key is released (the first such
    // button of the key's, when it drives several); any other key goes to the keyboard
    // listeners. A press of a key already holding its button is ignored.
    // Several keys holding one button share one touch, which ends with the last release (Shift
    // and Right both held are one held DASH). A key whose touch was cancelled (cancelAllTouches)
    // holds nothing: its release is swallowed, or its next press is a fresh one.
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    static int touchIdForKey(KeyCode key) { return kFirstKeyTouchId + static_cast<int>(key); }

    // The mouse wheel, in notches (x right, y away from the user), the pointer at `location`:
    // offered to the mouse listeners in the touch order until one stops it.
    void mouseScrolled(Vec2 location, Vec2 scroll);

    InputBindings& getInputBindings() { return m_bindings; }
    const InputBindings& getInputBindings() const { return m_bindings; }

private:
    struct ActiveTouch;

    void addListener(RefPtr<EventListener> listener, Node* node, int priority);
    void unregister(EventListener& listener);
    void dispatchCustom(EventCustom& event);
    void dispatchKeyboard(Event& event, KeyCode key, bool pressed);
    void dispatchMouse(EventMouse& event);
    // Touch and keyboard listeners of that type, in the order they are offered events.
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type) const;
    // Whether a registered listener may be called now.
    static bool canReceive(const EventListener& listener, bool needsVisibleNode);
    void finishTouch(int id, Vec2 location, bool cancelled);

    std::vector<RefPtr<EventListener>> m_listeners;  // in order of registration
    uint64_t m_nextRegistrationOrder = 1;
    std::map<int, std::shared_ptr<ActiveTouch>> m_touches;
    // A key pressed as a touch on its button, not yet released.
    struct KeyHold {
        int touchId = 0;
        std::string buttonName;
    };
    std::map<KeyCode, KeyHold> m_keysHoldingButtons;
    InputBindings m_bindings;
};

}  // namespace engine
