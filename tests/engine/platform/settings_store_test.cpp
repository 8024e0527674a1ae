/*
 * Exercises the persistent settings store: typed round trips, conversions, deletion, commits,
 * crashes, damaged or unusable files, locking and concurrent writers. The store is one shared
 * service with static open and close, so the fixture resets it around each test, and restart()
 * reopens the same file to tell what reached the disk from what lived in memory. Crash cases run
 * in a forked child that kills itself; permission cases, when run as root, use a forked child that
 * gives up root. setValue and getValue let table-driven tests treat the value types alike, and
 * snapshot shows that a refused file stayed untouched.
 */
#include "engine/platform/settings_store.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <thread>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_database.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/text_files.hpp"

namespace {

using engine::FileUtils;
using engine::SettingsStore;
using engine::SettingsValue;
using test_support::readFile;
using test_support::TempDir;
using Bytes = std::vector<uint8_t>;

// User and group id that the forked child switches to when the tests run as root, so that file
// modes bind it.
constexpr uid_t kNobody = 65534;

// Gives each test a store that has not been opened yet; the test calls open() itself or lets the
// first use open the default file.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests<SettingsStore, FileUtils>();
        FileUtils::getInstance()->setWritablePath(dir / "data");
        // Kept apart from the writable path data/, so that a store which ignored open(path) and
        // used its default file would be noticed.
        path = dir / "prefs/settings.sqlite";
    }
    void TearDown() override { engine::ServiceRegistry::resetForTests<SettingsStore, FileUtils>(); }

    // Looked up on each call, so that no reference is held across a reset.
    SettingsStore& store() { return *SettingsStore::getInstance(); }

    // As if the game quit and started again on the same file.
    void restart()
    {
        // The reset closes the store, which commits what is still pending, so values read after
        // open() come from the file and not from the old memory.
        engine::ServiceRegistry::resetForTests<SettingsStore>();
        ASSERT_TRUE(SettingsStore::open(path));
    }

    // Body of the read-only file test, kept as a member so that the lambda handed to
    // asUnprivileged can run it in the child or in place.
    void readOnlyScenario();

    TempDir dir;
    std::string path;
};

// Writes a value through the setter of its own type.
void setValue(SettingsStore& s, const std::string& key, const SettingsValue& value)
{
    // The lambda receives the value with its real type and if constexpr keeps only the matching
    // branch, so an int cannot slip into the bool or double setter by implicit conversion.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                s.setBoolForKey(key, v);
            } else if constexpr (std::is_same_v<T, int>) {
                s.setIntegerForKey(key, v);
            } else if constexpr (std::is_same_v<T, float>) {
                s.setFloatForKey(key, v);
            } else if constexpr (std::is_same_v<T, double>) {
                s.setDoubleForKey(key, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                s.setStringForKey(key, v);
            } else {
                s.setDataForKey(key, v);
            }
        },
        value);
}

// Reads a value back through the getter of its own type, with a default unlike any case below.
SettingsValue getValue(SettingsStore& s, const std::string& key, const SettingsValue& like)
{
    return std::visit(
        [&](const auto& v) -> SettingsValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                // The default is the opposite of the expected value, so a lost bool cannot pass as
                // a correct read; a fixed default would equal one of the two.
                return s.getBoolForKey(key, !v);
            } else if constexpr (std::is_same_v<T, int>) {
                return s.getIntegerForKey(key, 424242);
            } else if constexpr (std::is_same_v<T, float>) {
                return s.getFloatForKey(key, 424242.0f);
            } else if constexpr (std::is_same_v<T, double>) {
                return s.getDoubleForKey(key, 424242.0);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return s.getStringForKey(key, "<default>");
            } else {
                return s.getDataForKey(key, Bytes{0xde, 0xad});
            }
        },
        like);
}

// Equality in which NaN matches NaN, which == on the variant would deny. The alternatives must
// match as well, so int 1 and double 1.0 differ.
bool sameValue(const SettingsValue& a, const SettingsValue& b)
{
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* fa = std::get_if<float>(&a)) {
        // Cannot throw, since the index check above showed that both hold the same alternative.
        const float fb = std::get<float>(b);
        return (std::isnan(*fa) && std::isnan(fb)) || *fa == fb;
    }
    if (const auto* da = std::get_if<double>(&a)) {
        const double db = std::get<double>(b);
        return (std::isnan(*da) && std::isnan(db)) || *da == db;
    }
    return a == b;
}

// Short form of a value for failure messages: byte vectors show just their size and texts at most
// 40 bytes, which keeps the 100000 and 300000 byte cases out of the log.
std::string describe(const SettingsValue& v)
{
    return std::visit(
        [](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Bytes>) {
                return "bytes[" + std::to_string(x.size()) + "]";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return "\"" + x.substr(0, 40) + "\"";
            } else {
                return std::to_string(x);
            }
        },
        v);
}

// Text with a NUL inside, 6 + 1 + 5 = 12 bytes long. It is built in steps because a literal taken
// as a C string would end at the NUL.
std::string withNul()
{
    std::string s = "before";
    s.push_back('\0');
    s += "after";
    return s;
}

