#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class HostObject;

// One argument or result crossing the host bridge, in the terms of the host's type system: the
// primitive types, texts, byte arrays, arrays of values and references to host objects. A
// default-made value is Void: what a call of a missing method or a "()V" method gives back.
//
// Null is a reference that points nowhere (a null text, array or object); it is a different
// value from the empty text or the empty array, as it is for the host.
class Value {
public:
    enum class Kind { Void, Null, Bool, Int, Long, Float, Double, String, Bytes, Array, Object };

    Value() = default;
    Value(bool value) : m_kind(Kind::Bool), m_bool(value) {}
    Value(int32_t value) : m_kind(Kind::Int), m_int(value) {}
    Value(int64_t value) : m_kind(Kind::Long), m_int(value) {}
    Value(float value) : m_kind(Kind::Float), m_double(value) {}
    Value(double value) : m_kind(Kind::Double), m_double(value) {}
    Value(const char* text);
    Value(std::string text) : m_kind(Kind::String), m_text(std::move(text)) {}
    Value(std::vector<uint8_t> bytes) : m_kind(Kind::Bytes), m_bytes(std::move(bytes)) {}
    Value(std::vector<Value> items) : m_kind(Kind::Array), m_items(std::move(items)) {}
    Value(std::shared_ptr<HostObject> object);
    // Any other pointer would silently become a Bool.
    template <typename T>
    Value(const T*) = delete;

    static Value null();
    // An array of texts, as the host's String[] (each element a String value).
    static Value stringArray(const std::vector<std::string>& texts);

    Kind kind() const { return m_kind; }
    bool isVoid() const { return m_kind == Kind::Void; }
    bool isNull() const { return m_kind == Kind::Null; }
    // True for the kinds the host treats as references: Null, String, Bytes, Array, Object.
    bool isReference() const;

    // Readers that never fail: a value of another kind gives the empty or zero result. The
    // numeric readers convert between the numeric kinds (a double read as an integer is
    // truncated toward zero when it fits, else 0).
    bool asBool() const;
    int32_t asInt() const;
    int64_t asLong() const;
    double asDouble() const;
    // The text of a String; "" for Null and every other kind.
    const std::string& asString() const;
    const std::vector<uint8_t>& asBytes() const;
    const std::vector<Value>& asArray() const;
    // The texts of an Array's String elements (other elements read ""); empty for Null.
    std::vector<std::string> asStringArray() const;
    // The object of an Object value; null for every other kind.
    const std::shared_ptr<HostObject>& asObject() const;

    // Same kind and same contents; objects compare by identity.
    bool operator==(const Value& other) const;

    // A short readable form for test messages: kind and contents.
    std::string describe() const;

private:
    Kind m_kind = Kind::Void;
    bool m_bool = false;
    int64_t m_int = 0;
    double m_double = 0.0;
    std::string m_text;
    std::vector<uint8_t> m_bytes;
    std::vector<Value> m_items;
    std::shared_ptr<HostObject> m_object;
};

using ValueList = std::vector<Value>;

const char* kindName(Value::Kind kind);

}  // namespace host
