// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pace with and without a recording: pictures presented a second, and the main
// thread's CPU a second, while the coupled rotations run at 60 frames a second of program time.
// The recording starts and stops with Shift+F12, as a person would, and goes to the current
// folder. Run by bench/window_pace.sh under a virtual display.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/rotations_frame.h"
#include "hosts/sdl/sdl_host.h"
#include "pc/machine.h"
#include "platform/graphics.h"

namespace {

double threadCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
        static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void pressShiftF12() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    e.key.keysym.mod = KMOD_LSHIFT;
    SDL_PushEvent(&e);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    hosts::SdlHost host("MOTOGRAF", 1.0, false, {std::filesystem::current_path().string()});
    pc::Machine machine(host);
    bench::RotationsFrame frame;
    long t = 0;
    const auto phase = [&](const char* what) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = threadCpuSeconds();
        const auto presented = host.presented();
        const long frames = t;
        double elapsed = 0;
        while (elapsed < seconds) {
            frame.draw();
            ++t;
            platform::PaceFrame();
            platform::KeyPressed();
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        std::printf("%-22s %5.1f pictures presented a second, %5.1f frames drawn a second, main thread %4.1f %% of a CPU\n", what,
                    static_cast<double>(host.presented() - presented) / elapsed, static_cast<double>(t - frames) / elapsed,
                    100 * (threadCpuSeconds() - cpu) / elapsed);
    };
    phase("without recording");
    pressShiftF12();
    phase("while recording");
    pressShiftF12();
    platform::KeyPressed();
    phase("after it");
    host.finish(0);
    return 0;
}
