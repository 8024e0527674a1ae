// Layout files as the parser reads them: refused with a message saying where, or read into a
// description whose values keep the format's promises.
#include <cmath>

#include "engine/layout/layout_parser.hpp"
#include "fuzz/fuzz_target.hpp"

namespace {

// Recurses one call per level; the depth check comes before the descent, so it also bounds this
// function's own stack. The root counts as 1: 64 nested levels pass, a 65th aborts.
void checkNode(const engine::LayoutNodeDescription& node, int depth)
{
    PLIMBO_FUZZ_CHECK(depth <= 64);
    if (node.size) {
        PLIMBO_FUZZ_CHECK(node.size->width >= 0 && node.size->height >= 0);
    }
    if (node.position) {
        PLIMBO_FUZZ_CHECK(std::isfinite(node.position->x) && std::isfinite(node.position->y));
    }
    PLIMBO_FUZZ_CHECK(node.capInsets.size.width >= 0 && node.capInsets.size.height >= 0);
    if (node.fontSize) {
        PLIMBO_FUZZ_CHECK(*node.fontSize > 0);
    }
    // Other node types may hold any values in these fields; only a text atlas is held to them.
    if (node.type == engine::LayoutNodeType::TextAtlas) {
        PLIMBO_FUZZ_CHECK(node.itemWidth >= 1 && node.itemHeight >= 1);
        PLIMBO_FUZZ_CHECK(node.startChar >= 0 && node.startChar <= 255);
    }
    for (const auto& child : node.children) {
        checkNode(child, depth + 1);
    }
}

}  // namespace

PLIMBO_FUZZ_TARGET(layout_parser)
{
    std::string error;
    const auto document =
        engine::LayoutParser::parse(plimbo_fuzz::text(data, size), &error, "fuzz.json");
    PLIMBO_FUZZ_CHECK(document.has_value() == error.empty());
    if (!document) {
        // Searching from position 0 with rfind makes this a prefix test: the message must open
        // with the name given to parse.
        PLIMBO_FUZZ_CHECK(error.rfind("fuzz.json: ", 0) == 0);
        return;
    }
    checkNode(document->root, 1);
    for (const auto& timeline : document->timelines) {
        PLIMBO_FUZZ_CHECK(timeline->duration >= 1 && timeline->fps >= 1);
        for (const auto& range : timeline->ranges) {
            // The end frame is inclusive: with a duration of 10 it is at most 9, and a one-frame
            // range (start equal to end) passes.
            PLIMBO_FUZZ_CHECK(range.start <= range.end && range.end < timeline->duration);
        }
        for (const auto& track : timeline->tracks) {
            PLIMBO_FUZZ_CHECK(!track.keys.empty());
            for (size_t i = 0; i < track.keys.size(); ++i) {
                PLIMBO_FUZZ_CHECK(track.keys[i].frame < timeline->duration);
                // Strictly rising frames rule out duplicates: 0, 5, 5 aborts at the third key. The
                // i == 0 test keeps i - 1 from wrapping.
                PLIMBO_FUZZ_CHECK(i == 0 || track.keys[i - 1].frame < track.keys[i].frame);
            }
        }
    }
}
