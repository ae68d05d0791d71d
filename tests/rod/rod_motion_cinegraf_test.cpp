// SPDX-License-Identifier: GPL-3.0-or-later
// The rod's motion with CINEGRAF's bounce: the vertical velocity reversed to a whole number, the
// horizontal one kept, the turning rate from the new direction of flight.
#include <cmath>

#include "tests/rod/rod_motion_support.h"

namespace rodtest {
namespace {

// A contact seen TEMPO seconds into a flight, L = 50, MASSA = 2, the centre at (123, 456).
RodMotion contactAt(const RodProblem& p, pc::Extended v0x, pc::Extended v0y, pc::Extended tempo, pc::Extended alfat) {
    RodMotion m(p);
    m.LUN = 100;
    m.L = 50;
    m.V0 = 10;
    m.V0X = v0x;
    m.V0Y = v0y;
    m.TEMPO = tempo;
    m.OMEGA = 0.5_ext;
    m.ALFA0 = 0.1_ext;
    m.ALFAT = alfat;
    m.BETA0 = 0.25_ext;
    m.VFQUADRO = 7;
    m.XC = 123;
    m.YC = 456;
    return m;
}

TEST(CinegrafBounce, TheNewDirectionOfFlightSetsTheTurning) {
    struct Case {
        const char* what;
        pc::Extended V0X, V0Yin, TEMPO, ALFAT;
        pc::Extended V0Y, BETA0;
        Long Q0X, Q0Y;
        pc::Extended OMEGA;
    };
    const Case cases[] = {
        {"thrown to the right, falling", 10, 0, 2, 0, 20, 1, 20, 40, 0.724892_ext},
        {"thrown to the left: the arc tangent, not the quadrant", -10, 0, 2, 0.5_ext, 20, -1, -20, 40, 1.177401_ext},
        {"to the left, still rising at the contact", -10, 30, 2, 0, -10, 1, -20, -20, 0.458462_ext},
        {"almost vertical", 1, 0, 10, 0, 98, 2, 2, 196, -2.447071_ext},
        {"almost flat", 10, 0, 0.5_ext, 0, 5, 0, 20, 10, 0.670820_ext},
        {"vertical, falling", 0, 0, 2, 0, 20, 2, 0, 40, -0.499376_ext},
        {"vertical, rising", 0, 30, 2, 0, -10, -2, 0, -20, -0.249688_ext},
        {"vertical, at rest", 0, 19.62_ext, 2, 0, 0, 0, 0, 0, 0},
        {"at rest from the start", 0, 0.4_ext, 0, 1, 0, 0, 0, 0, 0},
    };
    const RodProblem p = problem(50, 0, 0, 0, 2, 20, 0.1_ext);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RodMotion m = contactAt(p, c.V0X, c.V0Yin, c.TEMPO, c.ALFAT);
        rod::bounceStep(m);
        EXPECT_EQ(m.V0Y, c.V0Y);
        EXPECT_EQ(m.V0X, c.V0X);
        EXPECT_EQ(m.BETA0, c.BETA0);
        EXPECT_EQ(m.Q0X, c.Q0X);
        EXPECT_EQ(m.Q0Y, c.Q0Y);
        EXPECT_NEAR(m.OMEGA, c.OMEGA, 1e-6_ext);
        EXPECT_FALSE(std::isnan(m.OMEGA));
        EXPECT_EQ(m.TEMPO, 0);
        EXPECT_EQ(m.ALFA0, m.ALFAT);
        EXPECT_EQ(m.XCENTRO, 123);
        EXPECT_EQ(m.YCENTRO, 456);
        EXPECT_EQ(m.VFQUADRO, 7);  // not this program's
    }
}

TEST(CinegrafBounce, TheVerticalVelocityIsReversedToAWholeNumber) {
    struct Case {
        pc::Extended V0Yin, TEMPO, V0Y;
    };
    // clang-format off
    const Case cases[] = {
        {0.5_ext, 0, 0}, {-0.5_ext, 0, 0}, {0.49_ext, 0, 0},   {1.5_ext, 0, -2},     {2.5_ext, 0, -2},
        {-2.5_ext, 0, 2}, {-3.5_ext, 0, 4}, {19.3_ext, 2, 0},  {20.1_ext, 2, 0},     {20.2_ext, 2, -1},
        {19.62_ext, 2, 0}, {19.1_ext, 2, 1}, {-80.4_ext, 1, 90},
    };
    // clang-format on
    const RodProblem p = problem(50, 0, 0, 0, 2, 20, 0.1_ext);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "V0Y " << static_cast<double>(c.V0Yin) << " at " << static_cast<double>(c.TEMPO));
        RodMotion m = contactAt(p, 10, c.V0Yin, c.TEMPO, 0);
        rod::bounceStep(m);
        EXPECT_EQ(m.V0Y, c.V0Y);
        if (c.V0Y == 0) {
            EXPECT_FALSE(std::signbit(m.V0Y.value()));  // no negative zero
        }
        EXPECT_EQ(m.Q0Y, std::lround(2 * c.V0Y));
    }
}

