#include "game/app/resource_paths.hpp"

#include <cstdlib>

namespace {

std::string fromEnvironment(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

}  // namespace

const std::vector<std::string>& ResourcePaths::folderNames()
{
    static const std::vector<std::string> names = {
        "images",      "images/girls_icon",
        "vexelstudio", "vexelstudio/images",
        "fonts",       "sounds",
        "jsons",       "stages",
        "animations",  "particles",
        "characters",  "characters/animations",
    };
    return names;
}

std::vector<std::string> ResourcePaths::searchPaths() const
{
    std::vector<std::string> paths = roots;
    for (const std::string& folder : folderNames()) {
        for (const std::string& root : roots) {
            const bool slash = !root.empty() && root.back() == '/';
            paths.push_back(root + (slash ? "" : "/") + folder);
        }
    }
    return paths;
}

ResourcePaths ResourcePaths::locate(const std::optional<std::string>& dataDirOption)
{
    ResourcePaths paths;
    paths.roots.push_back(fromEnvironment("PLIMBO_CONTENT_DIR", PLIMBO_CONTENT_DIR));
    paths.roots.push_back(fromEnvironment("PLIMBO_ASSETS_DIR", PLIMBO_SOURCE_DIR "/assets"));

    if (dataDirOption) {
        paths.dataDir = *dataDirOption;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        paths.dataDir = std::string(xdg) + "/plimbo";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        paths.dataDir = std::string(home) + "/.local/share/plimbo";
    } else {
        paths.dataDir = "plimbo-data";
    }
    return paths;
}
