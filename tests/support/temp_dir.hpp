#pragma once

#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary folder ("plimbo-<tag>-XXXXXX"), removed with
// everything in it (permissions given back first) when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing '/'.
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    // Writes `content` at `relative`, creating the folders on the way.
    void write(const std::string& relative, const std::string& content) const;
    void makeDirectory(const std::string& relative) const;
    // Names of the entries directly in `relative` (the root by default), sorted.
    std::vector<std::string> list(const std::string& relative = "") const;

private:
    std::string m_path;
};

}  // namespace test_support
