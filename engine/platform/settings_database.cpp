/*
 * Keeps typed settings in one SQLite table, and moves a file it cannot use aside to start a fresh
 * one. open() first turns away files that must be left alone, then takes an advisory lock and lets
 * tryOpen() check, read and test-write the database. The resulting probe decides: the file is kept
 * open, refused, or handed to startAfresh(). After a successful open, the first change begins a
 * transaction that later changes join, and nothing is durable until commit() or close(). The
 * handle, the prepared statements, the lock descriptor and the transaction flag belong together
 * and are released by close(), handle first and lock last.
 */
#include "engine/platform/settings_database.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>
#include <thread>

namespace engine {

namespace {

// Applies to SQLite's own locks once the database is open; during the opening the caller's wait is
// used instead.
constexpr int kBusyTimeoutMs = 2000;
// Pause between attempts in lock(): a wait of 100 ms gives about six attempts.
constexpr std::chrono::milliseconds kLockPollInterval{20};

// Files SQLite may keep next to the database; they travel with it when it is moved aside, so
// that a stale journal is never played back into the fresh file.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

void logProblem(const std::string& path, const std::string& what)
{
    std::fprintf(stderr, "[settings] %s: %s\n", path.c_str(), what.c_str());
}

bool pathExists(const std::string& path)
{
    // lstat does not follow links, so a dangling link counts as existing and moveAside() will not
    // pick its name as free.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Local time to the second, so two calls within one second give the same text; moveAside() adds a
// counter for that case.
std::string timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

void syncParentDirectory(const std::string& path)
{
    std::string dir = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames the file (and its journal) out of the way; the original bytes are kept for whoever
// wants to look at them. Returns the new name.
std::optional<std::string> moveAside(const std::string& path, std::string& why)
{
    const std::string base = path + ".broken-" + timestamp();
    std::string target = base;
    // rename silently replaces an existing target, so free names are sought in turn: base, base-1,
    // base-2. Otherwise an earlier rescued file could be lost.
    for (int n = 1; pathExists(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    // The suffix goes after the complete new name, because SQLite finds a journal by the
    // database's name plus "-journal".
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = path + suffix;
        if (pathExists(companion)) {
            ::rename(companion.c_str(), (target + suffix).c_str());
        }
    }
    syncParentDirectory(path);
    return target;
}

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Owns a prepared statement for one scope, so early returns finalize it too. The constructor
// cannot report failure itself: check rc before stepping.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
    Statement(sqlite3* db, const char* sql)
    {
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

std::string columnText(sqlite3_stmt* stmt, int column)
{
    // The text is fetched before its size, since the fetch may convert the value and the size must
    // describe the result. Using the size keeps any zero bytes inside the text.
    const auto* text = sqlite3_column_text(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                : std::string();
}

// Decodes one row; nullopt for a row this version does not understand (it stays in the file
// untouched until the key is written again).
std::optional<SettingsValue> decode(sqlite3_stmt* stmt)
{
    // The stored type is the index of the SettingsValue alternative plus one, as put() writes it.
    // These numbers are the file format, so reordering the alternatives would make existing files
    // decode wrongly.
    const sqlite3_int64 type = sqlite3_column_int64(stmt, 1);
    const int column = 2;
    // Asked before the value is read, because SQLite leaves the column type undefined after a
    // conversion.
    const bool isNull = sqlite3_column_type(stmt, column) == SQLITE_NULL;
    switch (type) {
        case 1:
            return SettingsValue(std::in_place_index<0>, sqlite3_column_int64(stmt, column) != 0);
        case 2: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
            // A value such as 3000000000 does not fit an int, so the row is skipped rather than
            // cut down. NULL needs its own test because it would read as 0.
            if (isNull || v < INT_MIN || v > INT_MAX) {
                return std::nullopt;
            }
            return SettingsValue(std::in_place_index<1>, static_cast<int>(v));
        }
        case 3:
            // SQLite stores a NaN as NULL.
            return SettingsValue(
                std::in_place_index<2>,
                isNull ? std::nanf("") : static_cast<float>(sqlite3_column_double(stmt, column)));
        case 4:
            return SettingsValue(std::in_place_index<3>,
                                 isNull ? std::nan("") : sqlite3_column_double(stmt, column));
        case 5:
            return SettingsValue(std::in_place_index<4>, columnText(stmt, column));
        case 6: {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, column));
            const int size = sqlite3_column_bytes(stmt, column);
            std::vector<uint8_t> data;
            // SQLite returns a null pointer for a blob of length zero, which gives an empty vector
            // here.
            if (bytes && size > 0) {
                data.assign(bytes, bytes + size);
            }
            return SettingsValue(std::in_place_index<5>, std::move(data));
        }
        default:
            return std::nullopt;
    }
}

// The inverse of decode(), with case numbers one lower than the stored types. SQLITE_TRANSIENT
// makes SQLite copy text and blobs, so the caller's value need not outlive the call.
bool bindValue(sqlite3_stmt* stmt, int index, const SettingsValue& value)
{
    switch (value.index()) {
        case 0:
            return sqlite3_bind_int(stmt, index, std::get<0>(value) ? 1 : 0) == SQLITE_OK;
        case 1:
            return sqlite3_bind_int(stmt, index, std::get<1>(value)) == SQLITE_OK;
        case 2:
            // A float widens to double exactly, so narrowing it again in decode() gives back the
            // same number.
            return sqlite3_bind_double(stmt, index, std::get<2>(value)) == SQLITE_OK;
        case 3:
            return sqlite3_bind_double(stmt, index, std::get<3>(value)) == SQLITE_OK;
        case 4: {
            const auto& text = std::get<4>(value);
            return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8) == SQLITE_OK;
        }
        default: {
            const auto& data = std::get<5>(value);
            // A null pointer would bind NULL; an empty blob must stay an empty blob.
            if (data.empty()) {
                return sqlite3_bind_zeroblob(stmt, index, 0) == SQLITE_OK;
            }
            return sqlite3_bind_blob64(stmt, index, data.data(), data.size(), SQLITE_TRANSIENT) ==
                   SQLITE_OK;
        }
    }
}

bool bindKey(sqlite3_stmt* stmt, const std::string& key)
{
    // The key is parameter 1 in both prepared statements, so put() and remove() can share this.
    return sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
           SQLITE_OK;
}

// Why the file at `path` must be left alone: it is not a regular file, cannot be read, or
// cannot even be looked at; nothing when it is readable or does not exist.
std::optional<std::pair<SettingsProblem, std::string>> refusalOfExistingFile(
    const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return std::pair{SettingsProblem::Unreadable, "not a regular file; left as it is"};
        }
        // Opening the file tests real access instead of guessing from mode bits. Without this step
        // an unreadable file would fail in lock() and be reported as ReadOnly, not Unreadable.
        const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (probe < 0) {
            return std::pair{
                SettingsProblem::Unreadable,
                std::string("cannot be read: ") + std::strerror(errno) + "; left as it is"};
        }
        ::close(probe);
    } else if (errno != ENOENT) {
        // ENOTDIR means that a part of the path is not a folder, as with "notes.txt/settings.db"
        // where notes.txt is a file.
        return std::pair{errno == ENOTDIR ? SettingsProblem::NoFolder : SettingsProblem::Unreadable,
                         std::string("cannot look at the file: ") + std::strerror(errno)};
    }
    return std::nullopt;
}

}  // namespace

