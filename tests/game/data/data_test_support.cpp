/*
 * Gives the data tests a known starting state and undoes it afterwards. The singletons are dropped
 * before and after each test, and the saved state is opened in the test's own folder. Tests that
 * need a certain draw search for a seed that produces it.
 */
#include "data_test_support.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/app_settings.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"

namespace data_test {

namespace {

void resetSingletons()
{
    engine::ServiceRegistry::resetForTests<AppInfo, AdManager, AppSettings, UDManager,
                                           QuarnUserDefault, engine::SettingsStore,
                                           engine::FileUtils>();
}

}  // namespace

void FreshState::SetUp()
{
    resetSingletons();
    // Comes after the reset, which would drop the opened store again.
    ASSERT_TRUE(engine::SettingsStore::open(m_tempDir / "settings.sqlite"));
    engine::Random::getInstance().seed(12345);
}

void FreshState::TearDown()
{
    resetSingletons();
}

std::string FreshState::writeFile(const std::string& name, const std::string& content) const
{
    const std::string path = m_tempDir / name;
    // Binary mode keeps line ends and odd bytes exactly as given.
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path;
}

unsigned seedDrawing(int r, int total)
{
    auto& random = engine::Random::getInstance();
    for (unsigned seed = 1; seed < 200000; ++seed) {
        random.seed(seed);
        if (random.nextInt(0, total - 1) == r) {
            // The trial draw has moved the generator on, so seeding again makes the caller's next
            // draw the matching one.
            random.seed(seed);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed draws " << r << " of " << total;
    return 0;
}

std::string assetsDir()
{
    return PLIMBO_SOURCE_DIR "/assets";
}

}  // namespace data_test
