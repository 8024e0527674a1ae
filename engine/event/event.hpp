#pragma once

namespace engine {

class Node;

// Something the event dispatcher delivers to listeners. Events are made by the dispatcher (or
// by the caller of dispatchEvent) and live for the duration of one dispatch.
class Event {
public:
    enum class Type { Touch, Keyboard, Mouse, Custom };

    explicit Event(Type type) : m_type(type) {}
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Type getType() const { return m_type; }

    // Listeners after the current one are not called for this event (a claimed touch's moves
    // and end still reach the listeners that claimed it).
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

    // The node of the listener being called (scene-graph priority), or null for a listener with a
    // fixed priority. Set by the dispatcher before each callback.
    Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* node) { m_currentTarget = node; }

private:
    Type m_type;
    bool m_stopped = false;
    Node* m_currentTarget = nullptr;  // not owned
};

}  // namespace engine
