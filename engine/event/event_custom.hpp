#pragma once

#include <string>
#include <utility>
#include <variant>

#include "engine/event/event.hpp"

namespace engine {

// What a custom event carries: nothing, an integer, a text, or a pointer to an object that the
// sender owns (valid for the duration of the dispatch).
using EventUserData = std::variant<std::monostate, int, std::string, void*>;

// A named event, dispatched synchronously to the custom listeners of that name.
class EventCustom : public Event {
public:
    enum class DataKind { None, Integer, Text, Object };

    explicit EventCustom(std::string eventName, EventUserData userData = {});

    const std::string& getEventName() const { return m_eventName; }

    void setUserData(EventUserData userData) { m_userData = std::move(userData); }
    const EventUserData& getUserDataVariant() const { return m_userData; }
    DataKind getDataKind() const;
    bool hasUserData() const { return getDataKind() != DataKind::None; }

    // The typed accessors assert that the event carries that kind of data.
    int getIntData() const;
    const std::string& getTextData() const;
    void* getObjectData() const;
    template <typename T>
    T* getObjectDataAs() const
    {
        return static_cast<T*>(getObjectData());
    }

    // The untyped form: the object pointer for an object, the address of the stored value for an
    // integer (int*) or a text (std::string*), null when there is no data. The address stays
    // valid while the event lives.
    void* getUserData();
    const void* getUserData() const;

private:
    std::string m_eventName;
    EventUserData m_userData;
};

}  // namespace engine