// Edge values of each type, one key apiece, so that they can sit in the store side by side.
// withNul() serves as a value and as a key, so keys too must keep the bytes after a NUL.
const std::vector<std::pair<std::string, SettingsValue>>& everyTypeCases()
{
    // Texts are wrapped in std::string so that the variant picks its text alternative and not, by
    // pointer conversion, bool.
    static const std::vector<std::pair<std::string, SettingsValue>> cases = {
        {"bool_true", true},
        {"bool_false", false},
        {"int_zero", 0},
        {"int_negative", -1},
        {"int_min", INT_MIN},
        {"int_max", INT_MAX},
        {"float_fraction", 3.25f},
        {"float_tiny", std::numeric_limits<float>::denorm_min()},
        {"float_infinity", std::numeric_limits<float>::infinity()},
        {"float_nan", std::nanf("")},
        {"double_tenth", 0.1},
        {"double_huge", -1.5e300},
        {"double_nan", std::nan("")},
        {"text_empty", std::string()},
        {"text_japanese", std::string("ハートポイント")},
        {"text_with_nul", withNul()},
        {"text_long", std::string(100000, 'x')},
        {"data_empty", Bytes{}},
        {"data_bytes", Bytes{0, 1, 0x7f, 0x80, 0xfe, 0xff, 0}},
        {"data_large", Bytes(300000, 0x5a)},
        {"", std::string("the empty key is a key like any other")},
        {withNul(), 7},
    };
    return cases;
}

TEST_F(SettingsStoreTest, EveryTypeRoundTripsThroughMemoryAndTheFile)
{
    ASSERT_TRUE(SettingsStore::open(path));
    // Used for three phases: values still in memory, values reopened after a flush, and values
    // reopened after a rewrite without one. The phase name tells their failures apart.
    const auto check = [&](const char* phase) {
        for (const auto& [key, value] : everyTypeCases()) {
            const SettingsValue read = getValue(store(), key, value);
            EXPECT_TRUE(sameValue(read, value)) << phase << ": " << key << " wrote "
                                                << describe(value) << " read " << describe(read);
            EXPECT_TRUE(store().hasKey(key)) << phase << ": " << key;
        }
    };
    for (const auto& [key, value] : everyTypeCases()) {
        setValue(store(), key, value);
    }
    check("in memory");
    EXPECT_TRUE(store().flush());
    restart();
    check("after a flush and restart");

    // close() commits as well: writes made after the last flush are kept by a clean shutdown.
    for (const auto& [key, value] : everyTypeCases()) {
        setValue(store(), key, value);
    }
    restart();
    check("after a restart without flush");
}

TEST_F(SettingsStoreTest, MissingKeysGiveTheDefault)
{
    ASSERT_TRUE(SettingsStore::open(path));
    EXPECT_FALSE(store().hasKey("missing"));
    EXPECT_TRUE(store().getBoolForKey("missing", true));
    EXPECT_FALSE(store().getBoolForKey("missing"));
    for (int d : {INT_MIN, -1, 0, 1, INT_MAX}) {
        EXPECT_EQ(store().getIntegerForKey("missing", d), d);
    }
    EXPECT_EQ(store().getIntegerForKey("missing"), 0);
    EXPECT_EQ(store().getFloatForKey("missing", -2.5f), -2.5f);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; both literals round to
    // 9007199254740992, so the comparison is still exact.
    EXPECT_EQ(store().getDoubleForKey("missing", 9007199254740993.0), 9007199254740993.0);
    EXPECT_EQ(store().getStringForKey("missing"), "");
    EXPECT_EQ(store().getStringForKey("missing", "x"), "x");
    EXPECT_EQ(store().getDataForKey("missing"), Bytes{});
    EXPECT_EQ(store().getDataForKey("missing", Bytes{1, 2}), (Bytes{1, 2}));
}

// Each stored value read through every getter; nullopt means "the caller's default".
struct Conversion {
    SettingsValue stored;
    // Numbers are true when not zero, infinity included, while NaN has no answer. Of the texts
    // here "1", "0" and "true" convert, but "123" does not.
    std::optional<bool> asBool;
    // Fractions are cut toward zero, so 2.75 gives 2 and -2.75 gives -2. The number 1e10 and the
    // text 99999999999 do not fit an int and give the default, as does the text -1.5.
    std::optional<int> asInt;
    // Serves getFloatForKey too, which is expected to return this value narrowed to float.
    std::optional<double> asDouble;
    // No row leaves this empty: bytes read as text come back unchanged, and floating values print
    // in short form, such as 0.1 and 1e+10.
    std::optional<std::string> asText;
    // Present for texts and byte vectors only; a number or bool read as data gives the default.
    std::optional<Bytes> asData;
};

