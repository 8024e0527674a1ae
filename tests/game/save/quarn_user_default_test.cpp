/*
 * Checks how values and key names are turned into what the settings store holds, and how they are
 * read back. The XorEncode and EncryptKey tests call static functions and need no store; the
 * others run on the fixture's fresh SQLite file. There a value goes in through QuarnUserDefault
 * and is read back through it, through the SettingsStore beneath, or through a separate SQLite
 * connection. The bool passed last picks the scrambled or the plain form of the key name, so a
 * value is found again with the flag it was written with.
 */
#include "game/save/quarn_user_default.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/settings_store.hpp"
#include "tests/game/save/saved_store_fixture.hpp"

namespace {

using namespace std::string_literals;

// The hand-worked bytes and names below hold for this 11-character key; changing it means working
// them out again.
constexpr const char* kDefaultBuildKey = "Qv7kPz3mLw9";

// Shows zero and control bytes in a failure message: the bytes 0x10 0x37 become "10 37 ". The loop
// variable is unsigned because a negative char would index before the start of kDigits.
std::string hex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
        out += ' ';
    }
    return out;
}

TEST(XorEncode, GivesExactlyTheRequestedBytes)
{
    // 'A' (0x41) XOR each byte of the default build key, worked out by hand:
    // Q 51→10, v 76→37 '7', 7 37→76 'v', k 6b→2a '*', P 50→11, z 7a→3b ';', 3 33→72 'r',
    // m 6d→2c ',', L 4c→0d, w 77→36 '6', 9 39→78 'x'.
    const std::string aBlock(
        "\x10"
        "7v*\x11;r,\x0d"
        "6x",
        11);
    // 23 is two full turns of the 11-byte key plus one byte, so the expected text is aBlock twice
    // and then its first byte.
    const std::string a23(23, 'A');
    // Texts with zero bytes are built with an explicit length, since a bare literal would end at
    // the first zero. In the cycling row 'a' (0x61) XOR 1, 2, 3 gives 0x60, 0x63, 0x62, which is
    // "`cb", and the fourth byte starts the key again.
    const struct {
        const char* what;
        std::string text;
        int length;
        const char* key;
        std::string expected;
    } cases[] = {
        {"nothing to encode", "", 0, "abc", ""},
        {"negative length", "abc", -1, "k", ""},
        {"equal bytes become zero bytes, kept", "abc", 3, "abc", std::string(3, '\0')},
        {"key cycles over a longer text", "aaaaaaa", 7, "\x01\x02\x03", "`cb`cb`"},
        {"only the requested prefix", "aaaaaaa", 2, "\x01\x02\x03", "`c"},
        {"zero bytes in the text are encoded too", std::string("a\0a", 3), 3, "\x01",
         std::string("`\x01`", 3)},
        {"empty key leaves the text as it is", "AAAA", 4, "", "AAAA"},
        {"an 11-byte key starts again at 11 and 22", a23, 23, kDefaultBuildKey,
         aBlock + aBlock + aBlock.substr(0, 1)},
    };
    for (const auto& c : cases) {
        const std::string got = QuarnUserDefault::xorEncode(c.text.data(), c.length, c.key);
        EXPECT_EQ(got.size(), c.expected.size()) << c.what;
        EXPECT_EQ(hex(got), hex(c.expected)) << c.what;
    }
}

TEST(EncryptKey, KnownNamesUnderTheDefaultBuildKey)
{
    // The expected names fit one key, so another build key skips this test; the next test takes
    // its key from the build and still checks the scheme.
    if (std::strcmp(QuarnUserDefault::getScramblingKey(), kDefaultBuildKey) != 0) {
        GTEST_SKIP() << "the build uses another scrambling key";
    }
    // Worked out by hand: "user_money" XOR "Qv7kPz3mLw" = 24 05 52 19 0f 17 5c 03 29 0e,
    // in Base64 groups 240552 → JAVS, 190f17 → GQ8X, 5c0329 → XAMp, 0e → Dg==.
    const struct {
        const char* name;
        const char* scrambled;
    } cases[] = {
        {"", ""},
        {"Q", "AA=="},    // one zero byte: two padding characters
        {"Qv", "AAA="},   // two zero bytes: one padding character
        {"Qv7", "AAAA"},  // three: none
        {"user_money", "JAVSGQ8XXAMpDg=="},
        {"ranking_pre_day", "IxdZADkUVDI8BVwOElYS"},       // 15 bytes: key reused from byte 11
        {"release_stage2_3", "IxNbDjEJVjI/A1g2EwU0Yw=="},  // "/" of the standard alphabet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuarnUserDefault::encryptKey(c.name), c.scrambled) << c.name;
    }
}

