#pragma once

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

// The SQLite file behind the settings store: one table `settings(key, type, value)`.
//
// Journal: the classic rollback journal with synchronous=FULL. A committed transaction has
// reached the disk when commit() returns; a transaction cut short by a crash is rolled back the
// next time the file is opened. Commits are batched by the caller, so the extra sync of the
// rollback journal costs little, and at rest the store is a single file that is easy to move
// aside or copy.
//
// Not thread-safe: SettingsStore serialises every call.
class SettingsDatabase {
public:
    struct OpenResult {
        bool persistent = false;  // a file now backs the store
        // Where a damaged, unreadable or read-only file was moved before a fresh one was made.
        std::optional<std::string> movedAsideTo;
    };

    SettingsDatabase() = default;
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Opens `path`, creating it and its folder when missing, and loads every setting into
    // `values`. A file that cannot be used (not a database, damaged, not a regular file,
    // unreadable) is renamed to "<path>.broken-<YYYYmmdd-HHMMSS>[-n]" with its journal, and a
    // fresh file is created in its place. A file that can be read but not written is moved aside
    // the same way and its settings are carried over into the fresh file. When no file can be
    // used at all (a locked file, a folder that cannot be written) `persistent` is false and the
    // caller keeps the values in memory only. Never throws.
    OpenResult open(const std::string& path, SettingsValues& values);
    // Commits what is pending and closes the file.
    void close();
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

private:
    enum class Probe { Ok, Damaged, ReadOnly, Unavailable };

    Probe tryOpen(const std::string& path, SettingsValues& values);
    bool prepareStatements();
    bool begin();
    void closeHandle();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_remove = nullptr;
    bool m_inTransaction = false;
};

}  // namespace engine
