/*
 * Turns a share call into one journal line, an optional browser page and a callback queued for
 * later. The constructor binds the method to a lambda that unpacks the two texts, so control
 * enters through that binding and ends in shareTwitter. The line is appended first, and neither
 * its result nor the browser's decides whether the callback is posted.
 */
#include "host/desktop/desktop_share_host.hpp"

#include "engine/base/main_thread_queue.hpp"
#include "engine/platform/file_utils.hpp"
#include "host/bridge/host_bridge.hpp"
#include "host/desktop/json_line.hpp"
#include "host/desktop/process_launcher.hpp"
#include "host/desktop/web_url.hpp"

namespace host {

DesktopShareHost::DesktopShareHost(DesktopHostConfig config,
                                   std::shared_ptr<ProcessLauncher> launcher)
    : m_config(std::move(config)), m_launcher(std::move(launcher))
{
    defineMethod("shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V",
                 [this](const ValueList& args) {
                     shareTwitter(args[0].asString(), args[1].asString());
                     return Value();
                 });
}

void DesktopShareHost::shareTwitter(const std::string& text, const std::string& imagePath)
{
    JsonLine line;
    line.add("time", static_cast<int64_t>(m_config.now()))
        .add("text", text)
        .add("image", imagePath)
        .add("image_file", engine::FileUtils::getInstance()->fullPathForFilename(imagePath));
    line.appendTo(m_config.dataFilePath(kFileName));

    // The encoded text is joined straight onto sharePageUrl, so the configured address must end
    // where the value begins: "a b" adds "a%20b".
    if (m_config.shareOpensBrowser && !m_config.sharePageUrl.empty() && m_launcher) {
        // Sharing goes on whether or not a browser started.
        static_cast<void>(
            WebUrl::open(*m_launcher, m_config.sharePageUrl + WebUrl::encodeComponent(text)));
    }

    // The lambda captures nothing, so it does not depend on this host when it runs.
    engine::MainThreadQueue::getInstance().post(
        [] { HostBridge::invokeNative(kClassPath, "onClickShareApp", "()V"); });
}

}  // namespace host
