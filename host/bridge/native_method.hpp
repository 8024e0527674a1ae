#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/assert.hpp"
#include "host/bridge/host_value.hpp"

namespace host {

// A callback of the game that the host calls (an exported native method): its signature and the
// function that handles it, taking checked and converted arguments.
struct NativeMethod {
    std::string signature;
    std::function<Value(const ValueList& args)> function;
};

// How a plain C++ parameter or result type crosses the bridge: its type descriptor and its
// conversions. Texts arrive as std::string (a null text as ""), byte arrays as
// std::vector<uint8_t>, text arrays as std::vector<std::string> (a null array as empty).
template <typename T>
struct NativeType;

template <>
struct NativeType<void> {
    static constexpr const char* descriptor = "V";
};
template <>
struct NativeType<bool> {
    static constexpr const char* descriptor = "Z";
    static bool from(const Value& v) { return v.asBool(); }
    static Value to(bool x) { return Value(x); }
};
template <>
struct NativeType<int32_t> {
    static constexpr const char* descriptor = "I";
    static int32_t from(const Value& v) { return v.asInt(); }
    static Value to(int32_t x) { return Value(x); }
};
template <>
struct NativeType<int64_t> {
    static constexpr const char* descriptor = "J";
    static int64_t from(const Value& v) { return v.asLong(); }
    static Value to(int64_t x) { return Value(x); }
};
template <>
struct NativeType<float> {
    static constexpr const char* descriptor = "F";
    static float from(const Value& v) { return static_cast<float>(v.asDouble()); }
    static Value to(float x) { return Value(x); }
};
template <>
struct NativeType<double> {
    static constexpr const char* descriptor = "D";
    static double from(const Value& v) { return v.asDouble(); }
    static Value to(double x) { return Value(x); }
};
template <>
struct NativeType<std::string> {
    static constexpr const char* descriptor = "Ljava/lang/String;";
    static std::string from(const Value& v) { return v.asString(); }
    static Value to(std::string x) { return Value(std::move(x)); }
};
template <>
struct NativeType<std::vector<uint8_t>> {
    static constexpr const char* descriptor = "[B";
    static std::vector<uint8_t> from(const Value& v) { return v.asBytes(); }
    static Value to(std::vector<uint8_t> x) { return Value(std::move(x)); }
};
template <>
struct NativeType<std::vector<std::string>> {
    static constexpr const char* descriptor = "[Ljava/lang/String;";
    static std::vector<std::string> from(const Value& v) { return v.asStringArray(); }
    static Value to(const std::vector<std::string>& x) { return Value::stringArray(x); }
};

// "(" + the argument descriptors + ")" + the result descriptor.
std::string composeSignature(std::initializer_list<const char*> arguments, const char* result);

namespace detail {

template <typename R, typename... A, size_t... I>
Value callWith(R (*fn)(A...), const ValueList& args, std::index_sequence<I...>)
{
    ENGINE_ASSERT(args.size() == sizeof...(A), "native callback called with the wrong arity");
    if constexpr (std::is_void_v<R>) {
        fn(NativeType<std::decay_t<A>>::from(args[I])...);
        return Value();
    } else {
        return NativeType<std::decay_t<R>>::to(fn(NativeType<std::decay_t<A>>::from(args[I])...));
    }
}

}  // namespace detail

// Adapts a plain function, such as
//   void Java_jp_varenko_plexo_lobi_LobiHelper_setTodayRankingJson(const std::string& document);
// into a NativeMethod whose signature follows from its types ("(Ljava/lang/String;)V").
template <typename R, typename... A>
NativeMethod adaptNative(R (*fn)(A...))
{
    ENGINE_ASSERT(fn != nullptr, "a native callback needs a function");
    NativeMethod method;
    method.signature = composeSignature({NativeType<std::decay_t<A>>::descriptor...},
                                        NativeType<std::decay_t<R>>::descriptor);
    method.function = [fn](const ValueList& args) {
        return detail::callWith(fn, args, std::index_sequence_for<A...>{});
    };
    return method;
}

}  // namespace host
