/*
 * Hands each line first to the observer, if one is set, and then, only while tracing is on, prints
 * it to stdout with the application's frame number.
 */
#include "engine/app/trace.hpp"

#include <cinttypes>
#include <cstdio>

#include "engine/app/application.hpp"

namespace engine {
namespace {

bool g_traceEnabled = false;

Trace::Observer& observer()
{
    // Built on the first call, so code running during another file's static initialisation still
    // finds a constructed, empty observer.
    static Trace::Observer instance;
    return instance;
}

}  // namespace

void Trace::setEnabled(bool enabled)
{
    g_traceEnabled = enabled;
}

bool Trace::isEnabled()
{
    return g_traceEnabled;
}

void Trace::setObserver(Observer newObserver)
{
    observer() = std::move(newObserver);
}

void Trace::line(const std::string& what)
{
    if (observer()) {
        observer()(what);
    }
    if (!g_traceEnabled) {
        return;
    }
    const Application* application = Application::getInstance();
    const uint64_t frame = application ? application->getFrameNumber() : 0;
    std::printf("frame %" PRIu64 ": %s\n", frame, what.c_str());
    // A test reads the lines of a run that may end at any moment.
    std::fflush(stdout);
}

}  // namespace engine
