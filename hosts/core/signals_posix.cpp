// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/core/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "hosts/files/output_file.h"
#include "pc/host.h"

namespace hosts::signals {

namespace {

// Holds 0 until the first signal, then that signal's number for good, so each later endIfSignalled
// throws again.
std::atomic<int> gPending{0};
std::atomic<void (*)()> gWake{nullptr};

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void watch(void (*wake)()) {
    if (wake != nullptr) gWake = wake;
    const sigset_t set = endingSignals();
    // Threads started later inherit this blocked mask, which leaves the signals to sigwait below.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    std::thread([set] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0) continue;
            int none = 0;
            // Only the first signal finds 0 here; for a later one the exchange fails and gPending
            // keeps the first.
            if (gPending.compare_exchange_strong(none, signal)) {
                // Runs on this thread, not inside a signal handler.
                if (auto* woken = gWake.load()) woken();
                continue;
            }
            // Asked twice: no more waiting for the run to end.
            removeUnfinishedFiles();
            // Skips destructors and atexit handlers while other threads may still run; SIGINT (2)
            // then SIGTERM exits with 130.
            _exit(128 + gPending.load());
        }
    }).detach();
}

void setWake(void (*wake)()) { gWake = wake; }

int pending() { return gPending.load(std::memory_order_relaxed); }

void endIfSignalled() {
    if (const int s = pending(); s != 0) throw ProgramExit{128 + s};
}

}  // namespace hosts::signals
