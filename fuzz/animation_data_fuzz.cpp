// Animation files: refused with the file and the place in it, or read into a data set.
#include "engine/anim/animation_parser.hpp"
#include "fuzz/fuzz_target.hpp"

PLIMBO_FUZZ_TARGET(animation_data)
{
    std::string error;
    const engine::RefPtr<engine::AnimationData> animation =
        engine::AnimationParser::parse(plimbo_fuzz::text(data, size), &error, "fuzz.json");
    PLIMBO_FUZZ_CHECK(bool(animation) == error.empty());
    if (!animation) {
        PLIMBO_FUZZ_CHECK(error.rfind("fuzz.json: ", 0) == 0);
    }
}
