#include "pc/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pc/number_parse.h"

namespace {

using pc::Real;

TEST(Real, StoresFortySignificantBits) {
    // 1/3 keeps 40 bits: the error of the stored value is below 2^-41 relative.
    const Real third = 1.0L / 3.0L;
    EXPECT_NE(static_cast<long double>(third), 1.0L / 3.0L);
    EXPECT_LT(std::fabs(third - 1.0L / 3.0L) / (1.0L / 3.0L), std::ldexp(1.0L, -40));
    // One more bit than the storage holds is rounded away, halves going to the even neighbour.
    const long double one = 1.0L;
    EXPECT_EQ(static_cast<long double>(Real(one + std::ldexp(1.0L, -40))), one);             // tie: to even (1)
    EXPECT_EQ(static_cast<long double>(Real(one + 3 * std::ldexp(1.0L, -40))), one + std::ldexp(1.0L, -38));  // tie: to even
    EXPECT_EQ(static_cast<long double>(Real(one + std::ldexp(1.0L, -39))), one + std::ldexp(1.0L, -39));      // exact
}

TEST(Real, ExpressionsStayExtendedUntilStored) {
    const Real a = 0.1L;
    const long double wide = a * 3.0L;  // computed in extended precision
    const Real stored = a * 3.0L;
    EXPECT_NE(wide, static_cast<long double>(stored));
    Real t = 0;
    for (int i = 0; i < 10; ++i) t += 0.1L;  // each sum stored, as the program's loops do
    EXPECT_NEAR(t, 1.0L, 1e-11L);
}

TEST(Real, RangeOfTheStoredReal) {
    EXPECT_EQ(static_cast<long double>(Real(1e-39L)), 0.0L);  // below 2.9e-39: zero
    EXPECT_EQ(static_cast<long double>(Real(-1e-39L)), 0.0L);
    EXPECT_NE(static_cast<long double>(Real(3e-39L)), 0.0L);
    EXPECT_NO_THROW(Real(1.7e38L));
    EXPECT_THROW(Real(1.8e38L), pc::RuntimeError);
    EXPECT_THROW(Real(std::numeric_limits<long double>::infinity()), pc::RuntimeError);
    EXPECT_THROW(Real(std::numeric_limits<long double>::quiet_NaN()), pc::RuntimeError);
}

TEST(Rounding, RndGoesHalvesToEvenAndTruncTowardsZero) {
    struct Case {
        long double x;
        pc::Long rnd, trunc;
    };
    const Case cases[] = {
        {0.5L, 0, 0},   {1.5L, 2, 1},     {2.5L, 2, 2},     {-0.5L, 0, 0},  {-1.5L, -2, -1},
        {19.5L, 20, 19}, {58.5L, 58, 58}, {77.5L, 78, 77},  {-2.7L, -3, -2}, {0.49999L, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pc::rnd(c.x), c.rnd) << static_cast<double>(c.x);
        EXPECT_EQ(pc::trunc(c.x), c.trunc) << static_cast<double>(c.x);
    }
}

TEST(Rounding, OutOfRangeSaturatesAtThe32BitLimits) {
    EXPECT_EQ(pc::rnd(1e12L), std::numeric_limits<pc::Long>::max());
    EXPECT_EQ(pc::rnd(-1e12L), std::numeric_limits<pc::Long>::min());
    EXPECT_EQ(pc::trunc(3e9L), std::numeric_limits<pc::Long>::max());
}

TEST(Whole, SixteenAndThirtyTwoBitArithmeticWraps) {
    EXPECT_EQ(pc::low16(65536 + 10), 10);
    EXPECT_EQ(pc::low16(-1), -1);
    EXPECT_EQ(pc::low16(40000), 40000 - 65536);
    EXPECT_EQ(pc::add32(std::numeric_limits<pc::Long>::max(), 1), std::numeric_limits<pc::Long>::min());
    EXPECT_EQ(pc::sub32(std::numeric_limits<pc::Long>::min(), 1), std::numeric_limits<pc::Long>::max());
    EXPECT_EQ(pc::add16(32767, 1), -32768);
    EXPECT_EQ(pc::mul16(3, 20000), static_cast<pc::Whole>(60000 - 65536));
}

TEST(NumberReading, WordsThatAreNumbers) {
    struct Case {
        const char* word;
        long double value;
    };
    const Case cases[] = {
        {"-0.5", -0.5L}, {"1e-1", 0.1L}, {"+3", 3.0L},  {"12.", 12.0L},   {".5", 0.5L},
        {"0", 0.0L},     {"1E2", 100.0L}, {"-7", -7.0L}, {"0.90", 0.9L},  {"1e-999", 0.0L},
        {"1.7e38", 1.7e38L}, {"00012", 12.0L},
    };
    for (const auto& c : cases) {
        const auto v = pc::parseReal(c.word);
        ASSERT_TRUE(v.has_value()) << c.word;
        EXPECT_EQ(*v, static_cast<long double>(Real(c.value))) << c.word;
    }
}

TEST(NumberReading, WordsThatAreNot) {
    for (const char* word : {"1,5", "abc", "-", "+", ".", "1e", "1e+", "e5", "0x10", "inf", "nan", "1..2",
                             "--1", "1e999", "-1e999", "1.8e38", "12a", "1 2", "", "$10", "1e5.5"}) {
        EXPECT_FALSE(pc::parseReal(word).has_value()) << word;
    }
}

}  // namespace