const std::vector<Conversion>& conversionCases()
{
    using std::nullopt;
    // Text read as data is its bytes without a terminating NUL, so "123" gives 3 bytes.
    const auto bytesOf = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    static const std::vector<Conversion> cases = {
        {true, true, 1, 1.0, "true", nullopt},
        {false, false, 0, 0.0, "false", nullopt},
        {42, true, 42, 42.0, "42", nullopt},
        {0, false, 0, 0.0, "0", nullopt},
        {-7, true, -7, -7.0, "-7", nullopt},
        {2.75f, true, 2, 2.75, "2.75", nullopt},
        {-2.75, true, -2, -2.75, "-2.75", nullopt},
        {0.1, true, 0, 0.1, "0.1", nullopt},
        {1e10, true, nullopt, 1e10, "1e+10", nullopt},
        {std::nan(""), nullopt, nullopt, std::nan(""), "nan", nullopt},
        {-std::numeric_limits<float>::infinity(), true, nullopt, -HUGE_VAL, "-inf", nullopt},
        {std::string("123"), nullopt, 123, 123.0, "123", bytesOf("123")},
        {std::string("1"), true, 1, 1.0, "1", bytesOf("1")},
        {std::string("0"), false, 0, 0.0, "0", bytesOf("0")},
        {std::string("true"), true, nullopt, nullopt, "true", bytesOf("true")},
        {std::string("-1.5"), nullopt, nullopt, -1.5, "-1.5", bytesOf("-1.5")},
        {std::string("12abc"), nullopt, nullopt, nullopt, "12abc", bytesOf("12abc")},
        {std::string(""), nullopt, nullopt, nullopt, "", Bytes{}},
        {std::string("99999999999"), nullopt, nullopt, 99999999999.0, "99999999999",
         bytesOf("99999999999")},
        {Bytes{'h', 'i'}, nullopt, nullopt, nullopt, "hi", Bytes{'h', 'i'}},
    };
    return cases;
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeConvertsOrGivesTheDefault)
{
    ASSERT_TRUE(SettingsStore::open(path));
    const auto& cases = conversionCases();
    const auto key = [](size_t i) { return "conv" + std::to_string(i); };
    for (size_t i = 0; i < cases.size(); ++i) {
        setValue(store(), key(i), cases[i].stored);
    }
    const auto check = [&](const char* phase) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const auto& c = cases[i];
            const std::string k = key(i);
            const std::string what = std::string(phase) + ": " + describe(c.stored);
            // Reading with both defaults tells a converted value from the default.
            EXPECT_EQ(store().getBoolForKey(k, true), c.asBool.value_or(true)) << what;
            // A stored 42 gives true in both reads; the text "123", which is no bool, gives true
            // and then false, echoing each default.
            EXPECT_EQ(store().getBoolForKey(k, false), c.asBool.value_or(false)) << what;
            EXPECT_EQ(store().getIntegerForKey(k, -555), c.asInt.value_or(-555)) << what;
            EXPECT_TRUE(sameValue(store().getDoubleForKey(k, -555.5), c.asDouble.value_or(-555.5)))
                << what;
            // -555.5 is exact in a float, so the default also compares equal after the narrowing.
            EXPECT_TRUE(sameValue(store().getFloatForKey(k, -555.5f),
                                  static_cast<float>(c.asDouble.value_or(-555.5))))
                << what;
            EXPECT_EQ(store().getStringForKey(k, "<d>"), c.asText.value_or("<d>")) << what;
            EXPECT_EQ(store().getDataForKey(k, Bytes{9}), c.asData.value_or(Bytes{9})) << what;
        }
    };
    check("in memory");
    // The type of each value is part of the file: a bool must not come back as an integer.
    restart();
    check("after restart");
}

TEST_F(SettingsStoreTest, OverwritingWithAnotherTypeReplacesTheType)
{
    ASSERT_TRUE(SettingsStore::open(path));
    store().setIntegerForKey("k", 5);
    store().setStringForKey("k", "five");
    restart();
    EXPECT_EQ(store().getStringForKey("k"), "five");
    // The text "five" is no number, so the default comes back; a 5 here would mean that the old
    // integer had survived the second write.
    EXPECT_EQ(store().getIntegerForKey("k", -1), -1);
}

TEST_F(SettingsStoreTest, DeletedKeysStayDeleted)
{
    ASSERT_TRUE(SettingsStore::open(path));
    store().setIntegerForKey("gone", 1);
    store().setIntegerForKey("kept", 2);
    store().setDataForKey("blob", Bytes{1});
    // Puts the keys into the file, so the deletions below have to remove stored rows and not
    // merely drop writes still waiting in memory.
    ASSERT_TRUE(store().flush());

    store().deleteValueForKey("gone");
    store().deleteValueForKey("blob");
    // Deleting a key that was never stored must not make the flush below fail.
    store().deleteValueForKey("never-there");
    EXPECT_FALSE(store().hasKey("gone"));
    EXPECT_EQ(store().getIntegerForKey("gone", -1), -1);
    ASSERT_TRUE(store().flush());
    restart();
    EXPECT_FALSE(store().hasKey("gone"));
    EXPECT_FALSE(store().hasKey("blob"));
    EXPECT_EQ(store().getIntegerForKey("kept"), 2);

    store().setIntegerForKey("gone", 3);  // a deleted key can be written again
    restart();
    EXPECT_EQ(store().getIntegerForKey("gone"), 3);
}

TEST_F(SettingsStoreTest, DefaultFileLivesInTheWritablePathAndOpensOnFirstUse)
{
    const std::string defaultFile = dir / "data/settings.sqlite";
    ASSERT_TRUE(SettingsStore::open(path));
    store().setIntegerForKey("x", 1);
    ASSERT_TRUE(store().flush());
    EXPECT_FALSE(std::filesystem::exists(defaultFile)) << "open() chose another file";

    engine::ServiceRegistry::resetForTests<SettingsStore>();
    // After the reset no file is open, so the path is empty until the write on the next line opens
    // the default file.
    EXPECT_EQ(SettingsStore::getFilePath(), "");
    store().setIntegerForKey("y", 2);
    EXPECT_EQ(SettingsStore::getFilePath(), defaultFile);
    // x went into the other file, so its absence shows that the two files share nothing.
    EXPECT_FALSE(store().hasKey("x"));
    ASSERT_TRUE(store().flush());
    EXPECT_TRUE(std::filesystem::exists(defaultFile));
}

// A derived store of the kind the game makes: it only renames keys and calls the base.
class PrefixedStore : public SettingsStore {
public:
    // The prefix becomes part of the stored key: setScore("best", 10) writes p:best, which another
    // store object can read under that name.
    void setScore(const std::string& name, int value) { setIntegerForKey("p:" + name, value); }
    int getScore(const std::string& name) { return getIntegerForKey("p:" + name, -1); }
};

