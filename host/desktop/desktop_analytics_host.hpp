#pragma once

#include <functional>

#include "host/bridge/host_class.hpp"
#include "host/desktop/desktop_host_config.hpp"
#include "host/desktop/json_line.hpp"

namespace host {

// The analytics host class on the desktop. When the game's configuration enables it, every
// screen view, event and purchase is appended as one JSON line to "analytics.jsonl" in the data
// folder; otherwise the calls are answered and dropped. Synchronous, no callbacks. Lines:
//   {"time":<s since 1970>,"type":"screen","name":...}
//   {"time":...,"type":"event","category":...,"action":...,"label":...,"value":<int>}
//   {"time":...,"type":"purchase","product_id":...,"price":<int>,"currency":...}
class DesktopAnalyticsHost : public HostClass {
public:
    static constexpr const char* kClassPath =
        "com/tolvo/plimbo/runner/jni/analytics/AnalyticsHelper";
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit DesktopAnalyticsHost(DesktopHostConfig config);

private:
    // Appends the record, stamped with the time, when recording is on.
    void record(const std::function<void(JsonLine&)>& fill) const;

    DesktopHostConfig m_config;
};

}  // namespace host
