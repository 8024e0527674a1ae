#include "game/platform/platform_services.hpp"

#include "game/platform/app_settings.hpp"
#include "game/platform/platform_natives.hpp"
#include "host/desktop/desktop_hosts.hpp"

host::DesktopHostConfig PlatformServices::desktopHostConfig(const AppSettings& settings)
{
    host::DesktopHostConfig config;
    config.packageName = settings.getString(kPackageNameSetting);
    config.analyticsToFile = settings.getBool(kAnalyticsToFileSetting, false);
    config.shareOpensBrowser = settings.getBool(kShareOpensBrowserSetting, false);
    config.sharePageUrl = settings.getString(kSharePageUrlSetting);
    return config;
}

void PlatformServices::start()
{
    host::registerDesktopHosts(desktopHostConfig(AppSettings::getInstance()));
    PlatformNatives::registerAll();
}

void PlatformServices::stop()
{
    PlatformNatives::unregisterAll();
    host::unregisterDesktopHosts();
}
