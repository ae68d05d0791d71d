// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both programs' tests of the rod's motion share: problems, hand-made states, a recording
// run, and the cases of the model common to both. Each program's test includes this once, so
// the common model is checked with each bounce rule linked in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "rod/rod_motion.h"

namespace rodtest {

using platform::Long;
using platform::Whole;
using rod::RodMotion;
using rod::RodProblem;

using pc::kPi;
inline constexpr Long kLongMin = std::numeric_limits<Long>::min();

// A problem as the set-up screens fill it in: angles in whole degrees, stored in radians.
inline RodProblem problem(Whole lon, Whole dist, int tetaDegrees, int betaDegrees, pc::Extended massa, pc::Extended mv,
                          pc::Extended inc) {
    RodProblem p;
    p.LON = lon;
    p.DIST = dist;
    p.TETA = tetaDegrees * kPi / 180;
    p.BETA = betaDegrees * kPi / 180;
    p.MASSA = massa;
    p.MV = mv;
    p.INC = inc;
    return p;
}

// A flight set by hand, for the situations a blow from (50, 100) does not reach directly.
struct Flight {
    pc::Extended L = 50;
    Long XCENTRO = 50, YCENTRO = 100;
    pc::Extended V0X = 0, V0Y = 0, OMEGA = 0, ALFA0 = 0, TEMPO = 0;
};

inline void set(RodMotion& m, const Flight& f) {
    m.LUN = 2 * f.L;
    m.L = f.L;
    m.XCENTRO = f.XCENTRO;
    m.YCENTRO = f.YCENTRO;
    m.V0X = f.V0X;
    m.V0Y = f.V0Y;
    m.OMEGA = f.OMEGA;
    m.ALFA0 = f.ALFA0;
    m.TEMPO = f.TEMPO;
}

// What a frame step sees.
struct Frame {
    Long XC, YC, XIASTA, YIASTA, XFASTA, YFASTA;
    pc::Extended TEMPO;
    Whole PAR;
};

inline bool samePlace(const Frame& a, const Frame& b) {
    return a.XC == b.XC && a.YC == b.YC && a.XIASTA == b.XIASTA && a.YIASTA == b.YIASTA && a.XFASTA == b.XFASTA &&
        a.YFASTA == b.YFASTA;
}

// Whether an end of `now` touches the floor row in force, coming from `before` (none before the
// first step of a run: the rod comes from above).
inline bool touches(const Frame* before, const Frame& now) {
    const Long yi = before ? before->YIASTA : kLongMin, yf = before ? before->YFASTA : kLongMin;
    return (yi < now.PAR && now.YIASTA >= now.PAR) || (yf < now.PAR && now.YFASTA >= now.PAR);
}

struct Recording {
    std::vector<Frame> frames;
    long keyTests = 0;

