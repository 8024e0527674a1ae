#pragma once

#include <string>
#include <vector>

namespace test_support {

// The bytes of a file; empty when it cannot be read.
std::string readFile(const std::string& fullPath);

// The lines of a text file without their line ends; empty when the file cannot be read.
std::vector<std::string> readLines(const std::string& fullPath);

// True for the 36-character text of a version-4, variant-1 UUID in lower case.
bool isVersion4UuidText(const std::string& text);

}  // namespace test_support
