#pragma once

#include "host/bridge/host_class.hpp"

namespace host {

// The closing-dialog host class on the desktop.
//   "preLoadEndAd" ()V                 nothing to load: the desktop dialog shows no ad.
//   "dispAppEndDialogAdRectangl" ()V   shows DesktopEndDialogLayer over the running scene,
//                                      unless one is showing already. "終了する" invokes the
//                                      game's callback "appFinish" ()V; "キャンセル" and the back
//                                      key only close the dialog.
// Main thread only, like every host call; the callback runs at once from the button's click.
class DesktopEndDialogHost : public HostClass {
public:
    static constexpr const char* kClassPath = "jp/varenko/plexo/ad/GEndDialog";

    DesktopEndDialogHost();
};

}  // namespace host
