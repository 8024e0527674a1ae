#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/bridge/host_value.hpp"

namespace host {

// One type of a host method signature, in the host runtime's descriptor form: "Z" boolean,
// "B" byte, "C" char, "S" short, "I" int, "J" long, "F" float, "D" double, "V" void (results
// only), "Lpath/Name;" an object of that class, "[" + a type for an array of it.
struct JniType {
    enum class Sort { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, Object, Array };

    Sort sort = Sort::Void;
    // The whole descriptor as written ("Ljava/lang/String;", "[B").
    std::string descriptor;

    bool isString() const { return descriptor == "Ljava/lang/String;"; }
    // The element type's descriptor of an array ("B" for "[B"); "" for other sorts.
    std::string elementDescriptor() const;

    // Whether `value` may be passed where this type is expected: booleans take Bool; byte,
    // char, short and int take Int; long takes Int or Long; float and double take any number;
    // String takes String or Null; "[B" takes Bytes or Null; other arrays take
    // Array (each element fitting the element type) or Null; other objects take Object or Null.
    bool accepts(const Value& value) const;
    // `value` converted to this type's own kind (an Int passed for a double becomes a Double);
    // the empty or zero value of the type when `value` does not fit. Void gives Void.
    Value normalise(const Value& value) const;
    // The value of this type that a call gives when nothing answered it: Void for void, false,
    // 0 or 0.0 for primitives, Null for references.
    Value emptyValue() const;
};

// A parsed method signature "(<argument types>)<result type>", such as
// "(Ljava/lang/String;D)V".
struct JniSignature {
    std::vector<JniType> arguments;
    JniType result;

    // nullopt when the text is not a well-formed signature (missing parentheses, an unknown
    // letter, an unterminated class name, an array of void, "V" as an argument, trailing text).
    [[nodiscard]] static std::optional<JniSignature> parse(const std::string& text);

    // True when the number of values matches and each is accepted by its argument type.
    bool accepts(const ValueList& values) const;
    // Each value normalised to its argument type (the counts must match).
    ValueList normalise(const ValueList& values) const;
};

// Parses one type descriptor at `pos` in `text`, moving `pos` past it; nullopt when malformed.
[[nodiscard]] std::optional<JniType> parseJniType(const std::string& text, size_t& pos);

}  // namespace host
