// The functions of the PC's C library for the software x87 real: square root, sine, cosine, arc
// tangent and exponential, each giving what the native build's C library gives for the same
// argument (tests/pc/x87_test.cpp holds them to it, tools/x87_parity measures them at length).
//
// - Square root: FSQRT, the exact root rounded once.
// - Sine and cosine: the C library computes them in software, in extended precision: the
//   argument reduced by pi/2 to about 106 bits, then a polynomial below 0.1484375, and above
//   it sin and cos of the nearest h = 0.1484375 + i/128 from a table corrected by polynomials of
//   the remainder. Every step here is the same operation on the same values in the same order,
//   so the result is the same to the last bit; the reduction here is exact to about 180 bits,
//   which gives the same two parts of the reduced argument (docs/decisions.md).
// - Arc tangent: the coprocessor's FPATAN (of x and 1), and exponential: the C library's
//   sequence of coprocessor instructions around F2XM1. These two instructions are microcode of
//   the processor, which does not round them exactly; here they are the exact values rounded once.
//   How often that differs from a given processor, and why the program never sees it, is in
//   docs/decisions.md.
#include <cmath>

#include "pc/extended.h"
#include "pc/x87.h"

namespace pc {

namespace x87 {

X87 sqrt(X87 x) {
    if (x.isNan()) return quiet(x);
    if (x.isZero()) return x;
    if (x.signBit()) return X87::indefinite();
    if (x.isInf()) return x;
    const Parts p = parts(x);
    // x = N·2^(2k) with N of 127 or 128 bits; its root is 64 bits wide.
    const bool odd = (p.exp & 1) != 0;
    const std::uint64_t nhi = odd ? p.mant : p.mant >> 1, nlo = odd ? 0 : p.mant << 63;
    // A first root from the double's, then Newton's step, then the last unit by hand.
    const double guess = std::sqrt(static_cast<double>(nhi)) * 4294967296.0;
    std::uint64_t s = guess >= 18446744073709549568.0 ? ~0ull : static_cast<std::uint64_t>(guess);
    if (s < (1ull << 63)) s = 1ull << 63;
    std::uint64_t rem = 0;
    if (nhi < s) {
        const std::uint64_t q = div128by64(nhi, nlo, s, rem);
        const std::uint64_t sum = s / 2 + q / 2 + (s & q & 1);
        s = sum < (1ull << 63) ? (1ull << 63) : sum;
    } else {
        s = ~0ull;
    }
    auto square = [](std::uint64_t v) { return mul64(v, v); };
    auto above = [&](U128 a) { return a.hi > nhi || (a.hi == nhi && a.lo > nlo); };
    while (above(square(s))) --s;
    while (s != ~0ull && !above(square(s + 1))) ++s;
    // The root lies in [s, s+1); it rounds up when N - s² > s (an exact half cannot occur).
    const U128 sq = square(s);
    const std::uint64_t rlo = nlo - sq.lo, rhi = nhi - sq.hi - (nlo < sq.lo ? 1 : 0);
    const bool up = rhi != 0 || rlo > s;
    const int exp = p.exp >> 1;
    if (up) {
        if (s == ~0ull) return X87::fromBits(static_cast<std::uint16_t>(exp + 1 + kBias), 1ull << 63);
        ++s;
    }
    return X87::fromBits(static_cast<std::uint16_t>(exp + kBias), s);
}

}  // namespace x87

namespace {

using x87::Parts;
using x87::U128;
using x87::mul64;

struct Bits {
    std::uint16_t se;
    std::uint64_t m;
    constexpr operator X87() const { return X87::fromBits(se, m); }  // NOLINT: implicit on purpose
};

// A wide real for the exact parts: (hi·2^64 + lo)·2^(exp-127), hi with its top bit set, or 0
// when hi is 0. Its operations cut off below the 128 bits, about 2^-127 of the value.
struct Wide {
    int exp = 0;
    std::uint64_t hi = 0, lo = 0;
    bool neg = false;
};

#include "pc/x87_tables.inc"

consteval X87 dec(std::string_view text) {
    const x87::Parsed p = x87::parseDecimal(text);
    if (!p.ok) throw "not a decimal constant";
    return p.value;
}

Wide wide(X87 x) {
    if (x.isZero()) return {};
    const Parts p = x87::parts(x);
    return {p.exp, p.mant, 0, p.neg};
}

X87 narrow(const Wide& w) {
    if (w.hi == 0) return X87::fromBits(w.neg ? 0x8000 : 0, 0);
    return x87::roundPack(w.neg, w.exp, w.hi, w.lo, false);
}

Wide normalized(bool neg, int exp, std::uint64_t hi, std::uint64_t lo) {
    if (hi == 0 && lo == 0) return {};
    const int s = hi != 0 ? x87::clz64(hi) : 64 + x87::clz64(lo);
    if (s >= 64) {
        hi = lo << (s - 64);
        lo = 0;
    } else if (s > 0) {
        hi = (hi << s) | (lo >> (64 - s));
        lo <<= s;
    }
    return {exp - s, hi, lo, neg};
}

Wide mulW(const Wide& a, const Wide& b) {
    if (a.hi == 0 || b.hi == 0) return {};
    const U128 hh = mul64(a.hi, b.hi), hl = mul64(a.hi, b.lo), lh = mul64(a.lo, b.hi);
    const std::uint64_t ll = mul64(a.lo, b.lo).hi;
    // The 256-bit product's upper 192 bits: hh.hi : hh.lo : mid.
    std::uint64_t mid = hl.lo, carry = 0;
    mid += lh.lo;
    carry += mid < lh.lo;
    mid += ll;
    carry += mid < ll;
    std::uint64_t lo = hh.lo, hi = hh.hi;
    lo += hl.hi;
    hi += lo < hl.hi;
    lo += lh.hi;
    hi += lo < lh.hi;
    lo += carry;
    hi += lo < carry;
    int exp = a.exp + b.exp + 1;
    if (!(hi >> 63)) {
        hi = (hi << 1) | (lo >> 63);
        lo = (lo << 1) | (mid >> 63);
        --exp;
    }
    return {exp, hi, lo, a.neg != b.neg};
}

Wide addW(Wide a, Wide b) {
    if (b.hi == 0) return a;
    if (a.hi == 0) return b;
    if (a.exp < b.exp || (a.exp == b.exp && (a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo)))) {
        const Wide t = a;
        a = b;
        b = t;
    }
    const int d = a.exp - b.exp;
    std::uint64_t bhi = 0, blo = 0;
    if (d == 0) {
        bhi = b.hi;
        blo = b.lo;
    } else if (d < 64) {
        bhi = b.hi >> d;
        blo = (b.lo >> d) | (b.hi << (64 - d));
    } else if (d < 128) {
        blo = d == 64 ? b.hi : b.hi >> (d - 64);
    }
    if (a.neg == b.neg) {
        std::uint64_t lo = a.lo + blo;
        const std::uint64_t c0 = lo < blo ? 1 : 0;
        std::uint64_t hi = a.hi + bhi;
        bool carry = hi < bhi;
        hi += c0;
        carry = carry || hi < c0;
        if (carry) {
            lo = (lo >> 1) | (hi << 63);
            hi = (hi >> 1) | (1ull << 63);
            return {a.exp + 1, hi, lo, a.neg};
        }
        return {a.exp, hi, lo, a.neg};
    }
    const std::uint64_t lo = a.lo - blo;
    const std::uint64_t hi = a.hi - bhi - (a.lo < blo ? 1 : 0);
    return normalized(a.neg, a.exp, hi, lo);
}

Wide negW(Wide a) {
    a.neg = !a.neg;
    return a;
}

Wide fromWhole(std::uint64_t v) {
    if (v == 0) return {};
    const int s = x87::clz64(v);
    return {63 - s, v << s, 0, false};
}

// a / k for a small whole k.
Wide divSmall(const Wide& a, std::uint64_t k) {
    if (a.hi == 0) return {};
    // a / k = (a·2^s) / kn with kn = k·2^s normalized; the quotient of (hi:lo:0) by kn has
    // 129 bits at most (q1 is 0 or 1).
    const int s = x87::clz64(k);
    const std::uint64_t kn = k << s;
    std::uint64_t r = 0;
    const std::uint64_t q1 = x87::div128by64(0, a.hi, kn, r);
    const std::uint64_t q2 = x87::div128by64(r, a.lo, kn, r);
    const std::uint64_t q3 = x87::div128by64(r, 0, kn, r);
    if (q1 != 0) return {a.exp - 63 + s, (1ull << 63) | (q2 >> 1), (q2 << 63) | (q3 >> 1), a.neg};
    return {a.exp - 64 + s, q2, q3, a.neg};
}

Wide divW(const Wide& a, const Wide& b) {  // a / b, a bit at a time
    if (a.hi == 0) return {};
    // r = a's significand, d = b's: 128 bits each; the quotient of r/d is in (1/2, 2).
    std::uint64_t rhi = a.hi, rlo = a.lo, top = 0;
    std::uint64_t qhi = 0, qlo = 0;
    for (int i = 0; i < 128; ++i) {
        const bool fits = top != 0 || rhi > b.hi || (rhi == b.hi && rlo >= b.lo);
        qhi = (qhi << 1) | (qlo >> 63);
        qlo = (qlo << 1) | (fits ? 1 : 0);
        if (fits) {
            const std::uint64_t l = rlo - b.lo;
            rhi = rhi - b.hi - (rlo < b.lo ? 1 : 0);
            rlo = l;
            top = 0;
        }
        top = rhi >> 63;
        rhi = (rhi << 1) | (rlo >> 63);
        rlo <<= 1;
    }
    // q = (qhi:qlo)·2^-127 times 2^(a.exp - b.exp)
    return normalized(a.neg != b.neg, a.exp - b.exp, qhi, qlo);
}

// --- Argument reduction -------------------------------------------------------------------------

// Adds the 128-bit t at word `at` of a little-endian number of n words.
void addAt(std::uint64_t* w, int n, int at, U128 t) {
    std::uint64_t lo = w[at] + t.lo;
    std::uint64_t carry = lo < t.lo ? 1 : 0;
    w[at] = lo;
    if (at + 1 >= n) return;
    std::uint64_t hi = w[at + 1] + t.hi;
    std::uint64_t c2 = hi < t.hi ? 1 : 0;
    hi += carry;
    c2 += hi < carry ? 1 : 0;
    w[at + 1] = hi;
    for (int j = at + 2; j < n && c2; ++j) {
        w[j] += c2;
        c2 = w[j] == 0 ? 1 : 0;
    }
}

// The 64 bits of a little-endian number of n words from bit `top` down (bits below 0 are 0).
std::uint64_t bitsFrom(const std::uint64_t* w, int n, int top) {
    const int low = top - 63;
    if (low < 0) return top < 0 ? 0 : w[0] << -low;
    const int k = low / 64, b = low % 64;
    const std::uint64_t lo = k < n ? w[k] : 0, hi = k + 1 < n ? w[k + 1] : 0;
    return b == 0 ? lo : (lo >> b) | (hi << (64 - b));
}

// |x| = n·pi/2 + r with |r| <= pi/4 (x finite, |x| >= 1/2): n mod 8, and r as y0 + y1, y0 its
// rounding to 64 bits and y1 the rounding of what y0 leaves, as the C library hands them on.
int reducePio2(X87 x, X87& y0, X87& y1) {
    const Parts p = x87::parts(x);
    // 320 bits of 2/pi from bit i0 on (bit 1 is the first after the point): those before i0 make
    // multiples of 8 with x, those after the window change the product below its 64th bit.
    const int i0 = p.exp - 66 > 1 ? p.exp - 66 : 1;
    std::uint64_t prod[6] = {};  // mant · window, least significant word first
    {
        const int word = (i0 - 1) / 64, bit = (i0 - 1) % 64;
        for (int k = 0; k < 5; ++k) {
            const std::uint64_t a = kTwoOverPi[word + k], b = kTwoOverPi[word + k + 1];
            addAt(prod, 6, 4 - k, mul64(p.mant, bit == 0 ? a : (a << bit) | (b >> (64 - bit))));
        }
    }
    // Bit `point` of prod has the weight 1: above it n, below it the fraction.
    const int point = i0 + 382 - p.exp;
    auto bitAt = [&](int pos) -> int { return pos < 384 ? static_cast<int>((prod[pos / 64] >> (pos % 64)) & 1) : 0; };
    int n = bitAt(point) | (bitAt(point + 1) << 1) | (bitAt(point + 2) << 2);
    std::uint64_t f[4];  // the fraction's 256 bits, least significant word first
    for (int k = 0; k < 4; ++k) f[3 - k] = bitsFrom(prod, 6, point - 1 - 64 * k);
    bool neg = false;
    if (f[3] >> 63) {  // half or more: the next multiple, from below
        n = (n + 1) & 7;
        neg = true;
        std::uint64_t borrow = 0;
        for (int k = 0; k < 4; ++k) {
            const std::uint64_t v = 0 - f[k] - borrow;
            borrow = (f[k] != 0 || borrow) ? 1 : 0;
            f[k] = v;
        }
    }
    // r = f·pi/2 = rr·2^-511.
    std::uint64_t rr[8] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) addAt(rr, 8, i + j, mul64(f[i], kHalfPi256[3 - j]));
    int top = 511;
    for (int k = 7; k >= 0; --k) {
        if (rr[k] != 0) {
            top = 64 * k + 63 - x87::clz64(rr[k]);
            break;
        }
    }
    const std::uint64_t w2 = bitsFrom(rr, 8, top), w1 = bitsFrom(rr, 8, top - 64), w0 = bitsFrom(rr, 8, top - 128);
    // (w2:w1) is r's 128 bits from its leading one, at weight 2^(top-511).
    const int exp = top - 511;
    y0 = x87::roundPack(neg, exp, w2, w1, w0 != 0);
    const bool roundedUp = y0.significand() != w2 || (y0.signExponent() & 0x7fff) != exp + x87::kBias;
    // What y0 leaves: (w1:w0) at weight 2^(exp-64), less 2^128 of it when y0 was rounded up.
    std::uint64_t dhi = w1, dlo = w0;
    bool dneg = neg;
    if (roundedUp) {
        dlo = 0 - w0;
        dhi = 0 - w1 - (w0 != 0 ? 1 : 0);
        dneg = !neg;
    }
    y1 = narrow(normalized(dneg, exp - 64, dhi, dlo));
    if (x.signBit()) {
        y0 = -y0;
        y1 = -y1;
        n = (8 - n) & 7;
    }
    return n;
}

