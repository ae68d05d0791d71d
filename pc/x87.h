// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The x87 coprocessor's extended real, computed in software: a sign, a 15-bit exponent and an
// explicit 64-bit significand, as the coprocessor holds it in its registers and in memory.
// Addition, subtraction, multiplication, division, square root and every conversion give what
// the coprocessor gives in its default control word: the exact result rounded once to 64 bits,
// to nearest with ties to even, with gradual underflow and infinities past the largest exponent.
//
// Where the compiler's own long double is not the x87's (WebAssembly has IEEE quadruple
// precision there), pc::Extended is this type, so that the program computes bit for bit as on
// the PC (pc/extended.h). It is compiled everywhere: natively the tests run it side by side with
// the hardware.
#include <bit>
#include <concepts>
#include <cstdint>

namespace pc {

class X87;
constexpr X87 operator+(X87 a, X87 b);
constexpr X87 operator-(X87 a, X87 b);
constexpr X87 operator*(X87 a, X87 b);
constexpr X87 operator/(X87 a, X87 b);

class X87 {
public:
    constexpr X87() = default;
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    constexpr X87(I v) {  // NOLINT: implicit on purpose, exact
        if constexpr (std::is_signed_v<I>) {
            const bool neg = v < 0;
            const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            *this = fromWhole(neg, mag);
        } else {
            *this = fromWhole(false, static_cast<std::uint64_t>(v));
        }
    }
    constexpr X87(double d);     // NOLINT: implicit on purpose, exact
    constexpr X87(float f) : X87(static_cast<double>(f)) {}  // NOLINT
    X87(long double) = delete;  // not the x87's format where this type stands in for it

    // The coprocessor's ten bytes: sign and biased exponent, and the significand with its
    // explicit integer bit.
    static constexpr X87 fromBits(std::uint16_t signExponent, std::uint64_t significand) {
        X87 x;
        x.se_ = signExponent;
        x.m_ = significand;
        return x;
    }
    constexpr std::uint16_t signExponent() const { return se_; }
    constexpr std::uint64_t significand() const { return m_; }

    // Rounded to nearest, ties to even, as FST to a double.
    explicit constexpr operator double() const;

    constexpr bool isNan() const { return (se_ & 0x7fff) == 0x7fff && (m_ << 1) != 0; }
    constexpr bool isInf() const { return (se_ & 0x7fff) == 0x7fff && (m_ << 1) == 0; }
    constexpr bool isFinite() const { return (se_ & 0x7fff) != 0x7fff; }
    constexpr bool isZero() const { return (se_ & 0x7fff) == 0 && m_ == 0; }
    constexpr bool signBit() const { return (se_ & 0x8000) != 0; }

    constexpr X87& operator+=(X87 b) { return *this = *this + b; }
    constexpr X87& operator-=(X87 b) { return *this = *this - b; }
    constexpr X87& operator*=(X87 b) { return *this = *this * b; }
    constexpr X87& operator/=(X87 b) { return *this = *this / b; }

    static constexpr X87 infinity(bool neg = false) { return fromBits(neg ? 0xffff : 0x7fff, kIntegerBit); }
    // The coprocessor's answer to an invalid operation ("real indefinite").
    static constexpr X87 indefinite() { return fromBits(0xffff, 0xc000000000000000u); }

    static constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;

private:
    static constexpr X87 fromWhole(bool neg, std::uint64_t mag);

    std::uint64_t m_ = 0;
    std::uint16_t se_ = 0;
};

namespace x87 {

// The arithmetic is a handful of integer operations on the two words; inlined, the values stay
// in registers (WebAssembly hands structures to calls through memory).
#define MOTOGRAF_X87_INLINE [[gnu::always_inline]] inline

// --- The parts of the arithmetic ----------------------------------------------------------------

inline constexpr int kBias = 16383;

constexpr int clz64(std::uint64_t v) { return std::countl_zero(v); }

// Shifts hi:lo, which is not 0, left until its top bit is set; returns by how much.
MOTOGRAF_X87_INLINE constexpr int normalize128(std::uint64_t& hi, std::uint64_t& lo) {
    const int s = hi != 0 ? clz64(hi) : 64 + clz64(lo);
    if (s >= 64) {
        hi = lo << (s - 64);
        lo = 0;
    } else if (s > 0) {
        hi = (hi << s) | (lo >> (64 - s));
        lo <<= s;
    }
    return s;
}

// 64 x 64 -> 128 bits, from 32-bit halves (WebAssembly has no wider multiply).
struct U128 {
    std::uint64_t hi = 0, lo = 0;
};
MOTOGRAF_X87_INLINE constexpr U128 mul64(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xffffffffu)};
}

