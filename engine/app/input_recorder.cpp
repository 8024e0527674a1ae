/*
 * Keeps a text stream open for a run and appends one line per delivered command. The calls go
 * open, record, finish; a failure on the way sticks in m_failed until finish reports it.
 */
#include "engine/app/input_recorder.hpp"

#include <algorithm>

namespace engine {

bool InputRecorder::open(const std::string& path)
{
    m_file.open(path, std::ios::binary | std::ios::trunc);
    m_quitRecorded = false;
    m_failed = !m_file;
    if (m_failed) {
        return false;
    }
    m_file << "# input recorded by --record; play it back with --script\n" << std::flush;
    return static_cast<bool>(m_file);
}

std::string InputRecorder::formatLine(uint64_t frame, const InputScript::Command& command)
{
    // InputScript::parse refuses frame 0, so a command from the launch is written as frame 1.
    return std::to_string(std::max<uint64_t>(frame, 1)) + " " + InputScript::formatCommand(command);
}

void InputRecorder::record(uint64_t frame, const InputScript::Command& command)
{
    if (!m_file.is_open() || command.kind == InputScript::Kind::WaitFor) {
        return;
    }
    m_quitRecorded = m_quitRecorded || command.kind == InputScript::Kind::Quit;
    m_file << formatLine(frame, command) << '\n' << std::flush;
    m_failed = m_failed || !m_file;
}

bool InputRecorder::finish(uint64_t lastFrame)
{
    if (!m_file.is_open()) {
        return !m_failed;
    }
    if (!m_quitRecorded && lastFrame > 0) {
        InputScript::Command quit;
        quit.kind = InputScript::Kind::Quit;
        record(lastFrame, quit);
    }
    m_file.close();
    // Closing writes out what is still buffered, so it can fail too. A second finish returns the
    // same result.
    m_failed = m_failed || m_file.fail();
    return !m_failed;
}

}  // namespace engine