// --- The kernels, on |x| <= about pi/4 ------------------------------------------------------------

constexpr X87 kOne = 1;
constexpr X87 kSmall = dec("0.1484375");
constexpr X87 kTiny = X87::fromBits(0x3fff - 33, 1ull << 63);  // 2^-33
constexpr X87 kTableStart = dec("0.14453125");                 // 0.1484375 - 1/256

constexpr X87 SCOS1 = dec("-5.00000000000000000000000000000000000E-01");
constexpr X87 SCOS2 = dec("4.16666666666666666666666666556146073E-02");
constexpr X87 SCOS3 = dec("-1.38888888888888888888309442601939728E-03");
constexpr X87 SCOS4 = dec("2.48015873015862382987049502531095061E-05");
constexpr X87 SCOS5 = dec("-2.75573112601362126593516899592158083E-07");
constexpr X87 SSIN1 = dec("-1.66666666666666666666666666666666659E-01");
constexpr X87 SSIN2 = dec("8.33333333333333333333333333146298442E-03");
constexpr X87 SSIN3 = dec("-1.98412698412698412697726277416810661E-04");
constexpr X87 SSIN4 = dec("2.75573192239848624174178393552189149E-06");
constexpr X87 SSIN5 = dec("-2.50521016467996193495359189395805639E-08");
constexpr X87 SIN1 = dec("-1.66666666666666666666666666666666538e-01");
constexpr X87 SIN2 = dec("8.33333333333333333333333333307532934e-03");
constexpr X87 SIN3 = dec("-1.98412698412698412698412534478712057e-04");
constexpr X87 SIN4 = dec("2.75573192239858906520896496653095890e-06");
constexpr X87 SIN5 = dec("-2.50521083854417116999224301266655662e-08");
constexpr X87 SIN6 = dec("1.60590438367608957516841576404938118e-10");
constexpr X87 SIN7 = dec("-7.64716343504264506714019494041582610e-13");
constexpr X87 SIN8 = dec("2.81068754939739570236322404393398135e-15");
constexpr X87 COS1 = dec("-4.99999999999999999999999999999999759E-01");
constexpr X87 COS2 = dec("4.16666666666666666666666666651287795E-02");
constexpr X87 COS3 = dec("-1.38888888888888888888888742314300284E-03");
constexpr X87 COS4 = dec("2.48015873015873015867694002851118210E-05");
constexpr X87 COS5 = dec("-2.75573192239858811636614709689300351E-07");
constexpr X87 COS6 = dec("2.08767569877762248667431926878073669E-09");
constexpr X87 COS7 = dec("-1.14707451049343817400420280514614892E-11");
constexpr X87 COS8 = dec("4.77810092804389587579843296923533297E-14");

