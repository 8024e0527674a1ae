/*
 * Exercises path lookup, whole-file reads, the writable path and atomic writes of the file service
 * against real files in a temporary folder. The fixture points XDG_DATA_HOME into that folder and
 * resets the service before and after each test, so the instance behind files() starts without
 * search paths or a chosen writable path. Tests lay out files, call the service, and compare its
 * answers or the folder listing.
 */
#include "engine/platform/file_utils.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/base/service_registry.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/text_files.hpp"

namespace {

using engine::FileUtils;
using test_support::readFile;
using test_support::TempDir;

// Every test sees a default writable path inside its own temp dir, never the user's.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            m_savedXdg = old;
        }
        ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
        // The reset follows the change of the variable, so nothing worked out from the old value
        // carries over into the test.
        engine::ServiceRegistry::resetForTests<FileUtils>();
    }
    void TearDown() override
    {
        if (m_savedXdg) {
            ::setenv("XDG_DATA_HOME", m_savedXdg->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        engine::ServiceRegistry::resetForTests<FileUtils>();
    }

    FileUtils& files() { return *FileUtils::getInstance(); }
    TempDir dir;

private:
    // Unset is told apart from set to an empty string, so TearDown can restore either state.
    std::optional<std::string> m_savedXdg;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder)
{
    // Three content roots; each case says which of them hold which name.
    dir.write("a/only_b_has_it.png", "");  // decoy with a different name
    dir.write("b/only_b.png", "b");
    dir.write("a/both.png", "a");
    dir.write("b/both.png", "b");
    dir.write("b/common/common.plist", "b");
    // An empty common/ in the first root must not end the search: with roots a and b,
    // common/common.plist is still found in b, and with a and c it is not found at all.
    dir.makeDirectory("a/common");
    dir.makeDirectory("a/folder.png");  // a directory never counts as the file
    dir.write("c/folder.png", "c");
    dir.write("c/only_c.png", "c");

    const struct {
        std::vector<std::string> paths;  // relative to the temp dir; "/" suffix as given
        std::string name;
        std::string expectedRoot;  // "" = not found
    } cases[] = {
        {{"a", "b", "c"}, "only_b.png", "b"},
        {{"a", "b"}, "both.png", "a"},
        {{"b", "a"}, "both.png", "b"},
        {{"a/", "b/"}, "both.png", "a"},
        {{"a/", "b"}, "only_b.png", "b"},
        {{"a", "b"}, "only_c.png", ""},
        {{"a", "b"}, "common/common.plist", "b"},
        {{"a", "c"}, "common/common.plist", ""},
        {{"a", "c"}, "folder.png", "c"},
        {{}, "both.png", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> full;
        for (const auto& p : c.paths) {
            full.push_back(dir / p);
        }
        // Replaces the whole list. The name both.png resolves to a, then to b once the order is
        // swapped, so a result remembered from the earlier list would fail here.
        files().setSearchPaths(full);
        const std::string found = files().fullPathForFilename(c.name);
        // For both.png and root a this is a/both.png below the temp dir, with one slash even where
        // the root was given as "a/".
        const std::string expected =
            c.expectedRoot.empty() ? "" : dir / (c.expectedRoot + "/" + c.name);
        EXPECT_EQ(found, expected) << c.name << " with " << ::testing::PrintToString(c.paths);
        EXPECT_EQ(files().isFileExist(c.name), !c.expectedRoot.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, StoredSearchPathsEndWithOneSlash)
{
    files().setSearchPaths({dir / "a", dir / "b/"});
    files().addSearchPath(dir / "front", true);
    files().addSearchPath(dir / "back/");
    // The front path goes before the two set earlier and the other goes last; a slash is added to
    // a, front and back but not doubled on b/.
    const std::vector<std::string> expected = {dir / "front/", dir / "a/", dir / "b/",
                                               dir / "back/"};
    EXPECT_EQ(files().getSearchPaths(), expected);
}

TEST_F(FileUtilsTest, AddSearchPathAtTheFrontTakesPrecedence)
{
    dir.write("low/x.txt", "low");
    dir.write("high/x.txt", "high");
    files().addSearchPath(dir / "low");
    EXPECT_EQ(files().getStringFromFile("x.txt"), "low");
    // The name was just read from low, so the new path must take effect for names already looked
    // up too.
    files().addSearchPath(dir / "high", true);
    EXPECT_EQ(files().getStringFromFile("x.txt"), "high");
}

TEST_F(FileUtilsTest, AbsolutePathsBypassTheSearchPaths)
{
    dir.write("elsewhere/abs.txt", "absolute");
    // A file of the same relative name sits under the search root, so the content tells which of
    // the two was opened.
    dir.write("root/elsewhere/abs.txt", "searched");
    files().setSearchPaths({dir / "root"});
    const std::string absolute = dir / "elsewhere/abs.txt";
    EXPECT_EQ(files().fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files().getStringFromFile(absolute), "absolute");
    EXPECT_EQ(files().fullPathForFilename(dir / "elsewhere/missing.txt"), "");
}

// A failed read and an empty file must stay distinguishable: nullopt for a missing name, an empty
// name or a directory, and a present but empty value for a file of zero bytes.
TEST_F(FileUtilsTest, MissingEmptyAndDirectoryReads)
{
    dir.write("r/empty.txt", "");
    dir.makeDirectory("r/dir.txt");
    files().setSearchPaths({dir / "r"});

    EXPECT_EQ(files().getStringFromFile("missing.txt"), std::nullopt);
    EXPECT_EQ(files().getDataFromFile("missing.txt"), std::nullopt);
    EXPECT_EQ(files().getStringFromFile(""), std::nullopt);
    EXPECT_EQ(files().getStringFromFile("dir.txt"), std::nullopt);

    const auto text = files().getStringFromFile("empty.txt");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->empty());
    const auto bytes = files().getDataFromFile("empty.txt");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->empty());

    EXPECT_TRUE(files().isDirectoryExist("dir.txt"));
    EXPECT_FALSE(files().isDirectoryExist("empty.txt"));
}

TEST_F(FileUtilsTest, ReadsBytesExactly)
{
    // Holds what a text-mode or C-string read would alter: CR LF, a NUL in the middle and a byte
    // that is not valid UTF-8. The total is 13 + 2 + 200000 = 200015 bytes.
    std::string binary = "line1\r\nline2\n";
    binary.push_back('\0');
    binary.push_back('\xff');
    binary.append(200000, 'z');  // larger than one read buffer
    dir.write("r/blob.bin", binary);
    files().setSearchPaths({dir / "r"});

    EXPECT_EQ(files().getStringFromFile("blob.bin"), binary);
    const auto bytes = files().getDataFromFile("blob.bin");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash)
{
    const std::string target = dir / "data/deeper";
    files().setWritablePath(target);
    EXPECT_EQ(files().getWritablePath(), target + "/");
    EXPECT_TRUE(files().isDirectoryExist(target));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgDataHome)
{
    // The folder is absent until the first query: getWritablePath() creates it as a side effect,
    // which the last check relies on.
    EXPECT_FALSE(files().isDirectoryExist(dir / "xdg/engine"));
    EXPECT_EQ(files().getWritablePath(), dir / "xdg/engine/");
    EXPECT_TRUE(files().isDirectoryExist(dir / "xdg/engine"));
}

TEST_F(FileUtilsTest, ResetForgetsSearchPathsAndWritablePath)
{
    files().setSearchPaths({dir / "a"});
    files().setWritablePath(dir / "w");
    engine::ServiceRegistry::resetForTests<FileUtils>();
    EXPECT_TRUE(files().getSearchPaths().empty());
    EXPECT_EQ(files().getWritablePath(), dir / "xdg/engine/");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesAndLeavesNoTemporaryFile)
{
    const std::string target = dir / "out/save.json";
    ASSERT_TRUE(files().writeStringToFile("first", target));  // creates out/
    ASSERT_TRUE(files().writeStringToFile("second, longer", target));
    EXPECT_EQ(readFile(target), "second, longer");
    EXPECT_EQ(dir.list("out"), std::vector<std::string>{"save.json"});

    const std::vector<uint8_t> bytes = {0, 1, 2, 0xfe, 0xff};
    ASSERT_TRUE(files().writeDataToFile(bytes, target));
    EXPECT_EQ(files().getDataFromFile(target), bytes);
    EXPECT_EQ(dir.list("out"), std::vector<std::string>{"save.json"});
}

TEST_F(FileUtilsTest, FailedWriteKeepsTheFolderClean)
{
    dir.makeDirectory("out/taken");
    dir.write("out/keep.txt", "old");
    const struct {
        std::string target;
    } cases[] = {
        {dir / "out/taken"},       // a directory stands where the file would go
        {dir / "out/"},            // no file name
        {dir / "out/keep.txt/x"},  // a file stands where a folder would go
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(files().writeStringToFile("new", c.target)) << c.target;
        // Compared after each failure, so a temporary file left behind by one case is caught and
        // reported with its target.
        EXPECT_EQ(dir.list("out"), (std::vector<std::string>{"keep.txt", "taken"})) << c.target;
    }
    EXPECT_EQ(readFile(dir / "out/keep.txt"), "old");
}

TEST_F(FileUtilsTest, RemoveFileRemovesOnlyFiles)
{
    dir.write("f.txt", "x");
    dir.makeDirectory("d");
    EXPECT_TRUE(files().removeFile(dir / "f.txt"));
    // The file is already gone, so this call fails: true means that something was removed.
    EXPECT_FALSE(files().removeFile(dir / "f.txt"));
    EXPECT_FALSE(files().removeFile(dir / "d"));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"d"});
}

}  // namespace
