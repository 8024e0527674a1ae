/*
 * Serves settings from one map in memory shared by the whole process, and passes writes on to a
 * database transaction while a file is open. The first access that needs values opens the default
 * file; a write then arms a deadline, and a background thread commits when it passes. g_mutex
 * guards the shared state, and functions whose names end in Locked expect the caller to hold it.
 * Opening, closing and teardown join the background thread while the mutex is free, and only then
 * take it. After a failed write the map is the full truth from which the table is written again.
 */
#include "engine/platform/settings_store.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_database.hpp"

namespace engine {

namespace {

// Constant-initialised, so it outlives the exit handler that closes the file.
std::mutex g_mutex;

// The preferences every SettingsStore object shares. Never destroyed: the exit handler commits
// and closes the file instead, so that objects destroyed later at exit can still be read.
struct SharedSettings {
    SettingsDatabase database;
    SettingsValues values;
    std::string path;
    bool opened = false;        // an open was attempted for `path`
    bool exiting = false;       // the exit handler ran: memory only from now on
    bool needsRewrite = false;  // a write failed; the next commit writes every value again
    std::optional<std::string> recoveredFrom;
    // This delay and lockWait survive close() and open(); only the teardown of the registered
    // store puts the defaults back.
    std::chrono::milliseconds autoCommitDelay = SettingsStore::kDefaultAutoCommitDelay;
    std::chrono::milliseconds lockWait = SettingsDatabase::kDefaultLockWait;
    SettingsProblem problem = SettingsProblem::None;
    std::string reason;

