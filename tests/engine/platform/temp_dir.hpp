#pragma once

#include <string>
#include <vector>

namespace engine::testing {

// A fresh directory under the system temp folder, removed with everything in it (permissions
// restored first) when the fixture goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, ending with '/'.
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + relative; }

    // Writes `content` at `relative`, creating the folders on the way.
    void write(const std::string& relative, const std::string& content) const;
    void makeDirectory(const std::string& relative) const;
    // Names of the entries directly in `relative` (the root by default), sorted.
    std::vector<std::string> list(const std::string& relative = "") const;

private:
    std::string m_path;
};

std::string readFile(const std::string& fullPath);

}  // namespace engine::testing
