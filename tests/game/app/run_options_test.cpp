/*
 * Checks that a stage written as text, such as 2-4, is either parsed into an address or refused
 * with an exact error message, and that a pending stage can be picked up just once.
 */
#include "game/app/run_options.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/service_registry.hpp"

namespace {

using Address = RunOptions::StageAddress;

TEST(RunOptions, AStageIsOneOfTheConfigurationsSubStages)
{
    const struct {
        const char* text;
        Address address;
    } good[] = {
        {"1-1", {1, 1}}, {"1-4", {1, 4}}, {"2-4", {2, 4}}, {"3-6", {3, 6}}, {"6-6", {6, 6}},
    };
    for (const auto& c : good) {
        std::string error;
        EXPECT_EQ(RunOptions::parseStage(c.text, &error), c.address) << c.text << ": " << error;
    }

    // The form is judged before the range. Text that is not two plain numbers around one dash gets
    // this message, and so does a number as large as 99999999999, while 7-1 is well formed and
    // fails on its stage.
    const std::string malformed = ": not a sub-stage; write STAGE-SUB, for example 1-2";
    const struct {
        const char* text;
        std::string error;
    } bad[] = {
        {"", malformed},
        {"12", malformed},
        {"1-", malformed},
        {"-2", malformed},
        {"1-2-3", malformed},
        {"a-b", malformed},
        {"1 -2", malformed},
        {"+1-2", malformed},
        {"1-2 ", malformed},
        {"99999999999-1", malformed},
        {"0-1", ": no such stage (stages 1 to 6)"},
        {"7-1", ": no such stage (stages 1 to 6)"},
        {"1-5", ": no such sub-stage (stage 1 has sub-stages 1 to 4)"},
        {"2-0", ": no such sub-stage (stage 2 has sub-stages 1 to 4)"},
        {"6-7", ": no such sub-stage (stage 6 has sub-stages 1 to 6)"},
    };
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(RunOptions::parseStage(c.text, &error)) << c.text;
        // The message quotes the text exactly as given, so 7-1 yields "--stage 7-1: no such stage
        // (stages 1 to 6)".
        EXPECT_EQ(error, std::string("--stage ") + c.text + c.error);
    }
}

TEST(RunOptions, TheStageIsTakenOnce)
{
    // The pending stage lives in a shared instance, so one left by another test would make the
    // first take succeed.
    engine::ServiceRegistry::resetForTests<RunOptions>();
    RunOptions* options = RunOptions::getInstance();
    EXPECT_FALSE(options->takeStage());
    options->setStage(Address{2, 3});
    EXPECT_EQ(options->takeStage(), (Address{2, 3}));
    EXPECT_FALSE(options->takeStage());
    engine::ServiceRegistry::resetForTests<RunOptions>();
}

}  // namespace
