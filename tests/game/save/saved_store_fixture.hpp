#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"

// A settings store of its own for every test: a fresh file in a temp directory, and fresh
// QuarnUserDefault and UDManager instances. The directory goes away with the test.
class SavedStoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What a new launch sees: the store is closed (committing every write), every value
    // forgotten, and the same file opened again; the saved-state singletons are made anew.
    void restartStore();
    // Closes the store (committing every write) so that its file can be read from outside.
    void closeStore();

    const std::string& storePath() const { return m_storePath; }
    // Every key of the settings table, read straight from the SQLite file.
    std::vector<std::string> rawKeys() const;
    // The whole file, byte for byte.
    std::string rawFileBytes() const;

private:
    const test_support::TempDir m_dir{"save"};
    std::string m_storePath;
};

// Standard Base64 decoding written apart from the game's encoder; false on a text that is not
// padded Base64 of the RFC 4648 alphabet.
bool decodeBase64(const std::string& text, std::string& bytes);
