#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {

// One record of a desktop host's journal: a flat JSON object written as one line, members in
// the order they were added. The journals are the hosts' "JSON lines" files in the data folder.
class JsonLine {
public:
    JsonLine& add(const std::string& key, const std::string& text);
    JsonLine& add(const std::string& key, const char* text) { return add(key, std::string(text)); }
    JsonLine& add(const std::string& key, int64_t number);
    JsonLine& add(const std::string& key, int32_t number) { return add(key, int64_t{number}); }
    JsonLine& add(const std::string& key, double number);

    // The object as one line of JSON, without the line break. Texts are escaped, so a text with
    // line breaks or quotes still makes one line; bytes that are not UTF-8 are replaced by U+FFFD.
    std::string text() const;

    // Appends the line and a line break to the file (created, with its folder, when missing),
    // in one write. False when the file cannot be written.
    bool appendTo(const std::string& fullPath) const;

private:
    struct Member {
        std::string key;
        enum class Kind { Text, Integer, Real } kind = Kind::Text;
        std::string text;
        int64_t integer = 0;
        double real = 0.0;
    };
    std::vector<Member> m_members;
};

}  // namespace host
