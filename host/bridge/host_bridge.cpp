/*
 * Keeps two process-wide tables, host classes by class path and game callbacks by exported name,
 * and routes calls through them. A call by class path, in either direction, checks its signature
 * and arguments, takes a shared pointer to the target under the mutex, releases the mutex, and
 * only then runs the target and converts its answer. Running unlocked lets the target use the
 * bridge itself, and the shared pointer keeps it alive if it is replaced meanwhile. Replaced and
 * removed entries are likewise moved out under the lock and destroyed after it.
 */
#include "host/bridge/host_bridge.hpp"

#include <map>
#include <mutex>

#include "engine/base/assert.hpp"
#include "host/bridge/host_object.hpp"
#include "host/bridge/jni_signature.hpp"

namespace host {
namespace {

// One mutex guards both maps. It is not recursive, so no host method, callback or destructor of an
// entry may run while it is held.
struct Registry {
    std::mutex mutex;
    // Shared so that a class or callback replaced while it runs lives until its call returns.
    std::map<std::string, std::shared_ptr<HostClass>> classes;
    // The key holds no signature, so two callbacks of one class with the same method name share a
    // slot and the later one wins.
    std::map<std::string, std::shared_ptr<NativeMethod>> natives;
};

// A function-local static is built on first use, so code that registers during static
// initialisation finds the maps ready. Its construction is thread-safe.
Registry& registry()
{
    static Registry r;
    return r;
}

// Returns a shared copy, so the caller can go on using the class after the lock is gone, even if
// it is unregistered in between.
std::shared_ptr<HostClass> findClass(const std::string& classPath)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.classes.find(classPath);
    return it == r.classes.end() ? nullptr : it->second;
}

// Parses first, since both the argument check and the caller's conversions work on the parsed
// form.
JniSignature checkedSignature(const std::string& signature, const ValueList& args)
{
    auto parsed = JniSignature::parse(signature);
    ENGINE_ASSERT(parsed.has_value(), "malformed host method signature");
    ENGINE_ASSERT(parsed->accepts(args), "arguments do not fit the host method signature");
    return std::move(*parsed);
}

}  // namespace

void HostBridge::registerHostClass(const std::string& classPath, std::unique_ptr<HostClass> object)
{
    ENGINE_ASSERT(object != nullptr, "register a host object, not null");
    std::shared_ptr<HostClass> replaced;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // operator[] makes an empty slot for a new class path, so first registration and
        // replacement take the same route; `replaced` is then null.
        auto& slot = r.classes[classPath];
        replaced = std::move(slot);
        slot = std::move(object);
    }
    // `replaced` is destroyed here, outside the lock: its destructor may use the bridge.
}

bool HostBridge::unregisterHostClass(const std::string& classPath)
{
    // Declared outside the locked block, so that the last reference goes at the return, after the
    // mutex has been released.
    std::shared_ptr<HostClass> removed;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        const auto it = r.classes.find(classPath);
        if (it == r.classes.end()) {
            return false;
        }
        removed = std::move(it->second);
        r.classes.erase(it);
    }
    return true;
}

bool HostBridge::hasHostClass(const std::string& classPath)
{
    return findClass(classPath) != nullptr;
}

bool HostBridge::hasMethod(const std::string& classPath, const std::string& name,
                           const std::string& signature)
{
    const auto hostClass = findClass(classPath);
    return hostClass && hostClass->findMethod(name, signature) != nullptr;
}

Value HostBridge::call(const std::string& classPath, const std::string& name,
                       const std::string& signature, const ValueList& args)
{
    // Checked before the lookup, so a malformed call is caught even when no class is registered.
    // The parsed result type is also what supplies the empty value.
    const JniSignature parsed = checkedSignature(signature, args);
    // Held until the return, so the class outlives its own method even if that method unregisters
    // it.
    const auto hostClass = findClass(classPath);
    if (!hostClass) {
        return parsed.result.emptyValue();
    }
    const HostClass::Method* method = hostClass->findMethod(name, signature);
    if (!method) {
        return parsed.result.emptyValue();
    }
    // Copied: the method may redefine itself or its class while it runs.
    const HostClass::Method body = *method;
    // Converts both ways: the arguments to the declared parameter types before the body runs, its
    // answer to the declared result type afterwards.
    return parsed.result.normalise(body(parsed.normalise(args)));
}

void HostBridge::callVoid(const std::string& classPath, const std::string& name,
                          const std::string& signature, const ValueList& args)
{
    call(classPath, name, signature, args);
}

std::string HostBridge::callString(const std::string& classPath, const std::string& name,
                                   const std::string& signature, const ValueList& args)
{
    return call(classPath, name, signature, args).asString();
}

