#pragma once

#include <string>

// Random identifiers from the host runtime's UUID class.
class Uuid {
public:
    static constexpr const char* kRuntimeClassPath = "java/util/UUID";

    // A random version-4 UUID in its 36-character text form; "" when the host runtime has no
    // UUID class.
    static std::string get();
};
