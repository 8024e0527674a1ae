/*
 * Implements a JSON value as a variant that owns its children. The make functions each fill one
 * alternative, a builder then appends through items() and members(), and readers go through the
 * kind checks and the get functions. The variant's index is the kind, so the order of the
 * alternatives and of the Kind enumerators must stay the same. Destruction flattens the tree into
 * a list, so its depth does not become call depth.
 */
#include "engine/data/json_value.hpp"

#include <climits>
#include <iterator>

#include "engine/base/assert.hpp"

namespace engine {

// Out of line, where JsonMember is complete.
JsonValue::JsonValue() = default;
// A moved-from array or object keeps its kind but is left empty, and the destructor counts on that
// to return early for it.
JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;

// Children are moved to a list and taken apart one by one, so that a tree a million levels
// deep does not take a million nested destructor calls.
JsonValue::~JsonValue()
{
    // Leaves, empty containers and moved-from containers end here, without building a list.
    if (size() == 0) {
        return;
    }
    // For [[1],[2]] the list first gets [1] and [2]. Then [2] is popped and its 2 appended, and so
    // on until the list is empty. Each popped value has lost its children before its own
    // destructor runs, so that nested call returns at the size check.
    try {
        std::vector<JsonValue> pending;
        auto takeChildren = [&pending](JsonValue& v) {
            if (Items* items = std::get_if<Items>(&v.m_data)) {
                std::move(items->begin(), items->end(), std::back_inserter(pending));
                // The slots left behind are hollow by now, so clearing them goes no deeper.
                items->clear();
            } else if (Members* members = std::get_if<Members>(&v.m_data)) {
                for (JsonMember& m : *members) {
                    pending.push_back(std::move(m.value));
                }
                members->clear();
            }
        };
        takeChildren(*this);
        while (!pending.empty()) {
            JsonValue v = std::move(pending.back());
            pending.pop_back();
            takeChildren(v);
        }
    } catch (...) {
        // No memory for the list: what is left goes with the members' own destructors,
        // nested as deep as the tree, since a destructor must not throw.
    }
}

JsonValue JsonValue::makeBool(bool value)
{
    JsonValue v;
    v.m_data = value;
    return v;
}

JsonValue JsonValue::makeNumber(double value, bool writtenAsInteger)
{
    JsonValue v;
    v.m_data = value;
    // Kept beside the double because 3 and 3.0 are the same number once stored.
    v.m_integer = writtenAsInteger;
    return v;
}

JsonValue JsonValue::makeString(std::string value)
{
    JsonValue v;
    v.m_data = std::move(value);
    return v;
}

JsonValue JsonValue::makeArray()
{
    JsonValue v;
    v.m_data = Items();
    return v;
}

JsonValue JsonValue::makeObject()
{
    JsonValue v;
    v.m_data = Members();
    return v;
}

bool JsonValue::getBool() const
{
    ENGINE_ASSERT(isBool(), "not a boolean");
    // Should the assert let a wrong kind through, std::get throws std::bad_variant_access; the
    // same holds for the getters below.
    return std::get<bool>(m_data);
}

double JsonValue::getNumber() const
{
    ENGINE_ASSERT(isNumber(), "not a number");
    return std::get<double>(m_data);
}

const std::string& JsonValue::getString() const
{
    ENGINE_ASSERT(isString(), "not a text");
    return std::get<std::string>(m_data);
}

const std::vector<JsonValue>& JsonValue::getItems() const
{
    ENGINE_ASSERT(isArray(), "not an array");
    return std::get<Items>(m_data);
}

const std::vector<JsonMember>& JsonValue::getMembers() const
{
    ENGINE_ASSERT(isObject(), "not an object");
    return std::get<Members>(m_data);
}

// Appending to the list may move its elements, so pointers and references to earlier items go
// stale. The same goes for members() and for pointers that find gave.
std::vector<JsonValue>& JsonValue::items()
{
    ENGINE_ASSERT(isArray(), "not an array");
    return std::get<Items>(m_data);
}

std::vector<JsonMember>& JsonValue::members()
{
    ENGINE_ASSERT(isObject(), "not an object");
    return std::get<Members>(m_data);
}

std::optional<int> JsonValue::getInt() const
{
    if (!isInteger()) {
        return std::nullopt;
    }
    const double d = std::get<double>(m_data);
    // The range is checked before the cast, since casting a double outside int's range is
    // undefined. With a 32-bit int, 2147483647 passes and 2147483648 gives nullopt.
    if (d < double(INT_MIN) || d > double(INT_MAX)) {
        return std::nullopt;
    }
    return int(d);
}

size_t JsonValue::size() const
{
    if (isArray()) {
        return std::get<Items>(m_data).size();
    }
    if (isObject()) {
        return std::get<Members>(m_data).size();
    }
    return 0;
}

const JsonValue* JsonValue::find(std::string_view name) const
{
    if (!isObject()) {
        return nullptr;
    }
    // A linear search that stops at the first match: in {"a":1,"a":2} the name "a" gives 1.
    for (const JsonMember& member : std::get<Members>(m_data)) {
        if (member.name == name) {
            return &member.value;
        }
    }
    return nullptr;
}

const char* JsonValue::describe(Kind kind)
{
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "true or false";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a text";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    // Reached only by a number cast to Kind that names no enumerator.
    return "a value";
}

}  // namespace engine
