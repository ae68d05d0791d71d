// The rod's motion with MOTOGRAF's bounce: the end's velocity reversed, the turning rate from the
// energy left over.
#include "tests/rod/rod_motion_support.h"

namespace rodtest {
namespace {

// A contact seen two seconds into a flight thrown at 10 px/s to the right, turning at 0.5 rad/s,
// L = 50, MASSA = 2, V0 = 10, the centre at (123, 456).
RodMotion contactAt(const RodProblem& p, long double alfat) {
    RodMotion m(p);
    m.LUN = 100;
    m.L = 50;
    m.V0 = 10;
    m.V0X = 10;
    m.V0Y = 0;
    m.TEMPO = 2;
    m.OMEGA = 0.5L;
    m.ALFA0 = 0.1L;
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
        long double ALFAT;
        long double V0Y, V0X, VFQUADRO;
        Long Q0X, Q0Y;
        long double OMEGA;
    };
    const long double half = kPi / 2;
    const Case cases[] = {
        {"upright", 0, 44.62L, 10, 2090.9444L, 20, 89, 0.339984L},
        {"lying, second end to the right", half, 19.62L, 35, 1609.9444L, 70, 39, 0.679419L},
        {"lying, second end to the left", -half, 19.62L, -15, 609.9444L, -30, 39, 1.289035L},
        {"upside down", 2 * half, -5.38L, 10, 128.9444L, 20, -11, 1.496266L},
    };
    const RodProblem p = problem(50, 0, 0, 0, 2, 20, 0.1L);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RodMotion m = contactAt(p, c.ALFAT);
        rod::bounceStep(m);
        EXPECT_NEAR(m.V0Y, c.V0Y, 1e-9L);
        EXPECT_NEAR(m.V0X, c.V0X, 1e-9L);
        EXPECT_NEAR(m.VFQUADRO, c.VFQUADRO, 1e-7L);
        EXPECT_EQ(m.Q0X, c.Q0X);
        EXPECT_EQ(m.Q0Y, c.Q0Y);
        EXPECT_NEAR(m.OMEGA, c.OMEGA, 1e-6L);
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
    EXPECT_NEAR(m.V0Y, 9.81L * 7.14L, 1e-9L);
    EXPECT_EQ(m.V0X, 0);
    EXPECT_NEAR(m.VFQUADRO, 4906.07788L, 1e-5L);
    EXPECT_EQ(m.Q0X, 0);
    EXPECT_EQ(m.Q0Y, 70);
    EXPECT_NEAR(m.OMEGA, 1.210759L, 1e-6L);
}

// The lowBouncer never lifts its centre above model row 175: each contact is looked for two
// rows lower than the one before.
TEST(MotografRun, AfterALowBounceTheFloorIsTwoRowsLower) {
    expectLowBounces(260, {{156, 348, true}, {164, 350, true}, {252, 352, false}});
}

}  // namespace
}  // namespace rodtest