    // The frames that begin a flight after a bounce: the only ones, past the first, at TEMPO 0.
    std::vector<std::size_t> bounces() const {
        std::vector<std::size_t> b;
        for (std::size_t i = 1; i < frames.size(); ++i)
            if (frames[i].TEMPO == 0) b.push_back(i);
        return b;
    }
};

// A run that goes on with a key waiting would never end: it is stopped a few steps on.
struct KeyIgnored : std::runtime_error {
    KeyIgnored() : std::runtime_error("the run goes on with a key waiting") {}
};
inline constexpr std::size_t kStepsPastTheKey = 10;

// Runs m, recording every step. A key comes when `keyAfter` steps have been drawn and then waits
// (it is never taken), as a key the screen reads only after the run.
inline Recording record(RodMotion& m, std::size_t keyAfter) {
    Recording r;
    m.run(
        [&] {
            if (r.frames.size() > keyAfter + kStepsPastTheKey) throw KeyIgnored();
            r.frames.push_back({m.XC, m.YC, m.XIASTA, m.YIASTA, m.XFASTA, m.YFASTA, m.TEMPO, m.PAR});
        },
        [&] {
            ++r.keyTests;
            return r.frames.size() >= keyAfter;
        });
    return r;
}

// The struck-with-nothing rod: it falls straight down and its lower end meets row 348 exactly
// at the 119th step (the centre at model row 346, TEMPO 7.08); the bounce is decided at 7.14.
inline RodProblem droppedRod() { return problem(100, 0, 0, 0, 1, 0, 0.06_ext); }
inline constexpr std::size_t kDroppedRodContact = 118;  // index of the step on row 348

// A gentle blow to a rod lying almost flat, turning slowly: its two ends come down together and
// meet row 348 at the 143rd step, and neither program lifts its centre above model row 175 from
// there on.
inline RodProblem lowBouncer() { return problem(118, 23, -92, 12, 71.53_ext, 374.4_ext, 0.06_ext); }

// A contact of the lowBouncer: the step at which an end comes onto the floor row or past it, the
// row, and which end.
struct Contact {
    std::size_t step;
    Whole row;
    bool firstEnd;
};

// Runs the lowBouncer for `steps` steps and checks its contacts: each bounce follows its contact
// at once, the floor is looked for on the contact's row and two rows lower after it, and the
// centre never rises above model row 175 from the first bounce to the last.
inline void expectLowBounces(std::size_t steps, const std::vector<Contact>& contacts) {
    const RodProblem p = lowBouncer();
    RodMotion m(p);
    m.startOfMotion();
    const Recording r = record(m, steps);
    const auto b = r.bounces();
    ASSERT_GE(b.size(), contacts.size());
    for (std::size_t k = 0; k < contacts.size(); ++k) {
        SCOPED_TRACE(k);
        const Frame& was = r.frames[contacts[k].step - 1];
        const Frame& f = r.frames[contacts[k].step];
        EXPECT_EQ(b[k], contacts[k].step + 1);
        EXPECT_EQ(f.PAR, contacts[k].row);
        EXPECT_LT(contacts[k].firstEnd ? was.YIASTA : was.YFASTA, contacts[k].row);
        EXPECT_GE(contacts[k].firstEnd ? f.YIASTA : f.YFASTA, contacts[k].row);
        EXPECT_EQ(r.frames[b[k]].PAR, contacts[k].row + 2);
    }
    for (std::size_t i = b[0]; i <= b[contacts.size() - 1]; ++i) ASSERT_GE(r.frames[i].YC, 175) << i;
}

// --- A run worked out on its own, from the formulas of the flight ----------------------------

// A flight as the bounce leaves it (or the blow, for the first one).
struct WorkedFlight {
    pc::Extended L;
    Long XCENTRO, YCENTRO;
    platform::Real V0X, V0Y, OMEGA, ALFA0;
};

// A step of a flight at the flight time t, with its turning angle.
inline Frame workedStep(const WorkedFlight& f, pc::Extended t, Whole par, pc::Extended& alfat) {
    using platform::rnd;
    Frame s{};
    s.XC = f.XCENTRO + rnd(f.V0X * t);
    s.YC = f.YCENTRO - rnd(f.V0Y * t - 4.905_ext * t * t);  // up-positive speed, rows grow down
    alfat = platform::Real(f.OMEGA * t + f.ALFA0);
    const Long dx = rnd(f.L * std::sin(alfat));
    const pc::Extended dy = f.L * std::cos(alfat);
    s.XIASTA = s.XC - dx;
    s.XFASTA = s.XC + dx;
    s.YIASTA = rnd((s.YC + dy) * 0.78_ext);
    s.YFASTA = rnd((s.YC - dy) * 0.78_ext);
    s.TEMPO = t;
    s.PAR = par;
    return s;
}

// A program's bounce, worked from its formulas: the new flight from the step `at` of a contact
// seen `tempo` into the flight `f`, at the turning angle `alfat`.
using WorkedBounce = WorkedFlight (*)(const WorkedFlight& f, const Frame& at, pc::Extended tempo, pc::Extended alfat);

struct WorkedContact {
    std::size_t step;
    Whole row;
    bool exact;  // an end lands on the row; otherwise one passes it between two steps
};

// Works out `steps` steps of a rod struck with nothing (it falls from (50, 100) without turning
// until its first bounce), with a time step exact in binary so that the flight times are k·INC
// exactly, and checks the model's steps against them one by one. An end touches the floor row in
// force when it is on it or below it after a step and was above it after the step before; each
// contact is followed by the bounce, and the floor is then two rows lower, or back at 348 from the
// first step that begins with the centre above model row 175. The contacts met are `contacts`.
inline void expectTheWorkedRun(Whole lon, int tetaDegrees, pc::Extended inc, std::size_t steps, WorkedBounce bounce,
                               const std::vector<WorkedContact>& contacts) {
    const RodProblem p = problem(lon, 0, tetaDegrees, 0, 1, 0, inc);
    ASSERT_EQ(static_cast<pc::Extended>(p.INC), inc);
    RodMotion m(p);
    m.startOfMotion();
    const Recording r = record(m, steps);
    ASSERT_EQ(r.frames.size(), steps);

    WorkedFlight f{static_cast<pc::Extended>(lon), 50, 100, 0, 0, 0, p.TETA};
    std::vector<Frame> worked;
    std::vector<WorkedContact> met;
    pc::Extended t = 0, alfat = 0;
    Whole par = 348;
    bool secondPhase = false;
    while (worked.size() < steps) {
        if (secondPhase && worked.back().YC < 175) par = 348;
        const Frame s = workedStep(f, t, par, alfat);
        const bool contact = touches(worked.empty() ? nullptr : &worked.back(), s);
        worked.push_back(s);
        t += inc;
        if (worked.size() == steps || !contact) continue;
        met.push_back({worked.size() - 1, par, s.YIASTA == par || s.YFASTA == par});
        f = bounce(f, s, t, alfat);
        t = 0;
        par = static_cast<Whole>(par + 2);
        secondPhase = true;
    }
    ASSERT_EQ(met.size(), contacts.size());
    for (std::size_t k = 0; k < met.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "contact " << k);
        EXPECT_EQ(met[k].step, contacts[k].step);
        EXPECT_EQ(met[k].row, contacts[k].row);
        EXPECT_EQ(met[k].exact, contacts[k].exact);
    }
    for (std::size_t i = 0; i < steps; ++i) {
        const Frame &a = r.frames[i], &b = worked[i];
        ASSERT_TRUE(samePlace(a, b) && a.TEMPO == b.TEMPO && a.PAR == b.PAR)
            << "step " << i << ": model (" << a.XC << ", " << a.YC << ") ends " << a.YIASTA << ", " << a.YFASTA << " floor "
            << a.PAR << "; worked (" << b.XC << ", " << b.YC << ") ends " << b.YIASTA << ", " << b.YFASTA << " floor " << b.PAR;
    }
}

}  // namespace rodtest

