/*
 * Implements a tagged value: m_kind tells which member, if any, holds the content, and the readers
 * check it before using that member. Int and Long share m_int, Float and Double share m_double, so
 * the numeric readers handle those kinds in pairs. A reader asked for an unsuitable kind returns
 * zero, false or a shared empty constant. Equality and the test description follow the same tag.
 */
#include "host/bridge/host_value.hpp"

#include <cmath>
#include <limits>

#include "host/bridge/host_object.hpp"

namespace host {
namespace {

// Several readers return references, so a mismatch needs an object that outlives the call; a
// reference to a temporary would dangle.
const std::string kEmptyText;
const std::vector<uint8_t> kEmptyBytes;
const std::vector<Value> kEmptyItems;
const std::shared_ptr<HostObject> kNoObject;

// Casting a double outside the target's range is undefined behaviour, hence the checks before the
// cast. For int32_t, 2147483647.9 truncates to 2147483647 and passes, 2147483648.0 gives 0, and
// -2.7 gives -2.
template <typename Int>
Int truncated(double value)
{
    // NaN would slip through both range comparisons below, since each of them is false for it.
    if (!std::isfinite(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    // The upper bound of a 64-bit integer is not exact as a double; stay strictly below it.
    if (t < static_cast<double>(std::numeric_limits<Int>::min()) ||
        t >= -static_cast<double>(std::numeric_limits<Int>::min())) {
        return 0;
    }
    return static_cast<Int>(t);
}

}  // namespace

// A std::string must not be built from a null pointer, so null is stored as "" first and the body
// then changes the kind to Null.
Value::Value(const char* text) : m_kind(Kind::String), m_text(text ? text : "")
{
    if (!text) {
        m_kind = Kind::Null;
    }
}

// m_kind is declared before m_object, so it is initialised first and tests the pointer before the
// move empties it. A null pointer becomes Null, which is why describe() can dereference the
// pointer of an Object made here.
Value::Value(std::shared_ptr<HostObject> object)
    : m_kind(object ? Kind::Object : Kind::Null), m_object(std::move(object))
{}

Value Value::null()
{
    Value v;
    v.m_kind = Kind::Null;
    return v;
}

Value Value::stringArray(const std::vector<std::string>& texts)
{
    std::vector<Value> items;
    items.reserve(texts.size());
    for (const auto& text : texts) {
        items.emplace_back(text);
    }
    return Value(std::move(items));
}

bool Value::isReference() const
{
    switch (m_kind) {
        case Kind::Null:
        case Kind::String:
        case Kind::Bytes:
        case Kind::Array:
        case Kind::Object:
            return true;
        default:
            return false;
    }
}

bool Value::asBool() const
{
    return m_kind == Kind::Bool && m_bool;
}

int32_t Value::asInt() const
{
    switch (m_kind) {
        case Kind::Int:
            return static_cast<int32_t>(m_int);
        case Kind::Long:
            // A Long outside the int range reads as 0 instead of wrapping; 4294967297 would
            // otherwise come out as 1.
            if (m_int < std::numeric_limits<int32_t>::min() ||
                m_int > std::numeric_limits<int32_t>::max()) {
                return 0;
            }
            return static_cast<int32_t>(m_int);
        case Kind::Float:
        case Kind::Double:
            return truncated<int32_t>(m_double);
        default:
            return 0;
    }
}

int64_t Value::asLong() const
{
    switch (m_kind) {
        case Kind::Int:
        case Kind::Long:
            return m_int;
        case Kind::Float:
        case Kind::Double:
            return truncated<int64_t>(m_double);
        default:
            return 0;
    }
}

double Value::asDouble() const
{
    switch (m_kind) {
        case Kind::Int:
        case Kind::Long:
            // A double holds integers exactly only up to 2^53, so larger Longs may be rounded:
            // 9007199254740993 reads as 9007199254740992.
            return static_cast<double>(m_int);
        case Kind::Float:
        case Kind::Double:
            return m_double;
        default:
            return 0.0;
    }
}

const std::string& Value::asString() const
{
    return m_kind == Kind::String ? m_text : kEmptyText;
}

const std::vector<uint8_t>& Value::asBytes() const
{
    return m_kind == Kind::Bytes ? m_bytes : kEmptyBytes;
}

const std::vector<Value>& Value::asArray() const
{
    return m_kind == Kind::Array ? m_items : kEmptyItems;
}

std::vector<std::string> Value::asStringArray() const
{
    std::vector<std::string> texts;
    for (const auto& item : asArray()) {
        texts.push_back(item.asString());
    }
    return texts;
}

const std::shared_ptr<HostObject>& Value::asObject() const
{
    return m_kind == Kind::Object ? m_object : kNoObject;
}

bool Value::operator==(const Value& other) const
{
    // Kinds are not converted for comparison: Int 1 differs from Long 1, and Float 0.5 from Double
    // 0.5.
    if (m_kind != other.m_kind) {
        return false;
    }
    switch (m_kind) {
        case Kind::Void:
        case Kind::Null:
            return true;
        case Kind::Bool:
            return m_bool == other.m_bool;
        case Kind::Int:
        case Kind::Long:
            return m_int == other.m_int;
        case Kind::Float:
        case Kind::Double:
            // Plain floating-point equality, so a NaN value is unequal even to itself.
            return m_double == other.m_double;
        case Kind::String:
            return m_text == other.m_text;
        case Kind::Bytes:
            return m_bytes == other.m_bytes;
        case Kind::Array:
            // The vector compares its items through this same operator, so nested arrays are
            // compared in depth.
            return m_items == other.m_items;
        case Kind::Object:
            return m_object == other.m_object;
    }
    return false;
}

std::string Value::describe() const
{
    std::string out = kindName(m_kind);
    switch (m_kind) {
        case Kind::Bool:
            out += m_bool ? " true" : " false";
            break;
        case Kind::Int:
        case Kind::Long:
            out += " " + std::to_string(m_int);
            break;
        case Kind::Float:
        case Kind::Double:
            // std::to_string writes six decimals, so 0.5 shows as 0.500000 and a very small number
            // as 0.000000.
            out += " " + std::to_string(m_double);
            break;
        case Kind::String:
            out += " \"" + m_text + "\"";
            break;
        case Kind::Bytes:
            out += " of " + std::to_string(m_bytes.size());
            break;
        case Kind::Array: {
            out += " [";
            for (size_t i = 0; i < m_items.size(); ++i) {
                // Recurses into the items: an array of Int 1 and the text a reads as array [int 1,
                // string "a"].
                out += (i ? ", " : "") + m_items[i].describe();
            }
            out += "]";
            break;
        }
        case Kind::Object:
            out += " " + m_object->classPath();
            break;
        default:
            break;
    }
    return out;
}

const char* kindName(Value::Kind kind)
{
    switch (kind) {
        case Value::Kind::Void:
            return "void";
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Bool:
            return "bool";
        case Value::Kind::Int:
            return "int";
        case Value::Kind::Long:
            return "long";
        case Value::Kind::Float:
            return "float";
        case Value::Kind::Double:
            return "double";
        case Value::Kind::String:
            return "string";
        case Value::Kind::Bytes:
            return "bytes";
        case Value::Kind::Array:
            return "array";
        case Value::Kind::Object:
            return "object";
    }
    return "?";
}

}  // namespace host
