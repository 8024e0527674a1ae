#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/settings_database.hpp"

namespace engine {

// The engine's persistent preferences: typed values under text keys, kept in one SQLite file.
//
// Every SettingsStore object, the base one from getInstance() and any object of a derived class
// the game makes, reads and writes the same process-wide preferences: a key written through one
// is visible through every other. Derived classes add their own accessors (renaming keys, for
// instance) and call the operations below.
//
// Where the values live: reads come from memory; every write updates memory at once and goes
// into an open SQLite transaction. The transaction is committed, and synced to disk, by flush(),
// by close() and at exit, and by a background commit at most autoCommitDelay (1 s by default)
// after the first write that followed the last commit. So a flushed value survives the process
// being killed; an unflushed one survives unless the process dies within that delay. A crash in
// the middle of a transaction loses that transaction only, never the file.
//
// The file: "settings.sqlite" in FileUtils' writable path unless open() chose another, opened on
// the first access. No file stops the game:
// - A damaged file (SQLite says it is not a database, or it fails its integrity check) is moved
//   aside (renamed "<file>.broken-<YYYYmmdd-HHMMSS>"), a fresh file is created, and the reads
//   give their defaults.
// - A file that cannot be used for any other reason is left exactly as it is and the store works
//   from memory only, with what could be read: a file that cannot be read (permissions, an I/O
//   error), a folder or a disk that refuses writes, another process holding the file (it is
//   waited for 2 s), no folder at all.
// The store then says so once on stderr, and getStatus() tells why. A commit that fails later (a
// full disk) is said once too, shows in getStatus() and in flush()'s result, and is tried again
// at every later commit with every value.
//
// Reading a key that holds another type converts where the meaning is plain and otherwise
// gives the default:
//   as bool    from integer, float, double: != 0 (NaN gives the default); from text: "true" or
//              "1" is true, "false" or "0" is false, any other text gives the default.
//   as integer from bool: 0 or 1; from float, double: truncated toward zero when finite and in
//              range, else the default; from text: a whole decimal integer, else the default.
//   as float / double
//              from bool: 0 or 1; from integer and the other floating type: converted; from text:
//              a whole decimal number, else the default.
//   as text    from bool: "true" / "false"; from numbers: the shortest decimal text that reads
//              back to the same value; from data: its bytes.
//   as data    from text: its bytes; from anything else: the default.
// Data read as bool or a number always gives the default.
//
// Thread-safe: one process-wide mutex guards every operation, blob writes included (the game
// writes blobs from a worker thread).
class SettingsStore {
public:
    static constexpr const char* kDefaultFileName = "settings.sqlite";
    static constexpr std::chrono::milliseconds kDefaultAutoCommitDelay{1000};

    // The base store object, created on first use; never null. Tearing it down (at the end of
    // the program, or a test's reset) closes the file, commits it, and forgets every value, the
    // chosen file and the commit delay, so the next use starts from the defaults.
    static SettingsStore* getInstance();

    // Closes the current file (committing it) and opens `path` instead, recovering a damaged
    // file as described above. True when a file backs the store afterwards.
    [[nodiscard]] static bool open(const std::string& path);

    // Whether the values reach a file, and if not, why.
    struct Status {
        bool persistent = false;  // a file backs the store
        // Why no file backs the store; while one does, WriteFailed when its last commit failed.
        SettingsProblem problem = SettingsProblem::None;
        std::string reason;  // readable, naming the file; empty when all is well
    };
    // Opens the default file first when nothing is open yet, like every access.
    static Status getStatus();
    // How long an open waits for another process to let go of the file (2 s by default); the
    // default comes back when the store is torn down.
    static void setLockWait(std::chrono::milliseconds wait);
    // Commits and closes; the next access opens the default file again.
    static void close();

    // The file in use ("" before the first access).
    static std::string getFilePath();
    // True when a file backs the store; false while it works from memory only.
    static bool isPersistent();
    // Where the last open moved an unusable file, if it did.
    static std::optional<std::string> getRecoveredFilePath();
    // True while some write has not been committed to the file.
    static bool hasPendingWrites();
    static void setAutoCommitDelay(std::chrono::milliseconds delay);

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The virtual operations, in this order: reads, writes, flush, delete.
    virtual bool getBoolForKey(const std::string& key, bool defaultValue = false);
    virtual int getIntegerForKey(const std::string& key, int defaultValue = 0);
    virtual float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    virtual double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    virtual std::string getStringForKey(const std::string& key,
                                        const std::string& defaultValue = std::string());
    virtual std::vector<uint8_t> getDataForKey(const std::string& key,
                                               const std::vector<uint8_t>& defaultValue = {});

    virtual void setBoolForKey(const std::string& key, bool value);
    virtual void setIntegerForKey(const std::string& key, int value);
    virtual void setFloatForKey(const std::string& key, float value);
    virtual void setDoubleForKey(const std::string& key, double value);
    virtual void setStringForKey(const std::string& key, const std::string& value);
    virtual void setDataForKey(const std::string& key, const std::vector<uint8_t>& value);

    // Commits every write so far to disk. False when the store works from memory only or the
    // commit failed (the values stay in memory and the next commit writes them all again; the
    // failure shows in getStatus()).
    [[nodiscard]] virtual bool flush();
    virtual void deleteValueForKey(const std::string& key);

    // Destroying a store object leaves the shared preferences as they are.
    virtual ~SettingsStore();

    bool hasKey(const std::string& key);
};

}  // namespace engine
