// SPDX-License-Identifier: GPL-3.0-or-later
// The software real's shortcuts against the exact ways they stand in for, bit for bit, where the
// comparison with the C library sees too little: a polynomial whose last bit came out wrong moves
// a sine by a fraction of its last place, so the sine comes out wrong only rarely. The sources are compiled here as the browser compiles them
// (MOTOGRAF_SOFT_X87, set for this executable), so that their internal functions can be called.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "pc/real48.cpp"
#include "pc/x87_math.cpp"

namespace pc {
namespace {

bool same(Unpacked a, Unpacked b) { return a.hi == b.hi && a.lo == b.lo && (a.hi == 0 || (a.exp == b.exp && a.neg == b.neg)); }

// z as the kernels form it: the square of a 64-bit value, up to the polynomial's bound, every
// tenth one far smaller.
Unpacked drawSquare(std::mt19937_64& g, double zMax, long i) {
    const double u = std::uniform_real_distribution<double>(0, 1)(g);
    double l = u * std::sqrt(zMax);
    if (i % 10 == 0) l = std::ldexp(l, -static_cast<int>(g() % 40));
    Unpacked r = unpack(X87(l));
    r.hi ^= g() & 0x7ff;
    return r * r;
}

TEST(X87Kernels, PolynomialsThroughDoublesAreTheExactSteps) {
    struct Case {
        const char* name;
        const Unpacked* c;
        int n;
        const Coefficients& k;
        double zMax;  // the kernels' largest z for the polynomial
    };
    const Case cases[] = {
        {"sin of the table's remainder", uSSIN, 5, kSSIN, 0x1p-16},
        {"cos of the table's remainder", uSCOS, 5, kSCOS, 0x1p-16},
        {"sin below 0.1484375", uSIN, 8, kSIN, 0.1484375 * 0.1484375},
        {"cos below 0.1484375", uCOS, 8, kCOS, 0.1484375 * 0.1484375},
    };
    std::mt19937_64 g(11);
    for (const Case& c : cases) {
        long mismatches = 0;
        for (long i = 0; i < 300000; ++i) {
            const Unpacked z = drawSquare(g, c.zMax, i);
            const Unpacked fast = c.n == 5 ? hornerRemainder(z, c.c, c.k) : hornerSmall(z, c.c, c.k);
            if (!same(fast, horner(z, c.c, c.n)) && mismatches++ < 3) ADD_FAILURE() << c.name << " at z = " << toDouble(z);
        }
        EXPECT_EQ(mismatches, 0) << c.name;
    }
}

// c + Q for a Q known exactly (no bound): whenever the rounding is decided, it is the exact sum's,
// at the ends of c's binade and of the one below, at halves and near them, for both signs.
TEST(X87Kernels, RoundedSumIsTheCoprocessorsSumWhereItDecides) {
    const Unpacked constants[] = {
        uOne, unpack(SCOS1), unpack(SSIN1), unpack(COS2), unpack(X87(0.75)), {false, 0, ~0ull}, {true, -3, (1ull << 63) + 1}};
    std::mt19937_64 g(12);
    long decided = 0;
    for (const Unpacked& c : constants) {
        for (long i = 0; i < 200000; ++i) {
            // Q from a few units of c's last place to an eighth of c, either sign, often a whole or
            // half number of units (exact halves and their neighbours).
            const int below = 2 + static_cast<int>(g() % 60);
            std::uint64_t m = g() | (1ull << 63);
            if (i % 3 == 0) m &= ~0ull << (g() % 64);
            const Unpacked q = {(g() & 1) != 0, c.exp - below, m};
            Unpacked out;
            if (!roundedSum(c, toDD(q), 0, out)) continue;
            ++decided;
            EXPECT_TRUE(same(out, c + q)) << toDouble(c) << " + " << toDouble(q);
        }
    }
    EXPECT_GT(decided, 0);
}

// rnd, trunc and the stored real take the usual case straight from the significand: the same
// values and the same run-time errors as the general way, over every kind of operand.
TEST(X87Kernels, DirectWholeNumbersAndStoredRealsAreTheGeneralOnes) {
    std::mt19937_64 g(13);
    auto code = [](auto f) {
        try {
            f();
            return 0;
        } catch (const pc::RuntimeError& e) {
            return e.code;
        }
    };
    for (long i = 0; i < 2000000; ++i) {
        auto se = static_cast<std::uint16_t>((g() & 0x8000) | (0x3fff - 140 + g() % 280));
        std::uint64_t m = g() | (1ull << 63);
        switch (i % 6) {
        case 0: m &= ~0ull << (g() % 64); break;  // short significands: wholes, halves
        case 1: m = ~0ull << (g() % 30); break;   // roundings that carry out
        case 2:
            se = static_cast<std::uint16_t>((g() & 0x8000) | (g() % 2 ? 0 : 0x7fff));
            m = g();
            break;               // zeros, denormals, infinities, NaNs
        case 3: m = g(); break;  // unnormals among them
        case 4: se = static_cast<std::uint16_t>((se & 0x8000) | (0x3fff + g() % 34)); break;  // around 2^31
        default: break;
        }
        const X87 x = X87::fromBits(se, m);
        pc::Long a = 0, b = 0;
        EXPECT_EQ(code([&] { a = pc::rnd(x); }), code([&] { b = saturate(x87::whole(x, pc::x87::ToWhole::nearestEven)); }));
        EXPECT_EQ(a, b) << "rnd of " << se << " " << m;
        EXPECT_EQ(code([&] { a = pc::trunc(x); }), code([&] { b = saturate(x87::whole(x, pc::x87::ToWhole::towardZero)); }));
        EXPECT_EQ(a, b) << "trunc of " << se << " " << m;
        // The stored real is a double; before, it was roundToReal's value made one.
        double r = 0, s = 0;
        EXPECT_EQ(code([&] { r = static_cast<double>(pc::Real(x).value()); }),
                  code([&] { s = static_cast<double>(pc::roundToReal(x)); }));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(r), std::bit_cast<std::uint64_t>(s)) << "stored real of " << se << " " << m;
    }
}

}  // namespace
}  // namespace pc
