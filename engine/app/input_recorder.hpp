#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/app/input_script.hpp"

namespace engine {

// Writes the input a run is given, from the window (keys, gamepad buttons, the mouse, fingers,
// minimising and restoring) and from an input script, as an input script (input_script.hpp)
// that --script plays back: one line per command, "<frame> <command>", in the order the commands
// reached the game. A played-back script's waits are not written: the commands they held are,
// at the frames they ran on. Lines are flushed as they are written, so a run that is killed
// leaves every line before it.
class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Starts the script at `path` (replacing the file) with a comment line. False when it cannot
    // be written.
    [[nodiscard]] bool open(const std::string& path);
    bool isOpen() const { return m_file.is_open(); }

    // `frame` is the frame whose start the command ran at (from 1; 0, the launch, counts as 1).
    void record(uint64_t frame, const InputScript::Command& command);
    // Ends the script with a quit on `lastFrame`, the last frame that ran, unless a quit was
    // recorded already, so that the script ends where the run ended; then closes the file.
    // False when a write failed.
    [[nodiscard]] bool finish(uint64_t lastFrame);

    // The script's line of a command.
    static std::string formatLine(uint64_t frame, const InputScript::Command& command);

private:
    std::ofstream m_file;
    bool m_quitRecorded = false;
    bool m_failed = false;
};

}  // namespace engine
