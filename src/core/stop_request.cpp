/*
 * Keeps one process-wide stop flag, and ends the process by a signal.
 */
#include "core/stop_request.h"

#include <signal.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace korvante {

namespace {
std::atomic<bool> stopping{false};
// A lock here could deadlock when a handler interrupts its holder.
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace

void requestStop() {
    stopping.store(true);
}

bool stopRequested() {
    return stopping.load();
}

void endBySignal(int sig, int fallbackStatus) {
    // Death by signal and _Exit both skip flushing stdio.
    std::fflush(nullptr);
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
    std::_Exit(fallbackStatus);
}

} // namespace korvante
