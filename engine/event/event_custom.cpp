/*
 * Gives typed and untyped access to the data of a named event, which sits in one variant. The
 * typed getters assert the alternative they expect, while getUserData tries each in turn and hands
 * out an address.
 */
#include "engine/event/event_custom.hpp"

#include <utility>

#include "engine/base/assert.hpp"

namespace engine {

EventCustom::EventCustom(std::string eventName, EventUserData userData)
    : Event(Type::Custom), m_eventName(std::move(eventName)), m_userData(std::move(userData))
{}

EventCustom::DataKind EventCustom::getDataKind() const
{
    // The numbers are positions in EventUserData, so reordering its types means changing these
    // cases too.
    switch (m_userData.index()) {
        case 1:
            return DataKind::Integer;
        case 2:
            return DataKind::Text;
        case 3:
            return DataKind::Object;
        default:
            return DataKind::None;
    }
}

int EventCustom::getIntData() const
{
    const int* value = std::get_if<int>(&m_userData);
    ENGINE_ASSERT(value != nullptr, "custom event does not carry an integer");
    return *value;
}

const std::string& EventCustom::getTextData() const
{
    const std::string* text = std::get_if<std::string>(&m_userData);
    ENGINE_ASSERT(text != nullptr, "custom event does not carry a text");
    return *text;
}

void* EventCustom::getObjectData() const
{
    void* const* object = std::get_if<void*>(&m_userData);
    ENGINE_ASSERT(object != nullptr, "custom event does not carry an object");
    return *object;
}

void* EventCustom::getUserData()
{
    // Casting const away is allowed because this overload runs only on a non-const event, whose
    // data is not const either.
    return const_cast<void*>(std::as_const(*this).getUserData());
}

const void* EventCustom::getUserData() const
{
    if (const int* value = std::get_if<int>(&m_userData)) {
        return value;
    }
    if (const std::string* text = std::get_if<std::string>(&m_userData)) {
        return text;
    }
    // An object pointer is returned itself, not its address. A null one still counts as data of
    // kind Object, though the result here is null.
    if (void* const* object = std::get_if<void*>(&m_userData)) {
        return *object;
    }
    return nullptr;
}

}  // namespace engine