TEST(EncryptKey, IsPaddedBase64OfTheNameXorTheBuildKey)
{
    const char* key = QuarnUserDefault::getScramblingKey();
    // The decoding below takes the key index modulo 11, so a key of another length has to stop the
    // test here.
    ASSERT_EQ(std::strlen(key), static_cast<size_t>(QuarnUserDefault::kScramblingKeyLength));
    const std::string letters = "abcdefghijklmnopqrstuvwxyz_0123456789";
    // Lengths 0 to 37 go through the three padding cases again and again and make the key start
    // over at bytes 11, 22 and 33.
    for (size_t n = 0; n <= letters.size(); ++n) {
        const std::string name = letters.substr(0, n);
        const std::string scrambled = QuarnUserDefault::encryptKey(name.c_str());
        // Integer division rounds up to whole groups of three bytes, four characters each: n = 10
        // gives 12 / 3 * 4 = 16, and n = 0 gives 0.
        EXPECT_EQ(scrambled.size(), (n + 2) / 3 * 4) << name;
        EXPECT_EQ(scrambled.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789+/="),
                  std::string::npos)
            << scrambled;
        std::string bytes;
        ASSERT_TRUE(decodeBase64(scrambled, bytes)) << scrambled;
        ASSERT_EQ(bytes.size(), n) << scrambled;
        for (size_t i = 0; i < n; ++i) {
            // XOR with the same key byte undoes itself, so the decoded bytes must turn back into
            // the name.
            EXPECT_EQ(static_cast<char>(bytes[i] ^ key[i % 11]), name[i]) << name << " byte " << i;
        }
    }
}

using QuarnUserDefaultTest = SavedStoreTest;

TEST_F(QuarnUserDefaultTest, ScrambledAndPlainNamesAreDifferentKeys)
{
    QuarnUserDefault* store = QuarnUserDefault::getInstance();
    store->setDataInt("scrambled_only", 11, true);
    store->setDataInt("plain_only", 22, false);
    // The default -1 coming back shows that no entry exists under the other form of the name.
    EXPECT_EQ(store->getDataInt("scrambled_only", -1, false), -1);
    EXPECT_EQ(store->getDataInt("plain_only", -1, true), -1);
    EXPECT_EQ(store->getDataInt("scrambled_only", -1, true), 11);
    EXPECT_EQ(store->getDataInt("plain_only", -1, false), 22);

    // The base store sees the scrambled value under the scrambled name only.
    engine::SettingsStore* base = engine::SettingsStore::getInstance();
    EXPECT_EQ(base->getIntegerForKey(QuarnUserDefault::encryptKey("scrambled_only"), -1), 11);
    EXPECT_FALSE(base->hasKey("scrambled_only"));
    EXPECT_EQ(base->getIntegerForKey("plain_only", -1), 22);
}

TEST_F(QuarnUserDefaultTest, IntegersNeverWrittenReadTheirDefaultExactly)
{
    const int32_t defaults[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, 22500,
                                std::numeric_limits<int32_t>::max()};
    QuarnUserDefault* store = QuarnUserDefault::getInstance();
    for (bool encrypt : {true, false}) {
        for (int32_t d : defaults) {
            EXPECT_EQ(store->getDataInt("never_written", d, encrypt), d) << d;
        }
    }
    for (int32_t d : defaults) {
        store->setDataInt("written", d, true);
        // 7 is not among the values written, so a lost write would show up as 7.
        EXPECT_EQ(store->getDataInt("written", 7, true), d);
    }
}

TEST_F(QuarnUserDefaultTest, DoublesAreStoredRoundedToHundredths)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double max = std::numeric_limits<double>::max();
    const struct {
        double value;
        double stored;
    } cases[] = {
        {1234.567, 1234.57}, {2.675, 2.67},  // the double nearest 2.675 lies below it
        {0.005, 0.01},                       // ... and the one nearest 0.005 above it
        {12.345, 12.35},     {-3.14159, -3.14},
        {0.125, 0.12},  // an exact tie rounds to even, as printf does
        {0.375, 0.38},       {-0.001, 0.0},
        {1e16, 1e16},        {1e300, 1e300},  // hundreds of digits printed and read back
        {max, max},          {inf, inf},
        {-inf, -inf},
    };
    QuarnUserDefault* store = QuarnUserDefault::getInstance();
    for (const auto& c : cases) {
        store->setDataDouble("money", c.value, true);
        // The comparison is exact, not approximate: what comes back has to be the very double the
        // literal in the table stands for. For -0.001 a negative zero would pass too, as it equals
        // 0.0.
        EXPECT_EQ(store->getDataDouble("money", -1.0, true), c.stored) << c.value;
    }
    store->setDataDouble("money", std::nan(""), true);
    // NaN is unequal even to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(store->getDataDouble("money", -1.0, true)));
    EXPECT_EQ(store->getDataDouble("never_written", 2.675, true), 2.675) << "defaults unrounded";
}

