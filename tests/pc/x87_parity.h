// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The software x87 real side by side with the hardware's long double and the C library: the same
// operations on the same operands, bit for bit. Shared by the unit test (a few hundred thousand
// operations of each kind) and tools' long measure (tests/pc/x87_parity_main.cpp, ten million).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pc/real48.h"
#include "pc/x87.h"
#include "tests/pc/x87_bits.h"

namespace x87_parity {

using pc::X87;

inline long double hard(X87 x) {
    unsigned char b[sizeof(long double)] = {};
    const std::uint64_t m = x.significand();
    const std::uint16_t se = x.signExponent();
    std::memcpy(b, &m, 8);
    std::memcpy(b + 8, &se, 2);
    long double v = 0;
    std::memcpy(&v, b, sizeof v);
    return v;
}

// The same ten bytes; any NaN is as good as another (the program stops at the first one).
inline bool same(long double h, X87 s) {
    const X87 hs = soft(h);
    if (hs.isNan() && s.isNan()) return true;
    return hs.signExponent() == s.signExponent() && hs.significand() == s.significand();
}

inline std::string show(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", v);
    return buf;
}

// How many operations of a kind, how many gave another result, and the first of those.
struct Tally {
    Tally(const char* what) : kind(what) {}             // NOLINT: implicit on purpose
    Tally(std::string what) : kind(std::move(what)) {}  // NOLINT
    std::string kind;
    long long ops = 0, mismatches = 0;
    std::string first;
    void count(bool ok, const std::function<std::string()>& what) {
        ++ops;
        if (!ok && mismatches++ == 0) first = what();
    }
};

// --- Operands ---------------------------------------------------------------------------------

class Operands {
public:
    explicit Operands(std::uint64_t seed) : g_(seed) {}