// --- The model common to both programs ------------------------------------------------------

namespace rodtest {
namespace {

TEST(RodStart, TheBlowGivesSpeedTurningAndMomentum) {
    struct Case {
        const char* what;
        RodProblem p;
        pc::Extended L, V0, V0X, V0Y, OMEGA;
        Long Q0X, Q0Y;
    };
    const Case cases[] = {
        {"struck off centre, flat", problem(50, 25, 0, 0, 2, 10, 0.1_ext), 50, 5, 5, 0, 0.15_ext, 10, 0},
        {"struck at the centre", problem(50, 0, 0, 0, 2, 10, 0.1_ext), 50, 5, 5, 0, 0, 10, 0},
        {"struck along the rod", problem(50, 25, 30, 60, 2, 10, 0.1_ext), 50, 5, 2.5_ext, 4.330127_ext, 0, 5, 9},
        {"pushed along the rod towards its first end", problem(100, -50, -45, -45, 1, 10, 0.1_ext), 100, 10, 7.071068_ext,
         -7.071068_ext, 0, 7, -7},
        {"struck from the right below the centre", problem(100, -50, 0, 180, 1, 10, 0.1_ext), 100, 10, -10, 0, 0.15_ext, -10, 0},
        {"straight up", problem(100, 20, 0, 90, 0.5_ext, 3, 0.1_ext), 100, 6, 0, 6, 0, 0, 3},
        {"momentum 2.5 rounds to 2", problem(1, 0, 0, 0, 1, 2.5_ext, 0.1_ext), 1, 2.5_ext, 2.5_ext, 0, 0, 2, 0},
        {"momentum 3.5 rounds to 4", problem(149, 0, 0, 0, 1, 3.5_ext, 0.1_ext), 149, 3.5_ext, 3.5_ext, 0, 0, 4, 0},
        {"the hardest blow to the lightest rod", problem(149, 74, 0, 0, 0.01_ext, 1000, 0.1_ext), 149, 100000, 100000, 0,
         999.954957_ext, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RodMotion m(c.p);
        m.startOfMotion();
        EXPECT_EQ(m.LUN, 2 * c.L);
        EXPECT_EQ(m.L, c.L);
        EXPECT_EQ(m.TEMPO, 0);
        EXPECT_EQ(m.ALFA0, c.p.TETA);
        EXPECT_EQ(m.BETA0, c.p.BETA);
        EXPECT_EQ(m.XCENTRO, 50);
        EXPECT_EQ(m.YCENTRO, 100);
        EXPECT_NEAR(m.V0, c.V0, 1e-6_ext);
        EXPECT_NEAR(m.V0X, c.V0X, 1e-5_ext);
        EXPECT_NEAR(m.V0Y, c.V0Y, 1e-5_ext);
        EXPECT_NEAR(m.OMEGA, c.OMEGA, 1e-5_ext);
        EXPECT_EQ(m.Q0X, c.Q0X);
        EXPECT_EQ(m.Q0Y, c.Q0Y);
    }
}

TEST(RodFrame, CentreAndEndsAtTheFlightTime) {
    struct Case {
        const char* what;
        Flight f;
        Long XC, YC, XIASTA, YIASTA, XFASTA, YFASTA;
        pc::Extended ALFAT;
    };
    const pc::Extended deg = kPi / 180;
    const Case cases[] = {
        {"upright", {.L = 100}, 50, 100, 50, 156, 50, 0, 0},
        {"leaning 30 degrees", {.ALFA0 = 30 * deg}, 50, 100, 25, 112, 75, 44, 30 * deg},
        {"lying, second end to the right", {.ALFA0 = 90 * deg}, 50, 100, 0, 78, 100, 78, 90 * deg},
        {"upside down", {.ALFA0 = 180 * deg}, 50, 100, 50, 39, 50, 117, 180 * deg},
        {"leaning left", {.ALFA0 = -30 * deg}, 50, 100, 75, 112, 25, 44, -30 * deg},
        {"the row is scaled whole and rounded last", {.YCENTRO = 101, .ALFA0 = 49 * deg}, 50, 101, 12, 104, 88, 53, 49 * deg},
        {"thrown sideways, two seconds on", {.V0X = 10, .TEMPO = 2}, 70, 120, 70, 133, 70, 55, 0},
        {"thrown up, one second on", {.V0Y = 10, .TEMPO = 1}, 50, 95, 50, 113, 50, 35, 0},
        {"turning clockwise", {.OMEGA = 0.5_ext, .TEMPO = 1}, 50, 105, 26, 116, 74, 48, 0.5_ext},
        {"2.5 pixels round to 2", {.V0X = 5, .TEMPO = 0.5_ext}, 52, 101, 52, 118, 52, 40, 0},
        {"3.5 pixels round to 4", {.V0X = 7, .TEMPO = 0.5_ext}, 54, 101, 54, 118, 54, 40, 0},
        {"off the left edge and above the top", {.V0X = -100, .V0Y = 200, .TEMPO = 1}, -50, -95, -50, -35, -50, -113, 0},
    };
    RodProblem p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RodMotion m(p);
        set(m, c.f);
        m.frameGeometry();
        EXPECT_EQ(m.XC, c.XC);
        EXPECT_EQ(m.YC, c.YC);
        EXPECT_EQ(m.XIASTA, c.XIASTA);
        EXPECT_EQ(m.YIASTA, c.YIASTA);
        EXPECT_EQ(m.XFASTA, c.XFASTA);
        EXPECT_EQ(m.YFASTA, c.YFASTA);
        EXPECT_NEAR(m.ALFAT, c.ALFAT, 1e-9_ext);
    }
}

TEST(RodFrame, TheFirstStepOfARodOfLength100Upright) {
    const RodProblem p = problem(100, 0, 0, 0, 1, 0, 0.1_ext);
    RodMotion m(p);
    m.startOfMotion();
    const Recording r = record(m, 1);
    ASSERT_FALSE(r.frames.empty());
    const Frame& f = r.frames[0];
    EXPECT_EQ(f.TEMPO, 0);
    EXPECT_EQ(f.XIASTA, 50);
    EXPECT_EQ(f.YIASTA, 156);
    EXPECT_EQ(f.XFASTA, 50);
    EXPECT_EQ(f.YFASTA, 0);
}

// Past the 32-bit range rnd gives the limit and the sum with the start wraps: the centre stays at
// one place at the far end of the range, and the rows are scaled from there.
TEST(RodFrame, PositionsBeyondThe32BitRangeStayAtTheWrappedLimit) {
    struct Case {
        const char* what;
        Flight f;
        Long XC, YC, YIASTA, YFASTA;
    };
    const Case cases[] = {
        {"far to the right, far down",
         {.V0X = 1e5_ext, .TEMPO = 1e5_ext},
         kLongMin + 49,
         kLongMin + 100,
         -1675037128,
         -1675037206},
        {"far to the left, far down",
         {.V0X = -1e5_ext, .TEMPO = 1e5_ext},
         kLongMin + 50,
         kLongMin + 100,
         -1675037128,
         -1675037206},
    };
    RodProblem p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RodMotion m(p);
        set(m, c.f);
        m.frameGeometry();
        EXPECT_EQ(m.XC, c.XC);
        EXPECT_EQ(m.YC, c.YC);
        EXPECT_EQ(m.XIASTA, c.XC);
        EXPECT_EQ(m.XFASTA, c.XC);
        EXPECT_EQ(m.YIASTA, c.YIASTA);
        EXPECT_EQ(m.YFASTA, c.YFASTA);
        // Later steps find it at the same place.
        m.TEMPO = m.TEMPO * 3;
        m.frameGeometry();
        EXPECT_EQ(m.XC, c.XC);
        EXPECT_EQ(m.YC, c.YC);
    }
}

TEST(RodRun, WithNoImpulseTheRodFallsStraightDownWithoutTurning) {
    const RodProblem p = droppedRod();
    RodMotion m(p);
    m.startOfMotion();
    EXPECT_EQ(m.V0, 0);
    EXPECT_EQ(m.V0X, 0);
    EXPECT_EQ(m.V0Y, 0);
    EXPECT_EQ(m.OMEGA, 0);
    const Recording r = record(m, 400);
    ASSERT_EQ(r.frames.size(), 400u);  // the key comes after the bounce: no step is added
    ASSERT_EQ(r.bounces().at(0), kDroppedRodContact + 1);
    for (std::size_t i = 0; i <= kDroppedRodContact; ++i) {
        const Frame& f = r.frames[i];
        ASSERT_EQ(f.XC, 50) << i;
        ASSERT_EQ(f.XIASTA, 50) << i;
        ASSERT_EQ(f.XFASTA, 50) << i;
        ASSERT_NEAR(f.YIASTA - f.YFASTA, 156, 1) << i;  // 2L scaled, give or take a rounding
        if (i > 0) {
            ASSERT_GE(f.YC, r.frames[i - 1].YC) << i;
        }
    }
    EXPECT_EQ(r.frames[kDroppedRodContact].YC, 346);
    EXPECT_EQ(r.frames[kDroppedRodContact].YIASTA, 348);
    // The bounce sends it up again (whatever the rule, nothing is left undefined).
    for (std::size_t i = kDroppedRodContact + 1; i < r.frames.size(); ++i) {
        ASSERT_TRUE(std::isfinite(r.frames[i].TEMPO)) << i;
    }
    EXPECT_LT(r.frames[kDroppedRodContact + 10].YC, 346);
}

TEST(RodRun, TheFirstFlightPassesOnAtColumn640AndTheRunEndsAt641) {
    struct Case {
        const char* what;
        Flight f;
        std::vector<Long> XC;  // every step of the run
    };
    // The rod falls only a little in these flights: no end comes near the floor.
    const Case cases[] = {
        {"640 in the first flight, 641 after", {.XCENTRO = 639, .V0X = 10}, {639, 640, 641}},
        {"640 at once", {.XCENTRO = 640, .V0X = 10}, {640, 641}},
        {"641 in the first flight does not end it", {.XCENTRO = 641}, std::vector<Long>(21, 641)},
        {"640 ends the first flight, 641 is never met", {.XCENTRO = 640}, std::vector<Long>(20, 640)},
        {"both columns jumped over", {.XCENTRO = 638, .V0X = 20}, {638, 640, 642, 644, 646, 648, 650, 652, 654, 656,
                                                                   658, 660, 662, 664, 666, 668, 670, 672, 674, 676}},
    };
    const RodProblem p = problem(50, 0, 0, 0, 1, 0, 0.1_ext);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RodMotion m(p);
        set(m, c.f);
        const Recording r = record(m, 20);  // a key after 20 steps, if the run is still going
        std::vector<Long> xc;
        for (const auto& f : r.frames) xc.push_back(f.XC);
        EXPECT_EQ(xc, c.XC);
        EXPECT_TRUE(r.bounces().empty());
    }
}