TEST_F(QuarnUserDefaultTest, LongsAreDoublesTruncatedBackIntoRange)
{
    // Up to 2^53 a double holds every whole number exactly; beyond it neighbouring integers share
    // one double, so exact round trips are expected up to this value.
    constexpr uint64_t kTwoTo53 = uint64_t{1} << 53;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    QuarnUserDefault* store = QuarnUserDefault::getInstance();

    for (uint64_t d :
         {uint64_t{0}, uint64_t{1}, uint64_t{42}, uint64_t{1} << 32, kTwoTo53 - 1, kTwoTo53}) {
        EXPECT_EQ(store->getDatalong("never_written", d, true), d) << d;
    }
    // 2^64 - 1 becomes the double 2^64, which does not fit: it saturates instead of wrapping.
    EXPECT_EQ(store->getDatalong("never_written", kMax, true), kMax);

    for (uint64_t v : {uint64_t{0}, uint64_t{7}, kTwoTo53}) {
        store->setDatalong("count", v, true);
        EXPECT_EQ(store->getDatalong("count", 5, true), v) << v;
        // The same entry reads back as a double, so both types share one stored form and a change
        // to one affects the other.
        EXPECT_EQ(store->getDataDouble("count", -1.0, true), static_cast<double>(v)) << v;
    }

    // Fractions are cut toward zero (2.99 gives 2) and negative values read as 0. 1e19 still lies
    // below 2^64, about 1.8e19, and comes back whole, while 1e20 is held at the maximum.
    const struct {
        double stored;
        uint64_t read;
    } doubles[] = {
        {2.99, 2},
        {0.5, 0},
        {-0.5, 0},
        {-5.0, 0},
        {-1e300, 0},
        {1e20, kMax},
        {1e19, 10000000000000000000u},
    };
    for (const auto& c : doubles) {
        store->setDataDouble("count", c.stored, true);
        EXPECT_EQ(store->getDatalong("count", 5, true), c.read) << c.stored;
    }
    store->setDataDouble("count", std::nan(""), true);
    // The entry exists, so the default 5 does not apply; a stored NaN reads as 0.
    EXPECT_EQ(store->getDatalong("count", 5, true), 0u);
}

TEST_F(QuarnUserDefaultTest, TextsAndBlobsReadEmptyWhenAbsent)
{
    QuarnUserDefault* store = QuarnUserDefault::getInstance();
    EXPECT_EQ(store->getDataString("nothing", true), "");
    EXPECT_EQ(store->getData("nothing", true), "");

    store->setDataString("name", "ハート", true);
    EXPECT_EQ(store->getDataString("name", true), "ハート");
    EXPECT_EQ(store->getDataString("name", false), "");

    // The s suffix keeps the literal's full length of 10 bytes, zeros at both ends included; a
    // conversion from const char* would give an empty string.
    const std::string bytes = "\0\xff{\"a\":1}\0"s;
    store->setData("blob", bytes, false);
    EXPECT_EQ(store->getData("blob", false), bytes);
    EXPECT_EQ(store->getData("blob", true), "");
    store->setData("blob", "", false);
    // An empty blob and an absent one read alike, so getData cannot tell a caller which it was.
    EXPECT_EQ(store->getData("blob", false), "");
}

TEST_F(QuarnUserDefaultTest, BlobIsOnDiskWhenSetDataReturns)
{
    // No background commit may happen during the test: only setData's own flush counts.
    engine::SettingsStore::setAutoCommitDelay(std::chrono::hours(1));
    QuarnUserDefault other;  // blobs go through the single instance, whatever object is used
    other.setDataInt("unflushed", 3, true);
    EXPECT_TRUE(engine::SettingsStore::hasPendingWrites());
    other.setData("library::queue", "[1,2,3]", false);
    // The integer written before was pending as well, so setData commits what earlier calls left
    // waiting, not just its own blob.
    EXPECT_FALSE(engine::SettingsStore::hasPendingWrites());

    // Read the file through a second connection while the store is still open.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'library::queue'", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The bytes are copied here because the column's memory belongs to the statement and is gone
    // after sqlite3_finalize.
    const std::string onDisk(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    EXPECT_EQ(onDisk, "[1,2,3]");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(QuarnUserDefaultTest, BlobWritesFromSeveralThreadsAllLand)
{
    constexpr int kThreads = 4;
    constexpr int kWrites = 20;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, since the loop goes on changing it while the thread runs. Each
        // thread writes a key of its own, so the last value under that key is certain: 19.
        workers.emplace_back([t] {
            for (int i = 0; i < kWrites; ++i) {
                const std::string key = "log_" + std::to_string(t);
                QuarnUserDefault::getInstance()->setData(key.c_str(), std::to_string(i), true);
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    // After the restart the values come from the file, not from memory, and getInstance has to be
    // called again because the singletons are new.
    restartStore();
    for (int t = 0; t < kThreads; ++t) {
        const std::string key = "log_" + std::to_string(t);
        EXPECT_EQ(QuarnUserDefault::getInstance()->getData(key.c_str(), true),
                  std::to_string(kWrites - 1));
    }
}

}  // namespace
