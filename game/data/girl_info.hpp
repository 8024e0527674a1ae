#pragma once

#include <cstdint>
#include <string>

// A sub-stage's target girl: one row of "girls_info.csv". AppInfo owns the records for the
// life of the process; others keep pointers to them.
struct GirlInfo {
    int stageId = 0;
    int subId = 0;
    // Character id of the girl's runner figure and dialog picture.
    int charaId = 0;
    // Shown as her level in the target dialog.
    int level = 0;
    std::string name;
    // Her school, club or job.
    std::string post;
    std::string profile;
    // Power-up levels of the girl runner (indexes of the runner tables).
    int staminaLevel = 0;
    // Column 9 of the table: read and kept, used by nothing.
    int reserved = 0;
    int speedLevel = 0;
    // Her speed rate while not dashing (the player's is 1.0).
    float baseSpeedRate = 0.0f;
    // Heart points added when the sub-stage is cleared.
    int64_t clearMoney = 0;
    // Override the speed-level tables when above 0.
    float acceleration = 0.0f;
    float deceleration = 0.0f;
    float maxSpeedRate = 0.0f;
};
