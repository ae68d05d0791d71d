// SPDX-License-Identifier: GPL-3.0-or-later
// The rod's motion with MOTOGRAF's bounce: the end's velocity reversed, the turning rate from the
// energy left over.
#include <cmath>

#include "tests/rod/rod_motion_support.h"

namespace rodtest {
namespace {

// A contact seen two seconds into a flight thrown at 10 px/s to the right, turning at 0.5 rad/s,
// L = 50, MASSA = 2, V0 = 10, the centre at (123, 456).
RodMotion contactAt(const RodProblem& p, pc::Extended alfat) {
    RodMotion m(p);
    m.LUN = 100;
    m.L = 50;
    m.V0 = 10;
    m.V0X = 10;
    m.V0Y = 0;
    m.TEMPO = 2;
    m.OMEGA = 0.5_ext;
    m.ALFA0 = 0.1_ext;
    m.ALFAT = alfat;
    m.XCENTRO = 7;
    m.YCENTRO = 8;
    m.XC = 123;
    m.YC = 456;
    return m;
}

TEST(MotografBounce, TheEndsVelocityIsReversedAndTheLeftoverEnergyTurnsTheRod) {
    struct Case {
        const char* what;
        pc::Extended ALFAT;
        pc::Extended V0Y, V0X, VFQUADRO;
        Long Q0X, Q0Y;
        pc::Extended OMEGA;
    };
    const pc::Extended half = kPi / 2;
    const Case cases[] = {
        {"upright", 0, 44.62_ext, 10, 2090.9444_ext, 20, 89, 0.339984_ext},
        {"lying, second end to the right", half, 19.62_ext, 35, 1609.9444_ext, 70, 39, 0.679419_ext},
        {"lying, second end to the left", -half, 19.62_ext, -15, 609.9444_ext, -30, 39, 1.289035_ext},
        {"upside down", 2 * half, -5.38_ext, 10, 128.9444_ext, 20, -11, 1.496266_ext},
    };
    const RodProblem p = problem(50, 0, 0, 0, 2, 20, 0.1_ext);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RodMotion m = contactAt(p, c.ALFAT);
        rod::bounceStep(m);
        EXPECT_NEAR(m.V0Y, c.V0Y, 1e-9_ext);
        EXPECT_NEAR(m.V0X, c.V0X, 1e-9_ext);
        EXPECT_NEAR(m.VFQUADRO, c.VFQUADRO, 1e-7_ext);
        EXPECT_EQ(m.Q0X, c.Q0X);
        EXPECT_EQ(m.Q0Y, c.Q0Y);
        EXPECT_NEAR(m.OMEGA, c.OMEGA, 1e-6_ext);
        // The new flight starts from the contact.
        EXPECT_EQ(m.TEMPO, 0);
        EXPECT_EQ(m.ALFA0, platform::Real(c.ALFAT).value());
        EXPECT_EQ(m.XCENTRO, 123);
        EXPECT_EQ(m.YCENTRO, 456);
        EXPECT_EQ(m.V0, 10);  // the blow's speed stays the reference of the energy
    }
}

TEST(MotografBounce, ARodStruckWithNothingBouncesStraightAndStartsTurning) {
    const RodProblem p = droppedRod();
    RodMotion m(p);
    m.startOfMotion();
    const Recording r = record(m, kDroppedRodContact + 1);  // the key stops it right after the bounce
    ASSERT_EQ(r.frames.size(), kDroppedRodContact + 2);
    EXPECT_NEAR(m.V0Y, 9.81_ext * 7.14_ext, 1e-9_ext);
    EXPECT_EQ(m.V0X, 0);
    EXPECT_NEAR(m.VFQUADRO, 4906.07788_ext, 1e-5_ext);
    EXPECT_EQ(m.Q0X, 0);
    EXPECT_EQ(m.Q0Y, 70);
    EXPECT_NEAR(m.OMEGA, 1.210759_ext, 1e-6_ext);
}

// This program's bounce worked from its formulas, for a rod of mass 1 struck with nothing (the
// blow's speed V0 is 0).
WorkedFlight workedBounce(const WorkedFlight& f, const Frame& at, pc::Extended tempo, pc::Extended alfat) {
    const pc::Extended g = 9.81_ext, l = f.L;
    WorkedFlight n = f;
    n.V0Y = -((f.V0Y - g * tempo) + f.OMEGA * l * std::cos(kPi - alfat));
    n.V0X = f.V0X + f.OMEGA * l * std::sin(kPi - alfat);
    const platform::Real vfquadro = n.V0Y * n.V0Y + n.V0X * n.V0X;
    const pc::Extended energy = -vfquadro / 2 + 1.5_ext * l * l * f.OMEGA * f.OMEGA + g;
    n.OMEGA = std::sqrt(std::fabs(6 * energy / (l * l)));
    n.ALFA0 = alfat;
    n.XCENTRO = at.XC;
    n.YCENTRO = at.YC;
    return n;
}

// An end meets the floor at the step that brings it onto the floor row or past it. A rod leaning
// 60 degrees to the left lands exactly on row 348 and, after a low bounce, on row 350: seen at the
// same steps as by an exact test; then the end passes row 352 between two steps, and bounces at
// the step that passes it. An upright rod passes row 348 in its fall (from 345 to 349), bounces
// there, rises above model row 175 and passes row 348 again on its way down.
TEST(MotografRun, TheFloorIsMetAtTheStepThatReachesItOrPassesIt) {
    expectTheWorkedRun(45, -60, 0.0625_ext, 140, workedBounce, {{130, 348, true}, {132, 350, true}, {134, 352, false}});
    expectTheWorkedRun(23, 0, 0.0625_ext, 420, workedBounce, {{130, 348, false}, {395, 348, false}});
}

// The lowBouncer never lifts its centre above model row 175: each contact is looked for two
// rows lower than the one before.
TEST(MotografRun, AfterALowBounceTheFloorIsTwoRowsLower) {
    expectLowBounces(200, {{142, 348, true}, {144, 350, true}, {160, 352, false}, {172, 354, true}});
}

}  // namespace
}  // namespace rodtest
