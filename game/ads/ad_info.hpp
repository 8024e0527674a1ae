#pragma once

#include <string>

// One ad network of a weighted list.
struct AdInfo {
    // The network's name as the configuration writes it ("nend", "imobile", "unity", ...).
    std::string name;
    // Its weight among the list's networks.
    int ratio = 0;
};