TEST_F(SettingsStoreTest, EveryStoreObjectSharesOnePreferences)
{
    ASSERT_TRUE(SettingsStore::open(path));
    {
        // A second store object beside the shared instance, made without an open() of its own;
        // both must see the same values.
        PrefixedStore prefixed;
        prefixed.setScore("best", 10);
        EXPECT_EQ(store().getIntegerForKey("p:best"), 10);
        EXPECT_FALSE(store().hasKey("best"));
        store().setIntegerForKey("p:best", 11);
        EXPECT_EQ(prefixed.getScore("best"), 11);
        // Through a base pointer the derived object is still the shared store.
        std::unique_ptr<SettingsStore> owned = std::make_unique<PrefixedStore>();
        owned->setBoolForKey("flag", true);
    }
    // Destroying the derived objects closed nothing.
    EXPECT_TRUE(SettingsStore::isPersistent());
    EXPECT_TRUE(store().getBoolForKey("flag"));
    restart();
    PrefixedStore again;
    EXPECT_EQ(again.getScore("best"), 11);
}

// Runs `child` in a forked process that then dies by SIGKILL, without destructors or exit
// handlers, as a crash or a task killer would end the game.
void runAndKill(const std::function<int()>& child)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int failure = child();
        // A failure leaves through _exit with its code, so the parent sees a normal exit and can
        // report it; success shows only as death by SIGKILL.
        if (failure != 0) {
            ::_exit(failure);
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status is meaningful in this message because it is built only when no signal ended
    // the child.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed with code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(SettingsStoreTest, CommittedValuesSurviveAKilledProcess)
{
    constexpr int kRows = 3000;
    const auto rowKey = [](int i) { return "row" + std::to_string(i); };
    // The failure codes are distinct, 10 to 12 for these steps and 20 for a failed open, so the
    // number in the parent's message names the step that went wrong.
    const struct {
        const char* name;
        // Runs in the child after the values were written; nonzero = failure.
        std::function<int()> afterWriting;
        // Long enough that only the case that waits for it sees a background commit.
        std::chrono::milliseconds autoCommitDelay = std::chrono::hours(1);
    } cases[] = {
        {"flush", [] { return SettingsStore::getInstance()->flush() ? 0 : 10; }},
        {"background commit",
         [] {
             // Waits for the event, not for a time: the commit thread clears the flag.
             for (int i = 0; i < 20000 && SettingsStore::hasPendingWrites(); ++i) {
                 ::usleep(1000);
             }
             // The loop gives up after 20000 sleeps of 1 ms, so a commit that never comes ends as
             // code 11 after some 20 seconds and does not hang the test.
             return SettingsStore::hasPendingWrites() ? 11 : 0;
         },
         std::chrono::milliseconds(5)},
        {"flush, then killed inside a large transaction",
         [&] {
             auto* s = SettingsStore::getInstance();
             // Commits the first values, which must survive. The writes after it stay in an
             // uncommitted transaction, since the delay of one hour keeps the background commit
             // away.
             if (!s->flush()) {
                 return 12;
             }
             // Rewrites every row and adds more than SQLite's page cache holds, so changed pages
             // reach the file before the commit; only the journal can undo them.
             for (int i = 0; i < kRows; ++i) {
                 s->setStringForKey(rowKey(i), std::string(1000, 'N'));
             }
             // 8 << 20 is 8388608 bytes, on top of the 3000 * 1000 bytes of rewritten rows.
             s->setDataForKey("huge", Bytes(8 << 20, 0x11));
             s->setIntegerForKey("int", -1);
             return 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Done before the fork, because fork() copies just the calling thread: a commit thread of
        // the parent would not exist in the child.
        engine::ServiceRegistry::resetForTests<SettingsStore>();
        // A file left by the previous case would already hold the expected values and hide a lost
        // write.
        std::filesystem::remove(path);
        runAndKill([&] {
            if (!SettingsStore::open(path)) {
                return 20;
            }
            SettingsStore::setAutoCommitDelay(c.autoCommitDelay);
            auto* s = SettingsStore::getInstance();
            s->setIntegerForKey("int", 77);
            s->setStringForKey("text", "保存");
            s->setDataForKey("blob", Bytes{1, 2, 3});
            for (int i = 0; i < kRows; ++i) {
                s->setStringForKey(rowKey(i), std::string(1000, 'o'));
            }
            return c.afterWriting();
        });
        // In the last case this is where SQLite meets the journal left by the killed child and
        // rolls the unfinished transaction back, so 77 and the rows of 'o' must return.
        ASSERT_TRUE(SettingsStore::open(path));
        EXPECT_EQ(SettingsStore::getRecoveredFilePath(), std::nullopt)
            << "an interrupted transaction is not damage";
        EXPECT_EQ(store().getIntegerForKey("int"), 77);
        EXPECT_EQ(store().getStringForKey("text"), "保存");
        EXPECT_EQ(store().getDataForKey("blob"), (Bytes{1, 2, 3}));
        EXPECT_FALSE(store().hasKey("huge"));
        int changedRows = 0;
        for (int i = 0; i < kRows; ++i) {
            // Counts the wrong rows and checks the sum once, so a failed rollback gives one
            // message and not up to 3000.
            changedRows += store().getStringForKey(rowKey(i)) != std::string(1000, 'o');
        }
        EXPECT_EQ(changedRows, 0);
    }
}

// Makes a real settings file with enough rows to span many pages, then closes it.
void makeValidFile(const std::string& path)
{
    ASSERT_TRUE(SettingsStore::open(path));
    // 300 values of 1000 bytes are 300000 bytes, over 73 blocks of 4096, so a block overwritten at
    // 10 * 4096 lies well inside the file.
    for (int i = 0; i < 300; ++i) {
        // Row i repeats the letter 'a' + i % 26, so key1 holds 1000 times 'b', the value later
        // tests look for.
        SettingsStore::getInstance()->setStringForKey("key" + std::to_string(i),
                                                      std::string(1000, char('a' + i % 26)));
    }
    // Closing is part of the job: callers then damage, lock or change the mode of the file and
    // need it complete on disk and not held open.
    engine::ServiceRegistry::resetForTests<SettingsStore>();
}

// Patches bytes in place. The file must exist, since open() gets no O_CREAT, and it keeps its
// length as long as the patch ends inside it.
void overwrite(const std::string& path, off_t offset, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Makes a database through SQLite itself, for layouts the store would not create. The folder must
// exist, since sqlite3_open creates the file but not its parent.
void makeSqliteFile(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Permissions do not bind root: as root, `body` runs in a forked child that has dropped to an
// unprivileged user (its failures are reported by the child and fail the test here); otherwise it
// runs in place. Every entry of `dir` is first opened to everyone (the child must reach them),
// then `asOwner` runs with the test's own rights, to take permissions away again.
void asUnprivileged(
    const TempDir& dir, const std::function<void()>& body,
    const std::function<void()>& asOwner = [] {})
{
    // For an ordinary user the modes set by asOwner already bind this process, so no child is
    // needed.
    if (::geteuid() != 0) {
        asOwner();
        body();
        return;
    }
    engine::ServiceRegistry::resetForTests<SettingsStore>();  // no commit thread may cross the fork
    std::error_code ec;
    // The walk below does not list its starting folder, so that one is opened separately.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all, ec);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path(), ec)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::all, ec);
    }
    asOwner();
    // Output still in the buffer would be copied into the child and printed twice.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: after setuid() the process is no longer root and may not change
        // its group.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(3);
        }
        body();
        // _exit does not flush stdio, so the child's failure messages would be lost without this.
        // The exit code then carries the result: 1 for failed checks, 3 for a failed change of
        // user.
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (see its output above)";
}

// Gives a folder to the unprivileged user of asUnprivileged, so that it may change its mode.
void giveToTheUnprivileged(const std::string& folder)
{
    // Without root the body runs as the test's own user, who already owns the folder.
    if (::geteuid() == 0) {
        EXPECT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    }
}

// Every entry under a folder with its mode, size and a hash of its bytes, read with the test's own
// rights: two equal snapshots show that nothing was touched.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        const auto mode = entry.symlink_status(ec).permissions();
        std::string state = "mode " + std::to_string(static_cast<int>(mode));
        if (entry.is_regular_file(ec)) {
            // A file with mode 0 is unreadable even to its owner, so read permission is added for
            // the moment of reading. The mode was noted before this change and is put back right
            // after, which keeps the snapshot from altering what it records.
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read,
                                         std::filesystem::perm_options::add, ec);
            const std::string bytes = readFile(entry.path());
            std::filesystem::permissions(entry.path(), mode, ec);
            state += ", " + std::to_string(bytes.size()) + " bytes, hash " +
                     std::to_string(std::hash<std::string>{}(bytes));
        }
        // The map sorts by path, so the order in which the walk lists entries does not affect the
        // comparison.
        entries[entry.path().string()] = state;
    }
    return entries;
}

