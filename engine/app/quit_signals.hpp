#pragma once

namespace engine {

// SIGTERM and SIGINT (Ctrl+C) ask the program to quit, in every mode: the handler only records
// the request, and the main loop, which looks at least every 50 ms (also while a headless frame
// waits for the network), ends the director, so the program goes through its one teardown and
// flushes the saved state. SDL's own handlers are kept out (SDL_HINT_NO_SIGNAL_HANDLERS).
class QuitSignals {
public:
    // Installs the handlers and forgets an earlier request. Main thread.
    static void install();
    // Puts back the handlers that were there before install().
    static void restore();
    // Async-signal-safe to set, safe to read from any thread.
    static bool requested();
};

}  // namespace engine
