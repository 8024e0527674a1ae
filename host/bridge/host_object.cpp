/*
 * Gives host objects their default answers of no method and no field, and lets a record check and
 * convert a stored value each time it is read.
 */
#include "host/bridge/host_object.hpp"

#include "host/bridge/jni_signature.hpp"

namespace host {

HostObject::~HostObject() = default;

std::optional<Value> HostObject::callMethod(const std::string&, const std::string&,
                                            const ValueList&)
{
    return std::nullopt;
}

std::optional<Value> HostObject::getField(const std::string&, const std::string&) const
{
    return std::nullopt;
}

std::optional<Value> RecordObject::getField(const std::string& name, const std::string& type) const
{
    const auto it = m_fields.find(name);
    if (it == m_fields.end() || it->second.first != type) {
        return std::nullopt;
    }
    size_t pos = 0;
    const auto parsed = parseJniType(type, pos);
    if (!parsed || pos != type.size()) {
        return std::nullopt;
    }
    // An Int 3 stored under "D" reads as Double 3.0; a text stored there reads as 0.0, not as
    // nullopt.
    return parsed->normalise(it->second.second);
}

void RecordObject::setField(const std::string& name, const std::string& type, Value value)
{
    // Keyed by name alone, so setting a name again with another type drops the earlier field.
    m_fields[name] = {type, std::move(value)};
}

}  // namespace host
