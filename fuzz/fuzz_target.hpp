#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// One loader's fuzz target: a function fed any bytes that must neither crash, nor trip a
// sanitizer, nor break the loader's promises (PLIMBO_FUZZ_CHECK). Each target is built two
// ways: with libFuzzer (PLIMBO_LIBFUZZER, fuzz/run.sh) it is the fuzzer's entry; in the test
// suite it registers itself by name, and the fuzz pass feeds it the kept inputs of fuzz/ and
// their mutations (tests/fuzz).
namespace plimbo_fuzz {

using Target = void (*)(const uint8_t* data, size_t size);

// Registers a target in the test suite's list (not built with libFuzzer).
struct Registration {
    Registration(const char* name, Target target);
};

inline std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace plimbo_fuzz

// A broken promise is a crash, so libFuzzer keeps the input and the test pass fails on it.
#define PLIMBO_FUZZ_CHECK(cond)                                                                \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

#ifdef PLIMBO_LIBFUZZER
#define PLIMBO_FUZZ_TARGET(name)                                            \
    static void name##Target(const uint8_t* data, size_t size);             \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) \
    {                                                                       \
        name##Target(data, size);                                           \
        return 0;                                                           \
    }                                                                       \
    static void name##Target(const uint8_t* data, size_t size)
#else
#define PLIMBO_FUZZ_TARGET(name)                                                    \
    static void name##Target(const uint8_t* data, size_t size);                     \
    static const plimbo_fuzz::Registration name##Registration(#name, name##Target); \
    static void name##Target(const uint8_t* data, size_t size)
#endif
