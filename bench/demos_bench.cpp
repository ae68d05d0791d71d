// SPDX-License-Identifier: GPL-3.0-or-later
// One animation frame of the coupled rotations and of the helix, at 640 x 350 with two pages, and
// one step of the pendulum and of the struck rod: each drawn by its screen's own frame or step,
// on a machine of its own.
#include <benchmark/benchmark.h>

#include "bench/rod_step.h"
#include "bench/rotations_frame.h"
#include "demos/bipendolo.h"
#include "demos/elica.h"
#include "hosts/headless/headless_host.h"
#include "pc/machine.h"

namespace {

void BM_RotationsFrame(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    bench::RotationsFrame frame;
    for (auto _ : state) frame.draw();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RotationsFrame);

void BM_HelixFrame(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    char key = 0;
    demos::Elica helix(key);
    helix.openAnimation(60, 7, 3);  // 4417 frames, then the same again
    for (auto _ : state) {
        helix.frame();
        if (helix.animationOver()) helix.startAnimation();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HelixFrame);

// One step of the pendulum's trace: evaluation, mapping, segment (the Delay that paces it costs
// no real time and is left out).
void BM_PendulumStep(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    demos::Bipendolo pendulum;
    pendulum.openTrace(3);
    for (auto _ : state) pendulum.step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PendulumStep);

// One step of the struck rod with every option on (bench/rod_step.h).
void BM_RodStep(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    // The constructor opens the screen and starts the flight, so it too needs the running machine.
    // step() sets TEMPO back to 0 once it passes 5, which lets the loop run for as long as the
    // benchmark asks.
    bench::RodStep rod;
    for (auto _ : state) rod.step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RodStep);

}  // namespace

BENCHMARK_MAIN();
