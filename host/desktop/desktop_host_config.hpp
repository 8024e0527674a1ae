#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace host {

class ProcessLauncher;

// What the desktop hosts are told by the game at start-up: the values of the game's settings
// they need (the hosts never read the game's settings themselves) and, for tests, where their
// files go, how they start programs and what time it is.
struct DesktopHostConfig {
    // The application's package name, answered by "getPackageName".
    std::string packageName;
    // Analytics screen views, events and purchases are appended to a file only when true.
    bool analyticsToFile = false;
    // A share opens the desktop browser's share page only when true and sharePageUrl is set.
    bool shareOpensBrowser = false;
    // The share page's address up to its text parameter; the shared text is appended
    // percent-encoded ("https://share.example/post?text=" + text).
    std::string sharePageUrl;
    // The folder of the hosts' files; "" for engine::FileUtils' writable path at the time of
    // each write.
    std::string dataDirectory;
    // Starts the browser; null for a SpawnProcessLauncher shared by the hosts.
    std::shared_ptr<ProcessLauncher> launcher;
    // Seconds since 1970; null for std::time.
    std::function<std::time_t()> clock;

    // The full path of one of the hosts' files in the data folder.
    std::string dataFilePath(const std::string& fileName) const;
    std::time_t now() const;
};

}  // namespace host
