// SPDX-License-Identifier: GPL-3.0-or-later
// One animation frame of the coupled rotations and of the helix, with the calls their screens
// make, at 640 x 350 with two pages.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/rod_step.h"
#include "bench/rotations_frame.h"
#include "demos/bipendolo_modelli.h"
#include "hosts/headless/headless_host.h"
#include "pc/machine.h"
#include "platform/graphics.h"

namespace {

using namespace platform;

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
    Whole d = 4, m = 1;
    InitGraph(d, m, "");
    SetBkColor(1);
    const Real z = 0.01_ext;
    const Whole passo = 60, w = 3;
    Whole zero = 0, uno = 1, i = 0;
    constexpr Extended kTwoPi = 6.283185307179586476925286766559_ext;
    for (auto _ : state) {
        zero ^= 1;
        uno ^= 1;
        SetVisualPage(static_cast<Word>(zero));
        SetActivePage(static_cast<Word>(uno));
        ClearDevice();
        SetColor(15);
        Line(320, 175, 320, 50);
        Line(320, 175, 480, 310);
        Line(320, 175, 160, 310);
        Circle(320, 254, 70);
        Circle(390, 254, 35);
        const Whole yc = static_cast<Whole>(rnd(254 - passo * z * i / kTwoPi));
        const Whole xr1 = static_cast<Whole>(rnd(320 + 70 * pc::cos(z * i)));
        const Whole yr1 = static_cast<Whole>(rnd(yc + 54 * pc::sin(z * i)));
        const Whole xr2 = static_cast<Whole>(rnd(xr1 + 35 * pc::cos(w * z * i)));
        const Whole yr2 = static_cast<Whole>(rnd(yr1 + 27 * pc::sin(w * z * i)));
        Circle(320, yc, 70);
        Circle(xr1, yr1, 35);
        Line(320, yc, xr1, yr1);
        Line(xr1, yr1, xr2, yr2);
        Line(250, 254, 250, yc);
        Line(390, 254, 390, yc);
        SetColor(13);
        Rectangle(4, 4, 636, 346);
        Rectangle(7, 7, 633, 343);
        i = static_cast<Whole>((i + 1) % 4417);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HelixFrame);

// One step of the pendulum's trace: evaluation, mapping, segment (the Delay that paces it costs
// no real time and is left out).
void BM_PendulumStep(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    Whole d = 9, m = 2;
    InitGraph(d, m, "");
    demos::BipendoloModelli b;
    b.LEGGI(3);
    b.SX = 1;
    b.SY = 0.78_ext;
    b.T = 0;
    b.P1000();
    b.P2000();
    Long x1 = b.X2, y1 = b.Y2;
    for (auto _ : state) {
        b.P1000();
        b.P2000();
        Line(low16(x1), low16(y1), low16(b.X2), low16(b.Y2));
        x1 = b.X2;
        y1 = b.Y2;
        b.T = b.T + 0.1_ext;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PendulumStep);

// One step of the struck rod with every option on (bench/rod_step.h).
void BM_RodStep(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    bench::RodStep rod;
    for (auto _ : state) rod.step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RodStep);

}  // namespace

BENCHMARK_MAIN();