// The table entry of x (x >= 0.1484375): its index and h.
int tableIndex(X87 x, X87& h) {
    const int index = static_cast<int>(x87::toInt64(x87::whole(128 * (x - kTableStart), x87::ToWhole::towardZero)));
    h = kSmall + X87(static_cast<double>(index) / 128.0);
    return index;
}

// sin(h + l) and cos(h + l) from the table: l's own sine and cosine less one.
void remainderParts(X87 l, X87& sinL, X87& cosLm1) {
    const X87 z = l * l;
    sinL = l * (kOne + z * (SSIN1 + z * (SSIN2 + z * (SSIN3 + z * (SSIN4 + z * SSIN5)))));
    cosLm1 = z * (SCOS1 + z * (SCOS2 + z * (SCOS3 + z * (SCOS4 + z * SCOS5))));
}

X87 kernelSin(X87 x, X87 y, bool withY) {
    const X87 absx = x87::fabs(x);
    if (absx < kSmall) {
        if (absx < kTiny) return x;
        const X87 z = x * x;
        return x + (x * (z * (SIN1 + z * (SIN2 + z * (SIN3 + z * (SIN4 + z * (SIN5 + z * (SIN6 + z * (SIN7 + z * SIN8)))))))));
    }
    X87 h;
    const int index = tableIndex(absx, h);
    const X87 l = withY ? (x < 0 ? -y : y) - (h - absx) : absx - h;
    X87 sinL, cosLm1;
    remainderParts(l, sinL, cosLm1);
    const auto& t = kSinCos[index];
    const X87 cosHi = t[0], sinHi = t[2], sinLo = t[3];
    const X87 z = sinHi + (sinLo + (sinHi * cosLm1) + (cosHi * sinL));
    return x < 0 ? -z : z;
}