TEST(RodRun, AKeyInTheFirstFlightLeavesTheSecondPhaseOneStep) {
    struct Case {
        const char* what;
        std::size_t keyAfter;
        bool bounced;
    };
    const Case cases[] = {
        {"in mid-air", 10, false},
        {"with the lower end on the floor row", kDroppedRodContact + 1, true},
    };
    const RodProblem p = droppedRod();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RodMotion m(p);
        m.startOfMotion();
        const Recording r = record(m, c.keyAfter);
        ASSERT_EQ(r.frames.size(), c.keyAfter + 1);
        // One test a step of the first flight, one after the step of the second phase, one to end.
        EXPECT_EQ(r.keyTests, static_cast<long>(c.keyAfter) + 2);
        const Frame& before = r.frames[c.keyAfter - 1];
        const Frame& last = r.frames[c.keyAfter];
        if (c.bounced) {
            EXPECT_EQ(last.TEMPO, 0);
            EXPECT_TRUE(samePlace(last, before));
            EXPECT_EQ(last.PAR, 350);
        } else {
            EXPECT_TRUE(r.bounces().empty());
            EXPECT_NEAR(last.TEMPO, before.TEMPO + p.INC, 1e-9_ext);
            EXPECT_GT(last.YC, before.YC);
            EXPECT_EQ(last.PAR, 348);
        }
    }
}

