/*
 * Feeds recipe texts to the parser and checks the recipe or the fault messages that come back. A
 * fault means no recipe, and the messages are added to the caller's list with file name and, where
 * one applies, line number. A shared header supplies the required settings, so a case can be a
 * single line. The recipe's name counts as input too, since stage and sub-stage are read from it.
 */
#include "tools/stagegen/recipe.hpp"

#include <gtest/gtest.h>

namespace stagegen {
namespace {

const char* const header = "length 100\nstart 3\ngirl-start 12\n";

TEST(Recipe, ReadsSettingsAndPlacementsWithTheirDefaults)
{
    std::vector<std::string> errors;
    const auto recipe = parseRecipe(std::string(header) +
                                        "seed 7   # a comment\n"
                                        "\n"
                                        "gap 40\n"
                                        "step 20 height 5\n"
                                        "block 30 stack 2 image 4\n"
                                        "enemy 50 hang\n"
                                        "girls 60 count 3 every 2 on-step\n"
                                        "auto-jumps off\n"
                                        "jump-lead 7\n"
                                        "scatter enemies 4\n",
                                    "stage_2_3", errors);
    ASSERT_TRUE(recipe) << errors.front();
    EXPECT_EQ(recipe->stage, 2);
    EXPECT_EQ(recipe->subStage, 3);
    EXPECT_EQ(recipe->tiles, 2);  // a sub-stage uses its own stage's tiles
    EXPECT_EQ(recipe->length, 100);
    EXPECT_EQ(recipe->girlStart, 12);
    EXPECT_EQ(recipe->seed, 7u);
    EXPECT_FALSE(recipe->autoJumps);
    EXPECT_EQ(recipe->jumpLead, 7);
    // Gap, step, block, enemy and girls, in the order written. Settings have fields of their own,
    // and the scatter line goes to a separate list, as it names a number of things but no column.
    ASSERT_EQ(recipe->placements.size(), 5u);
    const Placement& gap = recipe->placements[0];
    EXPECT_EQ(gap.line, 6);
    EXPECT_EQ(gap.length, 2);  // a gap is two columns wide unless it says
    const Placement& step = recipe->placements[1];
    EXPECT_EQ(step.height, 5);
    // The text gives no length for the step, so 4 is the default.
    EXPECT_EQ(step.length, 4);
    EXPECT_EQ(recipe->placements[2].stack, 2);
    EXPECT_EQ(recipe->placements[2].image, 4);
    EXPECT_TRUE(recipe->placements[3].hang);
    const Placement& girls = recipe->placements[4];
    EXPECT_EQ(girls.count, 3);
    EXPECT_EQ(girls.every, 2);
    EXPECT_TRUE(girls.onStep);
    ASSERT_EQ(recipe->scatters.size(), 1u);
    EXPECT_EQ(recipe->scatters[0].thing, Thing::Enemy);
    EXPECT_EQ(recipe->scatters[0].count, 4);
}

TEST(Recipe, NamesTheLineOfEveryFault)
{
    // Each text is one faulty line behind the header. jump-lead 1 lies just below the least value
    // of 2 and tiles 7 just above the greatest of 6; length 200 fails because the header has set
    // the length already.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"hop 10\n", "stage_1_1.recipe:4: unknown word \"hop\""},
        {"block\n", "stage_1_1.recipe:4: block needs a column"},
        {"block x\n", "stage_1_1.recipe:4: column: \"x\" is not a number"},
        {"block 10 stack 9\n", "stage_1_1.recipe:4: stack 9 is outside 1 to 3"},
        {"block 10 image 7\n", "stage_1_1.recipe:4: image 7 is outside 1 to 6"},
        {"block 10 height 2\n", "stage_1_1.recipe:4: block has no option \"height\""},
        {"step 10 length\n", "stage_1_1.recipe:4: length needs a number"},
        {"girls 10 count 2 count 3\n", "stage_1_1.recipe:4: girls: \"count\" given twice"},
        {"hill 10 rise 2\n", "stage_1_1.recipe:4: hill needs a length"},
        {"enemy 10 hang on-step\n", "stage_1_1.recipe:4: an enemy hangs under a step"},
        {"scatter coins 3\n", "stage_1_1.recipe:4: cannot scatter \"coins\""},
        {"scatter girls\n", "stage_1_1.recipe:4: scatter needs what and how many"},
        {"length 200\n", "stage_1_1.recipe:4: length given twice"},
        {"auto-jumps maybe\n", "stage_1_1.recipe:4: auto-jumps is on or off"},
        {"tiles 7\n", "stage_1_1.recipe:4: tiles 7 is outside 1 to 6"},
        {"jump-lead 1\n", "stage_1_1.recipe:4: jump-lead 1 is outside 2 to 12"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(parseRecipe(std::string(header) + c.text, "stage_1_1", errors)) << c.text;
        // Exactly one message, so a faulty line must not bring follow-up faults with it.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        // rfind from position 0 can match only at the start: the message must begin with the
        // expected text and may go on after it.
        EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0];
    }
}

TEST(Recipe, ListsEveryFaultAndTheMissingSettings)
{
    std::vector<std::string> errors;
    EXPECT_FALSE(parseRecipe("gap\nblock 3 stack 0\n", "stage_debug", errors));
    // Reading goes on after a fault: one for the gap without a column, one for stack 0, then the
    // three missing settings, with length first and girl-start last.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[2], "stage_debug.recipe: no length line");
    EXPECT_EQ(errors[4], "stage_debug.recipe: no girl-start line");
}

TEST(Recipe, OnlyStageNamesGiveASubStage)
{
    // The extra brackets keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(subStageOfName("stage_6_6"), (std::pair{6, 6}));
    EXPECT_EQ(subStageOfName("stage_10_2"), (std::pair{10, 2}));
    for (const char* other : {"stage_debug", "stage_1", "stage_0_1", "stage_1_x", "level_1_1"}) {
        EXPECT_FALSE(subStageOfName(other)) << other;
    }
    std::vector<std::string> errors;
    const auto debug = parseRecipe(header, "stage_debug", errors);
    ASSERT_TRUE(debug);
    // A name without numbers is no error: the stage stays 0 and the tiles fall back to set 1.
    EXPECT_EQ(debug->stage, 0);
    EXPECT_EQ(debug->tiles, 1);
}

}  // namespace
}  // namespace stagegen
