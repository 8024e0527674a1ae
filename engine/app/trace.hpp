#pragma once

#include <functional>
#include <string>

namespace engine {

// The run's trace: with --trace, one line on stdout for each noteworthy moment (a scene shown,
// the configuration read, the program sent to the background, a dialog answered), which
// scripted headless runs and end-to-end tests read back. Each line is
//   frame <n>: <what>
// where n is Application::getFrameNumber() (the numbering of --frames and of input scripts; 0
// during the launch and outside a running application). Off by default; main thread only.
// Lines never carry settings' values.
//
// An observer (the run's input script, which can wait for a line) hears every line, whether the
// trace is printed or not.
class Trace {
public:
    using Observer = std::function<void(const std::string& what)>;

    static void setEnabled(bool enabled);
    static bool isEnabled();
    // Writes and flushes one line when the trace is on, and tells the observer.
    static void line(const std::string& what);
    // One observer at a time; an empty function removes it.
    static void setObserver(Observer observer);
};

}  // namespace engine