// Over runs with many bounces, slow and fast: a bounce follows exactly the steps that bring an end
// from above the floor row to the row or below it, however far the end moves in the step; it
// starts the new flight where that step left the rod, and it lowers the floor two rows.
TEST(RodRun, EveryContactBouncesFromWhereTheRodStands) {
    const RodProblem problems[] = {droppedRod(),
                                   lowBouncer(),
                                   problem(83, -8, 107, 178, 63.14_ext, 4.43_ext, 0.02_ext),
                                   problem(23, 0, 0, 0, 1, 0, 0.0625_ext),
                                   problem(50, 0, 0, 0, 1, 0, 0.05_ext),
                                   problem(40, 15, 20, 60, 1, 300, 0.1_ext),
                                   problem(140, -70, -90, 300, 0.5_ext, 200, 0.08_ext)};
    for (const auto& p : problems) {
        SCOPED_TRACE(p.LON);
        RodMotion m(p);
        m.startOfMotion();
        const Recording r = record(m, 3000);
        const auto b = r.bounces();
        ASSERT_FALSE(b.empty());
        std::size_t next = 0;
        for (std::size_t i = 0; i + 1 < r.frames.size(); ++i) {
            const bool bounce = next < b.size() && b[next] == i + 1;
            ASSERT_EQ(touches(i == 0 ? nullptr : &r.frames[i - 1], r.frames[i]), bounce) << "step " << i;
            if (!bounce) continue;
            ++next;
            const Frame& was = r.frames[i];
            const Frame& now = r.frames[i + 1];
            ASSERT_TRUE(samePlace(now, was)) << "step " << i;
            ASSERT_EQ(now.PAR, was.PAR + 2) << "step " << i;
        }
    }
}