// (u1·2^64 + u0) / v for u1 < v and v with its top bit set; the remainder goes to r.
constexpr std::uint64_t div128by64(std::uint64_t u1, std::uint64_t u0, std::uint64_t v, std::uint64_t& r) {
    constexpr std::uint64_t b = 1ull << 32;
    const std::uint64_t vn1 = v >> 32, vn0 = v & 0xffffffffu;
    const std::uint64_t un1 = u0 >> 32, un0 = u0 & 0xffffffffu;
    std::uint64_t q1 = u1 / vn1, rhat = u1 - q1 * vn1;
    while (q1 >= b || q1 * vn0 > b * rhat + un1) {
        --q1;
        rhat += vn1;
        if (rhat >= b) break;
    }
    const std::uint64_t un21 = u1 * b + un1 - q1 * v;
    std::uint64_t q0 = un21 / vn1;
    rhat = un21 - q0 * vn1;
    while (q0 >= b || q0 * vn0 > b * rhat + un0) {
        --q0;
        rhat += vn1;
        if (rhat >= b) break;
    }
    r = un21 * b + un0 - q0 * v;
    return q1 * b + q0;
}

// A finite non-zero value taken apart: mant·2^(exp-63) with the top bit of mant set, also for
// the denormals, whose exponent is then below -16382.
struct Parts {
    bool neg = false;
    int exp = 0;
    std::uint64_t mant = 0;
};
constexpr Parts parts(X87 x) {
    const int biased = x.signExponent() & 0x7fff;
    Parts p{x.signBit(), biased - kBias, x.significand()};
    if (biased == 0) {  // denormal (or the pseudo-denormal, whose integer bit is set)
        const int s = clz64(p.mant);
        p.mant <<= s;
        p.exp = 1 - kBias - s;
    }
    return p;
}

// The one rounding: hi·2^64 + lo (+ a little more when sticky), hi with its top bit set, times
// 2^(exp-127), to 64 bits, nearest with ties to even; gradual underflow below 2^-16382, an
// infinity at 2^16384 and beyond.
constexpr X87 roundPack(bool neg, int exp, std::uint64_t hi, std::uint64_t lo, bool sticky) {
    const std::uint16_t sign = neg ? 0x8000 : 0;
    int biased = exp + kBias;
    constexpr std::uint64_t halfway = 1ull << 63;
    if (biased > 0 && biased < 0x7ffe) {  // the usual case: a normal result, no carry out of range
        if (lo > halfway || (lo == halfway && (sticky || (hi & 1)))) {
            if (++hi == 0) {
                hi = halfway;
                ++biased;
            }
        }
        return X87::fromBits(static_cast<std::uint16_t>(sign | biased), hi);
    }
    if (biased >= 0x7fff) return X87::infinity(neg);
    if (biased <= 0) {
        const int shift = 1 - biased;
        if (shift >= 128) {
            sticky = sticky || hi != 0 || lo != 0;
            hi = lo = 0;
        } else if (shift >= 64) {
            const int s = shift - 64;
            sticky = sticky || lo != 0 || (s != 0 && (hi << (64 - s)) != 0);
            lo = s == 0 ? hi : hi >> s;
            hi = 0;
        } else {
            sticky = sticky || (lo << (64 - shift)) != 0;
            lo = (lo >> shift) | (hi << (64 - shift));
            hi >>= shift;
        }
        biased = 0;
    }
    constexpr std::uint64_t half = 1ull << 63;
    if (lo > half || (lo == half && (sticky || (hi & 1)))) {
        ++hi;
        if (hi == 0) {  // carried out: 2^64
            hi = half;
            ++biased;
            if (biased >= 0x7fff) return X87::infinity(neg);
        }
    }
    if (biased == 0 && (hi & half)) biased = 1;  // a denormal rounded up to the smallest normal
    return X87::fromBits(static_cast<std::uint16_t>(sign | biased), hi);
}

