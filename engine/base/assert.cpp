#include "engine/base/assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

void defaultHandler(const char* expression, const char* message, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, expression,
                 message ? message : "");
}

AssertHandler g_handler = &defaultHandler;

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler)
{
    AssertHandler previous = g_handler;
    g_handler = handler ? handler : &defaultHandler;
    return previous;
}

void assertFailed(const char* expression, const char* message, const char* file, int line)
{
    g_handler(expression, message, file, line);
    // A handler that returns still must not let the program go on past a broken invariant.
    std::abort();
}

}  // namespace engine
