#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One stored setting. The alternative's index is the type code written in the file
// (index + 1), so the order here is part of the file format.
using SettingsValue = std::variant<bool, int, float, double, std::string, std::vector<uint8_t>>;
using SettingsValues = std::unordered_map<std::string, SettingsValue>;

// Why a settings file does not back the store, or what its last commit met.
enum class SettingsProblem {
    None,
    Locked,       // another process holds the file
    ReadOnly,     // the file or its folder cannot be written (permissions, a read-only disk)
    Unreadable,   // the file cannot be read (permissions, an I/O error) or is not a regular file
    NoFolder,     // no file can be made where it should be
    WriteFailed,  // a write or a commit failed (a full disk, an I/O error)
};

// The SQLite file behind the settings store: one table `settings(key, type, value)`.
//
// Journal: the classic rollback journal with synchronous=FULL. A committed transaction has
// reached the disk when commit() returns; a transaction cut short by a crash is rolled back the
// next time the file is opened. Commits are batched by the caller, so the extra sync of the
// rollback journal costs little, and at rest the store is a single file that is easy to move
// aside or copy.
//
// One process at a time: an open database holds an exclusive advisory lock (flock) on its file,
// so a second process (a second copy of the program on the same data folder) cannot write under
// the first one's feet; it waits for the lock, then keeps its values in memory only.
//
// Not thread-safe: SettingsStore serialises every call.
class SettingsDatabase {
public:
    static constexpr std::chrono::milliseconds kDefaultLockWait{2000};

    struct OpenResult {
        bool persistent = false;  // a file now backs the store
        // Where a damaged file was moved before a fresh one was made.
        std::optional<std::string> movedAsideTo;
        // Why no file backs the store (None when one does).
        SettingsProblem problem = SettingsProblem::None;
        std::string reason;  // readable; empty when there is nothing to say
    };

    SettingsDatabase() = default;
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Opens `path`, creating it and its folder when missing, and loads every setting into
    // `values`. Never throws. What becomes of a file that cannot be used:
    // - SQLite says it is not a database, or it fails its integrity check, or its settings table
    //   has another layout: it is renamed to "<path>.broken-<YYYYmmdd-HHMMSS>[-n]" with its
    //   journal and a fresh file is created in its place (`movedAsideTo`).
    // - It can be read but not written, in a folder that can: it is moved aside the same way and
    //   its settings are carried over into the fresh file.
    // - Anything else (the file cannot be read, is not a regular file, the folder or the disk
    //   refuses writes, another process holds the lock for `lockWait`, an I/O error): the file is
    //   left exactly as it is, `persistent` is false, `problem` and `reason` say why, and
    //   `values` holds what could be read (nothing when the file could not be read at all); the
    //   caller keeps the values in memory only.
    [[nodiscard]] OpenResult open(const std::string& path, SettingsValues& values,
                                  std::chrono::milliseconds lockWait = kDefaultLockWait);
    // Commits what is pending and closes the file; false when that commit failed.
    bool close();
    bool isOpen() const { return m_db != nullptr; }

    // Inside the open transaction (one is begun when needed). False on a write error; SQLite may
    // then have rolled the whole transaction back, so the caller should rewriteAll() later.
    bool put(const std::string& key, const SettingsValue& value);
    bool remove(const std::string& key);
    // Replaces the table's contents with `values`, inside the open transaction.
    bool rewriteAll(const SettingsValues& values);
    // Ends the open transaction; true when nothing was pending or the commit reached the disk.
    bool commit();
    bool inTransaction() const { return m_inTransaction; }
    // SQLite's account of the last failed write or commit ("" before any).
    std::string lastError() const;

private:
    enum class Probe { Ok, Damaged, ReadOnly, Unavailable };
    struct ProbeResult {
        Probe probe = Probe::Ok;
        SettingsProblem problem = SettingsProblem::None;
        std::string reason;
    };

    // `readOnly`: open for reading only, even when the file could be written.
    // `wait`: how long SQLite waits for a lock on the file while opening it.
    ProbeResult tryOpen(const std::string& path, SettingsValues& values, bool readOnly,
                        std::chrono::milliseconds wait);
    ProbeResult failure(int code, const std::string& what);
    // The steps of tryOpen on the open handle; each is Ok or says why the file cannot serve.
    ProbeResult checkIntegrity();
    ProbeResult readTable(bool readOnly, SettingsValues& values);
    ProbeResult probeWrite();
    // After open found the file damaged, or read-only in a folder that may be writable: keeps
    // the old file under another name and starts a fresh one, carrying a read-only file's values.
    OpenResult startAfresh(const std::string& path, SettingsValues& values,
                           std::chrono::milliseconds lockWait, const ProbeResult& probe);
    bool prepareStatements();
    bool begin();
    void closeHandle();
    void noteError();
    enum class LockResult { Held, Busy, CannotCreate };
    struct LockOutcome {
        LockResult result = LockResult::Held;
        int error = 0;  // errno of CannotCreate
    };
    // Takes the advisory lock, creating an empty file when there is none. A file system that
    // has no such locks counts as Held, unlocked.
    LockOutcome lock(const std::string& path, std::chrono::milliseconds wait);
    void unlock();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_remove = nullptr;
    bool m_inTransaction = false;
    std::string m_lastError;
    // The advisory lock's descriptor. Closed only after the SQLite handle: closing any
    // descriptor of the file drops the process's POSIX locks on it, SQLite's included.
    int m_lockFd = -1;
};

}  // namespace engine
