/*
 * Looks up, reads, writes and removes files through POSIX calls. A name to be read first goes
 * through resolve(), which turns it into a path with the help of the search paths, and that path
 * is then handed to readWholeFile(). The write functions take a full path instead and go straight
 * to atomicWrite(). The search paths and the writable path are the shared state; m_mutex is held
 * only while they are copied or changed, not across disk access. Failed lookups, reads and writes
 * come back as an empty string, nullopt or false.
 */
#include "engine/platform/file_utils.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/service_registry.hpp"
#include "engine/platform/data_directory.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

// An empty path stays empty, so that prefix + name is still relative to the working directory:
// "res" becomes "res/", but "" must not become "/", the root.
std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

bool isRegularFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file counts as one.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads a whole regular file into any byte container; nullopt when it cannot be opened or read.
template <typename Container>
[[nodiscard]] std::optional<Container> readWholeFile(const std::string& path)
{
    if (path.empty()) {
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    // The type is checked on the open descriptor, so the file tested is the one that is read. A
    // directory can be opened with O_RDONLY too and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Container out;
    // The size is only a hint for the allocation. The loop reads until end of file, so a file that
    // grows or shrinks meanwhile still gives the bytes actually read.
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return std::nullopt;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return out;
}

// write may accept fewer bytes than asked: if 4096 of 10000 go out, the next round starts at
// offset 4096 with 5904 left. A size of 0 succeeds without touching data.
[[nodiscard]] bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the directory entry itself reaches the disk.
void syncDirectory(const std::string& dir)
{
    // A bare name such as "save.dat" has an empty parent, which means the working directory.
    // Failure is not reported, because the rename has already taken place by now.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool atomicWrite(const char* data, size_t size, const std::string& fullPath)
{
    if (fullPath.empty() || fullPath.back() == '/') {
        return false;
    }
    const fs::path target(fullPath);
    const std::string dir = target.parent_path().string();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // The outcome is tested rather than the error code: what matters is that a directory is
        // there, whoever made it.
        if (!isDirectory(dir)) {
            return false;
        }
    }

    // The temporary file sits beside the target because rename cannot cross file systems. mkostemp
    // overwrites the six X in place, so temp holds the real name for the rename or unlink below.
    std::string temp = fullPath + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // mkostemp creates the file private (0600); the replaced file keeps its mode, a new one is
    // made readable like any other file the game writes.
    struct stat old {};
    // The mask drops the file type bits and keeps the permissions: 0100640 becomes 0640.
    const mode_t mode = ::stat(fullPath.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // The data must be on disk before the rename, or a crash could leave the final name pointing
    // at incomplete contents.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data, size) && ::fsync(fd) == 0;
    // close stands on the left of && so that the descriptor is closed even when an earlier step
    // failed; its own error also counts as a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), fullPath.c_str()) == 0) {
        syncDirectory(dir);
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

}  // namespace

FileUtils* FileUtils::getInstance()
{
    return &ServiceRegistry::get<FileUtils>();
}

FileUtils::FileUtils() : m_writablePath(defaultDataDirectory(kUnnamedProgram)) {}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> normalized;
    normalized.reserve(paths.size());
    for (const auto& path : paths) {
        normalized.push_back(withTrailingSlash(path));
    }
    std::lock_guard lock(m_mutex);
    m_searchPaths = std::move(normalized);
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::string normalized = withTrailingSlash(path);
    std::lock_guard lock(m_mutex);
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), std::move(normalized));
    } else {
        m_searchPaths.push_back(std::move(normalized));
    }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const
{
    return m_searchPaths;
}

std::string FileUtils::resolve(const std::string& name, bool wantDirectory) const
{
    if (name.empty()) {
        return {};
    }
    const auto matches = [wantDirectory](const std::string& path) {
        return wantDirectory ? isDirectory(path) : isRegularFile(path);
    };
    if (name.front() == '/') {
        return matches(name) ? name : std::string();
    }
    // Working on a copy keeps the lock off the stat calls, and a change of search paths on another
    // thread cannot invalidate the loop.
    std::vector<std::string> paths;
    {
        std::lock_guard lock(m_mutex);
        paths = m_searchPaths;
    }
    if (paths.empty()) {
        return matches(name) ? name : std::string();
    }
    for (const auto& dir : paths) {
        std::string candidate = dir + name;
        if (matches(candidate)) {
            return candidate;
        }
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    return resolve(name, false);
}

bool FileUtils::isFileExist(const std::string& name) const
{
    return !resolve(name, false).empty();
}

bool FileUtils::isDirectoryExist(const std::string& name) const
{
    return !resolve(name, true).empty();
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const
{
    // A name that is not found resolves to "", which readWholeFile answers with nullopt.
    return readWholeFile<std::string>(fullPathForFilename(name));
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const
{
    return readWholeFile<std::vector<uint8_t>>(fullPathForFilename(name));
}

void FileUtils::setWritablePath(const std::string& path)
{
    // An empty path becomes "./", so the stored path always ends with '/' and a file name can be
    // appended directly.
    std::string normalized = withTrailingSlash(path.empty() ? std::string("./") : path);
    // Best effort: a folder that cannot be made shows when a write into it fails.
    static_cast<void>(createDirectory(normalized));
    std::lock_guard lock(m_mutex);
    m_writablePath = std::move(normalized);
}

std::string FileUtils::getWritablePath() const
{
    std::string path;
    {
        std::lock_guard lock(m_mutex);
        path = m_writablePath;
    }
    // Created on demand as well: the default location may not exist on a first run.
    static_cast<void>(createDirectory(path));
    return path;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const
{
    return atomicWrite(data.data(), data.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const
{
    return atomicWrite(reinterpret_cast<const char*>(data.data()), data.size(), fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) const
{
    // isDirectory follows links, so a symbolic link to a directory is refused as well.
    if (fullPath.empty() || isDirectory(fullPath)) {
        return false;
    }
    return ::unlink(fullPath.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& fullPath) const
{
    if (fullPath.empty()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(fullPath, ec);
    // create_directories reports false when nothing had to be made, so success is judged by the
    // directory being there.
    return isDirectory(fullPath);
}

}  // namespace engine
