#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One custom property of a tile map, layer, tileset or tile, as the map editor stores it: a
// name, a type and a value. The value keeps the text it was written with, so a property reads
// back as the file has it whatever accessor asks for it.
class MapProperty {
public:
    // The editor's types; "color" and "file" hold text ("#aarrggbb", a path as written),
    // "object" holds an object id.
    enum class Type { String, Int, Float, Bool, Color, File, Object };

    MapProperty() = default;
    static MapProperty makeString(std::string text, Type type = Type::String);
    static MapProperty makeInt(int64_t value);
    static MapProperty makeFloat(double value);
    static MapProperty makeBool(bool value);

    // The value of `text` read as `type` ("int": a whole number that fits 64 bits, "float": a
    // finite number, "bool": "true" or "false"); nullopt when the text is no such value.
    [[nodiscard]] static std::optional<MapProperty> parse(Type type, std::string text);
    // The type named by the editor's type attribute (an absent one is "string"); nullopt for
    // "class" and names it does not write.
    [[nodiscard]] static std::optional<Type> typeNamed(std::string_view name);

    Type getType() const { return m_type; }
    // Numbers come from numeric types and from text that is wholly a number; a float reads as
    // an integer rounded towards zero and clamped to int's range; a bool is 0 or 1; other
    // text reads as 0.
    int asInt() const;
    int64_t asInt64() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    // True for bool true, a non-zero number, and the text "true".
    bool asBool() const;
    // The value as the file wrote it ("12", "0.5", "true", "#ff00ff00", "tiles/a.png").
    const std::string& asString() const { return m_text; }

private:
    Type m_type = Type::String;
    std::string m_text;
    double m_number = 0.0;  // the value of a number or bool; of text that is a number
    int64_t m_integer = 0;  // exact when m_isWhole
    bool m_isNumber = false;
    bool m_isWhole = false;
};

// The properties of one map, layer, tileset or tile, by name.
class MapProperties {
public:
    // False (and nothing changes) when the name is taken already.
    bool add(std::string name, MapProperty value);

    bool has(std::string_view name) const { return find(name) != nullptr; }
    // Null when absent.
    const MapProperty* find(std::string_view name) const;
    // The value read as asked, or `fallback` when the property is absent.
    int getInt(std::string_view name, int fallback = 0) const;
    double getDouble(std::string_view name, double fallback = 0.0) const;
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    bool getBool(std::string_view name, bool fallback = false) const;
    std::string getString(std::string_view name, std::string_view fallback = {}) const;

    bool empty() const { return m_values.empty(); }
    size_t size() const { return m_values.size(); }
    // In order of name.
    const std::map<std::string, MapProperty, std::less<>>& all() const { return m_values; }

private:
    std::map<std::string, MapProperty, std::less<>> m_values;
};

}  // namespace engine
