#pragma once

#include <string>

// Which of the two documents a ranking view reads: today's rankings or the total ones.
enum class LobiRankingType : int {
    Today = 0,
    Total = 2,
};

// Where a ranking view's number comes from.
enum class LobiRankingOrigin : int {
    // The player's own count, as saved on the device.
    Own = 0,
    // The player's rank, as the ranking service reported it.
    Service = 1,
};

// One view of the result screen's ranking ticker.
struct ShowRankingInfo {
    std::string id;    // ranking id ("today_girl_get", ...)
    std::string name;  // display name
    LobiRankingType type = LobiRankingType::Today;
    LobiRankingOrigin origin = LobiRankingOrigin::Own;
};
