#pragma once

#include <cstdint>

#include "engine/base/ref.hpp"
#include "engine/base/ref_ptr.hpp"

namespace engine {

class EventDispatcher;
class Node;

// Something that wants events of one type. A listener is registered with the event dispatcher
// either with scene-graph priority (attached to a node, ordered by the node's place in the draw
// order, skipped while the node is paused or not running) or with a fixed priority.
//
// Ownership: the dispatcher retains a registered listener until it is removed; the listener
// does not retain its node (the node's cleanup and destructor remove its listeners).
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Mouse, Custom };

    Type getType() const { return m_type; }

    // A disabled listener stays registered but is not offered events (a touch it claimed ends
    // for it with a cancel).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // Set by the dispatcher for the listeners of a paused node.
    bool isPaused() const { return m_paused; }
    // True from registration until removal; a listener removed during a dispatch is not called
    // again in it.
    bool isRegistered() const { return m_registered; }

    // The node of a scene-graph-priority listener; null otherwise (and after removal).
    Node* getAssociatedNode() const { return m_node; }
    // 0 for scene-graph priority.
    int getFixedPriority() const { return m_fixedPriority; }

    // A copy with the same callbacks and settings, not registered.
    virtual RefPtr<EventListener> clone() const = 0;

protected:
    explicit EventListener(Type type) : m_type(type) {}
    ~EventListener() override = default;

    // Copies the settings a clone keeps (enabled), not the registration.
    void copySettingsFrom(const EventListener& other) { m_enabled = other.m_enabled; }

private:
    friend class EventDispatcher;

    Type m_type;
    bool m_enabled = true;
    bool m_paused = false;
    bool m_registered = false;
    Node* m_node = nullptr;  // not owned
    int m_fixedPriority = 0;
    uint64_t m_registrationOrder = 0;  // set by the dispatcher; ties in priority go by it
};

}  // namespace engine
