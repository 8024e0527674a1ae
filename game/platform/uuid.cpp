/*
 * Makes two bridge calls: randomUUID yields a host object, then toString turns it into text.
 */
#include "game/platform/uuid.hpp"

#include "host/bridge/host_bridge.hpp"

std::string Uuid::get()
{
    const host::Value uuid =
        host::HostBridge::call(kRuntimeClassPath, "randomUUID", "()Ljava/util/UUID;");
    return host::HostBridge::callMethod(uuid, "toString", "()Ljava/lang/String;").asString();
}
