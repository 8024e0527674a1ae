#pragma once

#include "host/desktop/desktop_host_config.hpp"

class AppSettings;

// The desktop's stand-in for the phone's host application, wired in one place: the desktop host
// classes, configured from the game's settings, and the desktop closing dialog. Only the
// program's entry uses this unit; a phone port replaces it and nothing else in the game.
class DesktopPlatform {
public:
    // The settings the desktop hosts are given.
    static constexpr const char* kPackageNameSetting = "package_name";
    static constexpr const char* kAnalyticsToFileSetting = "analytics_to_file";
    static constexpr const char* kShareOpensBrowserSetting = "share_opens_browser";
    static constexpr const char* kSharePageUrlSetting = "share_page_url";

    // The desktop hosts' configuration from the settings: missing values give an empty package
    // name, no analytics file, no browser; the files go to the engine's writable path.
    static host::DesktopHostConfig hostConfig(const AppSettings& settings);

    // Registers every desktop host class (configured from `settings`) and the closing dialog's
    // host, each replacing what was registered for its class path.
    static void installHosts(const AppSettings& settings);
    // Removes them again (tests, shutting down).
    static void removeHosts();
};
