/*
 * Reads files whole or by line for tests, and checks the form of UUID text.
 */
#include "tests/support/text_files.hpp"

#include <fstream>
#include <sstream>

namespace test_support {

std::string readFile(const std::string& fullPath)
{
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> readLines(const std::string& fullPath)
{
    std::vector<std::string> lines;
    std::ifstream in(fullPath, std::ios::binary);
    std::string line;
    // A final line without a newline still counts, and a final newline adds no empty line: "a\nb"
    // and "a\nb\n" both give two.
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

bool isVersion4UuidText(const std::string& text)
{
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Dashes split the text into groups of 8, 4, 4, 4 and 12.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Index 14 holds the version digit; index 19 holds the variant, whose top bits 10 allow only
    // 8, 9, a or b.
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

}  // namespace test_support
