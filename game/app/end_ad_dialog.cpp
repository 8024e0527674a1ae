/*
 * Links the game and the host's closing dialog in both directions over the host bridge: outgoing
 * calls preload and show the dialog, and two registered callbacks let the host read the ad page's
 * address and end the game.
 */
#include "game/app/end_ad_dialog.hpp"

#include "engine/app/application.hpp"
#include "engine/app/trace.hpp"
#include "engine/core/director.hpp"
#include "game/platform/app_settings.hpp"
#include "host/bridge/host_bridge.hpp"

void EndAdDialog::preLoadEndAd()
{
    // "()V" is the JNI signature of a method that takes no arguments and returns nothing.
    host::HostBridge::callVoid(kHelperClassPath, "preLoadEndAd", "()V");
}

void EndAdDialog::dispAppEndDialogAdRectangl()
{
    host::HostBridge::callVoid(kHelperClassPath, "dispAppEndDialogAdRectangl", "()V");
}

std::string Java_jp_varenko_plexo_ad_GEndDialog_getEndAdUrl()
{
    return AppSettings::getInstance().getString(EndAdDialog::kEndAdUrlSetting);
}

void Java_jp_varenko_plexo_ad_GEndDialog_appFinish()
{
    engine::Trace::line("app finish");
    // The same hook as the window going to the background, so that quitting schedules the
    // reminders exactly as leaving the game on the phone does.
    if (engine::Application* application = engine::Application::getInstance()) {
        // This runs before the director is told to end. With no application the hook is skipped,
        // but the game still quits.
        application->enterBackground();
    }
    engine::Director::getInstance()->end();
}

void EndAdDialog::registerNatives()
{
    using host::HostBridge;
    HostBridge::registerNative(HostBridge::exportedName(kHelperClassPath, "getEndAdUrl"),
                               &Java_jp_varenko_plexo_ad_GEndDialog_getEndAdUrl);
    HostBridge::registerNative(HostBridge::exportedName(kHelperClassPath, "appFinish"),
                               &Java_jp_varenko_plexo_ad_GEndDialog_appFinish);
}

void EndAdDialog::unregisterNatives()
{
    using host::HostBridge;
    // Names are built from the same class path and method names as in registerNatives, so the two
    // lists must change together.
    HostBridge::unregisterNative(HostBridge::exportedName(kHelperClassPath, "getEndAdUrl"));
    HostBridge::unregisterNative(HostBridge::exportedName(kHelperClassPath, "appFinish"));
}
