#pragma once

#include <memory>

#include "host/bridge/host_class.hpp"
#include "host/desktop/desktop_host_config.hpp"

namespace host {

class ProcessLauncher;

// The platform utilities host class on the desktop:
//   "openURL" (address)   opens an http or https address in the desktop browser through
//                         WebUrl::open (the opener program with the address as its one
//                         argument, no shell); any other address is refused and nothing starts.
//   "getPackageName"      the package name the game configured.
// Synchronous. The music callbacks ("pauseBGM", "resumeBGM") are not called by this host.
class DesktopPlatformUtilsHost : public HostClass {
public:
    static constexpr const char* kClassPath = "jp/varenko/plexo/PratformUtils";

    DesktopPlatformUtilsHost(DesktopHostConfig config, std::shared_ptr<ProcessLauncher> launcher);

private:
    DesktopHostConfig m_config;
    std::shared_ptr<ProcessLauncher> m_launcher;
};

}  // namespace host
