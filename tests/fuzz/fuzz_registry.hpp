#pragma once

#include <string>
#include <vector>

#include "fuzz/fuzz_target.hpp"

namespace plimbo_fuzz {

struct NamedTarget {
    std::string name;
    Target target;
};

// Every target of fuzz/ linked into this program, in the order their files were initialised.
std::vector<NamedTarget>& registeredTargets();

}  // namespace plimbo_fuzz