    // Joinable while a background commit thread belongs to the open file; openLocked() uses that
    // to avoid starting a second one.
    std::thread committer;
    std::condition_variable wake;
    bool stopCommitter = false;
    bool commitArmed = false;
    // Has a meaning only while commitArmed is true.
    std::chrono::steady_clock::time_point commitDeadline;
};

SharedSettings& shared()
{
    static SharedSettings* settings = new SharedSettings;
    // Whatever touches the preferences registers the base object, whose teardown resets them.
    SettingsStore::getInstance();
    return *settings;
}

void say(const SharedSettings& s, const std::string& what)
{
    std::fprintf(stderr, "[settings] %s: %s\n", s.path.c_str(), what.c_str());
}

// Brings the file up to date with the map and returns false when no file is open. The outcome also
// sets the reported problem and the next deadline, so flush(), the background thread and closing
// all share one retry rule.
bool commitLocked(SharedSettings& s)
{
    if (!s.database.isOpen()) {
        return false;
    }
    bool ok = true;
    if (s.needsRewrite) {
        // The rewrite goes into the same transaction that is committed next; when it fails, the
        // commit is skipped and needsRewrite stays set.
        ok = s.database.rewriteAll(s.values);
    }
    ok = ok && s.database.commit();
    s.needsRewrite = !ok;
    // Only WriteFailed is cleared here, and only None is replaced by it below, so a problem found
    // while opening is not overwritten.
    if (ok && s.problem == SettingsProblem::WriteFailed) {
        s.problem = SettingsProblem::None;
        s.reason.clear();
        say(s, "saving works again");
    } else if (!ok && s.problem == SettingsProblem::None) {
        // Said once, not at every retry.
        s.problem = SettingsProblem::WriteFailed;
        s.reason = "cannot save: " + s.database.lastError();
        say(s, s.reason + "; the settings are kept in memory and saving is tried again");
    }
    if (ok) {
        s.commitArmed = false;
    } else {
        // Try again later rather than spinning on a disk that refuses.
        s.commitArmed = true;
        s.commitDeadline = std::chrono::steady_clock::now() + s.autoCommitDelay;
    }
    return ok;
}

// Holds the mutex except while waiting, so a commit runs with it held and other callers wait until
// the disk has answered.
void committerLoop()
{
    std::unique_lock lock(g_mutex);
    SharedSettings& s = shared();
    while (!s.stopCommitter) {
        if (!s.commitArmed) {
            s.wake.wait(lock);
            continue;
        }
        s.wake.wait_until(lock, s.commitDeadline);
        // A wait can also end because of a stop request, a nearer deadline or a spurious wake, and
        // flush() may have committed in the meantime. All three conditions are therefore tested
        // again after the wait.
        if (!s.stopCommitter && s.commitArmed &&
            std::chrono::steady_clock::now() >= s.commitDeadline) {
            commitLocked(s);
        }
    }
}

// Joins the background commit; called without the lock, which the committer needs to finish.
void stopCommitter()
{
    std::thread committer;
    {
        std::lock_guard lock(g_mutex);
        SharedSettings& s = shared();
        s.stopCommitter = true;
        s.wake.notify_all();
        // Moving the handle out lets the join below run without the mutex, and leaves s.committer
        // not joinable so that the next open can start a new thread.
        committer = std::move(s.committer);
    }
    if (committer.joinable()) {
        committer.join();
    }
    std::lock_guard lock(g_mutex);
    // Without this reset, the next thread would find the flag set and leave its loop at once.
    shared().stopCommitter = false;
}

// Commits, then forgets the values, so values that had no file behind them are gone. The path and
// recoveredFrom stay as they were; with opened false, the next access opens the default file.
void closeLocked(SharedSettings& s)
{
    commitLocked(s);
    s.database.close();
    s.values.clear();
    s.opened = false;
    s.needsRewrite = false;
    s.commitArmed = false;
    s.problem = SettingsProblem::None;
    s.reason.clear();
}

// Unlike closeLocked(), this keeps the values and the opened flag: later reads still find their
// values, and later writes change only the map.
void closeAtExit()
{
    stopCommitter();
    std::lock_guard lock(g_mutex);
    SharedSettings& s = shared();
    commitLocked(s);
    s.database.close();
    s.exiting = true;
}

[[nodiscard]] bool openLocked(SharedSettings& s, const std::string& path)
{
    static std::once_flag exitHandler;
    std::call_once(exitHandler, [] { std::atexit(closeAtExit); });

    s.path = path;
    // Set before the outcome is known, so a file that cannot be used is tried once and not again
    // at every access.
    s.opened = true;
    s.needsRewrite = false;
    s.commitArmed = false;
    const auto result = s.database.open(path, s.values, s.lockWait);
    s.recoveredFrom = result.movedAsideTo;
    s.problem = result.problem;
    s.reason = result.reason;
    if (!result.persistent) {
        say(s, result.reason +
                   "; nothing will be saved: the settings are kept in memory until the end");
    }
    // A store that works from memory has nothing to commit and gets no thread. A new thread blocks
    // on g_mutex until the caller lets go of it.
    if (result.persistent && !s.committer.joinable()) {
        s.committer = std::thread(committerLoop);
    }
    return result.persistent;
}

SharedSettings& openedLocked()
{
    SharedSettings& s = shared();
    if (!s.opened && !s.exiting) {
        // Without a usable file the store works from memory; isPersistent() tells which.
        static_cast<void>(openLocked(
            s, FileUtils::getInstance()->getWritablePath() + SettingsStore::kDefaultFileName));
    }
    return s;
}

// The background commit runs autoCommitDelay after the first write since the last commit; later
// writes do not push it back, so a steady stream of writes is still committed regularly.
void armCommitLocked(SharedSettings& s)
{
    // With a delay of 1000 ms, writes at 0, 400 and 900 ms all share the commit due at 1000 ms.
    if (!s.commitArmed) {
        s.commitArmed = true;
        s.commitDeadline = std::chrono::steady_clock::now() + s.autoCommitDelay;
        s.wake.notify_all();
    }
}

// The pointer leads into the shared map: it must be used or copied before the mutex is released or
// the key is changed. Null means the key is absent.
const SettingsValue* findLocked(const std::string& key)
{
    SharedSettings& s = openedLocked();
    const auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &it->second;
}

// Replaces the old value together with its type, so an integer key written as text is text from
// then on.
void storeLocked(const std::string& key, SettingsValue value)
{
    SharedSettings& s = openedLocked();
    auto& slot = s.values.insert_or_assign(key, std::move(value)).first->second;
    if (!s.database.isOpen()) {
        return;
    }
    // While a rewrite is due, single puts are skipped, because the rewrite takes the whole map,
    // this value included.
    if (!s.needsRewrite && !s.database.put(key, slot)) {
        s.needsRewrite = true;
    }
    armCommitLocked(s);
}

// Accepts a number only when it fills the whole text, and does not depend on the locale. For int,
// "12" gives 12, while "12px", " 12", "+12", "1.5" and a number out of range give nothing.
template <typename Number>
[[nodiscard]] std::optional<Number> parseNumber(const std::string& text)
{
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Works on the value's own type: the float 0.1f gives "0.1", whereas widening it to double first
// would give "0.10000000149011612". The shortest form of a float or double fits well within 64
// characters.
template <typename Number>
std::string formatNumber(Number value)
{
    char text[64];
    const auto [ptr, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, ptr) : std::string();
}

// bool, int, float or double out of any stored value, by the rules in the header.
template <typename Number>
std::optional<Number> asNumber(const SettingsValue& value)
{
    // The case numbers are positions in SettingsValue, here and in asString(), so a change to that
    // order must be made in both.
    switch (value.index()) {
        case 0:
            return static_cast<Number>(std::get<0>(value) ? 1 : 0);
        case 1:
            // A float cannot hold every int: 16777217 read as float becomes 16777216.
            return static_cast<Number>(std::get<1>(value));
        case 2:
            return static_cast<Number>(std::get<2>(value));
        case 3:
            return static_cast<Number>(std::get<3>(value));
        case 4:
            return parseNumber<Number>(std::get<4>(value));
        default:
            return std::nullopt;
    }
}

// Text is matched exactly, before the numeric path, so "2" and "True" give nothing although the
// stored number 2 is true.
std::optional<bool> asBool(const SettingsValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (*text == "true" || *text == "1") {
            return true;
        }
        if (*text == "false" || *text == "0") {
            return false;
        }
        return std::nullopt;
    }
    const auto number = asNumber<double>(value);
    // NaN compares unequal to zero and would otherwise count as true.
    if (!number || std::isnan(*number)) {
        return std::nullopt;
    }
    return *number != 0.0;
}

// Stored numbers lose their fraction, so 3.7 gives 3 and -3.7 gives -3, but the text "3.7" gives
// nothing. The range is tested before the cast, since casting a double that does not fit an int is
// undefined.
std::optional<int> asInteger(const SettingsValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        return parseNumber<int>(*text);
    }
    const auto number = asNumber<double>(value);
    // Doubles hold every int exactly, so the range test below is exact too.
    if (!number || !std::isfinite(*number) || std::trunc(*number) < INT_MIN ||
        std::trunc(*number) > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(std::trunc(*number));
}

std::string asString(const SettingsValue& value, const std::string& defaultValue)
{
    switch (value.index()) {
        case 0:
            return std::get<0>(value) ? "true" : "false";
        case 1:
            return std::to_string(std::get<1>(value));
        case 2:
            return formatNumber(std::get<2>(value));
        case 3:
            return formatNumber(std::get<3>(value));
        case 4:
            return std::get<4>(value);
        case 5: {
            const auto& data = std::get<5>(value);
            // Copies the bytes unchanged, zero bytes included, with no check that they form text.
            return std::string(data.begin(), data.end());
        }
        default:
            return defaultValue;
    }
}

}  // namespace

namespace {

// The base object of getInstance(), and what the service registry tears down: its end closes the
// file (committing it) and forgets every value, the chosen file and the store's own settings, so
// that the next use starts from the defaults.
class RegisteredSettingsStore final : public SettingsStore {
public:
    RegisteredSettingsStore() = default;
    ~RegisteredSettingsStore() override
    {
        stopCommitter();
        std::lock_guard lock(g_mutex);
        SharedSettings& s = shared();
        // Runs before the path is cleared, since a failed commit names the path in its message.
        closeLocked(s);
        s.path.clear();
        s.recoveredFrom.reset();
        s.exiting = false;
        s.autoCommitDelay = kDefaultAutoCommitDelay;
        s.lockWait = SettingsDatabase::kDefaultLockWait;
    }
};

}  // namespace

// The factory makes the registry hold the derived type, whose destructor closes the file;
// destroying a plain SettingsStore does not.
SettingsStore* SettingsStore::getInstance()
{
    return &ServiceRegistry::get<SettingsStore>([] { return new RegisteredSettingsStore(); });
}

bool SettingsStore::open(const std::string& path)
{
    stopCommitter();
    std::lock_guard lock(g_mutex);
    SharedSettings& s = shared();
    closeLocked(s);
    // Lets an explicit open bring the file back even after the exit handler has run.
    s.exiting = false;
    return openLocked(s, path);
}

void SettingsStore::close()
{
    stopCommitter();
    std::lock_guard lock(g_mutex);
    closeLocked(shared());
}

SettingsStore::Status SettingsStore::getStatus()
{
    std::lock_guard lock(g_mutex);
    SharedSettings& s = openedLocked();
    // persistent and problem can both be set: after a failed commit the file is still open and
    // WriteFailed is reported.
    return Status{s.database.isOpen(), s.problem,
                  s.reason.empty() ? std::string() : s.path + ": " + s.reason};
}

// Counts from the next open on; a file that is already open is not affected.
void SettingsStore::setLockWait(std::chrono::milliseconds wait)
{
    std::lock_guard lock(g_mutex);
    shared().lockWait = wait;
}

// Opens nothing, and after close() still names the last file until another is opened or the store
// is torn down.
std::string SettingsStore::getFilePath()
{
    std::lock_guard lock(g_mutex);
    return shared().path;
}

bool SettingsStore::isPersistent()
{
    std::lock_guard lock(g_mutex);
    return openedLocked().database.isOpen();
}

std::optional<std::string> SettingsStore::getRecoveredFilePath()
{
    std::lock_guard lock(g_mutex);
    return shared().recoveredFrom;
}

bool SettingsStore::hasPendingWrites()
{
    std::lock_guard lock(g_mutex);
    const SharedSettings& s = shared();
    // With no file open, storeLocked() returns before either of these is touched, so values held
    // only in memory do not count as pending.
    return s.database.inTransaction() || s.needsRewrite;
}

void SettingsStore::setAutoCommitDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(g_mutex);
    SharedSettings& s = shared();
    s.autoCommitDelay = delay;
    if (s.commitArmed) {
        // The pending commit can only move nearer. If it is due in 700 ms, a new delay of 200 ms
        // brings it to 200 ms, while 5000 ms leaves it alone and applies from the next arming.
        s.commitDeadline = std::min(s.commitDeadline, std::chrono::steady_clock::now() + delay);
        s.wake.notify_all();
    }
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue)
{
    std::lock_guard lock(g_mutex);
    const SettingsValue* value = findLocked(key);
    // The default covers both a missing key and a value that does not convert, here and in the
    // other number getters.
    return value ? asBool(*value).value_or(defaultValue) : defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue)
{
    std::lock_guard lock(g_mutex);
    const SettingsValue* value = findLocked(key);
    return value ? asInteger(*value).value_or(defaultValue) : defaultValue;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue)
{
    std::lock_guard lock(g_mutex);
    const SettingsValue* value = findLocked(key);
    return value ? asNumber<float>(*value).value_or(defaultValue) : defaultValue;
}

