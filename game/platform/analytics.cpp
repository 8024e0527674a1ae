/*
 * Forwards screen views, events and purchases to the host's helper class, each call naming a
 * method and its JNI signature; nothing is kept here and no result comes back.
 */
#include "game/platform/analytics.hpp"

#include "host/bridge/host_bridge.hpp"

void Analytics::sendScreenName(const std::string& name)
{
    host::HostBridge::callVoid(kHelperClassPath, "sendScreen", "(Ljava/lang/String;)V", {name});
}

void Analytics::sendEvent(const std::string& category, const std::string& action,
                          const std::string& label, int value)
{
    // Three strings and an int: the braced arguments must match the signature in number, order and
    // type.
    host::HostBridge::callVoid(kHelperClassPath, "sendEvent",
                               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                               {category, action, label, int32_t{value}});
}

void Analytics::sendPurchase(const std::string& productId, int price, const std::string& currency)
{
    host::HostBridge::callVoid(kHelperClassPath, "sendPurchase",
                               "(Ljava/lang/String;ILjava/lang/String;)V",
                               {productId, int32_t{price}, currency});
}
