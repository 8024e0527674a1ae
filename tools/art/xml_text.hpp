#pragma once

#include <string>
#include <string_view>

namespace art {

// Text made safe for an XML attribute value or element body: the five characters XML reserves
// are written as entities (the apostrophe stays, our attributes are double-quoted).
inline std::string xmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace art
