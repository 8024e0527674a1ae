#pragma once

// Brings up the game's side of the platform services at start-up: the game's callbacks on the
// host bridge. The host classes that answer the bridge are registered by the program's entry
// (on this machine, the desktop hosts), so this works the same over any host.
class PlatformServices {
public:
    // Registers the game's callbacks. Call once the settings are loaded; calling again
    // replaces them.
    static void start();
    // Removes them again (tests, shutting down).
    static void stop();
};