SettingsDatabase::~SettingsDatabase()
{
    // The result of the last commit is lost here; call close() directly to learn whether pending
    // changes were saved.
    close();
}

// Ends a failed opening step: closes the database and sorts the SQLite code into a probe result.
// Of the results made here, only Damaged leads open() to move the file aside, so a code belongs in
// that group only if it says that the contents are bad.
SettingsDatabase::ProbeResult SettingsDatabase::failure(int code, const std::string& what)
{
    // The message belongs to the connection, so it is copied before the handle is closed. Without
    // a handle, the general text for the code is used.
    const std::string detail = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
    closeHandle();
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, or 0x205,
    // and 0x205 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return {Probe::Damaged, SettingsProblem::None, what + ": " + detail};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {Probe::Unavailable, SettingsProblem::Locked,
                    what + ": another process is using the file (" + detail + ")"};
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return {Probe::Unavailable, SettingsProblem::ReadOnly,
                    what + ": the file or its folder cannot be written (" + detail + ")"};
        case SQLITE_FULL:
            return {Probe::Unavailable, SettingsProblem::WriteFailed,
                    what + ": the disk is full (" + detail + ")"};
        default:
            // Permissions, an I/O error, a file SQLite cannot open: nothing says the bytes are
            // bad, so they are left alone.
            return {Probe::Unavailable, SettingsProblem::Unreadable, what + ": " + detail};
    }
}

