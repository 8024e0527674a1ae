#pragma once

#include <string>
#include <vector>

#include "host/bridge/host_class.hpp"
#include "host/desktop/process_launcher.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/text_files.hpp"

namespace host_test {

using ScratchDir = test_support::TempDir;
using test_support::readFile;
using test_support::readLines;
bool fileExists(const std::string& fullPath);
using test_support::isVersion4UuidText;

// Remembers every argument vector instead of starting anything.
class RecordingLauncher : public host::ProcessLauncher {
public:
    bool launch(const std::vector<std::string>& argv) override
    {
        launched.push_back(argv);
        return true;
    }
    std::vector<std::vector<std::string>> launched;
};

// Runs the main-thread queue until it is empty (tasks posted by tasks run too).
void drainMainThreadQueue();

}  // namespace host_test