// A NaN operand comes back quieted; of two, the one with the larger significand.
constexpr X87 quiet(X87 x) { return X87::fromBits(x.signExponent(), x.significand() | 0xc000000000000000u); }
constexpr X87 propagate(X87 a, X87 b) {
    if (a.isNan() && b.isNan()) {
        const std::uint64_t ma = a.significand() | 0x4000000000000000u, mb = b.significand() | 0x4000000000000000u;
        if (ma != mb) return quiet(ma > mb ? a : b);
        return quiet(a.signBit() ? b : a);
    }
    return quiet(a.isNan() ? a : b);
}

MOTOGRAF_X87_INLINE constexpr X87 negate(X87 x) { return X87::fromBits(static_cast<std::uint16_t>(x.signExponent() ^ 0x8000), x.significand()); }

// |a| compared with |b| for finite values.
MOTOGRAF_X87_INLINE constexpr bool magnitudeLess(X87 a, X87 b) {
    const int ea = a.signExponent() & 0x7fff, eb = b.signExponent() & 0x7fff;
    return ea != eb ? ea < eb : a.significand() < b.significand();
}

[[gnu::noinline]] constexpr X87 addGeneral(X87 a, X87 b) {
    if (!a.isFinite() || !b.isFinite()) {
        if (a.isNan() || b.isNan()) return propagate(a, b);
        if (a.isInf() && b.isInf()) return a.signBit() == b.signBit() ? a : X87::indefinite();
        return a.isInf() ? a : b;
    }
    if (b.isZero()) {
        if (a.isZero()) return X87::fromBits(a.signBit() && b.signBit() ? 0x8000 : 0, 0);
        return a;
    }
    if (a.isZero()) return b;
    if (magnitudeLess(a, b)) {
        const X87 t = a;
        a = b;
        b = t;
    }
    const Parts pa = parts(a), pb = parts(b);
    const int d = pa.exp - pb.exp;
    // The smaller one aligned under the larger one's 128 bits; what falls off is sticky.
    std::uint64_t bhi = 0, blo = 0;
    bool sticky = false;
    if (d == 0) {
        bhi = pb.mant;
    } else if (d < 64) {
        bhi = pb.mant >> d;
        blo = pb.mant << (64 - d);
    } else if (d < 128) {
        blo = d == 64 ? pb.mant : pb.mant >> (d - 64);
        sticky = d > 64 && (pb.mant << (128 - d)) != 0;
    } else {
        sticky = true;
    }
    int exp = pa.exp;
    std::uint64_t hi = pa.mant, lo = 0;
    if (pa.neg == pb.neg) {
        lo = blo;
        const std::uint64_t h = hi + bhi;
        if (h < hi) {  // carry: one bit more
            sticky = sticky || (lo & 1);
            lo = (lo >> 1) | (h << 63);
            hi = (h >> 1) | (1ull << 63);
            ++exp;
        } else {
            hi = h;
        }
    } else {
        // a - b, b slightly larger than blo when sticky: take one unit off and keep the sticky.
        const std::uint64_t l = lo - blo - (sticky ? 1 : 0);
        const std::uint64_t borrow = (lo < blo || (lo == blo && sticky)) ? 1 : 0;
        lo = l;
        hi = hi - bhi - borrow;
        if (hi == 0 && lo == 0 && !sticky) return X87();  // exact cancellation: +0
        exp -= normalize128(hi, lo);
    }
    return roundPack(pa.neg, exp, hi, lo, sticky);
}

[[gnu::noinline]] constexpr X87 mulGeneral(X87 a, X87 b) {
    const bool neg = a.signBit() != b.signBit();
    if (!a.isFinite() || !b.isFinite()) {
        if (a.isNan() || b.isNan()) return propagate(a, b);
        if (a.isZero() || b.isZero()) return X87::indefinite();
        return X87::infinity(neg);
    }
    if (a.isZero() || b.isZero()) return X87::fromBits(neg ? 0x8000 : 0, 0);
    const Parts pa = parts(a), pb = parts(b);
    U128 p = mul64(pa.mant, pb.mant);
    int exp = pa.exp + pb.exp + 1;
    if (!(p.hi >> 63)) {
        p.hi = (p.hi << 1) | (p.lo >> 63);
        p.lo <<= 1;
        --exp;
    }
    return roundPack(neg, exp, p.hi, p.lo, false);
}