double SettingsStore::getDoubleForKey(const std::string& key, double defaultValue)
{
    std::lock_guard lock(g_mutex);
    const SettingsValue* value = findLocked(key);
    return value ? asNumber<double>(*value).value_or(defaultValue) : defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue)
{
    std::lock_guard lock(g_mutex);
    const SettingsValue* value = findLocked(key);
    return value ? asString(*value, defaultValue) : defaultValue;
}

std::vector<uint8_t> SettingsStore::getDataForKey(const std::string& key,
                                                  const std::vector<uint8_t>& defaultValue)
{
    std::lock_guard lock(g_mutex);
    const SettingsValue* value = findLocked(key);
    if (!value) {
        return defaultValue;
    }
    if (const auto* data = std::get_if<std::vector<uint8_t>>(value)) {
        return *data;
    }
    if (const auto* text = std::get_if<std::string>(value)) {
        return std::vector<uint8_t>(text->begin(), text->end());
    }
    return defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value)
{
    std::lock_guard lock(g_mutex);
    // Naming the alternative fixes the stored type by the setter called, with no overload choice
    // left to the variant.
    storeLocked(key, SettingsValue(std::in_place_type<bool>, value));
}

void SettingsStore::setIntegerForKey(const std::string& key, int value)
{
    std::lock_guard lock(g_mutex);
    storeLocked(key, SettingsValue(std::in_place_type<int>, value));
}

