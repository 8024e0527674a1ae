/*
 * Puts the desktop host classes on the bridge and takes them off again by class path. The hosts
 * that start programs share one launcher, chosen before any host is made. Both functions list the
 * same class paths, so a host added to one belongs in the other too, or it would stay registered
 * after the removal.
 */
#include "host/desktop/desktop_hosts.hpp"

#include <memory>

#include "host/bridge/host_bridge.hpp"
#include "host/desktop/desktop_analytics_host.hpp"
#include "host/desktop/desktop_notification_host.hpp"
#include "host/desktop/desktop_platform_utils_host.hpp"
#include "host/desktop/desktop_ranking_host.hpp"
#include "host/desktop/desktop_share_host.hpp"
#include "host/desktop/desktop_uuid_host.hpp"
#include "host/desktop/process_launcher.hpp"

namespace host {

void registerDesktopHosts(const DesktopHostConfig& config)
{
    std::shared_ptr<ProcessLauncher> launcher = config.launcher;
    // Only the local pointer is filled in; config.launcher stays null in the copies the hosts
    // receive. A host that starts programs must therefore use the launcher handed to it as its own
    // argument.
    if (!launcher) {
        launcher = std::make_shared<SpawnProcessLauncher>();
    }
    // Ownership passes to the bridge with the unique_ptr, so no pointer to a host is kept here.
    HostBridge::registerHostClass(DesktopRankingHost::kClassPath,
                                  std::make_unique<DesktopRankingHost>(config));
    HostBridge::registerHostClass(DesktopAnalyticsHost::kClassPath,
                                  std::make_unique<DesktopAnalyticsHost>(config));
    HostBridge::registerHostClass(DesktopShareHost::kClassPath,
                                  std::make_unique<DesktopShareHost>(config, launcher));
    HostBridge::registerHostClass(DesktopNotificationHost::kClassPath,
                                  std::make_unique<DesktopNotificationHost>(config));
    HostBridge::registerHostClass(DesktopPlatformUtilsHost::kClassPath,
                                  std::make_unique<DesktopPlatformUtilsHost>(config, launcher));
    HostBridge::registerHostClass(DesktopUuidHost::kClassPath, std::make_unique<DesktopUuidHost>());
}

void unregisterDesktopHosts()
{
    for (const char* classPath :
         {DesktopRankingHost::kClassPath, DesktopAnalyticsHost::kClassPath,
          DesktopShareHost::kClassPath, DesktopNotificationHost::kClassPath,
          DesktopPlatformUtilsHost::kClassPath, DesktopUuidHost::kClassPath}) {
        HostBridge::unregisterHostClass(classPath);
    }
}

}  // namespace host