// The usual case inline: both operands normal, the result normal. Everything else (zeros,
// denormals, infinities, NaNs, exponents far apart, results out of the normal range) goes the
// general way above, which gives the same result for these too.
MOTOGRAF_X87_INLINE constexpr bool isNormal(X87 x) {
    const unsigned e = x.signExponent() & 0x7fffu;
    return e - 1 < 0x7ffeu && (x.significand() >> 63) != 0;
}

// Rounds hi:lo (+ sticky) to 64 bits at a biased exponent well inside the range.
MOTOGRAF_X87_INLINE constexpr X87 roundNormal(std::uint16_t sign, int biased, std::uint64_t hi, std::uint64_t lo, bool sticky) {
    constexpr std::uint64_t halfway = 1ull << 63;
    if (lo > halfway || (lo == halfway && (sticky || (hi & 1)))) {
        if (++hi == 0) {
            hi = halfway;
            ++biased;
        }
    }
    return X87::fromBits(static_cast<std::uint16_t>(sign | biased), hi);
}

MOTOGRAF_X87_INLINE constexpr X87 add(X87 a, X87 b) {
    if (isNormal(a) && isNormal(b)) {
        if (magnitudeLess(a, b)) {
            const X87 t = a;
            a = b;
            b = t;
        }
        int ea = a.signExponent() & 0x7fff;
        const int d = ea - (b.signExponent() & 0x7fff);
        if (d < 64) {
            const std::uint64_t ma = a.significand(), mb = b.significand();
            const std::uint64_t bhi = mb >> d, blo = d == 0 ? 0 : mb << (64 - d);
            const std::uint16_t sign = a.signExponent() & 0x8000;
            std::uint64_t hi = 0, lo = 0;
            bool sticky = false;
            if ((a.signExponent() ^ b.signExponent()) & 0x8000) {
                lo = 0 - blo;
                hi = ma - bhi - (blo != 0 ? 1 : 0);
                if (hi == 0 && lo == 0) return X87();  // exact cancellation: +0
                ea -= normalize128(hi, lo);
            } else {
                hi = ma + bhi;
                lo = blo;
                if (hi < ma) {  // carry: one bit more
                    sticky = (lo & 1) != 0;
                    lo = (lo >> 1) | (hi << 63);
                    hi = (hi >> 1) | (1ull << 63);
                    ++ea;
                }
            }
            if (ea > 0 && ea < 0x7ffe) return roundNormal(sign, ea, hi, lo, sticky);
        }
    }
    return addGeneral(a, b);
}

MOTOGRAF_X87_INLINE constexpr X87 mul(X87 a, X87 b) {
    if (isNormal(a) && isNormal(b)) {
        U128 p = mul64(a.significand(), b.significand());
        int biased = (a.signExponent() & 0x7fff) + (b.signExponent() & 0x7fff) - kBias + 1;
        if (!(p.hi >> 63)) {
            p.hi = (p.hi << 1) | (p.lo >> 63);
            p.lo <<= 1;
            --biased;
        }
        if (biased > 0 && biased < 0x7ffe) {
            return roundNormal(static_cast<std::uint16_t>((a.signExponent() ^ b.signExponent()) & 0x8000), biased, p.hi, p.lo, false);
        }
    }
    return mulGeneral(a, b);
}

constexpr X87 div(X87 a, X87 b) {
    const bool neg = a.signBit() != b.signBit();
    if (!a.isFinite() || !b.isFinite()) {
        if (a.isNan() || b.isNan()) return propagate(a, b);
        if (a.isInf() && b.isInf()) return X87::indefinite();
        return a.isInf() ? X87::infinity(neg) : X87::fromBits(neg ? 0x8000 : 0, 0);
    }
    if (b.isZero()) return a.isZero() ? X87::indefinite() : X87::infinity(neg);
    if (a.isZero()) return X87::fromBits(neg ? 0x8000 : 0, 0);
    const Parts pa = parts(a), pb = parts(b);
    std::uint64_t r = pa.mant;
    const bool one = r >= pb.mant;
    if (one) r -= pb.mant;
    std::uint64_t r1 = 0, r2 = 0;
    const std::uint64_t q1 = div128by64(r, 0, pb.mant, r1);
    const std::uint64_t q2 = div128by64(r1, 0, pb.mant, r2);
    if (one) {
        return roundPack(neg, pa.exp - pb.exp, (q1 >> 1) | (1ull << 63), (q1 << 63) | (q2 >> 1), (q2 & 1) || r2 != 0);
    }
    return roundPack(neg, pa.exp - pb.exp - 1, q1, q2, r2 != 0);
}