// Only what SQLite calls damage is moved aside: not a database, a failed integrity check, or a
// settings table that is not ours.
TEST_F(SettingsStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsFresh)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> damage;
        bool movedAside;
    } cases[] = {
        {"garbage bytes",
         [](const std::string& p) {
             std::string junk;
             for (int i = 0; i < 8192; ++i) {
                 // A fixed formula gives the same bytes on each run: for i = 1, 7919 >> 3 is 989
                 // (0x3dd), stored as the low byte 0xdd.
                 junk.push_back(static_cast<char>((i * 7919) >> 3));
             }
             std::filesystem::create_directories(std::filesystem::path(p).parent_path());
             ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(junk, p));
         },
         true},
        {"a text file",
         [](const std::string& p) {
             ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("volume=3\n", p));
         },
         true},
        {"a truncated database",
         [](const std::string& p) {
             makeValidFile(p);
             // The start of the file survives the cut, so a look at the header text alone would
             // let this case through.
             std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
         },
         true},
        {"a page overwritten in the middle",
         [](const std::string& p) {
             makeValidFile(p);
             // Replaces 4096 bytes from offset 40960. The header and the length stay as they were,
             // so the damage shows only when pages further in are checked.
             overwrite(p, off_t{10} * 4096, std::string(4096, '\xaa'));
         },
         true},
        {"a damaged header",
         [](const std::string& p) {
             makeValidFile(p);
             // Changes one character, the 3 at the end of the format name; the rows behind it are
             // intact.
             overwrite(p, 0, "SQLite format 2");
         },
         true},
        {"a settings table of another layout",
         [](const std::string& p) {
             std::filesystem::create_directories(std::filesystem::path(p).parent_path());
             // A sound database whose table has the expected name but other columns, so an
             // integrity check finds nothing and the layout itself has to be compared.
             makeSqliteFile(p, "CREATE TABLE settings(name TEXT, payload BLOB)");
         },
         true},
        // Not damage: SQLite treats an empty file as an empty database.
        {"an empty file",
         [](const std::string& p) {
             ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("", p));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ServiceRegistry::resetForTests<SettingsStore>();
        // Clears the whole folder, since files moved aside by earlier cases lie next to the
        // settings file.
        std::filesystem::remove_all(dir / "prefs");
        c.damage(path);
        // Must be read before open(), which may move the file away.
        const std::string original = readFile(path);

        // Recovery counts as success: open() returns true with no problem in the status, and only
        // the recovered path tells that it happened.
        EXPECT_TRUE(SettingsStore::open(path));
        EXPECT_TRUE(SettingsStore::isPersistent());
        EXPECT_EQ(SettingsStore::getStatus().problem, engine::SettingsProblem::None);
        // Three of the files held key1 before they were damaged; the fresh store must not show
        // anything of it.
        EXPECT_FALSE(store().hasKey("key1"));
        EXPECT_EQ(store().getIntegerForKey("key1", -3), -3);
        const auto moved = SettingsStore::getRecoveredFilePath();
        ASSERT_EQ(moved.has_value(), c.movedAside);
        if (moved) {
            // rfind with start position 0 can match only at the beginning, so 0 means that the new
            // name is the old path plus ".broken-" and a suffix.
            EXPECT_EQ(moved->rfind(path + ".broken-", 0), 0u) << *moved;
            EXPECT_EQ(readFile(*moved), original) << "the old bytes are kept";
        }

        store().setIntegerForKey("after", 5);
        ASSERT_TRUE(store().flush());
        restart();
        EXPECT_EQ(SettingsStore::getRecoveredFilePath(), std::nullopt) << "the fresh file is sound";
        EXPECT_EQ(store().getIntegerForKey("after"), 5);
    }
}

