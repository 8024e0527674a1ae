#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/desktop/process_launcher.hpp"
#include "tests/support/recording_host.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/text_files.hpp"

namespace platform_test {

// Each test starts from nothing: a fresh settings store file and data folder in a temp folder,
// no host classes or callbacks, fresh singletons and an empty main-thread queue.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temp folder, ending with '/'.
    const std::string& dir() const { return m_dir; }
    // A file of the engine's writable path (the desktop hosts' data folder).
    std::string dataFile(const std::string& name) const { return m_dir + "data/" + name; }
    // Runs the main-thread queue until it is empty, as the frames between host answers would.
    void drainMainThreadQueue();

private:
    const test_support::TempDir m_tmp{"game-platform"};
    std::string m_dir = m_tmp.path() + "/";
};

class RecordingLauncher : public host::ProcessLauncher {
public:
    bool launch(const std::vector<std::string>& argv) override
    {
        launched.push_back(argv);
        return true;
    }
    std::vector<std::vector<std::string>> launched;
};

using test_support::isVersion4UuidText;
using test_support::readLines;

using test_support::recordHostCalls;
using test_support::RecordingHostClass;

}  // namespace platform_test
