// SPDX-License-Identifier: GPL-3.0-or-later
// What one frame of the coupled rotations and one step of the struck rod cost (the calls of the
// animation's frame, timed over many frames), and a cosine. Built natively and for the browser
// with the programs' own flags, so that the two figures tell what the browser adds (docs/web.md).
//   native:  build/tests/web/web_frame_cost [frames]   (cmake --build build --target web_frame_cost)
//   browser: node --no-experimental-fetch build-web/frame_cost/web_frame_cost.js [frames]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/rod_step.h"
#include "bench/rotations_frame.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "platform/graphics.h"

#ifdef __EMSCRIPTEN__
#include "hosts/web/web_host.h"
#endif

namespace {

using namespace platform;

#ifndef __EMSCRIPTEN__
// Natively nothing is shown: the frame alone is timed.
class QuietHost final : public hosts::Host {
public:
    void attach(const hosts::Display&, hosts::KeySink&) override {}
    bool openGraphics() override { return true; }
    void setTone(int) override {}
    void deliverKeys(hosts::Micros) override {}
    void passTime(hosts::Micros, hosts::Micros) override {}
    hosts::Micros waitForKey(hosts::Micros) override { throw hosts::ProgramExit{3}; }
    hosts::Micros nothingPressed(hosts::Micros now, bool) override { return now; }
    void finish(int) override {}
};
#endif

// The frame of the animation, as the screen draws it, without the pacing.
double microsPerFrame(long frames) {
    bench::RotationsFrame frame;
    const auto start = std::chrono::steady_clock::now();
    for (long t = 0; t < frames; ++t) frame.draw();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(frames);
}

double microsPerRodStep(long steps) {
    bench::RodStep rod;
    const auto start = std::chrono::steady_clock::now();
    for (long t = 0; t < steps; ++t) rod.step();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(steps);
}

// One cosine, and one sine with its cosine, of arguments spread up to 5·10^4 (the arms' phases),
// taken from a table so that only the functions are timed.
struct FunctionCosts {
    double cosine, both;
};
FunctionCosts microsPerFunction(long calls) {
    constexpr int kArgs = 4096;
    static pc::Extended args[kArgs];
    for (int i = 0; i < kArgs; ++i) args[i] = pc::Extended(i) * 12.2_ext + 0.3_ext;
    volatile double sink = 0;
    pc::Extended sum = 0;
    auto start = std::chrono::steady_clock::now();
    for (long t = 0; t < calls; ++t) sum += pc::cos(args[t % kArgs]);
    const std::chrono::duration<double, std::micro> cosine = std::chrono::steady_clock::now() - start;
    start = std::chrono::steady_clock::now();
    for (long t = 0; t < calls; ++t) {
        pc::Extended s, c;
        pc::sincos(args[t % kArgs], s, c);
        sum += s + c;
    }
    const std::chrono::duration<double, std::micro> both = std::chrono::steady_clock::now() - start;
    sink = static_cast<double>(sum);
    (void)sink;
    return {cosine.count() / static_cast<double>(calls), both.count() / static_cast<double>(calls)};
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::max(1L, std::atol(argv[1])) : 5000;
#ifdef __EMSCRIPTEN__
    hosts::WebHost host("MOTOGRAF");  // the browser's host, so that the build is instrumented as the programs are
#else
    QuietHost host;
#endif
    pc::Machine machine(host);
    microsPerFrame(frames / 10 + 1);  // warm up
    std::printf("%.2f us per frame of the coupled rotations (%ld frames)\n", microsPerFrame(frames), frames);
    microsPerRodStep(frames / 10 + 1);
    std::printf("%.2f us per step of the struck rod (%ld steps)\n", microsPerRodStep(frames * 4), frames * 4);
    microsPerFunction(frames / 10 + 1);
    const FunctionCosts f = microsPerFunction(frames * 20);
    std::printf("%.3f us per cosine, %.3f us per sine and cosine together (arguments to 5e4, %ld calls)\n", f.cosine, f.both,
                frames * 20);
    return 0;
}
