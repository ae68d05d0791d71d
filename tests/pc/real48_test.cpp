// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pc/number_parse.h"

namespace {

using pc::Real;

// Checks how Real rounds, underflows and overflows when an Extended value is stored, then the
// rounding, wrapping and number-reading functions beside it. Arithmetic on a Real is carried out
// in Extended, and precision is lost only when the result is stored. Comparisons therefore cast a
// Real back to Extended, and expected values are passed through Real where the result should
// already be rounded.
TEST(Real, StoresFortySignificantBits) {
    // 1/3 keeps 40 bits: the error of the stored value is below 2^-41 relative.
    const Real third = 1.0_ext / 3.0_ext;
    EXPECT_NE(static_cast<pc::Extended>(third), 1.0_ext / 3.0_ext);
    EXPECT_LT(std::fabs(third - 1.0_ext / 3.0_ext) / (1.0_ext / 3.0_ext), std::ldexp(1.0_ext, -40));
    // One more bit than the storage holds is rounded away, halves going to the even neighbour.
    const pc::Extended one = 1.0_ext;
    EXPECT_EQ(static_cast<pc::Extended>(Real(one + std::ldexp(1.0_ext, -40))), one);  // tie: to even (1)
    // Near 1 stored values are 2^-39 apart, so this is 1.5 units above 1. Of the neighbours at 1
    // and 2 units the even one wins, and 2 units are 2^-38.
    EXPECT_EQ(static_cast<pc::Extended>(Real(one + 3 * std::ldexp(1.0_ext, -40))),
              one + std::ldexp(1.0_ext, -38));                                                                   // tie: to even
    EXPECT_EQ(static_cast<pc::Extended>(Real(one + std::ldexp(1.0_ext, -39))), one + std::ldexp(1.0_ext, -39));  // exact
}

TEST(Real, ExpressionsStayExtendedUntilStored) {
    const Real a = 0.1_ext;
    const pc::Extended wide = a * 3.0_ext;  // computed in extended precision
    const Real stored = a * 3.0_ext;
    EXPECT_NE(wide, static_cast<pc::Extended>(stored));
    Real t = 0;
    for (int i = 0; i < 10; ++i) t += 0.1_ext;  // each sum stored, as the program's loops do
    // Just below 1 stored values are 2^-40 apart, about 9e-13, so ten roundings of at most half a
    // unit, or a little more at 1 itself, stay within 1e-11.
    EXPECT_NEAR(t, 1.0_ext, 1e-11_ext);
}

TEST(Real, RangeOfTheStoredReal) {
    EXPECT_EQ(static_cast<pc::Extended>(Real(1e-39_ext)), 0.0_ext);  // below 2.9e-39: zero
    // The comparison holds for minus zero as well, so the sign of the vanished value is left open.
    EXPECT_EQ(static_cast<pc::Extended>(Real(-1e-39_ext)), 0.0_ext);
    EXPECT_NE(static_cast<pc::Extended>(Real(3e-39_ext)), 0.0_ext);
    EXPECT_NO_THROW(Real(1.7e38_ext));
    // Too large a value raises an error where too small a one quietly becomes zero. The limit lies
    // between 1.7e38 and 1.8e38, and infinity and NaN are refused in the same way.
    EXPECT_THROW(Real(1.8e38_ext), pc::RuntimeError);
    EXPECT_THROW(Real(std::numeric_limits<pc::Extended>::infinity()), pc::RuntimeError);
    EXPECT_THROW(Real(std::numeric_limits<pc::Extended>::quiet_NaN()), pc::RuntimeError);
}

TEST(Rounding, RndGoesHalvesToEvenAndTruncTowardsZero) {
    struct Case {
        pc::Extended x;
        pc::Long rnd, trunc;
    };
    // clang-format off
    const Case cases[] = {
        {0.5_ext, 0, 0},   {1.5_ext, 2, 1},     {2.5_ext, 2, 2},     {-0.5_ext, 0, 0},  {-1.5_ext, -2, -1},
        {19.5_ext, 20, 19}, {58.5_ext, 58, 58}, {77.5_ext, 78, 77},  {-2.7_ext, -3, -2}, {0.49999_ext, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Halves are exact in binary, so these are true ties: 1.5 and 2.5 both give 2, and 58.5
        // gives 58 while 19.5 gives 20.
        EXPECT_EQ(pc::rnd(c.x), c.rnd) << static_cast<double>(c.x);
        EXPECT_EQ(pc::trunc(c.x), c.trunc) << static_cast<double>(c.x);
    }
}

// Conversions from real numbers stop at the limit, 2147483647 at the top, unlike the whole-number
// operations in the next test, which wrap round.
TEST(Rounding, OutOfRangeSaturatesAtThe32BitLimits) {
    EXPECT_EQ(pc::rnd(1e12_ext), std::numeric_limits<pc::Long>::max());
    EXPECT_EQ(pc::rnd(-1e12_ext), std::numeric_limits<pc::Long>::min());
    EXPECT_EQ(pc::trunc(3e9_ext), std::numeric_limits<pc::Long>::max());
}

TEST(Whole, SixteenAndThirtyTwoBitArithmeticWraps) {
    EXPECT_EQ(pc::low16(65536 + 10), 10);
    EXPECT_EQ(pc::low16(-1), -1);
    // Values from 32768 up lose 65536: 40000 becomes -25536, and the product 60000 below becomes
    // -5536.
    EXPECT_EQ(pc::low16(40000), 40000 - 65536);
    EXPECT_EQ(pc::add32(std::numeric_limits<pc::Long>::max(), 1), std::numeric_limits<pc::Long>::min());
    EXPECT_EQ(pc::sub32(std::numeric_limits<pc::Long>::min(), 1), std::numeric_limits<pc::Long>::max());
    EXPECT_EQ(pc::add16(32767, 1), -32768);
    EXPECT_EQ(pc::mul16(3, 20000), static_cast<pc::Whole>(60000 - 65536));
}

TEST(NumberReading, WordsThatAreNumbers) {
    struct Case {
        const char* word;
        pc::Extended value;
    };
    // clang-format off
    const Case cases[] = {
        {"-0.5", -0.5_ext}, {"1e-1", 0.1_ext}, {"+3", 3.0_ext},  {"12.", 12.0_ext},   {".5", 0.5_ext},
        {"0", 0.0_ext},     {"1E2", 100.0_ext}, {"-7", -7.0_ext}, {"0.90", 0.9_ext},  {"1e-999", 0.0_ext},
        {"1.7e38", 1.7e38_ext}, {"00012", 12.0_ext},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto v = pc::parseReal(c.word);
        // ASSERT ends the test here, since reading an empty optional on the next line would be
        // undefined.
        ASSERT_TRUE(v.has_value()) << c.word;
        // The word's value must come back already rounded to what a Real can hold, so the expected
        // value takes the same trip. 1e-999 underflows to 0 and still counts as a number.
        EXPECT_EQ(*v, static_cast<pc::Extended>(Real(c.value))) << c.word;
    }
}

TEST(NumberReading, WordsThatAreNot) {
    // A word is refused whole if anything is left over ("12a"), if a digit is missing before or
    // after the e, or if its value is beyond Real's range: 1.8e38 is well formed but too large,
    // and gives no value instead of an error.
    for (const char* word : {"1,5",  "abc", "-",     "+",      ".",      "1e",  "1e+", "e5", "0x10", "inf",  "nan",
                             "1..2", "--1", "1e999", "-1e999", "1.8e38", "12a", "1 2", "",   "$10",  "1e5.5"}) {
        EXPECT_FALSE(pc::parseReal(word).has_value()) << word;
    }
}

}  // namespace
