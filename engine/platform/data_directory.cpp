/*
 * Composes a program's data directory path, ending in a slash, from XDG_DATA_HOME, else HOME, else
 * the working directory, without creating it.
 */
#include "engine/platform/data_directory.hpp"

#include <cstdlib>

namespace engine {
namespace {

std::string withTrailingSlash(std::string path)
{
    // An empty path stays empty rather than becoming the root.
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

}  // namespace

std::string defaultDataDirectory(const std::string& programName)
{
    // A relative value is ignored, as the XDG specification requires.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return withTrailingSlash(xdg) + programName + "/";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        return withTrailingSlash(home) + ".local/share/" + programName + "/";
    }
    return "./" + programName + "-data/";
}

}  // namespace engine
