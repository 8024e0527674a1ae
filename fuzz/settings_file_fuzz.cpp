// The settings file: a text that is no JSON object changes nothing; one that is keeps every
// member of a text, boolean or number and nothing else.
#include "engine/base/service_registry.hpp"
#include "fuzz/fuzz_target.hpp"
#include "game/platform/app_settings.hpp"

PLIMBO_FUZZ_TARGET(settings_file)
{
    engine::ServiceRegistry::resetForTests<AppSettings>();
    AppSettings& settings = AppSettings::getInstance();
    settings.setString("kept", "before");
    std::string error;
    const bool loaded = settings.loadFromText(plimbo_fuzz::text(data, size), &error, "s.json");
    PLIMBO_FUZZ_CHECK(loaded == error.empty());
    if (!loaded) {
        PLIMBO_FUZZ_CHECK(settings.getString("kept") == "before");
        PLIMBO_FUZZ_CHECK(error.rfind("s.json: ", 0) == 0);
    }
    // Whatever was read, each key gives one kind of value and the fallbacks of the others.
    const bool text = settings.getString("config_url", "\x01") != "\x01";
    const bool flag = settings.getBool("config_url", true) == settings.getBool("config_url", false);
    PLIMBO_FUZZ_CHECK(!(text && flag));
    engine::ServiceRegistry::resetForTests<AppSettings>();
}
