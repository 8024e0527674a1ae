/*
 * Picks the two resource roots and the data folder, and expands the roots into an ordered list of
 * search paths that is built afresh on each call.
 */
#include "game/app/resource_paths.hpp"

#include <cstdlib>

#include "engine/platform/data_directory.hpp"

namespace {

std::string fromEnvironment(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so it cannot blank out a root.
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
    // The roots vary fastest, which keeps a folder's two paths side by side. With the two roots of
    // locate() the list has 2 + 12 × 2 = 26 entries.
    for (const std::string& folder : folderNames()) {
        for (const std::string& root : roots) {
            const bool slash = !root.empty() && root.back() == '/';
            paths.push_back(root + (slash ? "" : "/") + folder);
        }
    }
    return paths;
}

ResourcePaths ResourcePaths::locate(const std::string& programName,
                                    const std::optional<std::string>& dataDirOption)
{
    ResourcePaths paths;
    paths.roots.push_back(fromEnvironment("PLIMBO_CONTENT_DIR", PLIMBO_CONTENT_DIR));
    paths.roots.push_back(fromEnvironment("PLIMBO_ASSETS_DIR", PLIMBO_SOURCE_DIR "/assets"));

    paths.dataDir = dataDirOption ? *dataDirOption : engine::defaultDataDirectory(programName);
    return paths;
}
