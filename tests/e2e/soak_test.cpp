// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs of every animation, headless: no fault, memory flat, and how long an hour of program
// time takes in real time. The length is MOTOGRAF_SOAK_MINUTES of program time (10 by default;
// tools/soak runs an hour). Each run is measured once at a minute and once at the full length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "tests/support/run.h"

namespace {

using testing_support::runProgram;

const std::string kMotograf = MOTOGRAF_EXE;
const std::string kCinegraf = CINEGRAF_EXE;

long minutes() {
    const char* m = std::getenv("MOTOGRAF_SOAK_MINUTES");
    return m ? std::max(1L, std::atol(m)) : 10;
}

std::string ms(long minutesLong) { return std::to_string(minutesLong * 60000); }

std::string fields(std::initializer_list<const char*> values) {
    std::string s;
    for (const char* v : values) s += std::string(v) + "{Enter}";
    return s;
}

struct Soak {
    const char* name;
    std::string program;
    std::string (*script)(long minutes);  // the run, lasting that many minutes of program time
};

std::string rotations(long m) {
    return "1{wait 600}" + fields({"0.9", "0", "100", "-0.9", "1", "50", "0.9", "2", "50"}) + "n{wait " + ms(m) +
        "}xn{wait 10}k{wait 600}0";
}

std::string helix(long m) {
    // 4417 frames, 73.6 s a run: the helix is started again and again.
    std::string s = "2{wait 600}";
    const long runs = std::max(1L, m * 60 / 75);
    for (long i = 0; i < runs; ++i) s += fields({"100", "7", "7"}) + "{wait 75000}l" + (i + 1 < runs ? "s" : "n");
    return s + "{wait 10}k{wait 600}0";
}

std::string pendulum(long m) {
    // Every model in turn, each for its share of the time.
    std::string s = "3{wait 600}";
    for (int model = 1; model <= 8; ++model)
        s += std::to_string(model) + "{wait " + std::to_string(m * 60000 / 8) + "}x" + (model < 8 ? "s{wait 600}" : "n");
    return s + "{wait 600}0";
}

template <const char* Form>
std::string rod(long m) {
    return std::string("4n{Enter}{Enter}n{Enter}{Enter}x") + Form + "nss{wait 100}k{wait " + ms(m) + "}x{wait 600}0";
}
constexpr char kFastSmallSteps[] = "0.01{Enter}1000{Enter}0.01{Enter}";
constexpr char kFastBigSteps[] = "0.01{Enter}1000{Enter}0.1{Enter}";
constexpr char kHeavyStillSmallSteps[] = "100{Enter}0{Enter}0.01{Enter}";
constexpr char kHeavySlowBigSteps[] = "100{Enter}1{Enter}0.1{Enter}";

class LongRun : public ::testing::TestWithParam<Soak> {};

TEST_P(LongRun, NoFaultAndMemoryStaysFlat) {
    const Soak& s = GetParam();
    const auto shortRun = runProgram(s.program, {"--headless", "--keys", "tc{wait 400}" + s.script(1)}, {}, 600);
    const auto longRun = runProgram(s.program, {"--headless", "--keys", "tc{wait 400}" + s.script(minutes())}, {}, 3000);
    EXPECT_EQ(shortRun.exitCode, 0) << shortRun.err;
    EXPECT_EQ(longRun.exitCode, 0) << longRun.err;
    EXPECT_EQ(longRun.err, "");
    // The few kilobytes a longer trajectory or key script needs, nothing that grows with time.
    EXPECT_LT(longRun.maxRssKb, shortRun.maxRssKb + 4096) << s.name;
    std::cout << s.name << ": peak RSS " << shortRun.maxRssKb << " kB after 1 min, " << longRun.maxRssKb << " kB after "
              << minutes() << " min of program time; " << longRun.seconds << " s of real time\n";
}

INSTANTIATE_TEST_SUITE_P(
    EveryAnimation, LongRun,
    ::testing::Values(Soak{"rotations at the bounds", kMotograf, rotations}, Soak{"helix 7 turns pitch 100", kMotograf, helix},
                      Soak{"pendulum, every model", kMotograf, pendulum},
                      Soak{"rod fast, small steps (motograf)", kMotograf, rod<kFastSmallSteps>},
                      Soak{"rod fast, small steps (cinegraf)", kCinegraf, rod<kFastSmallSteps>},
                      Soak{"rod fast, big steps (motograf)", kMotograf, rod<kFastBigSteps>},
                      Soak{"rod fast, big steps (cinegraf)", kCinegraf, rod<kFastBigSteps>},
                      Soak{"rod heavy and still, small steps (motograf)", kMotograf, rod<kHeavyStillSmallSteps>},
                      Soak{"rod heavy and still, small steps (cinegraf)", kCinegraf, rod<kHeavyStillSmallSteps>},
                      Soak{"rod heavy and slow, big steps (motograf)", kMotograf, rod<kHeavySlowBigSteps>},
                      Soak{"rod heavy and slow, big steps (cinegraf)", kCinegraf, rod<kHeavySlowBigSteps>}),
    [](const ::testing::TestParamInfo<Soak>& p) { return "case" + std::to_string(p.index); });

}  // namespace
