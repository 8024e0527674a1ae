/*
 * Gives tests a scratch directory with helpers to fill, list and read it. The constructor sets
 * m_path once, with a trailing slash, so relative names can be appended as plain text. readFile
 * stands apart and takes a full path, such as the one operator/ builds.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/engine/platform/temp_dir.hpp"

namespace engine::testing {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "plimbo-platform-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards.
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << "cannot create a temp directory";
    m_path = pattern + "/";
}

TempDir::~TempDir()
{
    // The error_code overloads keep filesystem errors from throwing out of the destructor.
    std::error_code ec;
    // A test may leave entries without permissions; give them back so they can be removed.
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Runs before increment descends into the entry, so a locked folder can be opened.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(m_path, ec);
}

void TempDir::write(const std::string& relative, const std::string& content) const
{
    const fs::path full = m_path + relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << full;
}

void TempDir::makeDirectory(const std::string& relative) const
{
    fs::create_directories(m_path + relative);
}

std::vector<std::string> TempDir::list(const std::string& relative) const
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list.
    for (const auto& entry : fs::directory_iterator(m_path + relative, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& fullPath)
{
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace engine::testing
