#pragma once

#include <string>

namespace host {

class ProcessLauncher;

// The web addresses the desktop hosts are willing to hand to the browser, and how they do it.
class WebUrl {
public:
    // The desktop's "open this with the user's preferred application" program.
    static constexpr const char* kOpenerProgram = "xdg-open";

    // True only for an absolute http or https address (scheme in any case) with a host name,
    // an optional numeric port, and nothing but printable ASCII without spaces, quotes, angle
    // brackets, braces, backslashes, carets, backquotes or bars; every '%' starts an escape of
    // two hex digits. So "file:", "javascript:", the empty text, "http:" without a host, texts
    // with spaces and texts starting with '-' (which a program would take for an option) are
    // all refused.
    static bool isOpenable(const std::string& url);

    // Percent-encodes every byte except the unreserved A-Z a-z 0-9 - . _ ~ (for a query value).
    static std::string encodeComponent(const std::string& text);

    // Hands an openable address to the browser through the launcher, as one argument of the
    // opener program. False (and nothing started) for an address isOpenable refuses.
    [[nodiscard]] static bool open(ProcessLauncher& launcher, const std::string& url);
};

}  // namespace host
