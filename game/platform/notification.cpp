/*
 * Hands one reminder to the host's helper, its arguments in the order the JNI signature states.
 */
#include "game/platform/notification.hpp"

#include "host/bridge/host_bridge.hpp"

void Notification::setNotification(const std::string& text, int delaySeconds, int id)
{
    host::HostBridge::callVoid(kHelperClassPath, "setNotification", "(Ljava/lang/String;II)V",
                               {text, int32_t{delaySeconds}, int32_t{id}});
}
