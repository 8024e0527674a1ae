#pragma once

#include <memory>

#include "host/bridge/host_class.hpp"
#include "host/desktop/desktop_host_config.hpp"

namespace host {

class ProcessLauncher;

// The share host class on the desktop. "shareTwitter" (text, picture path) appends
//   {"time":...,"text":...,"image":<path as given>,"image_file":<full path found, or "">}
// to "shares.jsonl" in the data folder; when the configuration allows it and names a share
// page, it also opens that page with the text in the desktop browser (through WebUrl::open, no
// shell). Either way the share counts as done: the game's "onClickShareApp" callback is posted
// to engine::MainThreadQueue, as the phone calls it once the user is back from sharing.
class DesktopShareHost : public HostClass {
public:
    static constexpr const char* kClassPath = "jp/varenko/plexo/share/ShareHelper";
    static constexpr const char* kFileName = "shares.jsonl";

    DesktopShareHost(DesktopHostConfig config, std::shared_ptr<ProcessLauncher> launcher);

private:
    void shareTwitter(const std::string& text, const std::string& imagePath);

    DesktopHostConfig m_config;
    std::shared_ptr<ProcessLauncher> m_launcher;
};

}  // namespace host
