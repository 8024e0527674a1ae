#pragma once

#include "host/desktop/desktop_host_config.hpp"

class AppSettings;

// Brings up the platform services for the desktop game at start-up: the desktop host classes,
// configured from the game's settings, and the game's callbacks on the bridge.
class PlatformServices {
public:
    // The settings the desktop hosts are given.
    static constexpr const char* kPackageNameSetting = "package_name";
    static constexpr const char* kAnalyticsToFileSetting = "analytics_to_file";
    static constexpr const char* kShareOpensBrowserSetting = "share_opens_browser";
    static constexpr const char* kSharePageUrlSetting = "share_page_url";

    // The desktop hosts' configuration from the settings: missing values give an empty package
    // name, no analytics file, no browser; the files go to the engine's writable path.
    static host::DesktopHostConfig desktopHostConfig(const AppSettings& settings);

    // Registers the desktop hosts (from AppSettings::getInstance()) and the game's callbacks.
    // Call once the settings are loaded; calling again replaces both.
    static void start();
    // Removes both again (tests, shutting down).
    static void stop();
};
