/*
 * Keeps the registered listeners in one list and calls the fitting ones for touch, key, mouse and
 * custom events. Each dispatch first copies retained pointers to its candidates, then tests every
 * one again just before its call, so callbacks may add, remove or pause listeners. A touch that
 * some listener claims stays in a table until it ends or is cancelled, and its later phases go to
 * the claimers alone. A key bound to a button on screen is turned into a touch at the button's
 * centre; other keys go to the keyboard listeners.
 */
#include "engine/event/event_dispatcher.hpp"

#include <algorithm>
#include <utility>

#include "engine/base/assert.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_keyboard.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/event/event_listener_keyboard.hpp"
#include "engine/event/event_listener_mouse.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/event/event_mouse.hpp"
#include "engine/event/event_touch.hpp"
#include "engine/event/touch.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// A touch that is down, with the listeners that claimed it (retained, so that a listener
// removed while it handles the touch survives until its callback returns).
struct EventDispatcher::ActiveTouch {
    explicit ActiveTouch(int id, Vec2 location) : touch(id, location) {}

    Touch touch;
    // In the order they claimed. Moves and the end follow this order, without sorting again.
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimers;
};

namespace {

// Custom listeners added with addCustomEventListener sit after the scene graph.
constexpr int kCustomListenerPriority = 1;

// Climbs from the node to the root, so one hidden ancestor is enough to hide it. A null node
// counts as visible.
bool isVisibleWithAncestors(const Node* node)
{
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// Transforms the node's content rectangle, placed at its local origin, and takes the middle of the
// result. A node of 100 by 40 that is only shifted by (200, 300) gives (250, 320).
Vec2 worldCentreOf(const Node& node)
{
    const Rect box =
        node.getNodeToWorldTransform().applyToRect(Rect(Vec2(), node.getContentSize()));
    return {box.getMidX(), box.getMidY()};
}

// Every removal goes through here: the chosen listeners are marked removed and taken out of the
// list first, and released only afterwards, because releasing a listener can release what its
// callbacks captured (a node, whose destructor comes back here).
template <typename Predicate>
std::vector<RefPtr<EventListener>> takeListeners(std::vector<RefPtr<EventListener>>& list,
                                                 Predicate&& chosen)
{
    // Closes the gaps in one pass and keeps the order of the rest. From A B C D with B chosen, C
    // moves to B's slot, D to C's, and the last slot is erased. The test must not touch the list
    // itself.
    std::vector<RefPtr<EventListener>> taken;
    auto kept = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (chosen(**it)) {
            taken.push_back(std::move(*it));
        } else {
            // Until the first listener is taken both iterators are equal, and the check avoids
            // moving a pointer onto itself.
            if (kept != it) {
                *kept = std::move(*it);
            }
            ++kept;
        }
    }
    list.erase(kept, list.end());
    return taken;
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    // Nodes destroyed while the listeners go must not find a half-destroyed dispatcher, so
    // the listeners are released after the list is empty.
    removeAllEventListeners();
    // The touches retain their claimers too. Moving the table to a local first means that code run
    // by their release finds m_touches empty. No cancel callbacks are sent here.
    auto touches = std::move(m_touches);
    m_touches.clear();
    touches.clear();
}

// --- registration

void EventDispatcher::addListener(RefPtr<EventListener> listener, Node* node, int priority)
{
    ENGINE_ASSERT(listener, "adding a null event listener");
    ENGINE_ASSERT(!listener->m_registered, "event listener is already registered");
    // The flag keeps a listener from standing in the list twice. Once removed, it may be added
    // again.
    listener->m_registered = true;
    // Pausing belongs to one registration: a listener added to a node that was paused earlier
    // starts unpaused.
    listener->m_paused = false;
    listener->m_node = node;
    listener->m_fixedPriority = priority;
    // Ever rising, so it settles ties between listeners that are otherwise equal in rank.
    listener->m_registrationOrder = m_nextRegistrationOrder++;
    // Dispatches work on a snapshot of this list, so the new listener is first seen by the next.
    m_listeners.push_back(std::move(listener));
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener,
                                                             Node* node)
{
    ENGINE_ASSERT(node != nullptr, "scene-graph listener needs a node");
    addListener(std::move(listener), node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(RefPtr<EventListener> listener,
                                                        int priority)
{
    // The sort tells fixed listeners apart by sign, before or after the scene graph, and 0 would
    // have no side.
    ENGINE_ASSERT(priority != 0, "fixed priority 0 is the scene graph's");
    addListener(std::move(listener), nullptr, priority);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback)
{
    RefPtr<EventListenerCustom> listener =
        EventListenerCustom::create(eventName, std::move(callback));
    ENGINE_ASSERT(listener, "custom event listener needs an event name");
    addEventListenerWithFixedPriority(listener, kCustomListenerPriority);
    // The list holds its own reference, so the plain pointer stays good at least while the
    // listener is registered.
    return listener.get();
}

// Dispatches that still hold this listener in their copy see the cleared flag and pass it over.
// Clearing the node leaves no pointer to one that may be about to go.
void EventDispatcher::unregister(EventListener& listener)
{
    listener.m_registered = false;
    listener.m_node = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    // Makes removing a listener a second time harmless.
    if (listener == nullptr || !listener->m_registered) {
        return;
    }
    // The local list keeps the listener alive until it is marked, even if the dispatcher held the
    // last reference.
    auto taken = takeListeners(m_listeners, [&](EventListener& l) { return &l == listener; });
    for (auto& l : taken) {
        unregister(*l);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName)
{
    auto taken = takeListeners(m_listeners, [&](EventListener& l) {
        // The type test must come first, as the cast is valid only for custom listeners.
        return l.getType() == EventListener::Type::Custom &&
               static_cast<EventListenerCustom&>(l).getEventName() == eventName;
    });
    for (auto& l : taken) {
        unregister(*l);
    }
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type)
{
    auto taken = takeListeners(m_listeners, [&](EventListener& l) { return l.getType() == type; });
    for (auto& l : taken) {
        unregister(*l);
    }
}

// Drops the node's key bindings along with its listeners, then does the same for its descendants
// if asked.
void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (target == nullptr) {
        return;
    }
    m_bindings.forgetNode(target);
    auto taken = takeListeners(m_listeners, [&](EventListener& l) { return l.m_node == target; });
    for (auto& l : taken) {
        unregister(*l);
    }
    // Released here rather than at the end, so that the children are read after anything the
    // release may have changed.
    taken.clear();
    if (recursive) {
        // A retained copy, because releasing a child's listeners can run code that changes the
        // child list or drops a child.
        const std::vector<RefPtr<Node>> children = target->getChildren();
        for (const auto& child : children) {
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeAllEventListeners()
{
    auto taken = takeListeners(m_listeners, [](EventListener&) { return true; });
    for (auto& l : taken) {
        unregister(*l);
    }
}

// Only marks listeners registered at this moment; those added later are not affected. A paused
// listener that has claimed a touch gets no moves, and if still paused at the end it gets a
// cancel. Pauses are not counted, so a single resume undoes several.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    if (target == nullptr) {
        return;
    }
    for (auto& l : m_listeners) {
        if (l->m_node == target) {
            l->m_paused = true;
        }
    }
    if (recursive) {
        for (const auto& child : target->getChildren()) {
            pauseEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    if (target == nullptr) {
        return;
    }
    for (auto& l : m_listeners) {
        if (l->m_node == target) {
            l->m_paused = false;
        }
    }
    if (recursive) {
        for (const auto& child : target->getChildren()) {
            resumeEventListenersForTarget(child, true);
        }
    }
}

// --- ordering and eligibility

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type) const
{
    // Copies retained pointers, so the result outlives changes to m_listeners and keeps each
    // listener alive through its callback.
    std::vector<RefPtr<EventListener>> result;
    for (const auto& l : m_listeners) {
        if (l->getType() == type) {
            result.push_back(l);
        }
    }
    // Bands: fixed < 0, the scene graph, fixed > 0.
    auto band = [](const EventListener& l) {
        return l.m_node ? 1 : (l.m_fixedPriority < 0 ? 0 : 2);
    };
    // Among nodes the higher draw order comes first, among fixed priorities the lower number.
    // Fixed -2, 3 and 5 with nodes drawn at 7 and 9 give: -2, the node at 9, the node at 7, 3, 5.
    std::stable_sort(result.begin(), result.end(), [&](const auto& x, const auto& y) {
        const int bx = band(*x);
        const int by = band(*y);
        if (bx != by) {
            return bx < by;
        }
        if (bx == 1) {
            // Asked from the node at each sort, so a change in the scene counts from the next
            // dispatch on.
            const uint64_t dx = x->m_node->getDrawOrder();
            const uint64_t dy = y->m_node->getDrawOrder();
            if (dx != dy) {
                return dx > dy;  // topmost first
            }
        } else if (x->m_fixedPriority != y->m_fixedPriority) {
            return x->m_fixedPriority < y->m_fixedPriority;
        }
        return x->m_registrationOrder < y->m_registrationOrder;
    });
    return result;
}

// Tested right before each call and not while collecting, because an earlier callback in the same
// dispatch may have removed, disabled or paused the listener or hidden its node. Touch and mouse
// listeners need a visible node; custom and keyboard listeners need only a running one. Without a
// node the flags alone decide.
bool EventDispatcher::canReceive(const EventListener& listener, bool needsVisibleNode)
{
    if (!listener.m_registered || !listener.m_enabled || listener.m_paused) {
        return false;
    }
    const Node* node = listener.m_node;
    if (node == nullptr) {
        return true;
    }
    return node->isRunning() && (!needsVisibleNode || isVisibleWithAncestors(node));
}

// --- custom and keyboard events

void EventDispatcher::dispatchEvent(Event* event)
{
    ENGINE_ASSERT(event != nullptr, "dispatching a null event");
    // The type tag alone picks the cast, so an event must really be of the class its tag names. An
    // event that is already stopped reaches no listener.
    switch (event->getType()) {
        case Event::Type::Custom:
            dispatchCustom(static_cast<EventCustom&>(*event));
            break;
        case Event::Type::Keyboard: {
            auto& key = static_cast<EventKeyboard&>(*event);
            dispatchKeyboard(key, key.getKeyCode(), key.isPressed());
            break;
        }
        case Event::Type::Mouse:
            dispatchMouse(static_cast<EventMouse&>(*event));
            break;
        case Event::Type::Touch:
            // A touch needs its entry in the table and its claimers, which a lone event does not
            // bring.
            ENGINE_ASSERT(false, "touches enter through touchesBegan/Moved/Ended/Cancelled");
            break;
    }
}

void EventDispatcher::dispatchMouse(EventMouse& event)
{
    const auto listeners = orderedListeners(EventListener::Type::Mouse);
    for (const auto& l : listeners) {
        if (event.isStopped()) {
            break;
        }
        auto& mouse = static_cast<EventListenerMouse&>(*l);
        if (!canReceive(mouse, true) || !mouse.onMouseScroll) {
            continue;
        }
        event.setCurrentTarget(mouse.m_node);
        mouse.onMouseScroll(&event);
    }
    // The event may belong to the caller of dispatchEvent and live on, so it must not keep
    // pointing to the last listener's node.
    event.setCurrentTarget(nullptr);
}

void EventDispatcher::mouseScrolled(Vec2 location, Vec2 scroll)
{
    // Lives on the stack: a listener must not keep the pointer after its callback returns.
    EventMouse event(location, scroll);
    dispatchMouse(event);
}

void EventDispatcher::dispatchCustom(EventCustom& event)
{
    std::vector<RefPtr<EventListener>> listeners;
    // Collects only listeners of this name, in the order they were added.
    for (const auto& l : m_listeners) {
        if (l->getType() == EventListener::Type::Custom &&
            static_cast<EventListenerCustom&>(*l).getEventName() == event.getEventName()) {
            listeners.push_back(l);
        }
    }
    for (const auto& l : listeners) {
        if (event.isStopped()) {
            break;
        }
        auto& custom = static_cast<EventListenerCustom&>(*l);
        // Hidden nodes still hear custom events, unlike touches, but a node that is not running
        // does not.
        if (!canReceive(custom, false) || !custom.onEvent) {
            continue;
        }
        event.setCurrentTarget(custom.m_node);
        custom.onEvent(&event);
    }
    event.setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName)
{
    EventCustom event(eventName);
    dispatchCustom(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* object)
{
    EventCustom event(eventName, object);
    dispatchCustom(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, int value)
{
    EventCustom event(eventName, value);
    dispatchCustom(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, const std::string& text)
{
    EventCustom event(eventName, text);
    dispatchCustom(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, const char* text)
{
    // A null pointer is sent as an empty text, so the event still carries data of kind Text.
    dispatchCustomEvent(eventName, std::string(text != nullptr ? text : ""));
}

void EventDispatcher::dispatchKeyboard(Event& event, KeyCode key, bool pressed)
{
    const auto listeners = orderedListeners(EventListener::Type::Keyboard);
    for (const auto& l : listeners) {
        if (event.isStopped()) {
            break;
        }
        auto& keyboard = static_cast<EventListenerKeyboard&>(*l);
        // Only a reference to the function stored in the listener, which the copied list keeps
        // alive during the call.
        const auto& callback = pressed ? keyboard.onKeyPressed : keyboard.onKeyReleased;
        if (!canReceive(keyboard, false) || !callback) {
            continue;
        }
        event.setCurrentTarget(keyboard.m_node);
        callback(key, &event);
    }
    event.setCurrentTarget(nullptr);
}

// --- touches

bool EventDispatcher::touchesBegan(int id, Vec2 location)
{
    // An id that is still down never got its end. Its claimers are told of a cancel at the last
    // known place before the id is used anew.
    if (m_touches.count(id) != 0) {
        touchesCancelled(id, m_touches[id]->touch.getLocation());
    }
    auto active = std::make_shared<ActiveTouch>(id, location);
    // Entered before the first callback, so that a listener asking isTouchDown, or cancelling all
    // touches, already finds this one.
    m_touches[id] = active;

    EventTouch event(EventTouch::Phase::Began, &active->touch);
    const auto listeners = orderedListeners(EventListener::Type::TouchOneByOne);
    for (const auto& l : listeners) {
        if (event.isStopped()) {
            break;
        }
        auto& touchListener = static_cast<EventListenerTouchOneByOne&>(*l);
        if (!canReceive(touchListener, true) || !touchListener.onTouchBegan) {
            continue;
        }
        event.setCurrentTarget(touchListener.m_node);
        const bool claimed = touchListener.onTouchBegan(&active->touch, &event);
        if (!claimed) {
            continue;
        }
        // A listener that removed itself while claiming gets nothing more of this touch.
        if (touchListener.m_registered) {
            active->claimers.emplace_back(&touchListener);
        }
        // Swallowing counts only together with a claim. If A claims without swallowing and B
        // claims and swallows, a listener C behind them is never asked, and both A and B get the
        // moves.
        if (touchListener.isSwallowTouches()) {
            break;
        }
    }

    const bool claimed = !active->claimers.empty();
    auto it = m_touches.find(id);
    // An unclaimed touch is forgotten, so its moves and end return early. The comparison with
    // active matters because a callback may have finished this touch and begun another under the
    // same id, which must stay.
    if (!claimed && it != m_touches.end() && it->second == active) {
        m_touches.erase(it);
    }
    return claimed;
}

void EventDispatcher::touchesMoved(int id, Vec2 location)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end()) {
        return;
    }
    // Holding a share keeps the touch alive if a callback ends it and so erases the table entry.
    const std::shared_ptr<ActiveTouch> active = it->second;
    // Updated before any claimer is tested, so the location is right even when none of them can
    // take the move.
    active->touch.moveTo(location);
    EventTouch event(EventTouch::Phase::Moved, &active->touch);
    // Iterates over a copy, so nothing a callback does can disturb the loop.
    const auto claimers = active->claimers;
    for (const auto& l : claimers) {
        if (event.isStopped()) {
            break;
        }
        if (!canReceive(*l, true) || !l->onTouchMoved) {
            continue;
        }
        event.setCurrentTarget(l->m_node);
        l->onTouchMoved(&active->touch, &event);
    }
}

void EventDispatcher::touchesEnded(int id, Vec2 location)
{
    finishTouch(id, location, false);
}

void EventDispatcher::touchesCancelled(int id, Vec2 location)
{
    finishTouch(id, location, true);
}

void EventDispatcher::finishTouch(int id, Vec2 location, bool cancelled)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end()) {
        return;
    }
    // Out of the table before any callback, so a callback may start a new touch with this id.
    const std::shared_ptr<ActiveTouch> active = std::move(it->second);
    m_touches.erase(it);
    active->touch.moveTo(location);

    // Two events, as one finish can tell some claimers that the touch ended and others that it was
    // cancelled. Stopping one does not silence the other.
    EventTouch ended(EventTouch::Phase::Ended, &active->touch);
    EventTouch cancel(EventTouch::Phase::Cancelled, &active->touch);
    for (const auto& l : active->claimers) {
        // A removed claimer gets neither end nor cancel, while one that is merely disabled, paused
        // or hidden gets the cancel.
        if (!l->m_registered) {
            continue;
        }
        // A claimer that cannot take events now is told the touch is gone rather than done.
        const bool asCancel = cancelled || !canReceive(*l, true);
        EventTouch& event = asCancel ? cancel : ended;
        const auto& callback = asCancel ? l->onTouchCancelled : l->onTouchEnded;
        if (event.isStopped() || !callback) {
            // Goes on instead of breaking off, since a later claimer may be due the other event,
            // which is not stopped.
            continue;
        }
        event.setCurrentTarget(l->m_node);
        callback(&active->touch, &event);
    }
}

void EventDispatcher::cancelAllTouches()
{
    // Ids and places are copied first, because each cancel erases from m_touches and its callbacks
    // may change the table further.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, active] : m_touches) {
        down.emplace_back(id, active->touch.getLocation());
    }
    for (const auto& [id, location] : down) {
        touchesCancelled(id, location);
    }
}

bool EventDispatcher::isTouchDown(int id) const
{
    return m_touches.count(id) != 0;
}

// --- keys

void EventDispatcher::keyPressed(KeyCode key)
{
    if (auto held = m_keysHoldingButtons.find(key); held != m_keysHoldingButtons.end()) {
        // An entry here does not prove that the touch is still down, so the table of touches is
        // asked as well.
        if (isTouchDown(held->second.touchId)) {
            return;  // key repeat while the button is held
        }
        // Its touch was cancelled (the program went to the background) and the release never
        // came: this is a fresh press.
        m_keysHoldingButtons.erase(held);
    }
    for (const std::string& buttonName : m_bindings.getButtonsForKey(key)) {
        Node* button = m_bindings.getButtonNode(buttonName);
        if (button == nullptr || !button->isRunning() || !isVisibleWithAncestors(button)) {
            continue;  // not on screen; the key's next button, if any
        }
        // Another key already holding this button shares its touch: one button, one press.
        for (const auto& [other, hold] : m_keysHoldingButtons) {
            if (hold.buttonName == buttonName && isTouchDown(hold.touchId)) {
                // Both keys now carry the same touch id. If A pressed the button and B joins,
                // releasing A keeps it pressed and releasing B ends the touch.
                m_keysHoldingButtons[key] = hold;
                return;
            }
        }
        const int id = touchIdForKey(key);
        // Recorded before the touch begins, so a callback that releases this key already finds the
        // hold.
        m_keysHoldingButtons[key] = {id, buttonName};
        touchesBegan(id, worldCentreOf(*button));
        // The first button on screen takes the key, even if no listener claims the touch: neither
        // further buttons nor keyboard listeners get this press.
        return;
    }
    // Reached when the key has no bound button that is running and visible.
    EventKeyboard event(key, true);
    dispatchKeyboard(event, key, true);
}

void EventDispatcher::keyReleased(KeyCode key)
{
    auto held = m_keysHoldingButtons.find(key);
    if (held != m_keysHoldingButtons.end()) {
        const int id = held->second.touchId;
        // Erased before the search below, which would otherwise find this key itself, and before
        // any callback runs.
        m_keysHoldingButtons.erase(held);
        for (const auto& [other, hold] : m_keysHoldingButtons) {
            if (hold.touchId == id) {
                return;  // another key still holds the button
            }
        }
        // The touch may be gone already, because nobody claimed it or it was cancelled. The
        // release is used up all the same and does not reach the keyboard listeners.
        auto it = m_touches.find(id);
        if (it != m_touches.end()) {
            // Ends where the touch last was and not at the button's present centre, so a button
            // that moved meanwhile sees no jump.
            touchesEnded(id, it->second->touch.getLocation());
        }
        return;
    }
    EventKeyboard event(key, false);
    dispatchKeyboard(event, key, false);
}

}  // namespace engine
