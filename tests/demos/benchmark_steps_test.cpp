// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks time is what the screens draw: each screen run with typed values through
// its form, and the same screen set up for its benchmark with those values, make the same calls
// with the same arguments over their first frames or steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "demos/bipendolo.h"
#include "demos/elica.h"
#include "demos/rotazioni.h"
#include "rod/asta.h"
#include "tests/support/rig.h"
#include "tests/support/trace.h"

namespace {

using namespace platform;
using testing_support::Rig;

constexpr int kSteps = 40;

// The calls from the first pause between steps to the last of `steps` more pauses, without
// their times and without the key tests, which the benchmarks leave out.
std::vector<std::string> stepCalls(const std::string& trace, const std::string& pause, int steps) {
    std::vector<std::string> out;
    int pauses = 0;
    for (const auto& c : testing_support::parseTrace(trace)) {
        if (c.line.ends_with(pause)) ++pauses;
        if (pauses == 0 || c.name == "KeyPressed" || c.name == "ReadKey") continue;
        if (pauses > steps) break;
        out.push_back(c.line.substr(c.line.find(' ') + 1));
    }
    return out;
}

struct Case {
    const char* screen;
    std::string keys;                              // for the screen's own run, from its form
    std::function<void()> run;                     // the screen's own run
    std::function<std::function<void()>()> setUp;  // the benchmark's set-up; gives its step
    std::string pause;                             // the call that paces each step
};

TEST(BenchmarkSteps, AreTheScreensOwn) {
    char key = 0;
    rod::Asta asta;  // its record, as the set-up left it, sets up the benchmark's flight
    const std::vector<Case> cases = {
        {"rotations", "0.05{Enter}0.5{Enter}100{Enter}-0.3{Enter}1{Enter}40{Enter}0.7{Enter}1.5{Enter}30{Enter}n{wait 3000}xnk",
         [] { demos::Rotazioni().run(); },
         [] {
             auto s = std::make_shared<demos::Rotazioni>();
             s->openAnimation({0.05_ext, 0.5_ext, 100}, {-0.3_ext, 1, 40}, {0.7_ext, 1.5_ext, 30});
             return [s] { s->frame(); };
         },
         "PaceFrame"},
        {"helix", "60{Enter}2{Enter}3{Enter}{wait 3000}xxnk", [&key] { demos::Elica(key).run(); },
         [&key] {
             auto s = std::make_shared<demos::Elica>(key);
             s->openAnimation(60, 2, 3);
             return [s] { s->frame(); };
         },
         "PaceFrame"},
        {"pendulum", "{wait 600}5{wait 3000}xn", [] { demos::Bipendolo().run(); },
         [] {
             auto s = std::make_shared<demos::Bipendolo>();
             s->openTrace(5);
             return [s] { s->step(); };
         },
         "Delay 20"},
        {"rod",
         "n{Enter}AAAAA{Enter}s{Enter}" + std::string(20, 'D') + "{Enter}" + std::string(50, 'A') +
             "{Enter}x2{Enter}60{Enter}0.02{Enter}nssk{wait 8000}x",
         [&asta] { asta.run(); },
         [&asta] {
             auto s = std::make_shared<rod::Asta>();
             s->openFlight(asta.problem());
             return [s] { s->step(); };
         },
         "PaceFrame"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> own, benchmarked;
        {
            Rig rig(c.keys);
            c.run();
            own = stepCalls(rig.trace.str(), c.pause, kSteps);
        }
        {
            Rig rig;
            const std::function<void()> step = c.setUp();
            for (int i = 0; i <= kSteps; ++i) {
                step();
                c.pause == "PaceFrame" ? PaceFrame() : Delay(20);
            }
            benchmarked = stepCalls(rig.trace.str(), c.pause, kSteps);
        }
        const auto pauses = std::count_if(own.begin(), own.end(), [&](const std::string& l) { return l.ends_with(c.pause); });
        ASSERT_EQ(pauses, kSteps) << c.screen;
        EXPECT_EQ(benchmarked, own) << c.screen;
    }
}

}  // namespace