void SettingsStore::setFloatForKey(const std::string& key, float value)
{
    std::lock_guard lock(g_mutex);
    storeLocked(key, SettingsValue(std::in_place_type<float>, value));
}

void SettingsStore::setDoubleForKey(const std::string& key, double value)
{
    std::lock_guard lock(g_mutex);
    storeLocked(key, SettingsValue(std::in_place_type<double>, value));
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value)
{
    std::lock_guard lock(g_mutex);
    storeLocked(key, SettingsValue(std::in_place_type<std::string>, value));
}

void SettingsStore::setDataForKey(const std::string& key, const std::vector<uint8_t>& value)
{
    std::lock_guard lock(g_mutex);
    storeLocked(key, SettingsValue(std::in_place_type<std::vector<uint8_t>>, value));
}

// Opens the default file first if nothing is open. Success also disarms the background commit; its
// thread wakes at the old deadline, finds nothing armed and waits again.
bool SettingsStore::flush()
{
    std::lock_guard lock(g_mutex);
    return commitLocked(openedLocked());
}

void SettingsStore::deleteValueForKey(const std::string& key)
{
    std::lock_guard lock(g_mutex);
    SharedSettings& s = openedLocked();
    s.values.erase(key);
    if (!s.database.isOpen()) {
        return;
    }
    // A pending rewrite needs no separate removal: it replaces the table with the map, where the
    // key is already gone.
    if (!s.needsRewrite && !s.database.remove(key)) {
        s.needsRewrite = true;
    }
    armCommitLocked(s);
}

// True for a value of any type, even one that a given getter cannot convert.
bool SettingsStore::hasKey(const std::string& key)
{
    std::lock_guard lock(g_mutex);
    return findLocked(key) != nullptr;
}

}  // namespace engine
