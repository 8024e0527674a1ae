#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_support {

// The running test's own folder under `root` ("Suite.Name", a parameterised test's '/' made
// '_'), emptied and made afresh, so each test starts from nothing and leaves its files to look at.
inline std::filesystem::path freshTestOutputDirectory(const std::filesystem::path& root)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    const std::filesystem::path dir = root / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace test_support