bool HostBridge::callBool(const std::string& classPath, const std::string& name,
                          const std::string& signature, const ValueList& args)
{
    return call(classPath, name, signature, args).asBool();
}

int32_t HostBridge::callInt(const std::string& classPath, const std::string& name,
                            const std::string& signature, const ValueList& args)
{
    return call(classPath, name, signature, args).asInt();
}

double HostBridge::callDouble(const std::string& classPath, const std::string& name,
                              const std::string& signature, const ValueList& args)
{
    return call(classPath, name, signature, args).asDouble();
}

Value HostBridge::callMethod(const Value& object, const std::string& name,
                             const std::string& signature, const ValueList& args)
{
    const JniSignature parsed = checkedSignature(signature, args);
    // Held for the call: the object stays alive even if the caller drops its value meanwhile.
    const std::shared_ptr<HostObject> target = object.asObject();
    if (!target) {
        return parsed.result.emptyValue();
    }
    // The answer is optional: an empty one means the object did not answer, and is turned into the
    // same empty value as a missing target.
    const auto answer = target->callMethod(name, signature, parsed.normalise(args));
    return answer ? parsed.result.normalise(*answer) : parsed.result.emptyValue();
}

// Class path "a/b/C" with method "run" gives "Java_a_b_C_run". Registration and invokeNative()
// both build the key here, so a change has to serve both.
std::string HostBridge::exportedName(const std::string& classPath, const std::string& name)
{
    std::string exported = "Java_";
    for (const char c : classPath) {
        exported += c == '/' ? '_' : c;
    }
    exported += '_';
    exported += name;
    return exported;
}

void HostBridge::registerNative(const std::string& exportedName, NativeMethod method)
{
    ENGINE_ASSERT(JniSignature::parse(method.signature).has_value(),
                  "malformed native method signature");
    ENGINE_ASSERT(static_cast<bool>(method.function), "a native method needs a function");
    // Allocated before the lock is taken, which leaves only pointer moves and the map insertion
    // inside it.
    auto entry = std::make_shared<NativeMethod>(std::move(method));
    // Takes the earlier callback out of the slot, so that whatever its function object owns is
    // destroyed after the unlock. A call still running holds its own reference.
    std::shared_ptr<NativeMethod> replaced;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto& slot = r.natives[exportedName];
        replaced = std::move(slot);
        slot = std::move(entry);
    }
}

void HostBridge::registerNativeMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature, NativeMethod method)
{
    // The signature has to be compared here, because registerNative() sees only the exported name
    // and the callback.
    ENGINE_ASSERT(method.signature == signature,
                  "the signature given does not match the callback's own");
    registerNative(exportedName(classPath, name), std::move(method));
}

bool HostBridge::unregisterNative(const std::string& exportedName)
{
    // Declared before the lock guard on purpose: locals are destroyed in reverse order, so the
    // mutex is released first and the callback is destroyed after it.
    std::shared_ptr<NativeMethod> removed;
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.natives.find(exportedName);
    if (it == r.natives.end()) {
        return false;
    }
    removed = std::move(it->second);
    r.natives.erase(it);
    return true;
}

bool HostBridge::hasNative(const std::string& exportedName)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.natives.count(exportedName) != 0;
}

std::optional<Value> HostBridge::invokeNative(const std::string& classPath, const std::string& name,
                                              const std::string& signature, const ValueList& args)
{
    const JniSignature parsed = checkedSignature(signature, args);
    std::shared_ptr<NativeMethod> native;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        const auto it = r.natives.find(exportedName(classPath, name));
        if (it == r.natives.end()) {
            return std::nullopt;
        }
        // Copying the pointer ends the need for the lock. The callback below can then register,
        // remove or invoke others without locking the mutex a second time.
        native = it->second;
    }
    // Compared as exact text, and only after the lookup, since the name alone finds the slot. On a
    // mismatch the callback does not run.
    if (native->signature != signature) {
        return std::nullopt;
    }
    // A callback that ran gives an engaged optional even when its result is Void, which tells it
    // apart from the nullopt returns above.
    return parsed.result.normalise(native->function(parsed.normalise(args)));
}

void HostBridge::resetForTests()
{
    // The maps are swapped into these locals under the lock and destroyed when the function ends,
    // so destructors that call the bridge find it empty and unlocked.
    std::map<std::string, std::shared_ptr<HostClass>> classes;
    std::map<std::string, std::shared_ptr<NativeMethod>> natives;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        classes.swap(r.classes);
        natives.swap(r.natives);
    }
}

}  // namespace host
