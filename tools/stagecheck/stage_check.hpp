#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/tilemap/tile_map_data.hpp"

// Checks a stage map against what a run needs of it: the layers and properties the map
// builder reads, frames for every image its tiles name, runners starting on ground, action
// points the girl runner can reach, and nothing drawn outside the map.
namespace stagecheck {

struct Problem {
    std::string file;
    std::string layer;  // empty for the map as a whole
    int column = -1;    // of the tile, from the left; −1 when not about one tile
    int row = -1;       // from the top, as the file counts
    unsigned gid = 0;
    std::string property;  // empty when not about one property
    std::string message;

    // file: layer "terrain": tile (12, 17) gid 3: property "image_position": missing
    std::string text() const;
};

// The sprite frames the maps may name: the run's common sheet and each stage's sheet.
class FrameIndex {
public:
    // Reads the sheets under `contentDir`; a sheet that cannot be read leaves its frames out
    // (and its maps then report every frame they name missing).
    static FrameIndex fromContent(const std::filesystem::path& contentDir);

    void addCommon(std::string name) { m_common.insert(std::move(name)); }
    void addStage(int stage, std::string name) { m_stages[stage].insert(std::move(name)); }
    bool hasCommon(const std::string& name) const { return m_common.count(name) != 0; }
    bool hasStage(int stage, const std::string& name) const;
    // The stages whose sheets are known, 1 up.
    std::vector<int> stages() const;

private:
    std::set<std::string> m_common;
    std::map<int, std::set<std::string>> m_stages;
};

// The stage a map file belongs to by its name ("stage_3_2.tmx" → 3); none for others, whose
// frames must then exist in every stage's sheet (the fallback map stands in for any stage).
std::optional<int> stageOfFile(const std::string& fileName);

// The problems of a map already read; `stage` as stageOfFile gives it.
std::vector<Problem> checkMap(const std::string& file, const engine::TileMapData& map,
                              std::optional<int> stage, const FrameIndex& frames);

// Reads the map at `path` (and its tilesets) and checks it; a map that cannot be read is one
// problem, with the reader's message.
std::vector<Problem> checkFile(const std::filesystem::path& path, std::optional<int> stage,
                               const FrameIndex& frames);

}  // namespace stagecheck
