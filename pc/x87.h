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
//
// Every operation has the same three steps: the operands unpacked (Unpacked), the exact result
// to 128 bits by one of the three cores (sum, product, quotient), and roundPack, the one
// rounding to 64 bits. The functions of pc/x87_math.cpp work on the same unpacked values with
// the same cores; decimal text is read in pc/x87_decimal.h.
#include <bit>
#include <concepts>
#include <cstdint>

namespace pc {

class X87;
constexpr X87 operator+(const X87& a, const X87& b);
constexpr X87 operator-(const X87& a, const X87& b);
constexpr X87 operator*(const X87& a, const X87& b);
constexpr X87 operator/(const X87& a, const X87& b);

class X87 {
public:
    constexpr X87() = default;
    template <std::integral I>
    requires(!std::same_as<I, bool>) constexpr X87(I v) {  // NOLINT: implicit on purpose, exact
        if constexpr (std::is_signed_v<I>) {
            const bool neg = v < 0;
            const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            *this = fromWhole(neg, mag);
        } else {
            *this = fromWhole(false, static_cast<std::uint64_t>(v));
        }
    }
    constexpr X87(double d);                                 // NOLINT: implicit on purpose, exact
    constexpr X87(float f) : X87(static_cast<double>(f)) {}  // NOLINT
    X87(long double) = delete;                               // not the x87's format where this type stands in for it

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
    // Unnormals, pseudo-infinities and pseudo-NaNs: a non-zero exponent without the integer bit.
    // No operation makes them, and the coprocessor refuses them as operands (invalid).
    constexpr bool isUnsupported() const { return (se_ & 0x7fff) != 0 && (m_ >> 63) == 0; }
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

inline constexpr int kBias = 16383;
// The top bit of a word: the integer bit of a significand, and one half as a fraction.
inline constexpr std::uint64_t kTop = 1ull << 63;

constexpr int clz64(std::uint64_t v) { return std::countl_zero(v); }

// --- The unpacked form ------------------------------------------------------------------------

// A value taken apart: (hi·2^64 + lo)·2^(exp-127), so that exp is the exponent of its top bit;
// hi has its top bit set, or is 0 for a zero of sign neg. A value of the coprocessor's 64 bits
// has lo = 0. A result of the cores, before it is rounded, has all 128 bits, with the last one
// set when anything non-zero beyond them was dropped: the exact result then lies strictly
// between the two neighbours of that odd value, where no halfway point of a rounding to 64
// bits can be, so that rounding it rounds the exact result.
struct Unpacked {
    bool neg = false;
    int exp = 0;
    std::uint64_t hi = 0, lo = 0;
};

// A normal value unpacked.
MOTOGRAF_X87_INLINE constexpr Unpacked unpackNormal(X87 x) {
    return {x.signBit(), (x.signExponent() & 0x7fff) - kBias, x.significand(), 0};
}

// x finite. A denormal gets an exponent below -16382 and its significand moved up.
MOTOGRAF_X87_INLINE constexpr Unpacked unpack(X87 x) {
    if ((x.signExponent() & 0x7fff) != 0) return unpackNormal(x);
    // zero, a denormal, or the pseudo-denormal, whose integer bit is set
    const std::uint64_t m = x.significand();
    if (m == 0) return {x.signBit(), 0, 0, 0};
    const int s = clz64(m);
    return {x.signBit(), 1 - kBias - s, m << s, 0};
}

// --- Words ------------------------------------------------------------------------------------

// 64 x 64 -> 128 bits, from 32-bit halves (WebAssembly has no wider multiply).
MOTOGRAF_X87_INLINE constexpr void mul64(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    lo = (mid << 32) | (p00 & 0xffffffffu);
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

// hi:lo shifted right by n >= 0; returns whether anything non-zero fell off.
MOTOGRAF_X87_INLINE constexpr bool shiftRight128(std::uint64_t& hi, std::uint64_t& lo, int n) {
    std::uint64_t lost = 0;
    if (n == 0) {
    } else if (n < 64) {
        lost = lo << (64 - n);
        lo = (lo >> n) | (hi << (64 - n));
        hi >>= n;
    } else if (n < 128) {
        lost = n == 64 ? lo : lo | (hi << (128 - n));
        lo = n == 64 ? hi : hi >> (n - 64);
        hi = 0;
    } else {
        lost = hi | lo;
        hi = lo = 0;
    }
    return lost != 0;
}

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

// --- The one rounding -------------------------------------------------------------------------

// Nearest with ties to even: whether `kept` goes up by one, given what is dropped below its last
// place as a 64-bit fraction of that place (kTop is one half).
MOTOGRAF_X87_INLINE constexpr bool roundsUp(std::uint64_t kept, std::uint64_t fraction) {
    return fraction > kTop || (fraction == kTop && (kept & 1) != 0);
}

// u rounded to its top 64 bits; a carry out of them moves the exponent. The range is the
// caller's (roundPack's, or the kernels', whose values are far inside it).
MOTOGRAF_X87_INLINE constexpr Unpacked round64(Unpacked u) {
    if (roundsUp(u.hi, u.lo) && ++u.hi == 0) {
        u.hi = kTop;
        ++u.exp;
    }
    u.lo = 0;
    return u;
}

// The value to 64 bits and packed. Below the normal range the significand first moves down to
// the smallest normal's exponent, gradual underflow, and rounds there; from 2^16384 on, an
// infinity. Out of line, and given as words: WebAssembly hands structures to calls through
// memory, and a caller that inlines the usual case (roundPackInline) would make room for one
// on every call.
[[gnu::noinline]] constexpr X87 roundPackWords(bool neg, int exp, std::uint64_t hi, std::uint64_t lo) {
    const std::uint16_t sign = neg ? 0x8000 : 0;
    if (hi == 0) return X87::fromBits(sign, 0);
    Unpacked u{neg, exp, hi, lo};
    if (u.exp + kBias <= 0) {
        u.lo |= shiftRight128(u.hi, u.lo, 1 - kBias - u.exp) ? 1 : 0;
        u.exp = 1 - kBias;
    }
    u = round64(u);
    const int biased = u.exp + kBias;
    if (biased >= 0x7fff) return X87::infinity(neg);
    // A denormal keeps the exponent 0, unless the rounding carried it into the smallest normal.
    return X87::fromBits(static_cast<std::uint16_t>(sign | ((u.hi & kTop) ? biased : 0)), u.hi);
}

// An exact result of the cores (or any value unpacked), rounded once to 64 bits and packed.
constexpr X87 roundPack(Unpacked u) { return roundPackWords(u.neg, u.exp, u.hi, u.lo); }

// The same with its usual case, a normal result, in place: the operations' own.
MOTOGRAF_X87_INLINE constexpr X87 roundPackInline(Unpacked u) {
    const int biased = u.exp + kBias;
    if (u.hi == 0 || biased <= 0 || biased >= 0x7ffe) return roundPack(u);
    u = round64(u);
    return X87::fromBits(static_cast<std::uint16_t>((u.neg ? 0x8000 : 0) | (u.exp + kBias)), u.hi);
}

// --- The three cores ----------------------------------------------------------------------------
//
// The exact result to 128 bits, the last bit set where anything was dropped (Unpacked). Zeros
// and finite values only: the coprocessor's special operands are the operations' own.

// a + b, |a| >= |b|, with b's significand already under a's 128 bits as bhi:blo; `lost` says
// whether non-zero bits of b fell below them (then the signs agree: sumFar takes the other
// case), which makes the sum a little more than with blo alone.
MOTOGRAF_X87_INLINE constexpr Unpacked sumAligned(Unpacked a, bool bneg, std::uint64_t bhi, std::uint64_t blo, bool lost) {
    Unpacked r = a;
    if (a.neg == bneg) {
        r.lo = a.lo + blo;
        const std::uint64_t c = r.lo < blo ? 1 : 0, h = a.hi + bhi;
        r.hi = h + c;
        r.lo |= lost ? 1 : 0;
        if (h < bhi || r.hi < c) {  // a carry: one bit more
            r.lo = (r.lo >> 1) | (r.hi << 63) | (r.lo & 1);
            r.hi = (r.hi >> 1) | kTop;
            ++r.exp;
        }
        return r;
    }
    r.lo = a.lo - blo;
    r.hi = a.hi - bhi - (a.lo < blo ? 1 : 0);
    if (r.hi == 0 && r.lo == 0) return {};  // exact cancellation: +0
    r.exp -= normalize128(r.hi, r.lo);
    return r;
}

// a + b, |a| >= |b| > 0, b's exponent d below a's, when b does not fit under a's 128 bits as it
// is (of 64-bit values, only those 64 or more apart). Out of line and given words, as
// roundPackWords is.
[[gnu::noinline]] constexpr Unpacked sumFar(bool aneg, int aexp, std::uint64_t ahi, std::uint64_t alo, bool bneg, int d,
                                            std::uint64_t bhi, std::uint64_t blo) {
    const Unpacked a{aneg, aexp, ahi, alo};
    std::uint64_t shi = bhi, slo = blo;
    const bool lost = shiftRight128(shi, slo, d);
    if (!lost || aneg == bneg) return sumAligned(a, bneg, shi, slo, lost);
    // A difference that may need the bits lost (d = 1: all 128 bits may cancel; from 2 on, one
    // bit): with a third word, b in r2:r1:r0 under a as ahi:alo:0, what falls below them lost
    // again, which makes the difference a little less than with b0 alone: one unit less, and a
    // little more than that in the last bit (a shift of one at most follows, d being > 64).
    std::uint64_t b2 = 0, b1 = bhi, b0 = blo;
    bool beyond = false;
    if (d < 64) {
        b2 = bhi >> d;
        b1 = (bhi << (64 - d)) | (blo >> d);
        b0 = blo << (64 - d);
    } else {
        beyond = shiftRight128(b1, b0, d - 64);
    }
    const std::uint64_t l = beyond ? 1 : 0;
    std::uint64_t r0 = 0 - b0 - l;
    const std::uint64_t borrow0 = b0 != 0 || beyond ? 1 : 0;
    std::uint64_t r1 = alo - b1 - borrow0;
    const std::uint64_t borrow1 = alo < b1 || (alo == b1 && borrow0) ? 1 : 0;
    std::uint64_t r2 = ahi - b2 - borrow1;
    r0 |= l;
    int exp = aexp;
    while (r2 == 0) {
        r2 = r1;
        r1 = r0;
        r0 = 0;
        exp -= 64;
    }
    const int s = clz64(r2);
    if (s > 0) {
        r2 = (r2 << s) | (r1 >> (64 - s));
        r1 = (r1 << s) | (r0 >> (64 - s));
        r0 <<= s;
        exp -= s;
    }
    return {aneg, exp, r2, r1 | (r0 != 0 ? 1 : 0)};
}

// a + b, neither zero (the operations' usual case enters here, having seen that). An exact
// cancellation is +0.
MOTOGRAF_X87_INLINE constexpr Unpacked sumOfNonZero(Unpacked a, Unpacked b) {
    if (a.exp < b.exp || (a.exp == b.exp && (a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo)))) {
        const Unpacked t = a;
        a = b;
        b = t;
    }
    // Usually the smaller one fits under the larger one's 128 bits as it is.
    const int d = a.exp - b.exp;
    std::uint64_t bhi = b.hi, blo = b.lo;
    if (d != 0) {
        if (d >= 64 || (blo << (64 - d)) != 0) return sumFar(a.neg, a.exp, a.hi, a.lo, b.neg, d, b.hi, b.lo);
        blo = (blo >> d) | (bhi << (64 - d));
        bhi >>= d;
    }
    return sumAligned(a, b.neg, bhi, blo, false);
}

// a + b. Of two zeros, -0 only when both are.
MOTOGRAF_X87_INLINE constexpr Unpacked sum(Unpacked a, Unpacked b) {
    if (b.hi == 0) return a.hi != 0 ? a : Unpacked{a.neg && b.neg, 0, 0, 0};
    if (a.hi == 0) return b;
    return sumOfNonZero(a, b);
}

// a·b, neither zero.
MOTOGRAF_X87_INLINE constexpr Unpacked productOfNonZero(Unpacked a, Unpacked b) {
    // The 256 bits of (a.hi·2^64 + a.lo)(b.hi·2^64 + b.lo), word 3 the top: the four products
    // of words, each carried into the word above. Where lo is 0, as in every operation on the
    // coprocessor's values, all but the first product are 0 and the compiler leaves them out.
    std::uint64_t w3 = 0, w2 = 0, hl1 = 0, hl0 = 0, lh1 = 0, lh0 = 0, ll1 = 0, w0 = 0;
    mul64(a.hi, b.hi, w3, w2);
    mul64(a.hi, b.lo, hl1, hl0);
    mul64(a.lo, b.hi, lh1, lh0);
    mul64(a.lo, b.lo, ll1, w0);
    std::uint64_t w1 = hl0 + lh0, c = w1 < lh0 ? 1 : 0;
    w1 += ll1;
    c += w1 < ll1 ? 1 : 0;
    w2 += hl1;
    w3 += w2 < hl1 ? 1 : 0;
    w2 += lh1;
    w3 += w2 < lh1 ? 1 : 0;
    w2 += c;
    w3 += w2 < c ? 1 : 0;
    int exp = a.exp + b.exp + 1;
    if (!(w3 >> 63)) {
        w3 = (w3 << 1) | (w2 >> 63);
        w2 = (w2 << 1) | (w1 >> 63);
        w1 <<= 1;
        --exp;
    }
    return {a.neg != b.neg, exp, w3, w2 | ((w1 | w0) != 0 ? 1 : 0)};
}

// a·b.
MOTOGRAF_X87_INLINE constexpr Unpacked product(Unpacked a, Unpacked b) {
    if (a.hi == 0 || b.hi == 0) return {a.neg != b.neg, 0, 0, 0};
    return productOfNonZero(a, b);
}

// The significands' quotient by a wide divisor, a bit at a time from the remainder
// top:rhi:rlo (only the arc tangent divides by one); a's significand is the larger unless
// shifted is set, when it has been doubled. The last bit is set when a remainder is left.
[[gnu::noinline]] constexpr void wideQuotient(Unpacked a, Unpacked b, bool shifted, std::uint64_t& qhi, std::uint64_t& qlo) {
    std::uint64_t rhi = a.hi, rlo = a.lo, top = 0;
    if (shifted) {
        top = rhi >> 63;
        rhi = (rhi << 1) | (rlo >> 63);
        rlo <<= 1;
    }
    for (int i = 0; i < 128; ++i) {
        const bool fits = top != 0 || rhi > b.hi || (rhi == b.hi && rlo >= b.lo);
        qhi = (qhi << 1) | (qlo >> 63);
        qlo = (qlo << 1) | (fits ? 1 : 0);
        if (fits) {
            rhi = rhi - b.hi - (rlo < b.lo ? 1 : 0);
            rlo -= b.lo;
        }
        top = rhi >> 63;
        rhi = (rhi << 1) | (rlo >> 63);
        rlo <<= 1;
    }
    qlo |= (top | rhi | rlo) != 0 ? 1 : 0;
}

// a / b, b not zero.
constexpr Unpacked quotient(Unpacked a, Unpacked b) {
    const bool neg = a.neg != b.neg;
    if (a.hi == 0) return {neg, 0, 0, 0};
    // The quotient of the significands lies in (1/2, 2): from 1 down when a's is the larger.
    const bool one = a.hi > b.hi || (a.hi == b.hi && a.lo >= b.lo);
    const int exp = a.exp - b.exp - (one ? 0 : 1);
    std::uint64_t qhi = 0, qlo = 0;
    if (b.lo != 0) {
        wideQuotient(a, b, !one, qhi, qlo);
        return {neg, exp, qhi, qlo};
    }
    // A divisor of 64 bits (every operation's): two steps of a word each, and the bit that the
    // first quotient word lacks when it starts at 1.
    std::uint64_t r = a.hi - (one ? b.hi : 0);
    qhi = div128by64(r, a.lo, b.hi, r);
    qlo = div128by64(r, 0, b.hi, r);
    bool inexact = r != 0;
    if (one) {
        inexact = inexact || (qlo & 1) != 0;
        qlo = (qhi << 63) | (qlo >> 1);
        qhi = (qhi >> 1) | kTop;
    }
    return {neg, exp, qhi, qlo | (inexact ? 1 : 0)};
}

// --- The operations -----------------------------------------------------------------------------

// NaNs as the coprocessor gives them: a NaN operand comes back quieted (its quiet bit set); of
// two, a quiet one over a signalling one, else the one with the larger significand, else the
// positive one. Either operand unsupported (isUnsupported), the answer is the indefinite NaN.
constexpr X87 quiet(X87 x) { return X87::fromBits(x.signExponent(), x.significand() | 0xc000000000000000u); }
constexpr bool quietNan(X87 x) { return ((x.significand() >> 62) & 1) != 0; }
constexpr X87 propagate(X87 a, X87 b) {
    if (a.isUnsupported() || b.isUnsupported()) return X87::indefinite();
    if (a.isNan() && b.isNan()) {
        if (quietNan(a) != quietNan(b)) return quietNan(a) ? a : b;
        const std::uint64_t ma = a.significand() | 0x4000000000000000u, mb = b.significand() | 0x4000000000000000u;
        if (ma != mb) return quiet(ma > mb ? a : b);
        return quiet(a.signBit() ? b : a);
    }
    return quiet(a.isNan() ? a : b);
}

MOTOGRAF_X87_INLINE constexpr X87 negate(X87 x) {
    return X87::fromBits(static_cast<std::uint16_t>(x.signExponent() ^ 0x8000), x.significand());
}

// |a| compared with |b| for finite values.
MOTOGRAF_X87_INLINE constexpr bool magnitudeLess(X87 a, X87 b) {
    const int ea = a.signExponent() & 0x7fff, eb = b.signExponent() & 0x7fff;
    return ea != eb ? ea < eb : a.significand() < b.significand();
}

// Both operands normal: the usual case, inline. The others (zeros, denormals, infinities, NaNs)
// go out of line, as do results out of the normal range (roundPack).
MOTOGRAF_X87_INLINE constexpr bool bothNormal(X87 a, X87 b) {
    const unsigned ea = a.signExponent() & 0x7fffu, eb = b.signExponent() & 0x7fffu;
    return ea - 1 < 0x7ffeu && eb - 1 < 0x7ffeu && ((a.significand() & b.significand()) >> 63) != 0;
}

// The operations' other cases take their operands as words, as roundPackWords does.
[[gnu::noinline]] constexpr X87 addSpecial(std::uint16_t sea, std::uint64_t ma, std::uint16_t seb, std::uint64_t mb) {
    const X87 a = X87::fromBits(sea, ma), b = X87::fromBits(seb, mb);
    if (a.isUnsupported() || b.isUnsupported()) return X87::indefinite();
    if (!a.isFinite() || !b.isFinite()) {
        if (a.isNan() || b.isNan()) return propagate(a, b);
        if (a.isInf() && b.isInf()) return a.signBit() == b.signBit() ? a : X87::indefinite();
        return a.isInf() ? a : b;
    }
    // A pseudo-denormal comes back as the normal value it is.
    if (b.isZero()) return a.isZero() ? X87::fromBits(a.signBit() && b.signBit() ? 0x8000 : 0, 0) : roundPack(unpack(a));
    if (a.isZero()) return roundPack(unpack(b));
    return roundPack(sum(unpack(a), unpack(b)));
}

MOTOGRAF_X87_INLINE constexpr X87 add(X87 a, X87 b) {
    if (!bothNormal(a, b)) return addSpecial(a.signExponent(), a.significand(), b.signExponent(), b.significand());
    return roundPackInline(sumOfNonZero(unpackNormal(a), unpackNormal(b)));
}

[[gnu::noinline]] constexpr X87 mulSpecial(std::uint16_t sea, std::uint64_t ma, std::uint16_t seb, std::uint64_t mb) {
    const X87 a = X87::fromBits(sea, ma), b = X87::fromBits(seb, mb);
    if (a.isUnsupported() || b.isUnsupported()) return X87::indefinite();
    if (!a.isFinite() || !b.isFinite()) {
        if (a.isNan() || b.isNan()) return propagate(a, b);
        if (a.isZero() || b.isZero()) return X87::indefinite();
        return X87::infinity(a.signBit() != b.signBit());
    }
    return roundPack(product(unpack(a), unpack(b)));
}

MOTOGRAF_X87_INLINE constexpr X87 mul(X87 a, X87 b) {
    if (!bothNormal(a, b)) return mulSpecial(a.signExponent(), a.significand(), b.signExponent(), b.significand());
    return roundPackInline(productOfNonZero(unpackNormal(a), unpackNormal(b)));
}

constexpr X87 div(const X87& a, const X87& b) {
    const bool neg = a.signBit() != b.signBit();
    if (a.isUnsupported() || b.isUnsupported()) return X87::indefinite();
    if (!a.isFinite() || !b.isFinite()) {
        if (a.isNan() || b.isNan()) return propagate(a, b);
        if (a.isInf() && b.isInf()) return X87::indefinite();
        return a.isInf() ? X87::infinity(neg) : X87::fromBits(neg ? 0x8000 : 0, 0);
    }
    if (b.isZero()) return a.isZero() ? X87::indefinite() : X87::infinity(neg);
    return roundPack(quotient(unpack(a), unpack(b)));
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

// --- Other widths -------------------------------------------------------------------------------

// Whole numbers: nearest with ties to even (the default rounding of FRNDINT), towards zero, and
// nearest with ties away from zero; each gives a value with no fraction, keeping the sign of zero.
enum class ToWhole { nearestEven, towardZero, nearestAway };
constexpr X87 whole(X87 x, ToWhole how) {
    if (x.isUnsupported()) return X87::indefinite();
    if (x.isNan()) return quiet(x);
    if (x.isInf() || x.isZero()) return x;
    const Unpacked u = unpack(x);
    if (u.exp >= 63) return x;
    // The whole part, and the fraction as a 64-bit fraction of one (of a fraction far below one
    // half, only that it is below).
    const int shift = 63 - u.exp;  // the significand's bits below the point, 1 to 63 + 16445
    const std::uint64_t w = shift < 64 ? u.hi >> shift : 0;
    const std::uint64_t fraction = shift < 64 ? u.hi << (64 - shift) : shift == 64 ? u.hi : 1;
    const bool up = how == ToWhole::nearestEven ? roundsUp(w, fraction) : how == ToWhole::nearestAway ? fraction >= kTop : false;
    const X87 r = w + (up ? 1 : 0);
    if (r.isZero()) return X87::fromBits(u.neg ? 0x8000 : 0, 0);
    return u.neg ? negate(r) : r;
}

// x rounded to `bits` significant bits (1 to 64), halves to even; 0, infinities and NaNs as
// they are. The stored real keeps 40 of them.
constexpr X87 roundSignificand(X87 x, int bits) {
    if (x.isUnsupported()) return X87::indefinite();
    if (!x.isFinite() || x.isZero() || bits >= 64) return x;
    Unpacked u = unpack(x);
    const std::uint64_t kept = u.hi >> (64 - bits);
    u.hi = (kept + (roundsUp(kept, u.hi << bits) ? 1 : 0)) << (64 - bits);
    if (u.hi == 0) {  // carried out of the top bit
        u.hi = kTop;
        ++u.exp;
    }
    return roundPack(u);
}

// A value with no fraction and |x| < 2^63 as a 64-bit whole number.
constexpr std::int64_t toInt64(X87 x) {
    if (x.isZero()) return 0;
    const Unpacked u = unpack(x);
    if (u.exp < 0) return 0;
    const std::uint64_t mag = u.hi >> (63 - u.exp);
    return u.neg ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
}

constexpr X87 fabs(X87 x) { return X87::fromBits(static_cast<std::uint16_t>(x.signExponent() & 0x7fff), x.significand()); }

// The square root, rounded once (FSQRT).
X87 sqrt(const X87& x);
// The C library's functions, as the native build computes them (pc/x87_math.cpp).
X87 sin(const X87& x);
X87 cos(const X87& x);
// sin x and cos x together, each as sin and cos give it, with the reduction and the table's
// remainder computed once.
void sincos(const X87& x, X87& s, X87& c);
X87 atan(const X87& x);
X87 exp(const X87& x);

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
    constexpr std::uint64_t kInfinity = 0x7ff0000000000000u;
    if (!isFinite()) {
        if (isInf()) return __builtin_bit_cast(double, sign | kInfinity);
        return __builtin_bit_cast(double, sign | 0x7ff8000000000000u | ((m_ >> 11) & 0xfffffffffffffu));
    }
    if (isZero()) return __builtin_bit_cast(double, sign);
    const x87::Unpacked u = x87::unpack(*this);
    if (u.exp > 1023) return __builtin_bit_cast(double, sign | kInfinity);
    // Bits kept: 53 for a normal double, fewer below 2^-1022, none from 2^-1075 down (a value
    // there is below half the smallest denormal, or is that half with a significand of 2^63,
    // which goes to 0, the even one).
    const int drop = u.exp >= -1022 ? 11 : 11 + (-1022 - u.exp);
    const std::uint64_t kept = drop >= 64 ? 0 : u.hi >> drop;
    const std::uint64_t fraction = drop >= 65 ? 1 : drop == 64 ? u.hi : u.hi << (64 - drop);
    const std::uint64_t r = kept + (x87::roundsUp(kept, fraction) ? 1 : 0);
    if (u.exp >= -1022) {
        // A carry out of the 53 bits moves the exponent.
        const int e = u.exp + static_cast<int>(r >> 53);
        if (e > 1023) return __builtin_bit_cast(double, sign | kInfinity);
        return __builtin_bit_cast(double,
                                  sign | (static_cast<std::uint64_t>(e + 1023) << 52) | ((r >> (r >> 53)) & 0xfffffffffffffu));
    }
    return __builtin_bit_cast(double, sign | r);  // a carry into bit 52 makes the smallest normal
}

constexpr X87 operator+(const X87& a, const X87& b) { return x87::add(a, b); }
// A NaN subtrahend keeps its sign, as the coprocessor's subtraction leaves it.
constexpr X87 operator-(const X87& a, const X87& b) { return x87::add(a, b.isNan() ? b : x87::negate(b)); }
constexpr X87 operator*(const X87& a, const X87& b) { return x87::mul(a, b); }
constexpr X87 operator/(const X87& a, const X87& b) { return x87::div(a, b); }
constexpr X87 operator-(X87 a) { return x87::negate(a); }
constexpr X87 operator+(X87 a) { return a; }
constexpr bool operator==(const X87& a, const X87& b) { return x87::equal(a, b); }
constexpr bool operator!=(const X87& a, const X87& b) { return !x87::equal(a, b); }
constexpr bool operator<(const X87& a, const X87& b) { return x87::less(a, b); }
constexpr bool operator>(const X87& a, const X87& b) { return x87::less(b, a); }
constexpr bool operator<=(const X87& a, const X87& b) { return x87::less(a, b) || x87::equal(a, b); }
constexpr bool operator>=(const X87& a, const X87& b) { return x87::less(b, a) || x87::equal(a, b); }

}  // namespace pc

#undef MOTOGRAF_X87_INLINE
