#include "host/desktop/desktop_platform_utils_host.hpp"

#include "host/desktop/process_launcher.hpp"
#include "host/desktop/web_url.hpp"

namespace host {

DesktopPlatformUtilsHost::DesktopPlatformUtilsHost(DesktopHostConfig config,
                                                   std::shared_ptr<ProcessLauncher> launcher)
    : m_config(std::move(config)), m_launcher(std::move(launcher))
{
    defineMethod("openURL", "(Ljava/lang/String;)V", [this](const ValueList& args) {
        if (m_launcher) {
            // openURL answers nothing: a page that cannot be shown is not the game's concern.
            static_cast<void>(WebUrl::open(*m_launcher, args[0].asString()));
        }
        return Value();
    });
    defineMethod("getPackageName", "()Ljava/lang/String;",
                 [this](const ValueList&) { return Value(m_config.packageName); });
}

}  // namespace host
