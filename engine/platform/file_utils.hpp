#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Finds the game's files through an ordered list of search paths and owns the writable
// directory where the game keeps its state.
//
// A relative name ("common/common.plist") is looked up in each search path in order and the
// first path that holds a regular file of that name wins. An absolute name ("/tmp/x.png") is not
// searched: it is used as it stands. With no search paths at all, a relative name is looked up
// from the working directory.
//
// Thread-safe: the game changes search paths on the main thread, workers may resolve and read.
class FileUtils {
public:
    // Names the writable path a program gets before it sets its own.
    static constexpr const char* kUnnamedProgram = "engine";

    // The process-wide instance, created on first use (no search paths; the writable path is
    // defaultDataDirectory(kUnnamedProgram) until setWritablePath is called: programs set
    // theirs at start-up).
    static FileUtils* getInstance();

    FileUtils();

    // Paths are stored with a trailing '/' whether or not they were given with one; an empty
    // path stands for the working directory.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    // Main thread only: the reference is invalidated by the next change of search paths.
    const std::vector<std::string>& getSearchPaths() const;

    // The full path of the first regular file found for `name`; "" when there is none. An
    // absolute name passes through unchanged when the file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // True for an existing directory, found through the search paths like a file.
    bool isDirectoryExist(const std::string& name) const;

    // nullopt when the file is missing or unreadable; an empty file gives an empty result.
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;

    // The directory is created (with its parents) if missing. getWritablePath() ends with '/'.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;

    // Atomic replace: the bytes go to a temporary file in the same folder, are synced to disk,
    // and the temporary file is renamed over `fullPath`. Missing parent folders are created.
    // On failure the old file, if any, is left as it was and no temporary file remains.
    [[nodiscard]] bool writeStringToFile(const std::string& data,
                                         const std::string& fullPath) const;
    [[nodiscard]] bool writeDataToFile(const std::vector<uint8_t>& data,
                                       const std::string& fullPath) const;

    // Removes one file (not a directory). False when nothing was removed.
    bool removeFile(const std::string& fullPath) const;
    // Creates the directory and its parents; true when it exists afterwards.
    [[nodiscard]] bool createDirectory(const std::string& fullPath) const;

private:
    std::string resolve(const std::string& name, bool wantDirectory) const;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
};

}  // namespace engine