X87 kernelCos(X87 x, X87 y) {
    if (x.signBit()) {
        x = -x;
        y = -y;
    }
    if (x < kSmall) {
        if (x < kTiny) return kOne;
        const X87 z = x * x;
        return kOne + (z * (COS1 + z * (COS2 + z * (COS3 + z * (COS4 + z * (COS5 + z * (COS6 + z * (COS7 + z * COS8))))))));
    }
    X87 h;
    const int index = tableIndex(x, h);
    const X87 l = y - (h - x);
    X87 sinL, cosLm1;
    remainderParts(l, sinL, cosLm1);
    const auto& t = kSinCos[index];
    const X87 cosHi = t[0], cosLo = t[1], sinHi = t[2];
    return cosHi + (cosLo - (sinHi * sinL - cosHi * cosLm1));
}

// |x| below about pi/4, where no reduction is made.
bool small(X87 x) {
    const int e = x.signExponent() & 0x7fff;
    return e < 0x3ffe || (e == 0x3ffe && (x.significand() >> 32) <= 0xc90fdaa2u);
}

// --- Arc tangent and the power of two, from the exact values ---------------------------------------

constexpr X87 kLog2e = X87::fromBits(0x3fff, 0xb8aa3b295c17f0bcu);  // FLDL2E, rounded to nearest
constexpr X87 kLog2eHigh = X87::fromBits(0x3fff, 0xb8aa000000000000u);
constexpr X87 kLog2eLow = X87::fromBits(0x3fed, 0xeca5705fc2eefa20u);

