/*
 * Works out where the desktop hosts write and what time they see, with the configured overrides
 * ahead of the system's values.
 */
#include "host/desktop/desktop_host_config.hpp"

#include "engine/platform/file_utils.hpp"

namespace host {

std::string DesktopHostConfig::dataFilePath(const std::string& fileName) const
{
    std::string folder =
        dataDirectory.empty() ? engine::FileUtils::getInstance()->getWritablePath() : dataDirectory;
    // "/data" and "/data/" both lead to "/data/x.jsonl". An empty folder gets no slash, which
    // would turn the name into a path at the root.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder + fileName;
}

std::time_t DesktopHostConfig::now() const
{
    return clock ? clock() : std::time(nullptr);
}

}  // namespace host
