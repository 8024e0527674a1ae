#pragma once

#include <optional>
#include <string>
#include <vector>

// Where the game finds its files on this machine.
struct ResourcePaths {
    // Roots searched in order: the generated content (pictures, sheets, sounds, fonts), then the
    // hand-written assets (configuration, tables, scripts, layouts).
    std::vector<std::string> roots;
    // The writable directory for saved state and downloads.
    std::string dataDir;

    // PLIMBO_CONTENT_DIR and PLIMBO_ASSETS_DIR in the environment override the build's own
    // folders; `dataDirOption` (from --data-dir) overrides $XDG_DATA_HOME/plimbo.
    static ResourcePaths locate(const std::optional<std::string>& dataDirOption);
};
