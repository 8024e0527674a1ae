/*
 * Checks the text of a stage option against the configuration and hands the stored address out
 * once. The limits come from AppInfo, so the answer of parseStage() depends on the configuration
 * it holds at that moment.
 */
#include "game/app/run_options.hpp"

#include <charconv>

#include "engine/base/service_registry.hpp"
#include "game/data/app_info.hpp"

namespace {

// A whole number written with digits only (no sign, no spaces).
bool parseCount(const std::string& text, int& out)
{
    // std::from_chars would accept a leading minus, so the digits are checked first.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // A number too large for an int, such as 99999999999, gives an error code here instead of
    // wrapping.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

RunOptions* RunOptions::getInstance()
{
    return &engine::ServiceRegistry::get<RunOptions>();
}

std::optional<RunOptions::StageAddress> RunOptions::parseStage(const std::string& text,
                                                               std::string* error)
{
    auto fail = [&](const std::string& why) -> std::optional<StageAddress> {
        if (error) {
            *error = std::string(kStageOption) + " " + text + ": " + why;
        }
        return std::nullopt;
    };
    const size_t dash = text.find('-');
    StageAddress address;
    // The split is at the first dash: "1-2" gives 1 and 2, while "1-2-3" leaves "2-3" as the
    // second part, which the digit check refuses.
    if (dash == std::string::npos || !parseCount(text.substr(0, dash), address.stageId) ||
        !parseCount(text.substr(dash + 1), address.subId)) {
        return fail("not a sub-stage; write STAGE-SUB, for example 1-2");
    }
    const AppInfo* info = AppInfo::getInstance();
    const int stages = info->getStageCount();
    if (info->getSubStageCount(address.stageId) == 0) {
        return fail("no such stage (stages 1 to " + std::to_string(stages) + ")");
    }
    const int subStages = info->getSubStageCount(address.stageId);
    if (address.subId < 1 || address.subId > subStages) {
        return fail("no such sub-stage (stage " + std::to_string(address.stageId) +
                    " has sub-stages 1 to " + std::to_string(subStages) + ")");
    }
    return address;
}

std::optional<RunOptions::StageAddress> RunOptions::takeStage()
{
    // Copied before the reset, so a second call returns none until setStage() stores another.
    std::optional<StageAddress> stage = m_stage;
    m_stage.reset();
    return stage;
}
