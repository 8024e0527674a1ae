#pragma once

#include <string>

// The host's closing dialog, shown when the player leaves the game with the back key: the host
// asks whether to quit (with a rectangle ad on the phone) and, when the player does, calls the
// game's appFinish back.
class EndAdDialog {
public:
    static constexpr const char* kHelperClassPath = "jp/varenko/plexo/ad/GEndDialog";
    // The setting that holds the address of the closing dialog's rectangle ad page.
    static constexpr const char* kEndAdUrlSetting = "end_ad_url";

    // The host loads the closing ad in advance (the game scene's set-up).
    static void preLoadEndAd();
    // The host shows its closing dialog (the game scene's back key).
    static void dispAppEndDialogAdRectangl();

    // Registers the two callbacks below on the host bridge under their exported names.
    static void registerNatives();
    static void unregisterNatives();
};

// The closing dialog's callbacks, as plain functions named as the host exports them; each acts
// at once on the calling thread, which must be the main thread.

// The address of the rectangle ad page (the setting "end_ad_url"; "" when it is not set).
std::string Java_jp_varenko_plexo_ad_GEndDialog_getEndAdUrl();
// The player chose to quit: the application's enter-background handler runs (the frame loop
// stops and the reminders are scheduled), then the main loop ends, which ends the program.
void Java_jp_varenko_plexo_ad_GEndDialog_appFinish();
