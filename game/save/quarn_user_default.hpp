#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/platform/settings_store.hpp"

// The game's key-value store for saved progress: the engine's settings store with key names
// hidden on the device. With `encrypt` true a key name such as "user_money" is never written as
// it stands but as encryptKey(name): the name XOR the build's 11-character scrambling key, in
// standard Base64. With `encrypt` false the name goes to the store unchanged; the two are
// different keys. Values are always written in plain form.
//
// Every QuarnUserDefault object (the one from getInstance(), UDManager's, any other) reads and
// writes the engine's one process-wide store, so a key written through one is visible through
// every other and through engine::SettingsStore itself. Which file backs the store is the
// engine's business (engine::SettingsStore::open).
//
// Keys are zero-terminated texts and must not be null. No operation reports failure: a missing
// key reads the caller's default (the empty text for texts and blobs).
class QuarnUserDefault : public engine::SettingsStore {
public:
    static constexpr int kScramblingKeyLength = 11;

    // The single instance, created on first use, torn down at the program's end. Thread-safe.
    static QuarnUserDefault* getInstance();

    // The build's scrambling key (PLIMBO_SCRAMBLING_KEY): 11 ASCII letters or digits.
    static const char* getScramblingKey();

    // Exactly `length` bytes: byte i is text[i] XOR key[i % strlen(key)]. Zero bytes are kept.
    // An empty key leaves the bytes as they are; a length of 0 or less gives the empty text.
    static std::string xorEncode(const char* text, int length, const char* key);
    // The scrambled form of a key name: the standard Base64 text (A-Z a-z 0-9 + /, "=" padding,
    // no line breaks) of xorEncode(name, strlen(name), scrambling key). Computed on every call.
    static std::string encryptKey(const char* name);

    QuarnUserDefault() = default;
    ~QuarnUserDefault() override;

    // The integer, double and text accessors leave flushing to the engine's write policy.
    void setDataInt(const char* key, int32_t value, bool encrypt);
    int32_t getDataInt(const char* key, int32_t defaultValue, bool encrypt);

    // Stores the value rounded to two decimals: printed as "%.2Lf" with '.' whatever the
    // locale, then parsed back. NaN and infinities are stored as they are.
    void setDataDouble(const char* key, double value, bool encrypt);
    double getDataDouble(const char* key, double defaultValue, bool encrypt);

    // An unsigned 64-bit value kept as a double (exact up to 2^53) through setDataDouble.
    void setDatalong(const char* key, uint64_t value, bool encrypt);
    // Reads the double (default converted to double) and truncates it toward zero. A value that
    // does not fit saturates: negative numbers and NaN read 0, 2^64 and above read UINT64_MAX.
    uint64_t getDatalong(const char* key, uint64_t defaultValue, bool encrypt);

    void setDataString(const char* key, const std::string& value, bool encrypt);
    std::string getDataString(const char* key, bool encrypt);

    // A byte blob (the bytes of `value`, any bytes, no terminator) written and flushed to disk
    // while holding the process-wide `m_mutex`; safe from any thread. Both blob operations act on
    // getInstance(), whatever object they are called on.
    void setData(const char* key, const std::string& value, bool encrypt);
    // The blob's bytes; the empty text when absent or of size 0.
    std::string getData(const char* key, bool encrypt);

private:
    // The store key for `key`: scrambled or as it stands.
    static std::string storeKey(const char* key, bool encrypt);

    // Held by setData around its write and flush; no other operation takes it.
    static inline std::mutex m_mutex;
};
