// SPDX-License-Identifier: GPL-3.0-or-later
// The software x87 real against the hardware and the C library, natively, bit for bit: a few
// hundred thousand operations of each kind here; tests/pc/x87_parity_main.cpp runs the same
// checks ten million times over (docs/web.md has its figures).
#include <gtest/gtest.h>

#include <numbers>

#include "tests/pc/x87_parity.h"

namespace {

using namespace x87_parity;

constexpr long long kOps = 300000;

void expectNoMismatch(const std::vector<Tally>& tallies) {
    for (const Tally& t : tallies) {
        EXPECT_EQ(t.mismatches, 0) << t.kind << ": " << t.mismatches << " of " << t.ops << ", the first at " << t.first;
        EXPECT_GT(t.ops, 0) << t.kind;
    }
}

TEST(X87, ArithmeticIsTheCoprocessors) { expectNoMismatch(arithmetic(kOps, 1)); }

TEST(X87, ComparisonsAreTheCoprocessors) { expectNoMismatch(comparisons(kOps, 2)); }

TEST(X87, ConversionsAreTheCoprocessors) { expectNoMismatch(conversions(kOps, 3)); }

TEST(X87, DecimalTextReadsAsStrtold) { expectNoMismatch(decimals(kOps / 3, 4)); }

TEST(X87, SpecialValues) {
    const long double inf = HUGE_VALL, nan = std::numeric_limits<long double>::quiet_NaN();
    const long double values[] = {0.0L, -0.0L, inf, -inf, nan, 1, -1, 0x1p-16445L, 0x1p-16382L, std::numeric_limits<long double>::max()};
    for (const long double a : values) {
        for (const long double b : values) {
            const X87 sa = soft(a), sb = soft(b);
            EXPECT_TRUE(same(a + b, sa + sb)) << show(a) << " + " << show(b);
            EXPECT_TRUE(same(a - b, sa - sb)) << show(a) << " - " << show(b);
            EXPECT_TRUE(same(a * b, sa * sb)) << show(a) << " * " << show(b);
            EXPECT_TRUE(same(a / b, sa / sb)) << show(a) << " / " << show(b);
        }
        EXPECT_TRUE(same(std::sqrt(a), pc::x87::sqrt(soft(a)))) << show(a);
        EXPECT_TRUE(same(std::sin(a), pc::x87::sin(soft(a)))) << show(a);
        EXPECT_TRUE(same(std::cos(a), pc::x87::cos(soft(a)))) << show(a);
        EXPECT_TRUE(same(std::atan(a), pc::x87::atan(soft(a)))) << show(a);
        EXPECT_TRUE(same(std::exp(a), pc::x87::exp(soft(a)))) << show(a);
    }
}

// Every decimal constant of the program, and of the sine and cosine's polynomials, read in
// software as the compiler read it natively (the list is gathered from the sources at build time).
TEST(X87, TheProgramsConstantsHaveTheirNativeValues) {
    struct Constant {
        const char* text;
        long double native;
    };
    const Constant constants[] = {
#include "x87_constants.inc"
    };
    EXPECT_GT(std::size(constants), 30u);
    for (const Constant& c : constants) {
        const auto p = pc::x87::parseDecimal(c.text);
        EXPECT_TRUE(p.ok && same(c.native, p.value)) << c.text << ": " << show(c.native) << " natively, " << show(hard(p.value));
    }
    EXPECT_TRUE(same(std::numbers::pi_v<long double>, pc::x87::parseDecimal("3.141592653589793238462643383279502884").value));
}

TEST(X87Functions, SineAndCosineAreTheCLibrarys) { expectNoMismatch(sineCosine(kOps / 6, 5)); }

TEST(X87Functions, SineAndCosineOfEveryWholeDegree) { expectNoMismatch(setUpAngles()); }

// sincos shares the table's remainder between its two results: where the remainder is zero
// (the table's own points), at the ends of its range, at the polynomials' bounds, and the same
// after a reduction, each result must still be the C library's.
TEST(X87Functions, SineAndCosineTogetherAreEachTheCLibrarys) {
    std::vector<long double> points = {0.0L, -0.0L, 0x1p-34L, 0x1p-33L, 0.1484375L, 0.78539816339744830961L, 0.8L, 1e4L, 1e9L, 0x1p70L,
                                       HUGE_VALL, -HUGE_VALL, std::numeric_limits<long double>::quiet_NaN()};
    for (int i = 0; i <= 82; ++i) {
        const long double h = 0.1484375L + i / 128.0L;
        for (const long double x : {h, h + 1 / 512.0L, h - 1 / 512.0L, h + 1 / 256.0L, h - 1 / 256.0L}) {
            points.push_back(x);
            points.push_back(x + std::numbers::pi_v<long double> / 2 * (i % 7));
        }
    }
    for (const long double p : std::vector<long double>(points)) {
        for (const long double x : {p, std::nextafter(p, 0.0L), std::nextafter(p, HUGE_VALL)}) {
            for (const long double v : {x, -x}) {
                X87 s, c;
                pc::x87::sincos(soft(v), s, c);
                EXPECT_TRUE(same(std::sin(v), s) && same(std::cos(v), c)) << show(v);
            }
        }
    }
}

// The processor's FPATAN and F2XM1 round their own way; one unit apart at most, and never where
// the program would see it.
TEST(X87Functions, ArcTangentAndExponentialWithinOneUnit) {
    for (const Nearly& n : {arcTangent(kOps, 6), exponential(kOps, 7)}) {
        EXPECT_EQ(n.withinOneUnit.mismatches, 0) << n.withinOneUnit.kind << ", the first at " << n.withinOneUnit.first;
        EXPECT_LT(n.exact.mismatches, n.exact.ops / 20) << n.exact.kind;
    }
}

TEST(X87Functions, WhatTheProgramTakesFromAtanAndExpIsExact) {
    expectNoMismatch({arcTangentRounded(20000), pendulumRadii(5)});
}

}  // namespace
