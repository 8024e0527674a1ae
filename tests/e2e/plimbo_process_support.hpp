#pragma once

#include <string>
#include <vector>

// Runs the real game binary and collects what it said.
struct ProcessResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs build/game/plimbo with the arguments; `unsetDisplay` removes DISPLAY and WAYLAND_DISPLAY
// from its environment. Arguments are passed as an argv array, never through a shell.
ProcessResult runPlimbo(const std::vector<std::string>& arguments, bool unsetDisplay = false);

// A fresh empty directory under the build tree's test output.
std::string makeTempDir(const std::string& name);
