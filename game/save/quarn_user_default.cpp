/*
 * Maps typed reads and writes onto the engine's settings store, turning the key name into its
 * stored form first. The accessors pass their key through storeKey, which either copies it or
 * hands it to encryptKey, where the name is XORed and then Base64-encoded. Doubles are rounded to
 * hundredths on the way in, and 64-bit integers travel through the double accessors. Blobs take a
 * separate path: setData writes and flushes under a shared mutex on the single instance. A value
 * has to be read with the same encrypt flag it was written with, since the flag selects the key.
 */
#include "game/save/quarn_user_default.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/base/assert.hpp"
#include "engine/base/service_registry.hpp"

#ifndef PLIMBO_SCRAMBLING_KEY
#error "PLIMBO_SCRAMBLING_KEY must be defined by the build (game/CMakeLists.txt)"
#endif

namespace {

constexpr char kScramblingKey[] = PLIMBO_SCRAMBLING_KEY;
// sizeof counts the terminating zero of the literal, hence the - 1.
static_assert(sizeof kScramblingKey - 1 == QuarnUserDefault::kScramblingKeyLength,
              "the scrambling key has 11 characters");

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64Encode(const std::string& bytes)
{
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended over the bits
        // of its neighbours.
        const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16 |
                               static_cast<uint8_t>(bytes[i + 1]) << 8 |
                               static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    // One or two bytes are left over. One byte gives two characters and "==", two give three and
    // "=": the single byte "M" (0x4D) becomes "TQ==".
    if (rest > 0) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) {
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        }
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// "%.2Lf" and back, without the locale: to_chars with a precision prints as printf does in the
// "C" locale (the exact binary value rounded to the nearest hundredth).
double roundToHundredths(double value)
{
    if (!std::isfinite(value)) {
        return value;
    }
    // The largest double has 309 integer digits; with the sign, the point and two decimals
    // this fits with room to spare.
    char text[400];
    // Rounding follows the binary value, not the decimal one typed in: 1.005 is held slightly
    // below 1.005, so it prints as "1.00" and reads back as 1.0.
    const auto printed = std::to_chars(text, text + sizeof text, static_cast<long double>(value),
                                       std::chars_format::fixed, 2);
    if (printed.ec != std::errc()) {
        return value;
    }
    double parsed = value;
    // to_chars writes no terminating zero, so printed.ptr marks where the number ends.
    const auto read = std::from_chars(text, printed.ptr, parsed);
    if (read.ec != std::errc()) {
        return value;
    }
    return parsed;
}

}  // namespace

QuarnUserDefault* QuarnUserDefault::getInstance()
{
    return &engine::ServiceRegistry::get<QuarnUserDefault>();
}

const char* QuarnUserDefault::getScramblingKey()
{
    return kScramblingKey;
}

QuarnUserDefault::~QuarnUserDefault() = default;

std::string QuarnUserDefault::xorEncode(const char* text, int length, const char* key)
{
    // Tested ahead of the assertions, so a null text or key is accepted when there is nothing to
    // encode.
    if (length <= 0) {
        return std::string();
    }
    ENGINE_ASSERT(text != nullptr, "xorEncode needs a text");
    ENGINE_ASSERT(key != nullptr, "xorEncode needs a key");
    std::string out(text, static_cast<size_t>(length));
    const size_t keyLength = std::strlen(key);
    // Leaving here also keeps the modulo below from dividing by zero.
    if (keyLength == 0) {
        return out;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        // XOR is its own inverse, so encoding the result again with the same key gives back the
        // original bytes.
        out[i] = static_cast<char>(out[i] ^ key[i % keyLength]);
    }
    return out;
}

std::string QuarnUserDefault::encryptKey(const char* name)
{
    ENGINE_ASSERT(name != nullptr, "encryptKey needs a key name");
    const size_t length = std::strlen(name);
    // xorEncode takes an int. A longer name could turn negative in the cast and come back as the
    // empty text.
    ENGINE_ASSERT(length <= static_cast<size_t>(std::numeric_limits<int>::max()),
                  "key name too long");
    // The XOR yields a zero byte wherever a name character equals its key character. Base64 turns
    // such bytes into printable text, so the result is usable as a key name.
    return base64Encode(xorEncode(name, static_cast<int>(length), kScramblingKey));
}

std::string QuarnUserDefault::storeKey(const char* key, bool encrypt)
{
    ENGINE_ASSERT(key != nullptr, "a saved key needs a name");
    return encrypt ? encryptKey(key) : std::string(key);
}

void QuarnUserDefault::setDataInt(const char* key, int32_t value, bool encrypt)
{
    setIntegerForKey(storeKey(key, encrypt), value);
}

int32_t QuarnUserDefault::getDataInt(const char* key, int32_t defaultValue, bool encrypt)
{
    return getIntegerForKey(storeKey(key, encrypt), defaultValue);
}

void QuarnUserDefault::setDataDouble(const char* key, double value, bool encrypt)
{
    setDoubleForKey(storeKey(key, encrypt), roundToHundredths(value));
}

double QuarnUserDefault::getDataDouble(const char* key, double defaultValue, bool encrypt)
{
    return getDoubleForKey(storeKey(key, encrypt), defaultValue);
}

void QuarnUserDefault::setDatalong(const char* key, uint64_t value, bool encrypt)
{
    setDataDouble(key, static_cast<double>(value), encrypt);
}

uint64_t QuarnUserDefault::getDatalong(const char* key, uint64_t defaultValue, bool encrypt)
{
    // The default makes the same trip through double: UINT64_MAX rounds up to 2^64 and is brought
    // back to UINT64_MAX by the saturation below.
    const double value = getDataDouble(key, static_cast<double>(defaultValue), encrypt);
    // Converting a double outside [0, 2^64) to uint64_t is undefined; saturate instead.
    constexpr double kTwoTo64 = 18446744073709551616.0;
    // Negated rather than written as value <= 0.0, because comparisons with NaN are false and NaN
    // has to end up here too.
    if (!(value > 0.0)) {
        return 0;
    }
    if (value >= kTwoTo64) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(value);
}

void QuarnUserDefault::setDataString(const char* key, const std::string& value, bool encrypt)
{
    setStringForKey(storeKey(key, encrypt), value);
}

std::string QuarnUserDefault::getDataString(const char* key, bool encrypt)
{
    return getStringForKey(storeKey(key, encrypt), std::string());
}

void QuarnUserDefault::setData(const char* key, const std::string& value, bool encrypt)
{
    // The name and the byte copy are made before locking, so the mutex is held just for the write
    // and the flush.
    const std::string name = storeKey(key, encrypt);
    const std::vector<uint8_t> bytes(value.begin(), value.end());
    std::lock_guard<std::mutex> lock(m_mutex);
    QuarnUserDefault* store = getInstance();
    store->setDataForKey(name, bytes);
    store->flush();
}

std::string QuarnUserDefault::getData(const char* key, bool encrypt)
{
    const std::vector<uint8_t> bytes = getInstance()->getDataForKey(storeKey(key, encrypt), {});
    return std::string(bytes.begin(), bytes.end());
}
