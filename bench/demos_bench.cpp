// One animation frame of the coupled rotations and of the helix, with the calls their screens
// make, at 640 x 350 with two pages.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/rotations_frame.h"
#include "demos/bipendolo_modelli.h"
#include "hosts/headless/headless_host.h"
#include "rod/rod_motion.h"
#include "pc/machine.h"
#include "platform/graphics.h"

namespace {

using namespace platform;

void BM_RotationsFrame(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    bench::RotationsFrame frame;
    long t = 0;
    for (auto _ : state) frame.draw(t++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RotationsFrame);

void BM_HelixFrame(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    Whole d = 4, m = 1;
    InitGraph(d, m, "");
    SetBkColor(1);
    const Real z = 0.01L;
    const Whole passo = 60, w = 3;
    Whole zero = 0, uno = 1, i = 0;
    constexpr long double kTwoPi = 6.283185307179586476925286766559L;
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
        const Whole xr1 = static_cast<Whole>(rnd(320 + 70 * std::cos(z * i)));
        const Whole yr1 = static_cast<Whole>(rnd(yc + 54 * std::sin(z * i)));
        const Whole xr2 = static_cast<Whole>(rnd(xr1 + 35 * std::cos(w * z * i)));
        const Whole yr2 = static_cast<Whole>(rnd(yr1 + 27 * std::sin(w * z * i)));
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
    b.SY = 0.78L;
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
        b.T = b.T + 0.1L;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PendulumStep);

// One step of the struck rod: the frame geometry and the frame step with every option on, in the
// mode that erases the step before (the pacing call, which costs no real time, left out).
void BM_RodStep(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    Whole d = 4, m = 1;
    InitGraph(d, m, "");
    SetColor(11);
    SetWriteMode(3);
    SetLineStyle(0, 1, 3);
    rod::RodProblem p;
    p.MASSA = 2;
    p.MV = 40;
    p.INC = 0.01L;
    p.DIST = 30;
    p.BETA = 0.5L;
    rod::RodMotion r(p);
    r.startOfMotion();
    Whole zero = 0, uno = 1;
    Long xi = -1, yi = -1, xf = -1, yf = -1;
    for (auto _ : state) {
        r.frameGeometry();
        Line(low16(r.XIASTA), low16(r.YIASTA), low16(r.XFASTA), low16(r.YFASTA));
        const Whole yc = low16(trunc(r.YC * rod::RodMotion::SCALA));
        for (const Whole page : {uno, zero}) {
            SetActivePage(static_cast<Word>(page));
            PutPixel(low16(r.XC), yc, 2);
            PutPixel(low16(r.XFASTA), low16(r.YFASTA), 12);
            PutPixel(low16(r.XIASTA), low16(r.YIASTA), 12);
        }
        SetColor(14);
        SetLineStyle(0, 1, 1);
        Line(low16(r.XC), low16(rnd(r.YC * rod::RodMotion::SCALA)), low16(pc::add32(r.XC, r.Q0X)),
             low16(rnd((pc::sub32(r.YC, r.Q0Y) + p.MASSA * rod::RodMotion::GRAV * r.TEMPO) * rod::RodMotion::SCALA)));
        SetColor(11);
        SetLineStyle(0, 1, 3);
        uno ^= 1;
        zero ^= 1;
        SetVisualPage(static_cast<Word>(uno));
        SetActivePage(static_cast<Word>(zero));
        Line(low16(xi), low16(yi), low16(xf), low16(yf));
        xi = r.XIASTA, yi = r.YIASTA, xf = r.XFASTA, yf = r.YFASTA;
        r.TEMPO = r.TEMPO + p.INC;
        if (r.TEMPO > 5) r.TEMPO = 0;  // stay on the screen
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RodStep);

}  // namespace

BENCHMARK_MAIN();
