// A settings database damaged in any way: opening it never crashes, and the store then keeps
// what the game writes, on disk or in memory.
#include <unistd.h>

#include <filesystem>

#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_store.hpp"
#include "fuzz/fuzz_target.hpp"

namespace fs = std::filesystem;

PLIMBO_FUZZ_TARGET(settings_database)
{
    static const fs::path dir =
        fs::temp_directory_path() / ("plimbo-fuzz-store-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const fs::path file = dir / "settings.sqlite";
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    engine::ServiceRegistry::resetForTests<engine::SettingsStore>();
    // A file that cannot back the store leaves it working from memory; either way it works.
    const bool persistent = engine::SettingsStore::open(file.string());
    PLIMBO_FUZZ_CHECK(persistent == engine::SettingsStore::isPersistent());
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    // Whatever the file held, reads give a value and writes are kept.
    store->getIntegerForKey("count", 3);
    store->getStringForKey("name");
    store->getDataForKey("blob");
    store->getDoubleForKey("ratio", 0.5);
    store->setIntegerForKey("count", 41);
    store->setStringForKey("name", "ひなた");
    PLIMBO_FUZZ_CHECK(store->getIntegerForKey("count") == 41);
    PLIMBO_FUZZ_CHECK(store->getStringForKey("name") == "ひなた");
    // A commit may fail on a file damaged past what opening saw; it is reported, not promised.
    [[maybe_unused]] const bool committed = store->flush();
    engine::SettingsStore::close();
    engine::ServiceRegistry::resetForTests<engine::SettingsStore>();
    fs::remove_all(dir, ec);
}
