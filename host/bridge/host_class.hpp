#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "host/bridge/host_value.hpp"

namespace host {

// The host side of one host class: the static methods it answers, each under its name and its
// signature together, as the host runtime finds them (a method of the same name with another
// signature is another method). A desktop host derives from it and defines its methods in its
// constructor; the bridge owns registered classes (HostBridge::registerHostClass).
class HostClass {
public:
    // Receives the arguments already checked against, and converted to, the signature's types;
    // returns the result (Void for "V"; a result that does not fit the declared type reaches the
    // caller as the type's empty value).
    using Method = std::function<Value(const ValueList& args)>;

    virtual ~HostClass();

    // Defines (or replaces) a method. The signature must be well formed (programmer error).
    void defineMethod(const std::string& name, const std::string& signature, Method method);

    // The method of that name and signature; null when the class has none.
    const Method* findMethod(const std::string& name, const std::string& signature) const;

private:
    std::map<std::pair<std::string, std::string>, Method> m_methods;
};

}  // namespace host