TEST(CinegrafBounce, ARodStruckWithNothingBouncesVerticallyWithoutDividingByZero) {
    const RodProblem p = droppedRod();
    RodMotion m(p);
    m.startOfMotion();
    const Recording r = record(m, kDroppedRodContact + 1);  // the key stops it right after the bounce
    ASSERT_EQ(r.frames.size(), kDroppedRodContact + 2);
    EXPECT_EQ(m.V0Y, 70);
    EXPECT_EQ(m.V0X, 0);
    EXPECT_EQ(m.BETA0, 2);
    EXPECT_EQ(m.Q0Y, 70);
    EXPECT_NEAR(m.OMEGA, 3 * 70 * std::cos(2.0_ext) / 100, 1e-9_ext);
}

// However many bounces, the vertical velocity and the direction stay whole and the horizontal
// velocity is the blow's.
TEST(CinegrafRun, BouncesKeepWholeNumbers) {
    const RodProblem problems[] = {droppedRod(), lowBouncer(), problem(83, -8, 107, 178, 63.14_ext, 4.43_ext, 0.02_ext),
                                   problem(1, 0, 0, 0, 100, 0, 0.01_ext)};
    for (const auto& p : problems) {
        SCOPED_TRACE(p.LON);
        RodMotion m(p);
        m.startOfMotion();
        const pc::Extended v0x = m.V0X;
        long steps = 0, bounces = 0;
        m.run(
            [&] {
                if (steps > 20000 + static_cast<long>(kStepsPastTheKey)) throw KeyIgnored();
                ++steps;
                if (steps == 1 || m.TEMPO != 0) return;
                ++bounces;
                ASSERT_EQ(m.V0Y, std::nearbyint(m.V0Y.value()));
                ASSERT_EQ(m.BETA0, std::nearbyint(m.BETA0.value()));
                ASSERT_GE(m.BETA0, -2);
                ASSERT_LE(m.BETA0, 2);
                ASSERT_EQ(m.V0X, v0x);
            },
            [&] { return steps >= 20000; });
        EXPECT_GT(bounces, 0);
    }
}

// This program's bounce worked from its formulas, for a rod of mass 1 struck with nothing: it
// falls straight down, and goes on in the vertical (V0X stays 0), the direction of flight taken
// as 2 radians up or -2 down.
WorkedFlight workedBounce(const WorkedFlight& f, const Frame& at, pc::Extended tempo, pc::Extended alfat) {
    WorkedFlight n = f;
    n.V0Y = -std::nearbyint(f.V0Y - 9.81_ext * tempo);
    const pc::Extended beta = n.V0Y > 0 ? 2 : n.V0Y < 0 ? -2 : 0;
    n.OMEGA = 3 * std::fabs(n.V0Y) * std::cos(alfat + beta) / f.L;
    n.ALFA0 = alfat;
    n.XCENTRO = at.XC;
    n.YCENTRO = at.YC;
    return n;
}

// An end meets the floor at the step that brings it onto the floor row or past it. A rod leaning
// 60 degrees to the left lands exactly on row 348 and, after a low bounce, on row 350: seen at the
// same steps as by an exact test; then the other end passes row 352 between two steps, and
// bounces at the step that passes it. An upright rod passes row 348 in its fall (from 345 to
// 349), bounces there, rises above model row 175 and passes row 348 again on its way down.
TEST(CinegrafRun, TheFloorIsMetAtTheStepThatReachesItOrPassesIt) {
    expectTheWorkedRun(45, -60, 0.0625_ext, 140, workedBounce, {{130, 348, true}, {132, 350, true}, {137, 352, false}});
    expectTheWorkedRun(23, 0, 0.0625_ext, 420, workedBounce, {{130, 348, false}, {394, 348, false}});
}

// The lowBouncer never lifts its centre above model row 175, and the later bounces send it down
// again: each contact is looked for two rows lower than the one before.
TEST(CinegrafRun, AfterALowBounceTheFloorIsTwoRowsLower) {
    expectLowBounces(200, {{142, 348, true}, {144, 350, true}, {147, 352, false}, {150, 354, true}});
}

}  // namespace
}  // namespace rodtest
