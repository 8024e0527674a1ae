#include "tests/host/host_test_support.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/main_thread_queue.hpp"

namespace host_test {

namespace fs = std::filesystem;

bool fileExists(const std::string& fullPath)
{
    std::error_code ec;
    return fs::exists(fullPath, ec);
}

void drainMainThreadQueue()
{
    auto& queue = engine::MainThreadQueue::getInstance();
    // Bounded so that a callback that keeps posting cannot hang the test.
    for (int round = 0; round < 100 && !queue.empty(); ++round) {
        queue.runPending();
    }
    EXPECT_TRUE(queue.empty()) << "the main-thread queue keeps refilling itself";
}

}  // namespace host_test
