/*
 * Lets the host pause and resume the music by calling functions registered under a name. Each
 * function hands its call straight to the SoundManager singleton, which is created if this is its
 * first use.
 */
#include "game/chara/sound_natives.hpp"

#include "game/chara/sound_manager.hpp"
#include "game/platform/pratform_utils.hpp"
#include "host/bridge/host_bridge.hpp"

namespace {

constexpr const char* kResumeBgm = "resumeBGM";
constexpr const char* kPauseBgm = "pauseBGM";

}  // namespace

void Java_jp_varenko_plexo_PratformUtils_resumeBGM()
{
    // The manager reads the saved sound switch again first, so with sound off this call starts
    // nothing.
    SoundManager::getInstance()->resumeBGM();
}

void Java_jp_varenko_plexo_PratformUtils_pauseBGM()
{
    SoundManager::getInstance()->pauseBGM();
}

void SoundNatives::registerAll()
{
    using host::HostBridge;
    HostBridge::registerNative(
        HostBridge::exportedName(PratformUtils::kHelperClassPath, kResumeBgm),
        &Java_jp_varenko_plexo_PratformUtils_resumeBGM);
    HostBridge::registerNative(HostBridge::exportedName(PratformUtils::kHelperClassPath, kPauseBgm),
                               &Java_jp_varenko_plexo_PratformUtils_pauseBGM);
}

void SoundNatives::unregisterAll()
{
    using host::HostBridge;
    // The name is built from the same path and constant as in registerAll, so it matches the
    // registered entry.
    HostBridge::unregisterNative(
        HostBridge::exportedName(PratformUtils::kHelperClassPath, kResumeBgm));
    HostBridge::unregisterNative(
        HostBridge::exportedName(PratformUtils::kHelperClassPath, kPauseBgm));
}
