// SPDX-License-Identifier: GPL-3.0-or-later
// Program time against a fake real time, at the speeds a teacher may choose.
#include "hosts/core/time_map.h"

#include <gtest/gtest.h>

namespace {

using hosts::TimeMap;
using namespace std::chrono_literals;

TEST(TimeMap, TheTitlesEllipseAtEverySpeed) {
    // The ellipse is 561 delays of 20 ms of program time: 11.22 s at speed 1.
    struct Case {
        double speed;
        std::chrono::milliseconds real;
    };
    for (const Case c : {Case{1, 11220ms}, Case{2, 5610ms}, Case{0.5, 22440ms}, Case{10, 1122ms}, Case{0.1, 112200ms}}) {
        TimeMap t(c.speed);
        const TimeMap::Clock::time_point start{};
        t.start(start);
        hosts::Micros program = 0;
        for (int i = 0; i < 561; ++i) program += 20000;
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(t.realAt(program) - start), c.real) << c.speed;
        EXPECT_EQ(t.programAt(start + c.real), 11220000) << c.speed;
    }
}

TEST(TimeMap, ALongLagIsForgivenAShortOneIsCaughtUp) {
    TimeMap t(2);
    const TimeMap::Clock::time_point start{};
    t.start(start);
    // 50 ms late for program time 1 s (due at 0.5 s real): kept, the next delays are shorter.
    t.forgiveLag(1000000, start + 550ms, 100ms);
    EXPECT_EQ(t.realAt(1000000), start + 500ms);
    // 300 ms late: program time 1 s is now; what follows keeps its pace from here.
    t.forgiveLag(1000000, start + 800ms, 100ms);
    EXPECT_EQ(t.realAt(1000000), start + 800ms);
    EXPECT_EQ(t.realAt(1200000), start + 900ms);
}

TEST(TimeMap, APauseTakesNoProgramTime) {
    TimeMap t(1);
    const TimeMap::Clock::time_point start{};
    t.start(start);
    EXPECT_EQ(t.programAt(start + 2s), 2000000);
    t.standStill(5s);  // paused from 2 s to 7 s of real time
    EXPECT_EQ(t.programAt(start + 7s), 2000000);
    EXPECT_EQ(t.realAt(3000000), start + 8s);
}

}  // namespace