// Leaves m_db open only when the result is Ok; every other return has closed it. A file that can
// be read but not written gives ReadOnly with values filled, which lets startAfresh() carry them
// over.
SettingsDatabase::ProbeResult SettingsDatabase::tryOpen(const std::string& path,
                                                        SettingsValues& values, bool readOnly,
                                                        std::chrono::milliseconds wait)
{
    values.clear();
    const bool exists = pathExists(path);
    if (exists && !readOnly) {
        // Tested beforehand because SQLite, asked for read and write, quietly falls back to
        // reading when the file is write-protected.
        readOnly = ::access(path.c_str(), W_OK) != 0;
    }
    if (!exists && readOnly) {
        return {Probe::Unavailable, SettingsProblem::Unreadable, "there is no file"};
    }
    const bool fileReadOnly = readOnly;

    // NOMUTEX leaves out the connection's own locking, so two threads must not use this object at
    // the same time.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    // SQLite reads the file lazily, so success here says little about its contents; damage shows
    // in the steps that follow.
    if (rc != SQLITE_OK) {
        if (!exists) {
            closeHandle();
            return {Probe::Unavailable, SettingsProblem::NoFolder,
                    std::string("cannot create the file: ") + sqlite3_errstr(rc)};
        }
        return failure(rc, "cannot open");
    }
    // While opening, a lock that another program (not one of ours, which the advisory lock
    // keeps out) holds on the database itself is waited for as long as the advisory lock is.
    sqlite3_busy_timeout(m_db, static_cast<int>(wait.count()));
    // From here on, error codes carry detail above the low byte, which is why failure() and
    // commit() mask them.
    sqlite3_extended_result_codes(m_db, 1);
    // DELETE removes the journal after each commit, leaving one file at rest, and FULL syncs so
    // that a commit survives a power cut. Both are skipped for reading only, where the journal
    // mode cannot be changed.
    if (!readOnly &&
        (!exec(m_db, "PRAGMA journal_mode=DELETE") || !exec(m_db, "PRAGMA synchronous=FULL"))) {
        return failure(sqlite3_extended_errcode(m_db), "cannot set the journal");
    }

    if (ProbeResult checked = checkIntegrity(); checked.probe != Probe::Ok) {
        return checked;
    }
    if (ProbeResult read = readTable(readOnly, values); read.probe != Probe::Ok) {
        return read;
    }
    // Comes after the table is read, because callers want the settings even from a file that
    // cannot be written.
    if (readOnly) {
        closeHandle();
        return {fileReadOnly ? Probe::ReadOnly : Probe::Unavailable, SettingsProblem::ReadOnly,
                "the file cannot be written"};
    }
    return probeWrite();
}

SettingsDatabase::ProbeResult SettingsDatabase::checkIntegrity()
{
    // quick_check leaves out the comparison of indexes with their tables, which makes it faster
    // than integrity_check. Its first row is "ok" or the first problem found.
    Statement check(m_db, "PRAGMA quick_check");
    if (check.rc != SQLITE_OK) {
        return failure(check.rc, "cannot check");
    }
    const int rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) {
        return failure(sqlite3_extended_errcode(m_db), "cannot check");
    }
    if (columnText(check.stmt, 0) != "ok") {
        const std::string verdict = columnText(check.stmt, 0);
        closeHandle();
        return {Probe::Damaged, SettingsProblem::None, "fails its integrity check: " + verdict};
    }
    return {};
}

