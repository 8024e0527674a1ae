#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json_value.hpp"

namespace engine {

struct DataMember;

// A place in a document being read: the value there, if any, and its path for messages
// ("root.children[2].position"). A member that is absent is a field too, with no value, so an
// optional field can be read as "leave the default". Fields view the document a DataReader
// holds; they are small values, cheap to pass around, and valid while that reader lives.
class DataField {
public:
    // The document itself.
    explicit DataField(const JsonValue* value) : m_value(value) {}

    bool exists() const { return m_value != nullptr; }
    // Null when the field is absent.
    const JsonValue* value() const { return m_value; }
    // The value of a field that exists.
    const JsonValue& operator*() const;
    const JsonValue* operator->() const { return &**this; }

    // "root.children[2].position"; empty for the document itself.
    const std::string& path() const { return m_path; }
    // The path of the object or array that holds this field, and the field's own name there
    // ("position", or "[2]" for an item).
    std::string_view parentPath() const;
    std::string_view name() const;

    // The member of that name (the first if it is given twice), absent when there is none or
    // this is no object.
    DataField operator[](std::string_view name) const;
    // The item at `index`, absent when there is none or this is no array.
    DataField operator[](size_t index) const;
    // Every item of an array, every member of an object, in document order (empty for others).
    std::vector<DataField> items() const;
    std::vector<DataMember> members() const;

private:
    DataField(const JsonValue* value, std::string path, size_t parentEnd, size_t nameStart)
        : m_value(value), m_path(std::move(path)), m_parentEnd(parentEnd), m_nameStart(nameStart)
    {}
    DataField child(const JsonValue* value, std::string_view name) const;
    DataField item(const JsonValue* value, size_t index) const;

    const JsonValue* m_value = nullptr;
    std::string m_path;
    size_t m_parentEnd = 0;
    size_t m_nameStart = 0;
};

struct DataMember {
    std::string_view name;
    DataField field;
};

}  // namespace engine
