#pragma once

#include <string>

#include "host/bridge/host_class.hpp"

namespace host {

// The runtime's UUID class on the desktop: "randomUUID" gives a UUID object whose "toString"
// answers its 36-character text. The 122 random bits come from std::random_device (the
// system's entropy), not from the game's seeded generator: identifiers must differ between
// runs even when a seed repeats the game.
class DesktopUuidHost : public HostClass {
public:
    static constexpr const char* kClassPath = "java/util/UUID";

    DesktopUuidHost();

    // A random version-4, variant-1 UUID in lower-case text ("xxxxxxxx-xxxx-4xxx-yxxx-...").
    static std::string randomUuidText();
};

}  // namespace host