SettingsDatabase::ProbeResult SettingsDatabase::readTable(bool readOnly, SettingsValues& values)
{
    int rc = SQLITE_OK;
    std::set<std::string> columns;
    {
        // A missing table gives no rows rather than an error, so an empty column set means that
        // the table has yet to be made. Column 1 of each row is the column's name.
        Statement info(m_db, "PRAGMA table_info(settings)");
        if (info.rc != SQLITE_OK) {
            return failure(info.rc, "cannot read the schema");
        }
        while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
            columns.insert(columnText(info.stmt, 1));
        }
        if (rc != SQLITE_DONE) {
            return failure(sqlite3_extended_errcode(m_db), "cannot read the schema");
        }
    }
    if (columns.empty()) {
        // The value column has no declared type, so SQLite converts nothing on the way in: the
        // text "12" stays text. When only reading, a missing table simply means no settings.
        if (!readOnly && !exec(m_db,
                               "CREATE TABLE settings("
                               "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")) {
            return failure(sqlite3_extended_errcode(m_db), "cannot create the table");
        }
    } else if (columns != std::set<std::string>{"key", "type", "value"}) {
        // A database, but not one of ours: nothing in it can be read as settings.
        closeHandle();
        // The test is exact but ignores column order, since the set is sorted. One extra column is
        // enough for open() to have the file moved aside.
        return {Probe::Damaged, SettingsProblem::None, "the settings table has another layout"};
    }

    if (!columns.empty()) {
        Statement rows(m_db, "SELECT key, type, value FROM settings");
        if (rows.rc != SQLITE_OK) {
            return failure(rows.rc, "cannot read");
        }
        while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
            if (auto value = decode(rows.stmt)) {
                values.insert_or_assign(columnText(rows.stmt, 0), std::move(*value));
            }
        }
        if (rc != SQLITE_DONE) {
            // Rows read before the error are dropped, so that a partial set is not taken for the
            // whole.
            values.clear();
            return failure(sqlite3_extended_errcode(m_db), "cannot read");
        }
    }
    return {};
}

SettingsDatabase::ProbeResult SettingsDatabase::probeWrite()
{
    // A folder or a disk that refuses writes shows only when SQLite first writes a page, which
    // makes it create its journal beside the file. Write one now and roll it back, so that such
    // a file is known for what it is before the first save meets it.
    if (!exec(m_db, "BEGIN IMMEDIATE")) {
        return failure(sqlite3_extended_errcode(m_db), "cannot write");
    }
    if (!exec(m_db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES('', 0, NULL)")) {
        // The code is saved first because ROLLBACK replaces the connection's last error.
        const int code = sqlite3_extended_errcode(m_db);
        exec(m_db, "ROLLBACK");
        return failure(code, "cannot write");
    }
    if (!exec(m_db, "ROLLBACK")) {
        return failure(sqlite3_extended_errcode(m_db), "cannot write");
    }
    // Preparing looks up the table by name, so it must come after readTable() has found or created
    // it.
    if (!prepareStatements()) {
        return failure(sqlite3_extended_errcode(m_db), "cannot prepare");
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return {};
}

// Takes an exclusive advisory lock on the database file, creating the file if needed. On success
// the descriptor stays in m_lockFd, because closing it gives up the lock.
SettingsDatabase::LockOutcome SettingsDatabase::lock(const std::string& path,
                                                     std::chrono::milliseconds wait)
{
    unlock();
    // Read access is enough for flock; O_CREAT makes the empty file SQLite would make anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {LockResult::CannotCreate, errno};
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // flock has no time limit of its own, so it is tried without blocking and repeated until
        // the deadline.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_lockFd = fd;
            return {LockResult::Held, 0};
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);  // a file system without flock: go on unlocked
            // m_lockFd stays -1 here, so the later unlock() has nothing to release.
            return {LockResult::Held, 0};
        }
        // Checked after an attempt, so a wait of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return {LockResult::Busy, EWOULDBLOCK};
        }
        std::this_thread::sleep_for(kLockPollInterval);
    }
}

