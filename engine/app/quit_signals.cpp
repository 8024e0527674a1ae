#include "engine/app/quit_signals.hpp"

#include <signal.h>

#include <atomic>

namespace engine {
namespace {

// Lock-free, so the handler may set it.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kSignals[] = {SIGTERM, SIGINT};
struct sigaction g_previous[2];
bool g_installed = false;

void onQuitSignal(int)
{
    g_requested.store(true, std::memory_order_relaxed);
}

}  // namespace

void QuitSignals::install()
{
    g_requested.store(false);
    struct sigaction action {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume: the loop notices the request on its own schedule.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        sigaction(kSignals[i], &action, g_installed ? nullptr : &g_previous[i]);
    }
    g_installed = true;
}

void QuitSignals::restore()
{
    if (!g_installed) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    g_installed = false;
}

bool QuitSignals::requested()
{
    return g_requested.load(std::memory_order_relaxed);
}

}  // namespace engine
