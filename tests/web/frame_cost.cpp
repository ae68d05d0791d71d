// What one frame of the coupled rotations costs: the calls of the animation's frame, timed over
// many frames. Built natively and for the browser with the programs' own flags, so that the two
// figures tell what the browser adds (docs/web.md).
//   native:  build/tests/web/web_frame_cost [frames]   (cmake --build build --target web_frame_cost)
//   browser: node --no-experimental-fetch build-web/frame_cost/web_frame_cost.js [frames]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "hosts/host.h"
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
    Whole d = 9, m = 1;
    InitGraph(d, m, "");
    SetBkColor(5);
    SetColor(11);
    ImageBuffer p[3];
    const Whole rag[3] = {100, 50, 50};
    for (int i = 0; i < 3; ++i) {
        ClearDevice();
        Circle(320, 175, static_cast<Word>(rag[i]));
        GetMem(p[i], ImageSize(320 - rag[i], 175 - rag[i], 320 + rag[i], 175 + rag[i]));
        GetImage(320 - rag[i], 175 - rag[i], 320 + rag[i], 175 + rag[i], p[i]);
    }
    const Real w1 = 0.05L, w2 = -0.3L, w3 = 0.7L;
    Whole zero = 0, uno = 1;
    const auto start = std::chrono::steady_clock::now();
    for (long t = 0; t < frames; ++t) {
        zero ^= 1;
        uno ^= 1;
        SetVisualPage(static_cast<Word>(zero));
        SetActivePage(static_cast<Word>(uno));
        ClearDevice();
        const Whole xo1 = static_cast<Whole>(rnd(100 * std::cos(w1 * t) + 320));
        const Whole yo1 = static_cast<Whole>(rnd(78 * std::sin(w1 * t) + 175));
        const Whole x = static_cast<Whole>(rnd(xo1 + 50 * std::cos(w2 * t)));
        const Whole y = static_cast<Whole>(rnd(yo1 + 39 * std::sin(w2 * t)));
        const Whole xo2 = static_cast<Whole>(rnd(x + 50 * std::cos(w3 * t)));
        const Whole yo2 = static_cast<Whole>(rnd(y + 39 * std::sin(w3 * t)));
        PutImage(220, 75, p[0], 2);
        Line(320, 175, xo1, yo1);
        PutImage(static_cast<Whole>(xo1 - 50), static_cast<Whole>(yo1 - 50), p[1], 2);
        Line(xo1, yo1, x, y);
        PutImage(static_cast<Whole>(x - 50), static_cast<Whole>(y - 50), p[2], 2);
        Line(x, y, xo2, yo2);
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(frames);
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::max(1L, std::atol(argv[1])) : 5000;
#ifdef __EMSCRIPTEN__
    hosts::WebHost host;  // the browser's host, so that the build is instrumented as the programs are
#else
    QuietHost host;
#endif
    pc::Machine machine(host);
    microsPerFrame(frames / 10 + 1);  // warm up
    std::printf("%.2f us per frame of the coupled rotations (%ld frames)\n", microsPerFrame(frames), frames);
    return 0;
}
