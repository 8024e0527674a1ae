// Input scripts: understood whole, or refused with the line at fault; commands come sorted.
#include "engine/app/input_script.hpp"
#include "fuzz/fuzz_target.hpp"

PLIMBO_FUZZ_TARGET(input_script)
{
    const engine::InputScriptParseResult result =
        engine::InputScript::parse(plimbo_fuzz::text(data, size));
    if (!result.script) {
        PLIMBO_FUZZ_CHECK(!result.error.empty());
        return;
    }
    const auto& commands = result.script->getCommands();
    for (size_t i = 1; i < commands.size(); ++i) {
        PLIMBO_FUZZ_CHECK(commands[i - 1].frame <= commands[i].frame);
    }
}
