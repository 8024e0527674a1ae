/*
 * Gives a test a uniquely named directory to fill and list, and deletes the whole tree on
 * destruction.
 */
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace test_support {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& tag)
{
    std::string pattern = (fs::temp_directory_path() / ("plimbo-" + tag + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so `pattern` must be writable and holds the real name
    // afterwards.
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << "cannot create a temp directory";
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // A test may leave entries without permissions; give them back so they can be removed.
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Runs before increment() descends into the entry, so a locked directory can be opened on
        // the next step.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The error_code overload keeps the destructor from throwing on a filesystem error.
    fs::remove_all(m_path, ec);
}

void TempDir::write(const std::string& relative, const std::string& content) const
{
    const fs::path full = *this / relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << content;
    // A failure returns from write() only; the calling test goes on.
    ASSERT_TRUE(out.good()) << full;
}

void TempDir::makeDirectory(const std::string& relative) const
{
    fs::create_directories(*this / relative);
}

std::vector<std::string> TempDir::list(const std::string& relative) const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(*this / relative, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test_support
