/*
 * Builds a host class whose methods append their calls to a shared list, and hands that list to
 * the test.
 */
#include "tests/support/recording_host.hpp"

#include "host/bridge/host_bridge.hpp"

namespace test_support {

RecordingHostClass::RecordingHostClass(
    const std::vector<std::pair<std::string, std::string>>& methods)
{
    for (const auto& [name, signature] : methods) {
        // The lambda holds its own copies of the list pointer and the name, so it needs neither
        // this object nor the loop.
        defineMethod(name, signature, [calls = calls, name = name](const host::ValueList& args) {
            calls->push_back({name, args});
            return host::Value();
        });
    }
}

std::shared_ptr<std::vector<RecordingHostClass::Call>> recordHostCalls(
    const std::string& classPath, const std::vector<std::pair<std::string, std::string>>& methods)
{
    auto recorder = std::make_unique<RecordingHostClass>(methods);
    // Taken before the move, which leaves `recorder` null.
    auto calls = recorder->calls;
    host::HostBridge::registerHostClass(classPath, std::move(recorder));
    return calls;
}

}  // namespace test_support
