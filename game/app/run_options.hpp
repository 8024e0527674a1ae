#pragma once

#include <optional>
#include <string>

class RunLog;

// What the command line asks of the game's runs: a sub-stage to start straight into, with no
// menus and no stories (--stage S-U), and the run log that watches every run layer the game
// scene makes (--run-log FILE). The program's entry fills it before the launch; the game scene
// reads it. A process-wide service (engine::ServiceRegistry). Main thread only.
class RunOptions {
public:
    static constexpr const char* kStageOption = "--stage";
    static constexpr const char* kRunLogOption = "--run-log";

    struct StageAddress {
        int stageId = 0;
        int subId = 0;
        bool operator==(const StageAddress&) const = default;
    };

    static RunOptions* getInstance();

    // "S-U", two whole numbers naming a sub-stage of the configuration's stages; otherwise
    // none, and `error` (when given) says why in one line.
    [[nodiscard]] static std::optional<StageAddress> parseStage(const std::string& text,
                                                                std::string* error = nullptr);

    void setStage(std::optional<StageAddress> stage) { m_stage = stage; }
    const std::optional<StageAddress>& getStage() const { return m_stage; }
    // The sub-stage to start straight into, once: the first game scene takes it.
    std::optional<StageAddress> takeStage();

    // Not owned; it must outlive every run layer it is given to. Null for none.
    void setRunLog(RunLog* log) { m_runLog = log; }
    RunLog* getRunLog() const { return m_runLog; }

private:
    std::optional<StageAddress> m_stage;
    RunLog* m_runLog = nullptr;
};
