#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/talk/character_word.hpp"
#include "tests/support/temp_dir.hpp"

// A settings store of its own for every test, fresh run state and talk lines, and search paths
// that reach only the test's own folder (or the ones a test sets); all put back at the end.
class TalkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CharacterWord& talk() { return *CharacterWord::getInstance(); }
    // Replaces the loaded lines with those of `text`, as a load of a run would (talking ends,
    // shown flags start over); the text must be good.
    void loadText(const std::string& text);
    // Puts a talk file into the test's folder, which the search paths reach.
    void writeTalkFile(int stageId, int subId, const std::string& text) const;
    const test_support::TempDir& dir() const { return m_dir; }

private:
    const test_support::TempDir m_dir{"talk"};
    std::vector<std::string> m_savedSearchPaths;
};

// How the run goes in a simulated run: steady rates from the start.
struct RunProfile {
    float girlsPerSecond = 0.6f;
    float jumpsPerSecond = 0.3f;
    float pointsPerSecond = 400.0f;  // the player's x speed
};

// One line shown in a simulated run.
struct ShownLine {
    float at = 0.0f;  // seconds into the run when the bubble opened
    const CharacterWord::Word* word = nullptr;
    bool talkingWhenShown = false;
};

// Plays a whole run against the loaded lines as the run HUD does: frames of 1/60 s from 30 s
// to 0, the run state moved by the profile; each frame the bubbles whose 2 s are over hide
// (markShown), then the rival's bubble and the player's, when hidden, ask for a line. Gives
// the lines in the order their bubbles opened.
std::vector<ShownLine> simulateRun(CharacterWord& talk, const RunProfile& profile = {});

// The ids of the shown lines, in order.
std::vector<int> shownIds(const std::vector<ShownLine>& shown);
