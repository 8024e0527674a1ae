#pragma once

#include <optional>
#include <string>
#include <vector>

// Where the game finds its files on this machine.
//
// The phone build has one resource root and twelve folders under it. Here the files are split
// over two roots: the generated content (pictures, sheets, sounds, fonts; build/content) and the
// hand-written assets (settings, configuration, tables, scripts, layouts; assets/). Each of the
// twelve folders therefore becomes two search paths, under the content root first and then
// under the assets root, in the order of the folders:
//   content, assets, content/images, assets/images, content/images/girls_icon,
//   assets/images/girls_icon, content/vexelstudio, ... , assets/characters/animations
// The two roots come first, as the phone's resource root does, so a name with its folder
// ("common/common.plist", "sounds/se_jump.mp3") and a bare name ("appinfo.json", found in
// assets/jsons) both resolve. A folder that does not exist costs one failed look-up.
struct ResourcePaths {
    // Roots searched in order: the generated content, then the hand-written assets.
    std::vector<std::string> roots;
    // The writable directory for saved state and downloads.
    std::string dataDir;

    // The twelve folders under each root, in search order.
    static const std::vector<std::string>& folderNames();

    // PLIMBO_CONTENT_DIR and PLIMBO_ASSETS_DIR in the environment override the build's own
    // folders; `dataDirOption` (from --data-dir) overrides the engine's rule for the program's
    // data folder (engine::defaultDataDirectory: $XDG_DATA_HOME/<program>/, ...).
    static ResourcePaths locate(const std::string& programName,
                                const std::optional<std::string>& dataDirOption);

    // The roots, then each folder under each root, as described above.
    std::vector<std::string> searchPaths() const;
};