// Comparisons; a NaN is unordered with everything.
constexpr bool equal(X87 a, X87 b) {
    if (a.isNan() || b.isNan()) return false;
    if (a.isZero() && b.isZero()) return true;
    return a.signExponent() == b.signExponent() && a.significand() == b.significand();
}
constexpr bool less(X87 a, X87 b) {
    if (a.isNan() || b.isNan()) return false;
    if (a.isZero() && b.isZero()) return false;
    if (a.signBit() != b.signBit()) return a.signBit();
    if (equal(a, b)) return false;
    return a.signBit() ? magnitudeLess(b, a) : magnitudeLess(a, b);
}

// Whole numbers: nearest with ties to even (the default rounding of FRNDINT), towards zero, and
// nearest with ties away from zero; each gives a value with no fraction, keeping the sign of zero.
enum class ToWhole { nearestEven, towardZero, nearestAway };
constexpr X87 whole(X87 x, ToWhole how) {
    if (!x.isFinite() || x.isZero()) return x;
    const Parts p = parts(x);
    if (p.exp >= 63) return x;
    std::uint64_t w = 0;
    bool up = false;
    if (p.exp < 0) {
        // |x| < 1: the whole part is 0; only a half or more can round to 1.
        up = how == ToWhole::nearestEven ? p.exp == -1 && p.mant > (1ull << 63)
             : how == ToWhole::nearestAway ? p.exp == -1
                                          : false;
    } else {
        const int shift = 63 - p.exp;
        w = shift == 0 ? p.mant : p.mant >> shift;
        const std::uint64_t frac = shift == 0 ? 0 : p.mant << (64 - shift);
        constexpr std::uint64_t half = 1ull << 63;
        up = how == ToWhole::nearestEven   ? (frac > half || (frac == half && (w & 1)))
             : how == ToWhole::nearestAway ? frac >= half
                                           : false;
    }
    if (up) ++w;
    if (w == 0) return X87::fromBits(p.neg ? 0x8000 : 0, 0);
    const int s = clz64(w);
    return X87::fromBits(static_cast<std::uint16_t>((p.neg ? 0x8000 : 0) | (63 - s + kBias)), w << s);
}

// x rounded to `bits` significant bits (1 to 64), halves to even; 0, infinities and NaNs as
// they are. The stored real keeps 40 of them.
constexpr X87 roundSignificand(X87 x, int bits) {
    if (!x.isFinite() || x.isZero() || bits >= 64) return x;
    const Parts p = parts(x);
    const int drop = 64 - bits;
    const std::uint64_t kept = p.mant >> drop, rest = p.mant << bits, half = 1ull << 63;
    std::uint64_t r = kept;
    int exp = p.exp;
    if (rest > half || (rest == half && (kept & 1))) {
        if (++r == (1ull << bits)) {
            r >>= 1;
            ++exp;
        }
    }
    return roundPack(p.neg, exp, r << drop, 0, false);
}

// A value with no fraction and |x| < 2^63 as a 64-bit whole number.
constexpr std::int64_t toInt64(X87 x) {
    if (x.isZero()) return 0;
    const Parts p = parts(x);
    if (p.exp < 0) return 0;
    const std::uint64_t mag = p.mant >> (63 - p.exp);
    return p.neg ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
}

constexpr X87 fabs(X87 x) { return X87::fromBits(static_cast<std::uint16_t>(x.signExponent() & 0x7fff), x.significand()); }

