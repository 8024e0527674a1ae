#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A stage recipe: the short text a designer writes for one sub-stage (docs/stage-recipes.md),
// read into what to place where. Columns count tiles from the map's left edge; heights count
// tiles above the level ground.
namespace stagegen {

enum class Thing {
    Gap,       // columns without ground
    Hill,      // ground raised by some rows
    Step,      // a platform above the ground
    Block,     // solid obstacle, stacked
    Enemy,     // stands on ground or a step, or hangs under a step
    Jump,      // jump item
    Dash,      // dash item (the game puts its character beside it)
    Damage,    // damage floor tiles
    Girls,     // small girls
    GirlJump,  // an action point: the girl runner jumps there
    GirlWait,  // an action point that does nothing (detail 1)
};

// One placing line of a recipe. Which fields mean something depends on the thing.
struct Placement {
    Thing thing = Thing::Gap;
    int line = 0;  // in the recipe, for messages
    int column = 0;
    int length = 1;  // gap width, hill, step and damage length
    int height = 0;  // step height above the ground, hill rise
    int stack = 1;   // blocks
    int image = 0;   // block or damage picture; 0: the stage's own
    int count = 1;   // girls
    int every = 1;   // girls: columns from one to the next
    bool onStep = false;
    bool hang = false;  // enemies
};

// "scatter girls 12": that many more, where the tool finds room (seeded, so always the same).
struct Scatter {
    Thing thing = Thing::Girls;
    int line = 0;
    int count = 0;
};

struct Recipe {
    std::string name;  // the map's name: "stage_1_1", "stage_debug"
    int stage = 0;     // from the name; 0 when it names no sub-stage
    int subStage = 0;
    int tiles = 1;  // whose stage tilesets the map uses: the stage's own by default
    int length = 0;
    int start = 0;  // the player's column
    int girlStart = 0;
    int mode = 0;
    std::uint32_t seed = 1;
    bool autoJumps = true;
    // Columns before a block on the ground where the girl runner's automatic jump point goes.
    int jumpLead = 3;
    std::vector<Placement> placements;  // in recipe order
    std::vector<Scatter> scatters;
};

// The recipe in `text` for the map `name`; none when it has faults, each appended to `errors`
// as "<name>.recipe:<line>: <what>".
std::optional<Recipe> parseRecipe(std::string_view text, const std::string& name,
                                  std::vector<std::string>& errors);

// "stage_3_2" → (3, 2); none for any other name.
std::optional<std::pair<int, int>> subStageOfName(std::string_view name);

}  // namespace stagegen
