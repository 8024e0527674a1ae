#pragma once

#include <string>

// Something that happened in a run, as the run layer reports it to whoever watches the run (the
// run log of the desktop program). Positions are points of the run layer.
struct RunEvent {
    // "contact" (two bodies began touching), "item" (a jump or dash item taken), "clash" (an
    // enemy or damage floor hit), "girl" (a small girl collected), "result" (the run ended).
    std::string kind;
    // "player" or "girl" for the runner involved; empty when none is.
    std::string runner;
    // The stage object's category (the physics category bits), 0 when there is none.
    int category = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Free text: the result's status name, the collected girl's id, and so on.
    std::string detail;
};

// Watches a run. The run layer calls it on the main thread, inside the frame the event happens
// in; an observer must not change the run.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // After the run layer's per-frame step of every frame.
    virtual void onRunFrame() {}
    virtual void onRunEvent(const RunEvent& event) = 0;
};
