/*
 * Reads JNI type descriptors and method signatures, and fits values to them. parseJniType holds
 * the grammar of a single type: it consumes one type at a shared position and calls itself for
 * array elements, while JniSignature::parse runs it over the arguments and then the result.
 * Fitting a value starts with accepts; normalise calls it first, then converts the value or falls
 * back to emptyValue. An array type keeps only its descriptor, so its element type is parsed again
 * whenever an Array is fitted.
 */
#include "host/bridge/jni_signature.hpp"

namespace host {
namespace {

bool isNumber(Value::Kind kind)
{
    return kind == Value::Kind::Int || kind == Value::Kind::Long || kind == Value::Kind::Float ||
           kind == Value::Kind::Double;
}

// Peels off one dimension: "[[I" gives the type "[I". A type that is not an array has an empty
// element descriptor, which does not parse, so the result is nullopt.
std::optional<JniType> elementType(const JniType& array)
{
    const std::string element = array.elementDescriptor();
    size_t pos = 0;
    auto type = parseJniType(element, pos);
    if (!type || pos != element.size()) {
        return std::nullopt;
    }
    return type;
}

}  // namespace

std::string JniType::elementDescriptor() const
{
    if (sort != Sort::Array || descriptor.size() < 2) {
        return {};
    }
    return descriptor.substr(1);
}

bool JniType::accepts(const Value& value) const
{
    const auto kind = value.kind();
    switch (sort) {
        case Sort::Void:
            return kind == Value::Kind::Void;
        case Sort::Boolean:
            return kind == Value::Kind::Bool;
        // Value has no kind narrower than Int, so these four share it. A Long is refused here,
        // while an Int is accepted for a long, where widening loses nothing.
        case Sort::Byte:
        case Sort::Char:
        case Sort::Short:
        case Sort::Int:
            return kind == Value::Kind::Int;
        case Sort::Long:
            return kind == Value::Kind::Int || kind == Value::Kind::Long;
        case Sort::Float:
        case Sort::Double:
            return isNumber(kind);
        case Sort::Object:
            if (isString()) {
                return kind == Value::Kind::String || kind == Value::Kind::Null;
            }
            return kind == Value::Kind::Object || kind == Value::Kind::Null;
        case Sort::Array: {
            if (kind == Value::Kind::Null) {
                return true;
            }
            // Byte arrays have their own kind, so an Array of Ints is refused here. "[[B" goes on
            // to the loop below, with Bytes or Null as its items.
            if (descriptor == "[B") {
                return kind == Value::Kind::Bytes;
            }
            if (kind != Value::Kind::Array) {
                return false;
            }
            // Resolved before the loop so that an unreadable element type refuses even an empty
            // Array; normalise relies on this when it dereferences the element type.
            const auto element = elementType(*this);
            if (!element) {
                return false;
            }
            for (const auto& item : value.asArray()) {
                if (!element->accepts(item)) {
                    return false;
                }
            }
            return true;
        }
    }
    return false;
}

Value JniType::normalise(const Value& value) const
{
    // One misfit spoils the whole array: for "[D", the items 1 and 2.5 become 1.0 and 2.5, but 1
    // and a text give Null, not a partly converted array.
    if (!accepts(value)) {
        return emptyValue();
    }
    switch (sort) {
        case Sort::Long:
            return Value(value.asLong());
        case Sort::Float:
            // Narrows to float precision, so a Double 0.1 comes back as the float nearest to it.
            return Value(static_cast<float>(value.asDouble()));
        case Sort::Double:
            return Value(value.asDouble());
        case Sort::Array: {
            // Null and the Bytes of "[B" are accepted too and need no conversion.
            if (value.kind() != Value::Kind::Array) {
                return value;
            }
            const auto element = elementType(*this);
            ValueList items;
            items.reserve(value.asArray().size());
            for (const auto& item : value.asArray()) {
                items.push_back(element->normalise(item));
            }
            return Value(std::move(items));
        }
        default:
            return value;
    }
}

Value JniType::emptyValue() const
{
    switch (sort) {
        case Sort::Void:
            return Value();
        case Sort::Boolean:
            return Value(false);
        case Sort::Byte:
        case Sort::Char:
        case Sort::Short:
        case Sort::Int:
            return Value(int32_t{0});
        case Sort::Long:
            return Value(int64_t{0});
        case Sort::Float:
            return Value(0.0f);
        case Sort::Double:
            return Value(0.0);
        case Sort::Object:
        case Sort::Array:
            return Value::null();
    }
    return Value();
}

// On success pos stands just past the type. On failure it may already have moved past a bracket,
// so callers must give up and not resume from it. For "[[I" pos goes 0, 1, 2, 3; the inner array
// takes "[I" as its descriptor and the outer one the whole text.
[[nodiscard]] std::optional<JniType> parseJniType(const std::string& text, size_t& pos)
{
    if (pos >= text.size()) {
        return std::nullopt;
    }
    const size_t start = pos;
    JniType type;
    switch (text[pos]) {
        case 'V':
            type.sort = JniType::Sort::Void;
            break;
        case 'Z':
            type.sort = JniType::Sort::Boolean;
            break;
        case 'B':
            type.sort = JniType::Sort::Byte;
            break;
        case 'C':
            type.sort = JniType::Sort::Char;
            break;
        case 'S':
            type.sort = JniType::Sort::Short;
            break;
        case 'I':
            type.sort = JniType::Sort::Int;
            break;
        case 'J':
            type.sort = JniType::Sort::Long;
            break;
        case 'F':
            type.sort = JniType::Sort::Float;
            break;
        case 'D':
            type.sort = JniType::Sort::Double;
            break;
        case 'L': {
            const size_t end = text.find(';', pos);
            // A class name has at least one character and none of the signature's own marks.
            if (end == std::string::npos || end == pos + 1) {
                return std::nullopt;
            }
            for (size_t i = pos + 1; i < end; ++i) {
                const char c = text[i];
                if (c == '(' || c == ')' || c == '[' || c == '.' || c == ' ') {
                    return std::nullopt;
                }
            }
            type.sort = JniType::Sort::Object;
            // A class name has its own length, so this case sets pos and the descriptor itself and
            // returns before the one-letter step at the end.
            pos = end + 1;
            type.descriptor = text.substr(start, pos - start);
            return type;
        }
        case '[': {
            // The host runtime allows at most 255 array dimensions; the limit also bounds the
            // recursion on a hostile text.
            size_t dims = 0;
            // Counts the whole run of brackets before the first recursive call, so an overlong run
            // is refused at the outermost level: 255 brackets pass, 256 do not.
            while (pos + dims < text.size() && text[pos + dims] == '[') {
                ++dims;
            }
            if (dims > 255) {
                return std::nullopt;
            }
            ++pos;
            const auto element = parseJniType(text, pos);
            // "V" parses as a type by itself, so an array of void has to be refused here.
            if (!element || element->sort == JniType::Sort::Void) {
                return std::nullopt;
            }
            type.sort = JniType::Sort::Array;
            type.descriptor = text.substr(start, pos - start);
            return type;
        }
        default:
            return std::nullopt;
    }
    ++pos;
    type.descriptor = text.substr(start, 1);
    return type;
}

// For "(Ljava/lang/String;D)V", pos starts at 1, stands at 19 after the string and 20 after the D,
// steps over the parenthesis, and ends at 22, the size of the text.
std::optional<JniSignature> JniSignature::parse(const std::string& text)
{
    if (text.empty() || text[0] != '(') {
        return std::nullopt;
    }
    JniSignature signature;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        auto type = parseJniType(text, pos);
        // Void is refused among the arguments only; the result parsed below may be "V".
        if (!type || type->sort == JniType::Sort::Void) {
            return std::nullopt;
        }
        signature.arguments.push_back(std::move(*type));
    }
    // The loop also stops when the text runs out, as in "(I", where no closing parenthesis was
    // found.
    if (pos >= text.size()) {
        return std::nullopt;
    }
    ++pos;
    auto result = parseJniType(text, pos);
    // A missing result fails because pos is already at the end; "()VV" fails because one letter is
    // left over.
    if (!result || pos != text.size()) {
        return std::nullopt;
    }
    signature.result = std::move(*result);
    return signature;
}

bool JniSignature::accepts(const ValueList& values) const
{
    if (values.size() != arguments.size()) {
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (!arguments[i].accepts(values[i])) {
            return false;
        }
    }
    return true;
}

// Stops at the shorter of the two lists, so surplus values are dropped and missing ones are not
// filled in; accepts is what detects a wrong count. A misfit becomes its own type's empty value
// and leaves the other arguments alone.
ValueList JniSignature::normalise(const ValueList& values) const
{
    ValueList out;
    out.reserve(values.size());
    for (size_t i = 0; i < values.size() && i < arguments.size(); ++i) {
        out.push_back(arguments[i].normalise(values[i]));
    }
    return out;
}

}  // namespace host
