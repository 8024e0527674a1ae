// The girls table (CSV): every row added is counted, and none but well-formed rows are.
#include "engine/base/service_registry.hpp"
#include "fuzz/fuzz_target.hpp"
#include "game/data/app_info.hpp"

PLIMBO_FUZZ_TARGET(girls_table)
{
    engine::ServiceRegistry::resetForTests<AppInfo>();
    AppInfo* info = AppInfo::getInstance();
    const size_t before = info->getGirls().size();
    const int added = info->parseGirlsInfo(plimbo_fuzz::text(data, size));
    PLIMBO_FUZZ_CHECK(added >= 0);
    PLIMBO_FUZZ_CHECK(info->getGirls().size() == before + static_cast<size_t>(added));
}
