/*
 * Walks a parsed JSON tree step by step, each step giving a new field that pairs a borrowed
 * pointer with a path grown from its parent's. Lookups and listings all build their fields through
 * child() or item(), which also record where the path splits into parent and name. Stepping from
 * an absent field gives another absent one, so a chain needs no checks until its value is used.
 */
#include "engine/data/data_field.hpp"

#include "engine/base/assert.hpp"

namespace engine {

const JsonValue& DataField::operator*() const
{
    ENGINE_ASSERT(m_value, "the field is absent");
    return *m_value;
}

std::string_view DataField::parentPath() const
{
    return std::string_view(m_path).substr(0, m_parentEnd);
}

std::string_view DataField::name() const
{
    return std::string_view(m_path).substr(m_nameStart);
}

DataField DataField::child(const JsonValue* value, std::string_view name) const
{
    std::string path = m_path;
    if (!path.empty()) {
        path += '.';
    }
    // Taken after the dot: "position" under "root" has its parent end at 4 and its name start at
    // 5.
    const size_t nameStart = path.size();
    path += name;
    return DataField(value, std::move(path), m_path.size(), nameStart);
}

DataField DataField::item(const JsonValue* value, size_t index) const
{
    std::string path = m_path + "[" + std::to_string(index) + "]";
    // No separator here, so both offsets coincide: "a[2]" splits at 1.
    return DataField(value, std::move(path), m_path.size(), m_path.size());
}

DataField DataField::operator[](std::string_view name) const
{
    return child(m_value ? m_value->find(name) : nullptr, name);
}

DataField DataField::operator[](size_t index) const
{
    const bool present = m_value && m_value->isArray() && index < m_value->size();
    return item(present ? &m_value->getItems()[index] : nullptr, index);
}

std::vector<DataField> DataField::items() const
{
    std::vector<DataField> out;
    if (m_value && m_value->isArray()) {
        const auto& items = m_value->getItems();
        out.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            out.push_back(item(&items[i], i));
        }
    }
    return out;
}

std::vector<DataMember> DataField::members() const
{
    std::vector<DataMember> out;
    if (m_value && m_value->isObject()) {
        const auto& members = m_value->getMembers();
        out.reserve(members.size());
        for (const JsonMember& m : members) {
            out.push_back({m.name, child(&m.value, m.name)});
        }
    }
    return out;
}

}  // namespace engine
