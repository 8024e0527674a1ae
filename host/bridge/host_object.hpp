#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/bridge/host_value.hpp"

namespace host {

// An instance living on the host side that the game holds a reference to (what a host call of
// return type "Lsome/Class;" gives back): it answers instance methods and fields by name and
// type, the way the host runtime looks them up.
class HostObject {
public:
    virtual ~HostObject();

    // The class path of the object ("java/util/UUID").
    virtual std::string classPath() const = 0;

    // Answers the instance method `name` with `signature` (arguments already checked against the
    // signature by the bridge); nullopt when the object has no such method.
    virtual std::optional<Value> callMethod(const std::string& name, const std::string& signature,
                                            const ValueList& args);

    // The field `name` of type descriptor `type` ("Ljava/lang/String;", "D"); nullopt when the
    // object has no such field.
    virtual std::optional<Value> getField(const std::string& name, const std::string& type) const;
};

// A host object that is only a record of fields (the store's item details, for instance): each
// field has a type descriptor and a value; it has no methods.
class RecordObject : public HostObject {
public:
    explicit RecordObject(std::string classPath) : m_classPath(std::move(classPath)) {}

    std::string classPath() const override { return m_classPath; }
    std::optional<Value> getField(const std::string& name, const std::string& type) const override;

    // Sets (or replaces) a field. The value must fit the type descriptor (checked on read).
    void setField(const std::string& name, const std::string& type, Value value);

private:
    std::string m_classPath;
    std::map<std::string, std::pair<std::string, Value>> m_fields;
};

}  // namespace host
