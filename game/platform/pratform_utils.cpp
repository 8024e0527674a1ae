/*
 * Forwards both requests to one Java class on the host bridge, naming each method with its JNI
 * signature.
 */
#include "game/platform/pratform_utils.hpp"

#include "host/bridge/host_bridge.hpp"

void PratformUtils::openURL(const std::string& url)
{
    host::HostBridge::callVoid(kHelperClassPath, "openURL", "(Ljava/lang/String;)V", {url});
}

std::string PratformUtils::getPackageName()
{
    return host::HostBridge::callString(kHelperClassPath, "getPackageName", "()Ljava/lang/String;");
}