// A file that cannot be used for any reason other than damage is left exactly as it is: the
// store says once why, plays on from memory with what it could read, and saves nothing.
TEST_F(SettingsStoreTest, AFileThatCannotBeUsedIsLeftAloneAndTheStorePlaysFromMemory)
{
    using engine::SettingsProblem;
    const std::string prefs = dir / "prefs";
    const struct {
        const char* name;
        std::function<void()> prepare;  // runs with full permissions
        std::function<void()> refuse;   // runs as the user whose permissions must bind
        SettingsProblem problem;
        bool readsTheValues;  // the store starts with the values in the file
    } cases[] = {
        {"a file that cannot be read", [&] { makeValidFile(path); },
         [&] { ::chmod(path.c_str(), 0); }, SettingsProblem::Unreadable, false},
        {"a folder where the file should be",
         [&] { std::filesystem::create_directories(path + "/inside"); }, [] {},
         SettingsProblem::Unreadable, false},
        {"a read-only folder", [&] { makeValidFile(path); }, [&] { ::chmod(prefs.c_str(), 0555); },
         SettingsProblem::ReadOnly, true},
        {"a read-only folder without a file yet",
         [&] { std::filesystem::create_directories(prefs); }, [&] { ::chmod(prefs.c_str(), 0555); },
         SettingsProblem::ReadOnly, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ServiceRegistry::resetForTests<SettingsStore>();
        std::filesystem::remove_all(prefs);
        c.prepare();
        std::map<std::string, std::string> before;
        asUnprivileged(
            dir,
            [&] {
                ::testing::internal::CaptureStderr();
                // false means that nothing will be saved, not that the store is unusable: the
                // calls below still read and write values in memory.
                EXPECT_FALSE(SettingsStore::open(path));
                const SettingsStore::Status status = SettingsStore::getStatus();
                EXPECT_FALSE(status.persistent);
                EXPECT_EQ(status.problem, c.problem) << status.reason;
                EXPECT_EQ(status.reason.rfind(path + ": ", 0), 0u) << status.reason;
                EXPECT_EQ(SettingsStore::getRecoveredFilePath(), std::nullopt);
                // In the read-only folder with a file, key1 is loaded with its 1000 bytes; in the
                // other cases the default, an empty text, comes back.
                EXPECT_EQ(store().getStringForKey("key1").size(), c.readsTheValues ? 1000u : 0u);

                // Playing on: the values live in memory, and saving fails without another word.
                store().setIntegerForKey("progress", 12);
                EXPECT_EQ(store().getIntegerForKey("progress"), 12);
                EXPECT_FALSE(store().flush());
                store().setDataForKey("blob", Bytes{1, 2});
                EXPECT_FALSE(store().flush());
                SettingsStore::close();
                const std::string said = ::testing::internal::GetCapturedStderr();
                // One line for the open, both failed flushes and the close together; the capture
                // ends after close() so that its output counts too.
                EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
                EXPECT_NE(said.find(path), std::string::npos) << said;
                EXPECT_NE(said.find("nothing will be saved"), std::string::npos) << said;
            },
            [&] {
                c.refuse();
                // Taken after refuse() so that the modes it sets are in both snapshots. asOwner
                // runs outside the child, so the result is still there for the comparison after
                // the body.
                before = snapshot(dir.path());
            });
        EXPECT_EQ(snapshot(dir.path()), before) << "the folder was changed";
        // The next case removes this folder, which needs the write permission that refuse() may
        // have taken away.
        std::filesystem::permissions(prefs, std::filesystem::perms::owner_all);
    }
}

// A disk that starts refusing during play: the failed commit shows in flush() and the status,
// is said once, and every value written meanwhile reaches the file once the disk takes it again.
TEST_F(SettingsStoreTest, AFailedCommitIsReportedAndMadeGoodLater)
{
    engine::ServiceRegistry::resetForTests<SettingsStore>();
    // Made here and not left to open(), because the folder must exist before its owner can be
    // changed.
    std::filesystem::create_directories(dir / "prefs");
    asUnprivileged(
        dir,
        [&] {
            const std::string prefs = dir / "prefs";
            ASSERT_TRUE(SettingsStore::open(path));
            store().setIntegerForKey("before", 1);
            ASSERT_TRUE(store().flush());

            ::chmod(prefs.c_str(), 0555);  // the journal can no longer be made
            ::testing::internal::CaptureStderr();
            store().setIntegerForKey("during", 2);
            EXPECT_FALSE(store().flush());
            const SettingsStore::Status failed = SettingsStore::getStatus();
            // Still persistent, unlike a file refused at open(): the file remains in use and a
            // later commit may succeed.
            EXPECT_TRUE(failed.persistent);
            EXPECT_EQ(failed.problem, engine::SettingsProblem::WriteFailed);
            EXPECT_NE(failed.reason.find("cannot save"), std::string::npos) << failed.reason;
            store().setIntegerForKey("still", 3);
            // A second failure for the same cause shows in the result but must add no line to the
            // output, which is counted below.
            EXPECT_FALSE(store().flush());

            ::chmod(prefs.c_str(), 0755);
            // One successful flush has to bring both values that failed before, "during" and
            // "still", into the file and clear the problem.
            EXPECT_TRUE(store().flush());
            EXPECT_EQ(SettingsStore::getStatus().problem, engine::SettingsProblem::None);
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2)
                << said;  // failed; works again

            restart();
            EXPECT_EQ(store().getIntegerForKey("before"), 1);
            EXPECT_EQ(store().getIntegerForKey("during"), 2);
            EXPECT_EQ(store().getIntegerForKey("still"), 3);
        },
        [&] { giveToTheUnprivileged(dir / "prefs"); });
}

