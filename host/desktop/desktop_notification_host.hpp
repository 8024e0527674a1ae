#pragma once

#include "host/bridge/host_class.hpp"
#include "host/desktop/desktop_host_config.hpp"

namespace host {

// The reminder host class on the desktop, which has no notification service of its own:
// "setNotification" (text, delay in seconds, id) appends
//   {"time":...,"id":<int>,"delay_seconds":<int>,"due":<time + delay>,"text":...}
// to "notifications.jsonl" in the data folder. A later reminder with the same id stands for the
// earlier one, as on the phone; the journal keeps both lines. Synchronous, no callbacks.
class DesktopNotificationHost : public HostClass {
public:
    static constexpr const char* kClassPath = "jp/varenko/plexo/notification/NotificationHelper";
    static constexpr const char* kFileName = "notifications.jsonl";

    explicit DesktopNotificationHost(DesktopHostConfig config);

private:
    DesktopHostConfig m_config;
};

}  // namespace host
