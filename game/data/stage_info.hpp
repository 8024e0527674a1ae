#pragma once

#include <string>
#include <vector>

#include "game/data/sub_stage_info.hpp"

// One stage of the built-in stage table.
struct StageInfo {
    int id = 0;  // 1 to 6
    // Character id of the player's boy on this stage.
    int charaId = 0;
    // Title shown on the stage select.
    std::string name;
    // Multiplier of small-girl scores on this stage.
    float scoreRate = 1.0f;
    // In play order; sub-stage ids count from 1 in list order.
    std::vector<SubStageInfo> subStages;
};
