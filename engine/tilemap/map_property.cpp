/*
 * Turns the text of a property into a value that can be read as a number, a bool or text, and
 * keeps such values by name. The factories work out the numeric readings once and record in two
 * flags which of them hold; the accessors only consult those flags and never parse again. Parsing
 * by type checks the text strictly first, then goes through the same factories. The typed getters
 * look a name up and use their fallback only when it is absent.
 */
#include "engine/tilemap/map_property.hpp"

#include <charconv>
#include <climits>
#include <cmath>

namespace engine {

namespace {

// The whole text must be consumed, so "12px", "1.0" and " 12" are refused, as is a number that
// overflows 64 bits.
std::optional<int64_t> wholeNumber(std::string_view text)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> finiteNumber(std::string_view text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars also reads "nan" and "inf", which the editor never writes for a number.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

MapProperty MapProperty::makeString(std::string text, Type type)
{
    MapProperty p;
    p.m_type = type;
    // "12" gets both readings, while "0.5" and "1e3" get only the double, as does an integer too
    // long for 64 bits. The type stays as passed in, whatever the text looks like.
    if (const auto whole = wholeNumber(text)) {
        p.m_integer = *whole;
        p.m_number = static_cast<double>(*whole);
        p.m_isNumber = true;
        p.m_isWhole = true;
    } else if (const auto number = finiteNumber(text)) {
        p.m_number = *number;
        p.m_isNumber = true;
    }
    // Moved last, because both readings above need the text intact.
    p.m_text = std::move(text);
    return p;
}

MapProperty MapProperty::makeInt(int64_t value)
{
    MapProperty p;
    p.m_type = Type::Int;
    p.m_text = std::to_string(value);
    p.m_integer = value;
    // A double is exact only up to 2^53, so larger values rely on m_integer.
    p.m_number = static_cast<double>(value);
    p.m_isNumber = true;
    p.m_isWhole = true;
    return p;
}

MapProperty MapProperty::makeFloat(double value)
{
    char buffer[32];
    // Writes the shortest text that reads back as the same double, which fits the buffer, so the
    // error code needs no check. m_isWhole stays false even for 3.0, and asInt64() then converts
    // m_number.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    MapProperty p;
    p.m_type = Type::Float;
    p.m_text.assign(buffer, result.ptr);
    p.m_number = value;
    p.m_isNumber = true;
    return p;
}

MapProperty MapProperty::makeBool(bool value)
{
    MapProperty p;
    p.m_type = Type::Bool;
    p.m_text = value ? "true" : "false";
    p.m_number = value ? 1.0 : 0.0;
    p.m_integer = value ? 1 : 0;
    p.m_isNumber = true;
    p.m_isWhole = true;
    return p;
}

std::optional<MapProperty> MapProperty::parse(Type type, std::string text)
{
    switch (type) {
        case Type::Int:
        case Type::Object: {
            const auto value = wholeNumber(text);
            if (!value) {
                return std::nullopt;
            }
            MapProperty p = makeInt(*value);
            // An object id is stored just like an int; only the type tag differs.
            p.m_type = type;
            return p;
        }
        case Type::Float: {
            const auto value = finiteNumber(text);
            if (!value) {
                return std::nullopt;
            }
            MapProperty p = makeFloat(*value);
            p.m_text = std::move(text);  // as written: "1" stays "1", not "1.0"
            return p;
        }
        case Type::Bool:
            if (text != "true" && text != "false") {
                return std::nullopt;
            }
            return makeBool(text == "true");
        case Type::String:
        case Type::Color:
        case Type::File:
            return makeString(std::move(text), type);
    }
    return std::nullopt;
}

std::optional<MapProperty::Type> MapProperty::typeNamed(std::string_view name)
{
    static constexpr struct {
        std::string_view name;
        Type type;
    } kTypes[] = {
        {"", Type::String},     {"string", Type::String}, {"int", Type::Int},
        {"float", Type::Float}, {"bool", Type::Bool},     {"color", Type::Color},
        {"file", Type::File},   {"object", Type::Object},
    };
    for (const auto& t : kTypes) {
        if (t.name == name) {
            return t.type;
        }
    }
    return std::nullopt;
}

int64_t MapProperty::asInt64() const
{
    if (!m_isNumber) {
        return 0;
    }
    if (m_isWhole) {
        return m_integer;
    }
    // Casting a double outside the 64-bit range is undefined, so values are clamped slightly
    // inside the limit of about 9.223e18. In between, the cast drops the fraction: -2.7 gives -2.
    if (m_number >= 9.2e18) {
        return INT64_MAX;
    }
    if (m_number <= -9.2e18) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(m_number);
}

int MapProperty::asInt() const
{
    const int64_t value = asInt64();
    // Clamps instead of wrapping: 3000000000 reads as 2147483647.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

double MapProperty::asDouble() const
{
    return m_isNumber ? m_number : 0.0;
}

bool MapProperty::asBool() const
{
    // Numeric text is judged by its value, so "0" and "0.0" are false; of other text only "true"
    // counts, and "yes" is false.
    if (m_isNumber) {
        return m_number != 0.0;
    }
    return m_text == "true";
}

bool MapProperties::add(std::string name, MapProperty value)
{
    return m_values.emplace(std::move(name), std::move(value)).second;
}

const MapProperty* MapProperties::find(std::string_view name) const
{
    // The map's transparent comparison looks up a string_view without building a string. The
    // pointer returned stays valid when more properties are added.
    const auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : &it->second;
}

int MapProperties::getInt(std::string_view name, int fallback) const
{
    const MapProperty* p = find(name);
    // A property that is present but not numeric, such as "abc", gives 0 and not the fallback.
    return p ? p->asInt() : fallback;
}

double MapProperties::getDouble(std::string_view name, double fallback) const
{
    const MapProperty* p = find(name);
    return p ? p->asDouble() : fallback;
}

float MapProperties::getFloat(std::string_view name, float fallback) const
{
    const MapProperty* p = find(name);
    return p ? p->asFloat() : fallback;
}

bool MapProperties::getBool(std::string_view name, bool fallback) const
{
    const MapProperty* p = find(name);
    return p ? p->asBool() : fallback;
}

std::string MapProperties::getString(std::string_view name, std::string_view fallback) const
{
    const MapProperty* p = find(name);
    return p ? p->asString() : std::string(fallback);
}

}  // namespace engine
