/*
 * Drives GamepadKeys with button, trigger, unplug and release-all events from several pads and
 * checks the key changes that come out. Each case is a list of steps; apply turns a step into the
 * matching call, and the changes it returns are compared with those the step expects. The steps of
 * a case share one GamepadKeys, because what an event yields depends on what the pads held before
 * it.
 */
#include "engine/app/gamepad_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Change = GamepadKeys::Change;
using Changes = std::vector<Change>;

// One event on the pads and the merged key changes it must give.
struct Step {
    // The kind decides which fields count: Remove reads the pad alone and ReleaseAll reads none,
    // so their steps fill in None and 0.
    enum Kind { Button, Trigger, Remove, ReleaseAll } kind;
    int pad = 0;
    KeyCode key = KeyCode::None;
    float value = 0.0f;  // button: 1 down, 0 up; trigger: travel
    Changes expected;
};

// Button and trigger give at most one change, while removing a pad or releasing everything can
// give several. Wrapping the single change in a list, empty when there is none, lets the test
// compare all four kinds alike.
Changes apply(GamepadKeys& keys, const Step& s)
{
    std::optional<Change> one;
    switch (s.kind) {
        case Step::Button:
            one = keys.button(s.pad, s.key, s.value > 0.0f);
            break;
        case Step::Trigger:
            one = keys.trigger(s.pad, s.key, s.value);
            break;
        case Step::Remove:
            return keys.removePad(s.pad);
        case Step::ReleaseAll:
            return keys.releaseAll();
    }
    return one ? Changes{*one} : Changes{};
}

TEST(GamepadKeys, MergesPadsAndTriggersIntoKeysThatNeverStick)
{
    const KeyCode A = KeyCode::GamepadA;
    const KeyCode B = KeyCode::GamepadB;
    const KeyCode RT = KeyCode::GamepadRightTrigger;
    // The trigger has two thresholds: once down at 0.5 it stays down at 0.4 and 0.26 and lets go
    // at 0.25, so a finger wavering around half travel does not make the key flicker. After a
    // release-all, the pad's own late button release yields nothing, and its next press counts as
    // a new one.
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"press and release",
         {{Step::Button, 1, A, 1, {{A, true}}}, {Step::Button, 1, A, 0, {{A, false}}}}},
        {"a release without a press is nothing", {{Step::Button, 1, A, 0, {}}}},
        {"two pads hold one key: down with the first, up with the last",
         {{Step::Button, 1, A, 1, {{A, true}}},
          {Step::Button, 2, A, 1, {}},
          {Step::Button, 1, A, 0, {}},
          {Step::Button, 2, A, 0, {{A, false}}}}},
        {"a pad pulled out lets go of what it alone held",
         {{Step::Button, 1, A, 1, {{A, true}}},
          {Step::Button, 1, B, 1, {{B, true}}},
          {Step::Button, 2, B, 1, {}},
          {Step::Remove, 1, KeyCode::None, 0, {{A, false}}},
          {Step::Button, 2, B, 0, {{B, false}}},
          {Step::Remove, 2, KeyCode::None, 0, {}}}},
        {"a trigger goes down at half travel and up only near rest",
         {{Step::Trigger, 1, RT, 0.3f, {}},
          {Step::Trigger, 1, RT, 0.5f, {{RT, true}}},
          {Step::Trigger, 1, RT, 1.0f, {}},
          {Step::Trigger, 1, RT, 0.4f, {}},
          {Step::Trigger, 1, RT, 0.26f, {}},
          {Step::Trigger, 1, RT, 0.25f, {{RT, false}}},
          {Step::Trigger, 1, RT, 0.0f, {}},
          {Step::Trigger, 1, RT, 0.7f, {{RT, true}}}}},
        {"the background lets go of everything once",
         {{Step::Button, 1, A, 1, {{A, true}}},
          {Step::Button, 2, A, 1, {}},
          {Step::Trigger, 2, RT, 0.9f, {{RT, true}}},
          {Step::ReleaseAll, 0, KeyCode::None, 0, {{A, false}, {RT, false}}},
          {Step::Button, 1, A, 0, {}},
          {Step::Button, 1, A, 1, {{A, true}}}}},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so keys left down at the end of one do not leak into the
        // next.
        GamepadKeys keys;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Changes got = apply(keys, c.steps[i]);
            // The sizes must match before the loop below indexes both lists; the order of the
            // changes counts too.
            ASSERT_EQ(got.size(), c.steps[i].expected.size()) << c.what << ", step " << i;
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_EQ(got[k], c.steps[i].expected[k]) << c.what << ", step " << i;
            }
        }
    }
}

}  // namespace
}  // namespace engine