// 2^f - 1 for |f| <= 1, as F2XM1: e^(f ln 2) - 1 summed in wide precision and rounded once.
X87 twoToXMinus1(X87 f) {
    if (f.isZero()) return f;
    const Wide u = mulW(wide(f), kLn2Wide);
    Wide sum = u, term = u;
    for (std::uint64_t k = 2; k < 60; ++k) {
        term = divSmall(mulW(term, u), k);
        if (term.hi == 0 || term.exp < sum.exp - 130) break;
        sum = addW(sum, term);
    }
    return narrow(sum);
}

}  // namespace

namespace x87 {

X87 sin(X87 x) {
    if (small(x)) return kernelSin(x, X87(), false);
    if (!x.isFinite()) return x - x;
    X87 y0, y1;
    switch (reducePio2(x, y0, y1) & 3) {
        case 0: return kernelSin(y0, y1, true);
        case 1: return kernelCos(y0, y1);
        case 2: return -kernelSin(y0, y1, true);
        default: return -kernelCos(y0, y1);
    }
}

X87 cos(X87 x) {
    if (small(x)) return kernelCos(x, X87());
    if (!x.isFinite()) return x - x;
    X87 y0, y1;
    switch (reducePio2(x, y0, y1) & 3) {
        case 0: return kernelCos(y0, y1);
        case 1: return -kernelSin(y0, y1, true);
        case 2: return -kernelCos(y0, y1);
        default: return kernelSin(y0, y1, true);
    }
}

X87 atan(X87 x) {
    if (x.isNan()) return x87::quiet(x);
    if (x.isZero()) return x;
    Wide r;
    if (x.isInf()) {
        r = kHalfPiWide;
    } else {
        Wide a = wide(x87::fabs(x));
        const bool inverted = a.exp >= 0 && !(a.exp == 0 && a.hi == (1ull << 63) && a.lo == 0);
        if (inverted) a = divW(fromWhole(1), a);
        // atan a = atan(k/8) + atan t, t = (a - k/8) / (1 + a·k/8), |t| < 1/16.
        const X87 eight = narrow(mulW(a, fromWhole(8)));
        const std::uint64_t k = static_cast<std::uint64_t>(x87::toInt64(x87::whole(eight, x87::ToWhole::nearestEven)));
        const Wide c = divSmall(fromWhole(k), 8);
        Wide t = a;
        if (k != 0) t = divW(addW(a, negW(c)), addW(fromWhole(1), mulW(a, c)));
        // atan t = t (1 - t²/3 + t⁴/5 - ...), to 2^-130.
        const Wide s = mulW(t, t);
        Wide poly = {};
        int terms = 1;
        if (t.hi != 0) {
            // t^(2n) < 2^-130 from n = 130 / (-2 exp(t)) on.
            const int e = -t.exp;
            terms = e > 0 ? 2 + 130 / (2 * e) : 40;
        }
        for (int n = terms; n >= 0; --n) {
            const Wide inv = divSmall(fromWhole(1), static_cast<std::uint64_t>(2 * n + 1));
            poly = n == terms ? inv : addW(inv, negW(mulW(s, poly)));
        }
        r = mulW(t, poly);
        if (k != 0) r = addW(kAtanEighths[k], r);
        if (inverted) r = addW(kHalfPiWide, negW(r));
    }
    r.neg = x.signBit();
    return narrow(r);
}

X87 exp(X87 x) {
    const int e = x.signExponent() & 0x7fff;
    if (e > 0x400d) {
        if (x.isNan()) return x + x;
        if (x.isInf()) return x.signBit() ? X87() : x;
        x = x.signBit() ? X87(-32768) : X87(32768);  // beyond the range either way
    } else if (e < 0x3fbc) {
        return kOne + x;
    }
    const X87 i = x87::whole(x * kLog2e, x87::ToWhole::nearestEven);
    const X87 xi = x87::whole(x, x87::ToWhole::nearestEven);
    const X87 b = kLog2eHigh * xi - i;
    const X87 f = (b + kLog2eHigh * (x - xi)) + kLog2eLow * x;
    const X87 w = kOne + twoToXMinus1(f);
    // FSCALE: w·2^i, rounded where it leaves the range.
    const Parts p = x87::parts(w);
    return x87::roundPack(false, p.exp + static_cast<int>(x87::toInt64(i)), p.mant, 0, false);
}

}  // namespace x87

}  // namespace pc