// A read that fails for a passing reason is no damage: another program (a backup tool, say) holds
// SQLite's own lock on the file for longer than the store waits.
TEST_F(SettingsStoreTest, AFileBusyWithAnotherProgramIsLeftAloneAndTheStorePlaysFromMemory)
{
    makeValidFile(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes SQLite's lock at once and keeps it until the ROLLBACK below; a plain BEGIN would lock
    // nothing before the first access.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Taken after the lock statement, so whatever that leaves on disk is in both snapshots.
    const auto before = snapshot(dir.path());

    // Has to be set before open(), where the waiting happens; 50 ms keeps the test short.
    SettingsStore::setLockWait(std::chrono::milliseconds(50));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SettingsStore::open(path));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    const SettingsStore::Status status = SettingsStore::getStatus();
    // Locked and not damaged: the file must keep its name, since the other program is still using
    // it.
    EXPECT_EQ(status.problem, engine::SettingsProblem::Locked) << status.reason;
    EXPECT_EQ(SettingsStore::getRecoveredFilePath(), std::nullopt);
    store().setIntegerForKey("meanwhile", 1);
    EXPECT_FALSE(store().flush());
    SettingsStore::close();
    EXPECT_EQ(snapshot(dir.path()), before);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(SettingsStore::open(path));
    EXPECT_EQ(store().getStringForKey("key1"), std::string(1000, 'b'));
}

// One process at a time: a second one waits for the lock, then plays from memory with what the
// first had committed, and writes nothing. The other process here is a second database object:
// the lock is per open file, so it meets exactly what another program would.
TEST_F(SettingsStoreTest, ASecondProcessWaitsForTheLockThenPlaysFromMemory)
{
    makeValidFile(path);
    engine::SettingsDatabase first;
    engine::SettingsValues firstValues;
    ASSERT_TRUE(first.open(path, firstValues).persistent);
    // in_place_type names the int alternative outright, so the value is stored as an int whatever
    // conversions the variant allows.
    ASSERT_TRUE(first.put("from-first", SettingsValue(std::in_place_type<int>, 7)));
    // Committed while this object keeps its lock, so the store below can load the value but cannot
    // write.
    ASSERT_TRUE(first.commit());
    const auto before = snapshot(dir.path());

    SettingsStore::setLockWait(std::chrono::milliseconds(50));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SettingsStore::open(path));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("another process"), std::string::npos) << said;
    const SettingsStore::Status status = SettingsStore::getStatus();
    EXPECT_FALSE(status.persistent);
    EXPECT_EQ(status.problem, engine::SettingsProblem::Locked) << status.reason;
    // Being locked out of writing does not stop the load: the value from the first object and the
    // rows of makeValidFile are both there.
    EXPECT_EQ(store().getIntegerForKey("from-first"), 7);
    EXPECT_EQ(store().getStringForKey("key1"), std::string(1000, 'b'));
    store().setIntegerForKey("from-second", 8);
    EXPECT_FALSE(store().flush());
    SettingsStore::close();
    EXPECT_EQ(snapshot(dir.path()), before);

    // Once the first lets go, the file is there for the next one, unharmed.
    first.close();
    ASSERT_TRUE(SettingsStore::open(path));
    EXPECT_EQ(store().getIntegerForKey("from-first"), 7);
    // This value lived only in the memory of the locked-out store and ended with its close().
    EXPECT_FALSE(store().hasKey("from-second"));
}

