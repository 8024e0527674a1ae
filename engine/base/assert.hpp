#pragma once

// Programmer errors go through one handler, so tests and tools can replace what happens on one.
namespace engine {

using AssertHandler = void (*)(const char* expression, const char* message, const char* file,
                               int line);

// Sets the handler called on a failed assertion; the default prints and aborts.
// Returns the previous handler.
AssertHandler setAssertHandler(AssertHandler handler);

[[noreturn]] void assertFailed(const char* expression, const char* message, const char* file,
                               int line);

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                      \
    do {                                                              \
        if (!(cond)) {                                                \
            ::engine::assertFailed(#cond, (msg), __FILE__, __LINE__); \
        }                                                             \
    } while (false)
