#pragma once

#include "host/desktop/desktop_host_config.hpp"

namespace host {

// Registers every desktop host class on the bridge (rankings, analytics, share, reminders,
// platform utilities, the runtime's UUID class), each replacing whatever was registered for its
// class path. The game calls it once at start-up with the values of its settings.
void registerDesktopHosts(const DesktopHostConfig& config);

// Removes the host classes registerDesktopHosts registered.
void unregisterDesktopHosts();

}  // namespace host