TEST_F(SettingsStoreTest, RepeatedRecoveriesKeepEveryOldFile)
{
    std::vector<std::string> moved;
    for (int i = 0; i < 3; ++i) {
        engine::ServiceRegistry::resetForTests<SettingsStore>();
        // Puts junk over the fresh database made in the previous round, so each round has damage
        // of its own to move aside.
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("junk " + std::to_string(i), path));
        ASSERT_TRUE(SettingsStore::open(path));
        ASSERT_TRUE(SettingsStore::getRecoveredFilePath().has_value());
        moved.push_back(*SettingsStore::getRecoveredFilePath());
    }
    for (int i = 0; i < 3; ++i) {
        // If two rounds shared a name, the later file would replace the earlier one and its text
        // would no longer match.
        EXPECT_EQ(readFile(moved[i]), "junk " + std::to_string(i));
    }
}

TEST_F(SettingsStoreTest, ReadOnlyFileIsReplacedWithItsValuesCarriedOver)
{
    // Root may write to a file of mode 0444, so the scenario needs a user whom the mode binds.
    asUnprivileged(dir, [&] { readOnlyScenario(); });
}

void SettingsStoreTest::readOnlyScenario()
{
    ASSERT_TRUE(SettingsStore::open(path));
    store().setIntegerForKey("kept", 9);
    // Closed before the mode changes, since a descriptor that is already open keeps its write
    // access.
    engine::ServiceRegistry::resetForTests<SettingsStore>();
    ::chmod(path.c_str(), 0444);

    ASSERT_TRUE(SettingsStore::open(path));
    // A recovered path is set although the file was sound: the read-only original gives way to a
    // new file that starts with its values.
    EXPECT_TRUE(SettingsStore::getRecoveredFilePath().has_value());
    EXPECT_EQ(store().getIntegerForKey("kept"), 9);
    store().setIntegerForKey("new", 1);
    // Reopening shows that the replacement accepts writes and holds the old value as well as the
    // new one.
    restart();
    EXPECT_EQ(store().getIntegerForKey("kept"), 9);
    EXPECT_EQ(store().getIntegerForKey("new"), 1);
}

TEST_F(SettingsStoreTest, WithNoUsableFolderTheStoreWorksFromMemory)
{
    // A regular file stands where the folder of the settings file would be.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("not a folder", dir / "blocker"));
    const std::string impossible = dir / "blocker/settings.sqlite";
    EXPECT_FALSE(SettingsStore::open(impossible));
    EXPECT_FALSE(SettingsStore::isPersistent());
    EXPECT_EQ(SettingsStore::getStatus().problem, engine::SettingsProblem::NoFolder);
    store().setIntegerForKey("k", 4);
    store().setDataForKey("b", Bytes{1});
    EXPECT_EQ(store().getIntegerForKey("k"), 4);
    EXPECT_EQ(store().getDataForKey("b"), Bytes{1});
    EXPECT_FALSE(store().flush());
    // The file in the way belongs to someone else as far as the store knows, so it must not be
    // removed to make room.
    EXPECT_EQ(readFile(dir / "blocker"), "not a folder");
}

TEST_F(SettingsStoreTest, TwoThreadsWritingBlobsKeepEveryLastValue)
{
    ASSERT_TRUE(SettingsStore::open(path));
    // Commit often so the background commit runs while the writers write.
    SettingsStore::setAutoCommitDelay(std::chrono::milliseconds(1));
    constexpr int kRounds = 400;
    const auto writer = [](uint8_t id) {
        // A derived object on another thread: the game's ledger works this way.
        PrefixedStore s;
        for (int round = 0; round < kRounds; ++round) {
            // Size and fill byte both follow the round, so a blob tells which round wrote it. The
            // fill wraps at 256: id 1 in round 399 gives 400 - 256 = 144, with a size of 64 + 399
            // = 463.
            const Bytes blob(64 + round, static_cast<uint8_t>(id + round));
            // Eight slots take turns, so each is overwritten 50 times in 400 rounds.
            s.setDataForKey("ledger" + std::to_string(id) + "/" + std::to_string(round % 8), blob);
            s.setDataForKey("ledger" + std::to_string(id), blob);
            // The key carries the writer's id, so the other thread never writes it and the last
            // write must be read back at once, even while a commit is running.
            if (s.getDataForKey("ledger" + std::to_string(id)) != blob) {
                ADD_FAILURE() << "thread " << int(id) << " lost its own write in round " << round;
                return;
            }
            // Rounds 0, 50 and so on up to 350 flush explicitly, so flushes from both threads mix
            // with the background commit.
            if (round % 50 == 0) {
                EXPECT_TRUE(s.flush());
            }
        }
    };
    std::thread a(writer, 1);
    std::thread b(writer, 2);
    a.join();
    b.join();

    const auto check = [&] {
        for (uint8_t id : {1, 2}) {
            const int last = kRounds - 1;
            EXPECT_EQ(store().getDataForKey("ledger" + std::to_string(id)),
                      Bytes(64 + last, static_cast<uint8_t>(id + last)));
            for (int slot = 0; slot < 8; ++slot) {
                // Finds the last round that wrote the slot. With last = 399, slot 0 gives 399 -
                // 399 % 8 = 392, and slot 7 gives 399 - 392 % 8 = 399.
                const int round = last - ((last - slot) % 8);
                EXPECT_EQ(store().getDataForKey("ledger" + std::to_string(id) + "/" +
                                                std::to_string(slot)),
                          Bytes(64 + round, static_cast<uint8_t>(id + round)))
                    << int(id) << "/" << slot;
            }
        }
    };
    // Checked once against memory and once after a restart, which tells a value lost between the
    // threads from one lost on the way to the file.
    check();
    restart();
    check();
}

}  // namespace
