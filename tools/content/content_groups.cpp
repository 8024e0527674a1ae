/*
 * Holds the one table that pairs each content group's name with the function that makes it, and
 * hands it out as a read-only view.
 */
#include "tools/content/content_groups.hpp"

namespace content {

std::span<const ContentGroup> contentGroups()
{
    // Static storage is needed because the returned span only points at the array; an ordinary
    // local would be gone once the function returned.
    static constexpr ContentGroup groups[] = {
        {"splash", makeSplash},
        {"common", makeCommonSheet},
        {"fonts", makeFonts},
        {"dialogs", makeDialogs},
        {"sounds", makeSounds},
        {"music", makeMusic},
        {"puppets", makePuppets},
        {"small_girls", makeSmallGirls},
        {"cast_animations", makeCastAnimations},
        {"stamina_gauge", makeStaminaGauge},
        // The run's sheets.
        {"run_common", makeRunCommonSheet},
        {"stages", makeStageSheets},
        {"run_strings", makeRunStrings},
        {"target_icons", makeTargetIcons},
        {"heart_animations", makeHeartAnimations},
        // The menus.
        {"result_screen", makeResultScreen},
        {"main_layer", makeMainLayer},
        // The run's HUD.
        {"status_layer", makeStatusLayer},
        {"counter_fonts", makeCounterFonts},
        {"tutorials", makeTutorials},
        {"stage_end_animations", makeStageEndAnimations},
    };
    return groups;
}

}  // namespace content
