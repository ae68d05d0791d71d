// SPDX-License-Identifier: GPL-3.0-or-later
// The software x87 real against the hardware and the C library, natively, bit for bit: a few
// hundred thousand operations of each kind here; tests/pc/x87_parity_main.cpp runs the same
// checks ten million times over (docs/web.md has its figures).
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <random>
#include <tuple>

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
    const long double values[] = {0.0L, -0.0L, inf,         -inf,        nan,
                                  1,    -1,    0x1p-16445L, 0x1p-16382L, std::numeric_limits<long double>::max()};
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

// NaNs bit for bit, and the encodings no operation makes (unnormals, pseudo-infinities and
// pseudo-NaNs), which the coprocessor refuses as invalid. The program never meets either: its
// first NaN ends it with error 207; the rules are the coprocessor's all the same.
TEST(X87, NaNsAndUnsupportedEncodingsAreTheCoprocessors) {
    const auto bits = [](X87 x) {
        char b[40];
        std::snprintf(b, sizeof b, "%04x:%016llx", x.signExponent(), static_cast<unsigned long long>(x.significand()));
        return std::string(b);
    };
    const X87 operands[] = {
        X87::fromBits(0x7fff, 0xc000000000000000u),  // the quiet NaN of an invalid operation, +
        X87::fromBits(0xffff, 0xc000000000000000u),  // and -
        X87::fromBits(0x7fff, 0xc000000000001234u),  // quiet NaNs with a payload
        X87::fromBits(0xffff, 0xd000000000000000u),
        X87::fromBits(0x7fff, 0x8000000000000001u),  // signalling NaNs
        X87::fromBits(0xffff, 0xa000000000000000u),
        X87::fromBits(0x7fff, 0x0000000000000000u),  // pseudo-infinity
        X87::fromBits(0x7fff, 0x4000000000000000u),  // pseudo-NaN
        X87::fromBits(0x3fff, 0x4000000000000000u),  // unnormals
        X87::fromBits(0xbffe, 0x0000000000000001u),
        X87::fromBits(0x0000, 0x8000000000000000u),  // a pseudo-denormal, which it takes as 2^-16382
        X87(1),
        X87(-2.5),
        X87::infinity(),
        X87(0),
    };
    volatile long double sink = 0;  // the hardware's operations, not the compiler's
    for (const X87 a : operands) {
        for (const X87 b : operands) {
            const long double ha = hard(a), hb = hard(b);
            sink = ha + hb;
            EXPECT_EQ(bits(soft(sink)), bits(a + b)) << bits(a) << " + " << bits(b);
            sink = ha - hb;
            EXPECT_EQ(bits(soft(sink)), bits(a - b)) << bits(a) << " - " << bits(b);
            sink = ha * hb;
            EXPECT_EQ(bits(soft(sink)), bits(a * b)) << bits(a) << " * " << bits(b);
            sink = ha / hb;
            EXPECT_EQ(bits(soft(sink)), bits(a / b)) << bits(a) << " / " << bits(b);
        }
        const long double ha = hard(a);
        sink = std::sqrt(ha);
        EXPECT_EQ(bits(soft(sink)), bits(pc::x87::sqrt(a))) << "sqrt " << bits(a);
        sink = std::nearbyint(ha);
        EXPECT_EQ(bits(soft(sink)), bits(pc::x87::whole(a, pc::x87::ToWhole::nearestEven))) << "nearbyint " << bits(a);
        // The functions on a NaN: a NaN, of its sign, as the C library gives them. On what the
        // coprocessor refuses, the C library is no judge (it takes a pseudo-infinity for an
        // infinity): ours answer as the coprocessor's operations do, with the indefinite NaN.
        for (const auto& [name, library, ours] :
             {std::tuple{"sin", +[](long double v) { return std::sin(v); }, +[](X87 v) { return pc::x87::sin(v); }},
              std::tuple{"cos", +[](long double v) { return std::cos(v); }, +[](X87 v) { return pc::x87::cos(v); }},
              std::tuple{"atan", +[](long double v) { return std::atan(v); }, +[](X87 v) { return pc::x87::atan(v); }},
              std::tuple{"exp", +[](long double v) { return std::exp(v); }, +[](X87 v) { return pc::x87::exp(v); }}}) {
            if (a.isUnsupported()) {
                EXPECT_EQ(bits(ours(a)), bits(X87::indefinite())) << name << " " << bits(a);
                continue;
            }
            if (!a.isNan()) continue;
            sink = library(ha);
            const X87 h = soft(sink), o = ours(a);
            EXPECT_TRUE(h.isNan() && o.isNan() && h.signBit() == o.signBit())
                << name << " " << bits(a) << ": " << bits(h) << " " << bits(o);
        }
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

// A text is read exactly, to as many significant digits as it may have: one more, where it is
// not a zero, is refused rather than read to the wrong neighbour of a halfway point.
TEST(X87, DecimalTextIsReadExactlyOrRefused) {
    // Halfway between 1 and the next value up, 1 + 2^-64, exactly: 1.0000000000000000000542...
    // (65 significant digits) rounds to even, that is to 1; the least bit more, far down, rounds up.
    const std::string half = "1.00000000000000000005421010862427522170037264004349708557128906250";
    EXPECT_TRUE(same(1.0L, pc::x87::parseDecimal(half).value));
    const auto digits =
        static_cast<std::size_t>(std::count_if(half.begin(), half.end(), [](char c) { return c >= '0' && c <= '9'; }));
    const std::string above = half + std::string(1100 - digits - 1, '0') + "1";  // the 1100th digit
    ASSERT_TRUE(pc::x87::parseDecimal(above).ok);
    EXPECT_TRUE(same(std::nextafter(1.0L, 2.0L), pc::x87::parseDecimal(above).value));
    EXPECT_FALSE(pc::x87::parseDecimal(above + "1").ok) << "the 1101st significant digit";
    EXPECT_TRUE(pc::x87::parseDecimal(above + "000e3").ok) << "zeros after the last digit change nothing";
    EXPECT_TRUE(same(std::nextafter(1.0L, 2.0L), pc::x87::parseDecimal(above + "0000").value));
}

// The cores' 128 bits, which only the arc tangent and the exponential use in full and the
// hardware has not: each result against exact whole-number arithmetic, its last bit set exactly
// when the exact result lies beyond it.
namespace exact {

__extension__ typedef unsigned __int128 u128;  // not ISO C++, but both compilers have it
struct U256 {                                  // hi·2^128 + lo
    u128 hi = 0, lo = 0;
};
u128 words(std::uint64_t hi, std::uint64_t lo) { return (u128{hi} << 64) | lo; }
U256 times(u128 a, u128 b) {
    const u128 a1 = a >> 64, a0 = static_cast<std::uint64_t>(a), b1 = b >> 64, b0 = static_cast<std::uint64_t>(b);
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u128 mid = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (mid << 64) | static_cast<std::uint64_t>(p00)};
}
U256 plus(U256 v, u128 x) { return {v.hi + ((v.lo + x) < x ? 1 : 0), v.lo + x}; }
bool less(U256 a, U256 b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; }
U256 shiftedLeft(u128 v, int n) {  // 0 < n < 128
    return {v >> (128 - n), v << n};
}
// v's top 128 bits from bit `top` down, the last one set if any bit below them is.
u128 top128(U256 v, int top) {
    const int drop = top - 127;  // 0 to 128
    const u128 kept = drop == 0 ? v.lo : drop == 128 ? v.hi : (v.hi << (128 - drop)) | (v.lo >> drop);
    const u128 rest = drop == 0 ? 0 : drop == 128 ? v.lo : v.lo << (128 - drop);
    return kept | (rest != 0 ? 1 : 0);
}
int topBit(U256 v) {
    for (int i = 255; i >= 0; --i)
        if (((i >= 128 ? v.hi >> (i - 128) : v.lo >> i) & 1) != 0) return i;
    return -1;
}
bool is(const pc::x87::Unpacked& u, bool neg, int exp, u128 sig) {
    return u.neg == neg && u.exp == exp && words(u.hi, u.lo) == sig;
}

}  // namespace exact

TEST(X87, TheCoresAreExactTo128Bits) {
    using pc::x87::Unpacked;
    std::mt19937_64 g(8);
    auto draw = [&](int i) {  // every third one of 64 bits, as the operations' values are
        Unpacked u{(g() & 1) != 0, static_cast<int>(g() % 40) - 20, g() | (1ull << 63), i % 3 == 0 ? 0 : g()};
        if (i % 7 == 0) u.lo &= ~0ull << (g() % 64);  // exact results among them
        return u;
    };
    long bad = 0;
    for (int i = 0; i < 200000; ++i) {
        const Unpacked a = draw(i);
        Unpacked b = draw(i / 3);
        if (i % 5 == 0) b = {!a.neg, a.exp - static_cast<int>(g() % 3), a.hi, a.lo ^ (g() >> (g() % 64))};  // cancellation
        const exact::u128 sa = exact::words(a.hi, a.lo), sb = exact::words(b.hi, b.lo);

        const exact::U256 p = exact::times(sa, sb);
        const int pt = exact::topBit(p);
        bad += !exact::is(pc::x87::product(a, b), a.neg != b.neg, a.exp + b.exp + (pt - 254), exact::top128(p, pt));

        // a / b: the odd quotient q of a jam brackets a·2^k strictly between (q-1)·b and (q+1)·b.
        const Unpacked q = pc::x87::quotient(a, b);
        const int k = sa >= sb ? 127 : 128;
        const exact::U256 n = k == 128 ? exact::U256{sa, 0} : exact::shiftedLeft(sa, k);
        const exact::u128 sq = exact::words(q.hi, q.lo);
        const exact::U256 below = exact::times(sq - (sq & 1), sb), above = exact::plus(exact::plus(below, sb), sb);
        const bool bracketed =
            (sq & 1) == 0 ? !exact::less(below, n) && !exact::less(n, below) : exact::less(below, n) && exact::less(n, above);
        bad += !(q.neg == (a.neg != b.neg) && q.exp == a.exp - b.exp - (k - 127) && (q.hi >> 63) != 0 && bracketed);

        // a + b, exponents at most 127 apart: exact in 256 bits, the larger at bits 254 to 127.
        const bool aLarger = a.exp > b.exp || (a.exp == b.exp && sa >= sb);
        const Unpacked& l = aLarger ? a : b;
        const Unpacked& m = aLarger ? b : a;
        const int d = l.exp - m.exp;
        if (d > 127) continue;
        const exact::U256 x = exact::shiftedLeft(exact::words(l.hi, l.lo), 127);
        const exact::U256 y =
            d == 127 ? exact::U256{0, exact::words(m.hi, m.lo)} : exact::shiftedLeft(exact::words(m.hi, m.lo), 127 - d);
        exact::U256 r;
        if (l.neg == m.neg) {
            r.lo = x.lo + y.lo;
            r.hi = x.hi + y.hi + (r.lo < x.lo ? 1 : 0);
        } else {
            r.lo = x.lo - y.lo;
            r.hi = x.hi - y.hi - (x.lo < y.lo ? 1 : 0);
        }
        const Unpacked s = pc::x87::sum(a, b);
        const int st = exact::topBit(r);
        bad += st < 0 ? !(s.hi == 0 && s.lo == 0 && !s.neg) : !exact::is(s, l.neg, l.exp + (st - 254), exact::top128(r, st));
    }
    EXPECT_EQ(bad, 0);
}

TEST(X87Functions, SineAndCosineAreTheCLibrarys) { expectNoMismatch(sineCosine(kOps / 6, 5)); }

TEST(X87Functions, SineAndCosineOfEveryWholeDegree) { expectNoMismatch(setUpAngles()); }

// sincos shares the table's remainder between its two results: where the remainder is zero
// (the table's own points), at the ends of its range, at the polynomials' bounds, and the same
// after a reduction, each result must still be the C library's.
TEST(X87Functions, SineAndCosineTogetherAreEachTheCLibrarys) {
    std::vector<long double> points = {0.0L,
                                       -0.0L,
                                       0x1p-34L,
                                       0x1p-33L,
                                       0.1484375L,
                                       0.78539816339744830961L,
                                       0.8L,
                                       1e4L,
                                       1e9L,
                                       0x1p70L,
                                       HUGE_VALL,
                                       -HUGE_VALL,
                                       std::numeric_limits<long double>::quiet_NaN()};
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

TEST(X87Functions, WhatTheProgramTakesFromAtanAndExpIsExact) { expectNoMismatch({arcTangentRounded(20000), pendulumRadii(5)}); }

}  // namespace
