#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/bridge/host_class.hpp"
#include "host/bridge/host_value.hpp"
#include "host/bridge/native_method.hpp"

namespace host {

// The one way between the game and the host application, in both directions.
//
// Game to host: static calls found by class path ("jp/varenko/plexo/lobi/LobiHelper"), method
// name and signature ("(Ljava/lang/String;D)V"), answered by the HostClass registered for that
// class path. When no class is registered, or it has no method of that name and signature, the
// call does nothing and gives the empty value of the declared result: Void, false, 0, 0.0, or
// Null for references (which the typed helpers read as "" or an empty list).
//
// Host to game: callbacks the game registers ("native methods"), either under their exported
// name, "Java_" + the class path with '/' replaced by '_' + "_" + the method name, or by class
// path, method name and signature, which gives the same exported name. The host invokes them
// through invokeNative() with its class path, method name and signature.
//
// Threads: every call and every invokeNative() happens on the game's main thread; the
// callbacks act at once on the calling thread. A host whose work finishes elsewhere posts the
// invocation to engine::MainThreadQueue. The registries themselves are guarded, so registering
// from another thread is harmless, but nothing else is.
//
// Re-entrancy: a host method may invoke callbacks, and a callback may call the host, within one
// call. A class or callback replaced or removed while it runs finishes its current call first.
//
// Programmer errors (ENGINE_ASSERT): a malformed signature, arguments that do not fit it.
class HostBridge {
public:
    // Registers the host object for a class path, replacing (and destroying) an earlier one.
    static void registerHostClass(const std::string& classPath, std::unique_ptr<HostClass> object);
    // False when nothing was registered for the class path.
    static bool unregisterHostClass(const std::string& classPath);
    static bool hasHostClass(const std::string& classPath);
    // True when a call with that class path, name and signature would reach a host method.
    static bool hasMethod(const std::string& classPath, const std::string& name,
                          const std::string& signature);

    // Calls a static host method. The arguments must fit the signature; they reach the host
    // converted to its declared types. The result is the host's answer converted to the
    // declared result type, or that type's empty value when nothing answered.
    static Value call(const std::string& classPath, const std::string& name,
                      const std::string& signature, const ValueList& args = {});
    // The same call with its result read as the kind the caller expects.
    static void callVoid(const std::string& classPath, const std::string& name,
                         const std::string& signature, const ValueList& args = {});
    static std::string callString(const std::string& classPath, const std::string& name,
                                  const std::string& signature, const ValueList& args = {});
    static bool callBool(const std::string& classPath, const std::string& name,
                         const std::string& signature, const ValueList& args = {});
    static int32_t callInt(const std::string& classPath, const std::string& name,
                           const std::string& signature, const ValueList& args = {});
    static double callDouble(const std::string& classPath, const std::string& name,
                             const std::string& signature, const ValueList& args = {});

    // Calls an instance method of a host object (a value of kind Object). A Null or non-object
    // value, or an object without that method, gives the result type's empty value.
    static Value callMethod(const Value& object, const std::string& name,
                            const std::string& signature, const ValueList& args = {});

    // The exported name of a native method: "Java_" + class path ('/' → '_') + "_" + name.
    static std::string exportedName(const std::string& classPath, const std::string& name);

    // Registers a game callback under its exported name, replacing an earlier one.
    static void registerNative(const std::string& exportedName, NativeMethod method);
    template <typename R, typename... A>
    static void registerNative(const std::string& exportedName, R (*function)(A...))
    {
        registerNative(exportedName, adaptNative(function));
    }
    // Registers a game callback on a host class by method name and signature (the signature
    // must be the function's own).
    static void registerNativeMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, NativeMethod method);
    template <typename R, typename... A>
    static void registerNativeMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, R (*function)(A...))
    {
        registerNativeMethod(classPath, name, signature, adaptNative(function));
    }
    static bool unregisterNative(const std::string& exportedName);
    static bool hasNative(const std::string& exportedName);

    // The host's side of a callback: runs the game's callback for that class path, name and
    // signature with the arguments (which must fit the signature) and gives its result
    // converted to the declared type. nullopt when the game registered no such callback, or
    // registered it with another signature; nothing runs then.
    static std::optional<Value> invokeNative(const std::string& classPath, const std::string& name,
                                             const std::string& signature,
                                             const ValueList& args = {});

    // Drops every host class and every callback (tests, and shutting down).
    static void resetForTests();
};

}  // namespace host