TEST(RodRun, TheFloorComesBackToRow348WhenAFlightRisesAboveModelRow175) {
    const RodProblem p = droppedRod();
    RodMotion m(p);
    m.startOfMotion();
    const Recording r = record(m, 400);
    std::size_t i = kDroppedRodContact + 1;
    while (i < r.frames.size() && r.frames[i].YC >= 175) {
        ASSERT_EQ(r.frames[i].PAR, 350) << i;
        ++i;
    }
    ASSERT_LT(i + 1, r.frames.size());
    EXPECT_EQ(r.frames[i].PAR, 350);  // this step began with the centre still below
    EXPECT_EQ(r.frames[i + 1].PAR, 348);
}

// With no key a run need not end; hours of flight must not fault. A rod flown off the screen
// comes down far from the picture, however fast, bounces there and stays off the picture; a weak
// blow falls and bounces (each program its own way) until the key, or until it leaves at column
// 641.
TEST(RodLongRun, HoursOfFlightRunWithoutFault) {
    struct Case {
        const char* what;
        RodProblem p;
        bool flownOff;
    };
    const Case cases[] = {
        {"the hardest blow to the right", problem(149, 74, 0, 0, 0.01_ext, 1000, 0.1_ext), true},
        {"the hardest blow, up and to the left", problem(149, -74, 30, 135, 0.01_ext, 1000, 0.1_ext), true},
        {"the hardest blow straight up", problem(1, 0, 0, 90, 0.01_ext, 1000, 0.1_ext), true},
        {"no blow, the smallest step", problem(1, 0, 0, 0, 100, 0, 0.01_ext), false},
        {"the smallest blow, the smallest step", problem(149, 74, 45, 0, 100, 0.01_ext, 0.01_ext), false},
    };
    const long keyAfter = 1000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RodMotion m(c.p);
        m.startOfMotion();
        long steps = 0, bounces = 0;
        EXPECT_NO_THROW(m.run(
            [&] {
                if (steps > keyAfter + static_cast<long>(kStepsPastTheKey)) throw KeyIgnored();
                ++steps;
                if (steps > 1 && m.TEMPO == 0) ++bounces;
            },
            [&] { return steps >= keyAfter; }));
        EXPECT_LE(steps, keyAfter + 1);
        EXPECT_TRUE(std::isfinite(m.OMEGA) && std::isfinite(m.V0X) && std::isfinite(m.V0Y));
        if (c.flownOff) {
            EXPECT_GE(steps, keyAfter);
            EXPECT_GT(bounces, 0);
            const bool offToASide = m.XC < 0 || m.XC > 640;
            const bool offAboveOrBelow = (m.YIASTA < 0 || m.YIASTA > 349) && (m.YFASTA < 0 || m.YFASTA > 349);
            EXPECT_TRUE(offToASide || offAboveOrBelow) << m.XC << ", " << m.YIASTA << ", " << m.YFASTA;
        }
    }
}

}  // namespace
}  // namespace rodtest
