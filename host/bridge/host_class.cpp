/*
 * Keeps a host class's method bodies in one map keyed by the name and signature texts, so
 * overloads sit side by side.
 */
#include "host/bridge/host_class.hpp"

#include "engine/base/assert.hpp"
#include "host/bridge/jni_signature.hpp"

namespace host {

HostClass::~HostClass() = default;

void HostClass::defineMethod(const std::string& name, const std::string& signature, Method method)
{
    ENGINE_ASSERT(JniSignature::parse(signature).has_value(), "malformed host method signature");
    ENGINE_ASSERT(static_cast<bool>(method), "a host method needs a body");
    m_methods[{name, signature}] = std::move(method);
}

const HostClass::Method* HostClass::findMethod(const std::string& name,
                                               const std::string& signature) const
{
    // std::map nodes stay put, so the returned pointer outlives later defineMethod calls;
    // redefining the same pair changes the body it points to.
    const auto it = m_methods.find({name, signature});
    return it == m_methods.end() ? nullptr : &it->second;
}

}  // namespace host
