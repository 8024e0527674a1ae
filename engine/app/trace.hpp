#pragma once

#include <string>

namespace engine {

// The run's trace: with --trace, one line on stdout for each noteworthy moment (a scene shown,
// the configuration read, the program sent to the background, a dialog answered), which
// scripted headless runs and end-to-end tests read back. Each line is
//   frame <n>: <what>
// where n is Application::getFrameNumber() (the numbering of --frames and of input scripts; 0
// during the launch and outside a running application). Off by default; main thread only.
// Lines never carry settings' values.
class Trace {
public:
    static void setEnabled(bool enabled);
    static bool isEnabled();
    // Writes and flushes one line when the trace is on.
    static void line(const std::string& what);
};

}  // namespace engine
