/*
 * Maps the game's settings to the desktop hosts' configuration and registers those hosts, then the
 * closing dialog's host, with the bridge. Installing reads the settings once, so later changes
 * need another installHosts call to reach the hosts.
 */
#include "game/desktop/desktop_platform.hpp"

#include <memory>

#include "game/platform/app_settings.hpp"
#include "host/bridge/host_bridge.hpp"
#include "host/desktop/desktop_end_dialog_host.hpp"
#include "host/desktop/desktop_hosts.hpp"

host::DesktopHostConfig DesktopPlatform::hostConfig(const AppSettings& settings)
{
    host::DesktopHostConfig config;
    config.packageName = settings.getString(kPackageNameSetting);
    config.analyticsToFile = settings.getBool(kAnalyticsToFileSetting, false);
    config.shareOpensBrowser = settings.getBool(kShareOpensBrowserSetting, false);
    config.sharePageUrl = settings.getString(kSharePageUrlSetting);
    return config;
}

void DesktopPlatform::installHosts(const AppSettings& settings)
{
    host::registerDesktopHosts(hostConfig(settings));
    host::HostBridge::registerHostClass(host::DesktopEndDialogHost::kClassPath,
                                        std::make_unique<host::DesktopEndDialogHost>());
}

void DesktopPlatform::removeHosts()
{
    // Undoes installHosts in reverse order, the closing dialog first.
    host::HostBridge::unregisterHostClass(host::DesktopEndDialogHost::kClassPath);
    host::unregisterDesktopHosts();
}
