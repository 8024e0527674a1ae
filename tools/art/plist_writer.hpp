#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace art {

// Writes an Apple XML property list, streaming: open a dictionary, give keys and values, close
// it. Indents with tabs as Apple's tools do; the text is the same for the same calls.
class PlistWriter {
public:
    PlistWriter();

    void beginDict();
    void endDict();
    void key(std::string_view name);
    void string(std::string_view value);
    void integer(long long value);
    void boolean(bool value);

    // The finished document; every dictionary must be closed.
    std::string finish();

    static std::string escape(std::string_view text);

private:
    void line(std::string_view text);

    std::string m_text;
    int m_depth = 0;
};

}  // namespace art
