/*
 * Gives a test a settings store on its own temporary file and ways to inspect that file from
 * outside the store. SetUp and restartStore drop the registered instances and open the store on
 * the same path; rawKeys and rawFileBytes read the file directly, so a test calls closeStore first
 * to have its writes committed.
 */
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "tests/game/save/saved_store_fixture.hpp"

void SavedStoreTest::SetUp()
{
    m_storePath = m_dir / "settings.sqlite";
    engine::ServiceRegistry::resetForTests<engine::SettingsStore>();
    ASSERT_TRUE(engine::SettingsStore::open(m_storePath));
    engine::ServiceRegistry::resetForTests<QuarnUserDefault, UDManager>();
}

void SavedStoreTest::TearDown()
{
    engine::ServiceRegistry::resetForTests<UDManager, QuarnUserDefault, engine::SettingsStore>();
}

void SavedStoreTest::restartStore()
{
    engine::ServiceRegistry::resetForTests<UDManager, QuarnUserDefault, engine::SettingsStore>();
    ASSERT_TRUE(engine::SettingsStore::open(m_storePath));
}

void SavedStoreTest::closeStore()
{
    engine::SettingsStore::close();
}

std::vector<std::string> SavedStoreTest::rawKeys() const
{
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << m_storePath;
        // SQLite usually hands out a connection even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return keys;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM settings", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The text is fetched before its byte count, so the count belongs to the UTF-8 form.
            const auto* text = sqlite3_column_text(stmt, 0);
            keys.emplace_back(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        }
    } else {
        ADD_FAILURE() << "no settings table in " << m_storePath;
    }
    // After a failed prepare stmt is null, which sqlite3_finalize accepts.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return keys;
}

std::string SavedStoreTest::rawFileBytes() const
{
    std::ifstream in(m_storePath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool decodeBase64(const std::string& text, std::string& bytes)
{
    // When false is returned, bytes may still hold the groups decoded so far.
    bytes.clear();
    if (text.size() % 4 != 0) {
        return false;
    }
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts in the last group alone; an '=' elsewhere reaches sextet, gives -1 and
        // fails the text.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (text[i + 2] == '=' && text[i + 3] != '=') {
            return false;
        }
        int value = 0;
        for (int j = 0; j < 4; ++j) {
            const int s = j >= 4 - pad ? 0 : sextet(text[i + j]);
            if (s < 0) {
                return false;
            }
            // Four sextets make 24 bits: "JAVS" is 9, 0, 21, 18, so value becomes 0x240552 and
            // yields the bytes 24 05 52.
            value = value << 6 | s;
        }
        bytes += static_cast<char>(value >> 16 & 0xFF);
        if (pad < 2)
            bytes += static_cast<char>(value >> 8 & 0xFF);
        if (pad < 1)
            bytes += static_cast<char>(value & 0xFF);
    }
    return true;
}
