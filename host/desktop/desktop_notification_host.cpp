/*
 * Journals each reminder as one JSON line with its computed due time; it schedules nothing.
 */
#include "host/desktop/desktop_notification_host.hpp"

#include "host/desktop/json_line.hpp"

namespace host {

DesktopNotificationHost::DesktopNotificationHost(DesktopHostConfig config)
    : m_config(std::move(config))
{
    defineMethod("setNotification", "(Ljava/lang/String;II)V", [this](const ValueList& args) {
        // Read once, so that "due" and "time" differ by exactly the delay. The 64-bit type also
        // carries the sum past the 32-bit range: 1000 and a delay of 60 give 1060.
        const int64_t now = static_cast<int64_t>(m_config.now());
        const int32_t delay = args[1].asInt();
        JsonLine line;
        line.add("time", now)
            .add("id", args[2].asInt())
            .add("delay_seconds", delay)
            .add("due", now + delay)
            .add("text", args[0].asString());
        line.appendTo(m_config.dataFilePath(kFileName));
        return Value();
    });
}

}  // namespace host