    std::uint64_t bits() { return g_(); }
    // Any finite value: every exponent, the denormals among them.
    long double anyFinite() {
        for (;;) {
            std::uint64_t m = g_();
            const auto se = static_cast<std::uint16_t>(g_());
            if ((se & 0x7fff) == 0x7fff) continue;
            if ((se & 0x7fff) != 0) m |= 1ull << 63;
            else m &= ~(1ull << 63);
            return hard(X87::fromBits(se, m));
        }
    }
    // A full 64-bit significand at a binary exponent in [lo, hi], either sign.
    long double exponentIn(int lo, int hi) {
        const std::uint64_t m = g_() | (1ull << 63);
        const int e = lo + static_cast<int>(g_() % static_cast<std::uint64_t>(hi - lo + 1));
        const auto se = static_cast<std::uint16_t>((e + 16383) | ((g_() & 1) ? 0x8000 : 0));
        return hard(X87::fromBits(se, m));
    }
    // Uniform in [lo, hi).
    long double uniform(long double lo, long double hi) {
        return lo + (hi - lo) * (static_cast<long double>(g_() >> 1) * 0x1p-63L);
    }
    // A value of few significant bits: sums, products and quotients of such values land exactly
    // on the halfway points of the rounding, where only ties to even decides.
    long double shortValue(int bitsWide, int lo, int hi) {
        const std::uint64_t m = (g_() >> (64 - bitsWide)) | (1ull << (bitsWide - 1));
        const int e = lo + static_cast<int>(g_() % static_cast<std::uint64_t>(hi - lo + 1));
        const long double v = std::ldexp(static_cast<long double>(m), e);
        return (g_() & 1) ? -v : v;
    }
    // The stored reals the program computes with.
    long double storedReal(long double lo, long double hi) { return pc::roundToReal(uniform(lo, hi)); }
    std::mt19937_64& engine() { return g_; }

private:
    std::mt19937_64 g_;
};

// --- The arithmetic -------------------------------------------------------------------------------

// Operand pairs: the whole range, the program's magnitudes, ties, cancellation, and results
// beyond the largest and below the smallest exponent.
inline std::pair<long double, long double> operandPair(Operands& o, int mix) {
    switch (mix % 7) {
    case 0: return {o.anyFinite(), o.anyFinite()};
    case 1: return {o.exponentIn(-40, 40), o.exponentIn(-40, 40)};
    case 2: return {o.shortValue(40, -10, 10), o.shortValue(30, -40, 10)};  // ties of + and -
    case 3: {                                                               // near cancellation: b within a few units of a
        const long double a = o.exponentIn(-20, 20);
        return {a, a * (1 + std::ldexp(1.0L, -62) * static_cast<int>(o.bits() % 9 - 4))};
    }
    case 4: return {o.exponentIn(16300, 16383), o.exponentIn(-20, 100)};    // overflow
    case 5: return {o.exponentIn(-16445, -16300), o.exponentIn(-100, 20)};  // denormals
    default: return {o.shortValue(33, -5, 5), o.shortValue(32, -5, 5)};     // ties of x and /
    }
}

inline std::vector<Tally> arithmetic(long long perKind, std::uint64_t seed) {
    Operands o(seed);
    std::vector<Tally> t = {{"a + b"}, {"a - b"}, {"a * b"}, {"a / b"}, {"sqrt a"}};
    for (long long i = 0; i < perKind; ++i) {
        const auto [a, b] = operandPair(o, static_cast<int>(i));
        const X87 sa = soft(a), sb = soft(b);
        auto pair = [&] { return show(a) + ", " + show(b); };
        t[0].count(same(a + b, sa + sb), pair);
        t[1].count(same(a - b, sa - sb), pair);
        t[2].count(same(a * b, sa * sb), pair);
        t[3].count(same(a / b, sa / sb), pair);
        // Squares of short values are exact squares; their neighbours test the rounding.
        const long double r = (i % 3 == 0) ? std::fabs(a) : (i % 3 == 1) ? a * a : std::nextafter(a * a, 0.0L);
        t[4].count(same(std::sqrt(r), pc::x87::sqrt(soft(r))), [&] { return show(r); });
    }
    return t;
}

inline std::vector<Tally> comparisons(long long count, std::uint64_t seed) {
    Operands o(seed);
    Tally t{"a < b, a == b, ..."};
    for (long long i = 0; i < count; ++i) {
        auto [a, b] = operandPair(o, static_cast<int>(i));
        if (i % 5 == 0) b = a;
        if (i % 11 == 0) b = -a;  // 0 and -0 among them
        if (i % 13 == 0) b = std::numeric_limits<long double>::quiet_NaN();
        const X87 sa = soft(a), sb = soft(b);
        const bool ok = (a < b) == (sa < sb) && (a <= b) == (sa <= sb) && (a > b) == (sa > sb) && (a >= b) == (sa >= sb) &&
            (a == b) == (sa == sb) && (a != b) == (sa != sb);
        t.count(ok, [&] { return show(a) + ", " + show(b); });
    }
    return {t};
}

// --- Conversions ----------------------------------------------------------------------------------

inline std::vector<Tally> conversions(long long count, std::uint64_t seed) {
    Operands o(seed);
    std::vector<Tally> t = {{"from whole numbers"}, {"from double"},        {"to double"},
                            {"stored real"},        {"rint, trunc, round"}, {"to 64-bit whole"}};
    for (long long i = 0; i < count; ++i) {
        const std::uint64_t u = o.bits() >> (o.bits() % 64);
        const auto i64 = static_cast<std::int64_t>(u);
        const auto i32 = static_cast<std::int32_t>(u);
        const auto i16 = static_cast<std::int16_t>(u);
        t[0].count(same(static_cast<long double>(u), X87(u)) && same(static_cast<long double>(i64), X87(i64)) &&
                       same(static_cast<long double>(i32), X87(i32)) && same(static_cast<long double>(i16), X87(i16)),
                   [&] { return std::to_string(u); });
        double d = 0;
        const std::uint64_t db = o.bits();
        std::memcpy(&d, &db, 8);
        t[1].count(same(static_cast<long double>(d), X87(d)), [&] { return show(d); });
        // To double: anywhere, near the double's own range ends, and on its halfway points.
        const long double x = i % 3 == 0 ? o.anyFinite()
            : i % 3 == 1                 ? o.exponentIn(-1100, -1000)
                                         : o.shortValue(54, -1080, 1030);
        const double hd = static_cast<double>(x), sd = static_cast<double>(soft(x));
        t[2].count(std::memcmp(&hd, &sd, 8) == 0 || (std::isnan(hd) && std::isnan(sd)), [&] { return show(x); });
        // The stored real's 40 bits, over its range and on its halfway points.
        const long double r = i % 2 ? o.exponentIn(-127, 125) : o.shortValue(41, -160, 85);
        t[3].count(same(pc::roundToReal(r), pc::x87::roundSignificand(soft(r), 40)), [&] { return show(r); });
        // Whole numbers: fractions of every size, halves among them.
        const long double w = i % 2 ? o.exponentIn(-3, 66) : o.shortValue(8, -7, 3);
        const X87 sw = soft(w);
        using pc::x87::ToWhole;
        t[4].count(same(std::rint(w), whole(sw, ToWhole::nearestEven)) && same(std::trunc(w), whole(sw, ToWhole::towardZero)) &&
                       same(std::round(w), whole(sw, ToWhole::nearestAway)),
                   [&] { return show(w); });
        const long double v = std::trunc(o.exponentIn(-2, 62));
        t[5].count(static_cast<std::int64_t>(v) == pc::x87::toInt64(soft(v)), [&] { return show(v); });
    }
    return t;
}

// The decimal digits of a whole number m·5^k (k >= 0), for writing binary fractions exactly.
inline std::string digitsTimesFivePow(std::uint64_t mHalf, int k) {
    // m = 2·mHalf + 1 has 65 bits: its digits from mHalf's.
    std::vector<int> d;  // least significant first
    for (std::uint64_t v = mHalf; v; v /= 10) d.push_back(static_cast<int>(v % 10));
    auto times = [&](int f, int add) {
        int carry = add;
        for (int& x : d) {
            const int t = x * f + carry;
            x = t % 10;
            carry = t / 10;
        }
        for (; carry; carry /= 10) d.push_back(carry % 10);
    };
    times(2, 1);
    for (int i = 0; i < k; ++i) times(5, 0);
    std::string s;
    for (auto it = d.rbegin(); it != d.rend(); ++it) s += static_cast<char>('0' + *it);
    return s;
}

// Decimal text as strtold reads it: short and long digit strings, exponents over the whole
// range, and the exact decimal forms of halfway points between two neighbours, with a little
// more and a little less, where a reading that is not exact rounds the wrong way.
inline std::vector<Tally> decimals(long long count, std::uint64_t seed) {
    Operands o(seed);
    Tally t{"decimal text"};
    for (long long i = 0; i < count; ++i) {
        std::string s;
        if (i % 4 == 3) {
            // a = mant·2^(e-63); the point halfway to the next is (2·mant + 1)·2^(e-64), which
            // is (2·mant + 1)·5^(64-e) / 10^(64-e) for e < 64.
            const X87 a = soft(std::fabs(o.exponentIn(-40, 40)));
            const int e = (a.signExponent() & 0x7fff) - 16383;
            std::string digits = digitsTimesFivePow(a.significand(), 64 - e);
            const std::size_t fraction = static_cast<std::size_t>(64 - e);
            if (digits.size() <= fraction) digits.insert(0, fraction - digits.size() + 1, '0');
            const int shade = static_cast<int>(o.bits() % 3);
            if (shade == 1) digits += "000000001";                                     // a little more
            if (shade == 2) digits = digits.substr(0, digits.size() - 1) + "4999999";  // a little less (it ends in 5)
            const std::size_t fractionDigits = fraction + (shade == 0 ? 0 : shade == 1 ? 9 : 6);
            s = digits.substr(0, digits.size() - fractionDigits) + "." + digits.substr(digits.size() - fractionDigits);
        } else {
            const int digits = 1 + static_cast<int>(o.bits() % (i % 4 == 2 ? 60 : 22));
            if (o.bits() & 1) s += '-';
            for (int k = 0; k < digits; ++k) s += static_cast<char>('0' + o.bits() % 10);
            const std::size_t point = o.bits() % (static_cast<std::size_t>(digits) + 1);
            s.insert(s.begin() + (s[0] == '-' ? 1 : 0) + static_cast<std::ptrdiff_t>(point), '.');
            if (o.bits() & 1)
                s += "e" + std::to_string(static_cast<int>(o.bits() % (i % 4 == 1 ? 9900 : 100)) - (i % 4 == 1 ? 4950 : 50));
        }
        const long double h = std::strtold(s.c_str(), nullptr);
        const auto p = pc::x87::parseDecimal(s);
        t.count(p.ok && same(h, p.value), [&] { return s; });
    }
    return {t};
}

// --- The functions --------------------------------------------------------------------------------

struct Range {
    const char* what;
    std::function<long double(Operands&)> draw;
};

// The arguments the program's expressions reach, and beyond.
inline std::vector<Range> trigonometricRanges() {
    return {
        {"|x| < pi/4 (no reduction)", [](Operands& o) { return o.uniform(-0.8L, 0.8L); }},
        {"the rod's and the set-up's angles, |x| < 100", [](Operands& o) { return o.uniform(-100, 100); }},
        {"the arms' and the pendulum's phases, |x| < 1e5",
         [](Operands& o) {
             return o.storedReal(-0.9L, 0.9L) * static_cast<long double>(o.bits() % 100000) + o.storedReal(0, 6.3L);
         }},
        {"the helix's phases",
         [](Operands& o) { return o.storedReal(-7, 7) * pc::roundToReal(0.01L) * static_cast<long double>(o.bits() % 4418); }},
        {"|x| < 1e9", [](Operands& o) { return o.uniform(-1e9L, 1e9L); }},
        {"any exponent", [](Operands& o) { return o.exponentIn(-80, 16383); }},
    };
}

// How far apart two results are, in units of the last place of the hardware's.
inline long double ulps(long double h, X87 s) {
    const long double sh = hard(s);
    if (h == sh) return 0;
    int e = 0;
    std::frexp(h, &e);
    return std::fabs(h - sh) / std::ldexp(1.0L, e - 64);
}

inline std::vector<Tally> sineCosine(long long perRange, std::uint64_t seed) {
    Operands o(seed);
    std::vector<Tally> t;
    for (const Range& r : trigonometricRanges()) {
        Tally ts{std::string("sin, ") + r.what}, tc{std::string("cos, ") + r.what};
        Tally tb{std::string("sincos, ") + r.what};
        for (long long i = 0; i < perRange; ++i) {
            const long double x = r.draw(o);
            const long double hs = std::sin(x), hc = std::cos(x);
            ts.count(same(hs, pc::x87::sin(soft(x))), [&] { return show(x); });
            tc.count(same(hc, pc::x87::cos(soft(x))), [&] { return show(x); });
            X87 s, c;
            pc::x87::sincos(soft(x), s, c);
            tb.count(same(hs, s) && same(hc, c), [&] { return show(x); });
        }
        t.push_back(ts);
        t.push_back(tc);
        t.push_back(tb);
    }
    return t;
}

// The rod set-up's angles: every whole number of degrees the editors can reach, as radians.
inline std::vector<Tally> setUpAngles() {
    Tally t{"sin, cos and sincos of whole degrees, -32768..32767"};
    for (int d = -32768; d <= 32767; ++d) {
        const long double a = pc::roundToReal(d * pc::kPi / 180);
        const long double b = d * pc::kPi / 180;
        for (const long double x : {a, b, pc::kPi - a}) {
            X87 s, c;
            pc::x87::sincos(soft(x), s, c);
            t.count(same(std::sin(x), pc::x87::sin(soft(x))) && same(std::cos(x), pc::x87::cos(soft(x))) &&
                        same(std::sin(x), s) && same(std::cos(x), c),
                    [&] { return show(x); });
        }
    }
    return {t};
}

// FPATAN and F2XM1 are the processor's microcode, not exactly rounded: the software gives the
// exact value rounded once, one unit apart from the hardware at times. Counted apart from those
// that are further off.
struct Nearly {
    Tally exact, withinOneUnit;
};

inline Nearly arcTangent(long long count, std::uint64_t seed) {
    Operands o(seed);
    Nearly n{{"atan, exactly"}, {"atan, within one unit"}};
    for (long long i = 0; i < count; ++i) {
        const long double x = i % 3 == 0 ? o.uniform(-50, 50) : i % 3 == 1 ? o.exponentIn(-70, 70) : o.anyFinite();
        const long double h = std::atan(x);
        const X87 s = pc::x87::atan(soft(x));
        n.exact.count(same(h, s), [&] { return show(x); });
        n.withinOneUnit.count(ulps(h, s) <= 1, [&] { return show(x); });
    }
    return n;
}

inline Nearly exponential(long long count, std::uint64_t seed) {
    Operands o(seed);
    Nearly n{{"exp, exactly"}, {"exp, within one unit"}};
    for (long long i = 0; i < count; ++i) {
        const long double x = i % 3 == 0 ? o.uniform(-10, 0) : i % 3 == 1 ? o.exponentIn(-70, 3) : o.uniform(-11400, 11300);
        const long double h = std::exp(x);
        const X87 s = pc::x87::exp(soft(x));
        n.exact.count(same(h, s), [&] { return show(x); });
        n.withinOneUnit.count(ulps(h, s) <= 1 || (h == 0 && hard(s) == 0), [&] { return show(x); });
    }
    return n;
}

// What the program takes from atan: the whole number of radians, rnd(atan(V0Y/V0X)). It changes
// where atan passes ±0.5 and ±1.5; every argument within `around` units of those places.
inline Tally arcTangentRounded(long long around) {
    Tally t{"rnd(atan x) near +-0.5 and +-1.5"};
    for (const long double at : {0.5L, 1.5L, -0.5L, -1.5L}) {
        long double x = std::tan(at);
        for (long long k = 0; k < around; ++k) x = std::nextafter(x, -HUGE_VALL);
        for (long long k = 0; k < 2 * around; ++k, x = std::nextafter(x, HUGE_VALL)) {
            t.count(pc::rnd(std::atan(x)) == pc::rnd(hard(pc::x87::atan(soft(x)))), [&] { return show(x); });
        }
    }
    return t;
}

// What the program takes from exp: the pendulum's radii, 80·exp(-0.0001·A·T) stored in a double,
// at every step of every model for `minutes` of program time (a step is 20 ms), the models side
// by side, so that the first difference is the earliest.
inline Tally pendulumRadii(long long minutes) {
    Tally t{"the pendulum's radii, step by step"};
    // A1 and A2 of the eight models.
    const long double as[] = {0.25L, 2, 0.4L, 1, 1, 3, 1, 0.3L, 0.7L, 1.5L, 0.53L, 1.8L, 0.53L, 1.8L, 0.25L, 1};
    pc::Real tt = 0;
    for (long long step = 0; step < minutes * 3000; ++step) {
        for (const long double a0 : as) {
            const double a = static_cast<double>(pc::roundToReal(a0));
            const long double arg = -0.0001L * a * static_cast<long double>(tt);
            const double h = static_cast<double>(80 * std::exp(arg));
            const double s = static_cast<double>(80 * pc::x87::exp(soft(arg)));
            t.count(h == s, [&] {
                return "A = " + std::to_string(a) + ", T = " + std::to_string(static_cast<double>(tt)) + ", " +
                    std::to_string(static_cast<double>(step) / 3000) + " minutes into the run";
            });
        }
        tt = tt + 0.1L;
    }
    return t;
}

}  // namespace x87_parity
