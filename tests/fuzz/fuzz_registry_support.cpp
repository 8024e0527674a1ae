/*
 * Keeps the fuzz targets in a function-local static, built on first use, so that registrations
 * made during static initialisation of other source files find the list ready.
 */
#include "fuzz/fuzz_target.hpp"
#include "tests/fuzz/fuzz_registry.hpp"

namespace plimbo_fuzz {

std::vector<NamedTarget>& registeredTargets()
{
    static std::vector<NamedTarget> targets;
    return targets;
}

Registration::Registration(const char* name, Target target)
{
    registeredTargets().push_back({name, target});
}

}  // namespace plimbo_fuzz