// The square root, rounded once (FSQRT).
X87 sqrt(X87 x);
// The C library's functions, as the native build computes them (pc/x87_math.cpp).
X87 sin(X87 x);
X87 cos(X87 x);
// sin x and cos x together, each as sin and cos give it, with the reduction and the table's
// remainder computed once.
void sincos(X87 x, X87& s, X87& c);
X87 atan(X87 x);
X87 exp(X87 x);

}  // namespace x87

constexpr X87 X87::fromWhole(bool neg, std::uint64_t mag) {
    if (mag == 0) return X87();
    const int s = x87::clz64(mag);
    return fromBits(static_cast<std::uint16_t>((neg ? 0x8000 : 0) | (63 - s + x87::kBias)), mag << s);
}

constexpr X87::X87(double d) {
    const auto bits = __builtin_bit_cast(std::uint64_t, d);
    const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
    const int e = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t f = bits & 0xfffffffffffffu;
    if (e == 0x7ff) {
        *this = fromBits(sign | 0x7fff, f == 0 ? kIntegerBit : (kIntegerBit | (f << 11) | 0x4000000000000000u));
    } else if (e == 0) {
        if (f != 0) {
            const int s = x87::clz64(f);
            *this = fromBits(static_cast<std::uint16_t>(sign | (-1022 - (s - 11) + x87::kBias)), f << s);
        } else {
            *this = fromBits(sign, 0);
        }
    } else {
        *this = fromBits(static_cast<std::uint16_t>(sign | (e - 1023 + x87::kBias)), kIntegerBit | (f << 11));
    }
}

constexpr X87::operator double() const {
    const std::uint64_t sign = signBit() ? 1ull << 63 : 0;
    if (!isFinite()) {
        if (isInf()) return __builtin_bit_cast(double, sign | 0x7ff0000000000000u);
        return __builtin_bit_cast(double, sign | 0x7ff8000000000000u | ((m_ >> 11) & 0xfffffffffffffu));
    }
    if (isZero()) return __builtin_bit_cast(double, sign);
    const x87::Parts p = x87::parts(*this);
    if (p.exp > 1023) return __builtin_bit_cast(double, sign | 0x7ff0000000000000u);
    // Bits kept: 53 for a normal double, fewer below 2^-1022.
    const int drop = p.exp >= -1022 ? 11 : 11 + (-1022 - p.exp);
    std::uint64_t kept = 0;
    bool up = false;
    if (drop >= 65) {
        kept = 0;
    } else if (drop == 64) {
        up = p.mant > (1ull << 63);
    } else {
        kept = p.mant >> drop;
        const std::uint64_t rest = p.mant << (64 - drop), half = 1ull << 63;
        up = rest > half || (rest == half && (kept & 1));
    }
    if (up) ++kept;
    if (p.exp >= -1022) {
        int e = p.exp;
        if (kept >> 53) {
            kept >>= 1;
            ++e;
        }
        if (e > 1023) return __builtin_bit_cast(double, sign | 0x7ff0000000000000u);
        return __builtin_bit_cast(double, sign | (static_cast<std::uint64_t>(e + 1023) << 52) | (kept & 0xfffffffffffffu));
    }
    return __builtin_bit_cast(double, sign | kept);  // a carry into bit 52 makes the smallest normal
}

constexpr X87 operator+(X87 a, X87 b) { return x87::add(a, b); }
constexpr X87 operator-(X87 a, X87 b) { return x87::add(a, x87::negate(b)); }
constexpr X87 operator*(X87 a, X87 b) { return x87::mul(a, b); }
constexpr X87 operator/(X87 a, X87 b) { return x87::div(a, b); }
constexpr X87 operator-(X87 a) { return x87::negate(a); }
constexpr X87 operator+(X87 a) { return a; }
constexpr bool operator==(X87 a, X87 b) { return x87::equal(a, b); }
constexpr bool operator!=(X87 a, X87 b) { return !x87::equal(a, b); }
constexpr bool operator<(X87 a, X87 b) { return x87::less(a, b); }
constexpr bool operator>(X87 a, X87 b) { return x87::less(b, a); }
constexpr bool operator<=(X87 a, X87 b) { return x87::less(a, b) || x87::equal(a, b); }
constexpr bool operator>=(X87 a, X87 b) { return x87::less(b, a) || x87::equal(a, b); }

}  // namespace pc

#undef MOTOGRAF_X87_INLINE
