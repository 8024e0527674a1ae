#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct JsonMember;

// One value of a parsed JSON text, owning everything below it. Objects keep their members in
// the order of the text, duplicates included (find gives the first). Numbers are doubles that
// remember whether the text wrote them as an integer ("3", not "3.0" or "3e0"). Texts are the
// bytes as written, escapes decoded to UTF-8. A tree may be nested as deep as its text (see
// JsonParseOptions::maxDepth): it is destroyed without recursion, and moved, never copied.
class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonValue();
    JsonValue(const JsonValue&) = delete;
    JsonValue(JsonValue&&) noexcept;
    JsonValue& operator=(const JsonValue&) = delete;
    JsonValue& operator=(JsonValue&&) noexcept;
    ~JsonValue();

    static JsonValue makeBool(bool value);
    static JsonValue makeNumber(double value, bool writtenAsInteger);
    static JsonValue makeString(std::string value);
    static JsonValue makeArray();
    static JsonValue makeObject();

    Kind kind() const { return Kind(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // The value of that kind; asking a value of another kind is a programmer error.
    bool getBool() const;
    double getNumber() const;
    const std::string& getString() const;
    const std::vector<JsonValue>& getItems() const;
    const std::vector<JsonMember>& getMembers() const;

    // Written as an integer ("-12"), whatever its size.
    bool isInteger() const { return isNumber() && m_integer; }
    // The value when it is a number written as an integer that fits an int; nullopt otherwise.
    std::optional<int> getInt() const;

    // The number of items of an array or members of an object; 0 for any other value.
    size_t size() const;
    // The first member of that name of an object; null when there is none or this is no object.
    const JsonValue* find(std::string_view name) const;

    // Building (the parser).
    std::vector<JsonValue>& items();
    std::vector<JsonMember>& members();

    // The name of a kind in messages ("an object", "a text").
    static const char* describe(Kind kind);

private:
    using Items = std::vector<JsonValue>;
    using Members = std::vector<JsonMember>;
    std::variant<std::monostate, bool, double, std::string, Items, Members> m_data;
    bool m_integer = false;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

}  // namespace engine
