#pragma once

#include <map>
#include <string>
#include <vector>

// One sub-stage of the built-in stage table. A default-constructed record (id 0, nothing in
// it) stands for a sub-stage that does not exist.
struct SubStageInfo {
    // 1 to the stage's sub-stage count, in play order.
    int id = 0;
    // Small-girl id -> weight of her appearing; the weights of one sub-stage add up to 100.
    std::map<int, int> smallGirlWeights;
    // Rival character id -> weight.
    std::map<int, int> rivalWeights;
    // The target girl's line after the first clear, lines separated by "\n"; one entry.
    std::vector<std::string> clearMessages;
};
