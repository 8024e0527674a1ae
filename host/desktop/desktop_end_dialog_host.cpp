/*
 * Answers the game's request for a closing dialog by putting a DesktopEndDialogLayer on the
 * running scene and sending the finish answer back through the bridge.
 */
#include "host/desktop/desktop_end_dialog_host.hpp"

#include "engine/app/trace.hpp"
#include "engine/core/director.hpp"
#include "engine/scene/scene.hpp"
#include "host/bridge/host_bridge.hpp"
#include "host/desktop/desktop_end_dialog_layer.hpp"

namespace host {

DesktopEndDialogHost::DesktopEndDialogHost()
{
    defineMethod("preLoadEndAd", "()V", [](const ValueList&) { return Value(); });
    defineMethod("dispAppEndDialogAdRectangl", "()V", [](const ValueList&) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        // The node name doubles as the "already showing" flag, so a repeated call while the dialog
        // is in the scene changes nothing.
        if (!scene || scene->getChildByName(DesktopEndDialogLayer::kNodeName)) {
            return Value();
        }
        auto dialog = DesktopEndDialogLayer::create(
            [] {
                engine::Trace::line("end dialog: finish");
                HostBridge::invokeNative(kClassPath, "appFinish", "()V");
            },
            [] { engine::Trace::line("end dialog: cancel"); });
        // If the dialog could not be built, nothing is shown and neither callback will run.
        if (dialog) {
            scene->addChild(dialog, DesktopEndDialogLayer::kZOrder,
                            DesktopEndDialogLayer::kNodeName);
            engine::Trace::line("end dialog: shown");
        }
        return Value();
    });
}

}  // namespace host
