/*
 * Forwards start and stop to PlatformNatives and holds no state itself.
 */
#include "game/platform/platform_services.hpp"

#include "game/platform/platform_natives.hpp"

void PlatformServices::start()
{
    PlatformNatives::registerAll();
}

void PlatformServices::stop()
{
    PlatformNatives::unregisterAll();
}