void SettingsDatabase::unlock()
{
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

SettingsDatabase::OpenResult SettingsDatabase::open(const std::string& path, SettingsValues& values,
                                                    std::chrono::milliseconds lockWait)
{
    // Commits what is pending for the file opened before and releases its lock.
    close();
    values.clear();
    OpenResult result;
    const auto refuse = [&](SettingsProblem problem, const std::string& reason) {
        result.problem = problem;
        result.reason = reason;
        return result;
    };

    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (!dir.empty()) {
        std::error_code ec;
        // The error is not examined: if the folder is still missing, lock() fails to create the
        // file and the refusal below reports it.
        std::filesystem::create_directories(dir, ec);
    }

    if (auto refusal = refusalOfExistingFile(path)) {
        return refuse(refusal->first, refusal->second);
    }

    const LockOutcome locked = lock(path, lockWait);
    if (locked.result == LockResult::CannotCreate) {
        // These three errors mean that writing is forbidden; others, such as ENOENT for a missing
        // folder, become NoFolder.
        const bool refused =
            locked.error == EACCES || locked.error == EPERM || locked.error == EROFS;
        return refuse(refused ? SettingsProblem::ReadOnly : SettingsProblem::NoFolder,
                      std::string("cannot create the file: ") + std::strerror(locked.error));
    }
    if (locked.result == LockResult::Busy) {
        // Read what the other process has committed, so that this one plays on from it.
        tryOpen(path, values, true, lockWait);
        return refuse(SettingsProblem::Locked, "another process holds the file (waited " +
                                                   std::to_string(lockWait.count()) +
                                                   " ms for it)");
    }

    const ProbeResult probe = tryOpen(path, values, false, lockWait);
    if (probe.probe == Probe::Ok) {
        result.persistent = true;
        return result;
    }
    if (probe.probe == Probe::Unavailable) {
        unlock();
        // After a ReadOnly failure, whatever was read stays in values, so the caller can still use
        // the settings.
        if (probe.problem != SettingsProblem::ReadOnly) {
            values.clear();  // what was read before the failure may be a part only
        }
        return refuse(probe.problem, probe.reason);
    }

    // Only Damaged and ReadOnly are left at this point.
    return startAfresh(path, values, lockWait, probe);
}

// Moves the old file aside and opens a new one under its name. Settings from a write-protected
// file are carried over, while a damaged file gives an empty start. Each refusal hands the carried
// settings back through values, as they would otherwise be lost with the cleared map.
SettingsDatabase::OpenResult SettingsDatabase::startAfresh(const std::string& path,
                                                           SettingsValues& values,
                                                           std::chrono::milliseconds lockWait,
                                                           const ProbeResult& probe)
{
    OpenResult result;
    const auto refuse = [&](SettingsProblem problem, const std::string& reason) {
        result.problem = problem;
        result.reason = reason;
        return result;
    };
    SettingsValues carried;
    if (probe.probe == Probe::ReadOnly) {
        carried = values;
    }
    values.clear();
    unlock();
    std::string why;
    result.movedAsideTo = moveAside(path, why);
    if (!result.movedAsideTo) {
        values = std::move(carried);
        return refuse(SettingsProblem::ReadOnly,
                      probe.reason + ", and cannot be moved aside (" + why + ")");
    }
    logProblem(path,
               probe.reason + "; moved aside as " + *result.movedAsideTo + " and started afresh");
    // flock is tied to the opened file and not to its name, so the earlier lock did not cover the
    // new file. This call creates that file and locks it.
    if (lock(path, lockWait).result != LockResult::Held) {
        values = std::move(carried);
        return refuse(SettingsProblem::Locked, "cannot take the fresh file");
    }
    const ProbeResult fresh = tryOpen(path, values, false, lockWait);
    if (fresh.probe != Probe::Ok) {
        unlock();
        values = std::move(carried);
        return refuse(fresh.problem, "the fresh file: " + fresh.reason);
    }
    if (!carried.empty()) {
        values = std::move(carried);
        // Failure here is only logged: the fresh database passed its write test, and values still
        // holds the settings in memory.
        if (!rewriteAll(values) || !commit()) {
            logProblem(path, "cannot carry the settings over: " + lastError());
        }
    }
    result.persistent = true;
    return result;
}

// Both statements are compiled once and reused by put() and remove(). If the second fails to
// compile, the first is still finalized by closeHandle().
bool SettingsDatabase::prepareStatements()
{
    return sqlite3_prepare_v2(m_db,
                              "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?, ?, ?)",
                              -1, &m_put, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "DELETE FROM settings WHERE key = ?", -1, &m_remove, nullptr) ==
               SQLITE_OK;
}

void SettingsDatabase::closeHandle()
{
    // Finalizing null does nothing, so this function may run at any stage of opening and more than
    // once.
    sqlite3_finalize(m_put);
    sqlite3_finalize(m_remove);
    m_put = nullptr;
    m_remove = nullptr;
    if (m_db) {
        // close_v2 accepts statements that are still alive: failure() can get here while a
        // Statement in the calling function has yet to be destroyed. SQLite then frees the
        // connection once the last one is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_inTransaction = false;
}

bool SettingsDatabase::close()
{
    // With no database open nothing is pending, which counts as success. The commit must come
    // before closeHandle(), since closing a connection discards an open transaction.
    const bool committed = !m_db || commit();
    closeHandle();
    unlock();
    return committed;
}

std::string SettingsDatabase::lastError() const
{
    return m_lastError;
}

void SettingsDatabase::noteError()
{
    // Must run before the next SQLite call on this connection, which may replace the message.
    m_lastError = m_db ? sqlite3_errmsg(m_db) : "the file is closed";
}

bool SettingsDatabase::begin()
{
    if (!m_db) {
        return false;
    }
    // Only the first change after a commit opens a transaction, so ten calls to put() followed by
    // commit() cost one synced write to disk instead of ten.
    if (!m_inTransaction) {
        // IMMEDIATE takes the write lock now, so a later statement cannot fail for want of it.
        m_inTransaction = exec(m_db, "BEGIN IMMEDIATE");
        if (!m_inTransaction) {
            noteError();
        }
    }
    return m_inTransaction;
}

bool SettingsDatabase::put(const std::string& key, const SettingsValue& value)
{
    if (!begin()) {
        return false;
    }
    // A statement that has been stepped refuses new bindings until it is reset.
    sqlite3_reset(m_put);
    sqlite3_clear_bindings(m_put);
    // The chain stops at the first failure, so a row with a missing binding is not written. An int
    // has index 1 and is stored with type 2.
    const bool ok = bindKey(m_put, key) &&
                    sqlite3_bind_int(m_put, 2, static_cast<int>(value.index()) + 1) == SQLITE_OK &&
                    bindValue(m_put, 3, value) && sqlite3_step(m_put) == SQLITE_DONE;
    if (!ok) {
        noteError();
    }
    sqlite3_reset(m_put);
    if (!ok) {
        // On some errors, such as a full disk, SQLite rolls the whole transaction back by itself.
        // Autocommit is then on again, and the flag must follow, or the next change would run
        // outside a transaction. Earlier uncommitted changes are gone too.
        m_inTransaction = !sqlite3_get_autocommit(m_db);
    }
    return ok;
}

bool SettingsDatabase::remove(const std::string& key)
{
    if (!begin()) {
        return false;
    }
    sqlite3_reset(m_remove);
    // Deleting a key that is not there also ends in SQLITE_DONE, so it counts as success.
    const bool ok = bindKey(m_remove, key) && sqlite3_step(m_remove) == SQLITE_DONE;
    if (!ok) {
        noteError();
    }
    sqlite3_reset(m_remove);
    if (!ok) {
        m_inTransaction = !sqlite3_get_autocommit(m_db);
    }
    return ok;
}

bool SettingsDatabase::rewriteAll(const SettingsValues& values)
{
    // The deletion and the new rows share one transaction, so the file keeps its old rows until
    // commit() succeeds.
    if (!begin() || !exec(m_db, "DELETE FROM settings")) {
        noteError();
        if (m_db) {
            m_inTransaction = !sqlite3_get_autocommit(m_db);
        }
        return false;
    }
    for (const auto& [key, value] : values) {
        // put() has already noted the error and updated the transaction flag.
        if (!put(key, value)) {
            return false;
        }
    }
    return true;
}

bool SettingsDatabase::commit()
{
    if (!m_db || !m_inTransaction) {
        // Nothing to commit is a success on an open database and a failure on a closed one.
        return m_db != nullptr;
    }
    if (exec(m_db, "COMMIT")) {
        m_inTransaction = false;
        return true;
    }
    noteError();
    // A busy commit keeps its transaction for the next try; any other failure abandons it, and
    // the caller writes everything again from memory.
    if (!sqlite3_get_autocommit(m_db) && (sqlite3_errcode(m_db) & 0xff) != SQLITE_BUSY) {
        exec(m_db, "ROLLBACK");
    }
    // After a busy commit this stays true, and calling commit() again retries the same changes.
    // After a rollback it is false, and the next change begins a new transaction.
    m_inTransaction = !sqlite3_get_autocommit(m_db);
    return false;
}

}  // namespace engine
