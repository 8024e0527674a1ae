#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.hpp"

namespace data_test {

// Every test starts from fresh singletons: the configuration with only its built-in tables,
// empty ad lists, no settings, a saved state in its own empty file, a seeded generator, and no
// search paths. Everything is dropped again afterwards.
class FreshState : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder that holds this test's saved state; removed in TearDown.
    const std::string& tempDir() const { return m_tempDir.path(); }
    // Writes a file into tempDir() and returns its full path.
    std::string writeFile(const std::string& name, const std::string& content) const;

private:
    const test_support::TempDir m_tempDir{"data"};
};

// A seed of the shared generator whose next nextInt(0, total - 1) draws exactly `r`; fails the
// test when none is found among the first seeds.
unsigned seedDrawing(int r, int total);

// The repository's hand-written content folder.
std::string assetsDir();

}  // namespace data_test
