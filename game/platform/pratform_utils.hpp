#pragma once

#include <string>

// Web pages and the package name, through the host's platform utilities.
class PratformUtils {
public:
    static constexpr const char* kHelperClassPath = "jp/varenko/plexo/PratformUtils";

    // Opens a web page; which addresses the host accepts is the host's business.
    static void openURL(const std::string& url);
    // The application's package name; "" when the host has no such method.
    static std::string getPackageName();
};
