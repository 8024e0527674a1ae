#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/bridge/host_class.hpp"

namespace test_support {

// A host class that records the calls it gets and answers none of them.
class RecordingHostClass : public host::HostClass {
public:
    struct Call {
        std::string method;
        host::ValueList args;
    };

    // Defines each (name, signature) as a method that records its call.
    explicit RecordingHostClass(const std::vector<std::pair<std::string, std::string>>& methods);

    // Shared so that a test still reads the calls after the bridge owns the class.
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
};

// Registers a RecordingHostClass for the class path and returns its record.
std::shared_ptr<std::vector<RecordingHostClass::Call>> recordHostCalls(
    const std::string& classPath, const std::vector<std::pair<std::string, std::string>>& methods);

}  // namespace test_support
