// SPDX-License-Identifier: GPL-3.0-or-later
// The functions of the PC's C library for the software x87 real: square root, sine, cosine, arc
// tangent and exponential, each giving what the native build's C library gives for the same
// argument (tests/pc/x87_test.cpp holds them to it; build/tests/x87_parity measures them at
// length, docs/web.md has the figures).
//
// - Square root: FSQRT, the exact root rounded once.
// - Sine and cosine: the C library computes them in software, in extended precision: the
//   argument reduced by pi/2 (fdlibm's reduction, in doubles), then a polynomial below
//   0.1484375, and above it sin and cos of the nearest h = 0.1484375 + i/128 from a table,
//   corrected by polynomials of the remainder. Every step here is the same operation on the same
//   values in the same order, so the result is the same to the last bit.
// - Arc tangent: the coprocessor's FPATAN (of x and 1), and exponential: the C library's
//   sequence of coprocessor instructions around F2XM1. These two instructions are microcode of
//   the processor, which does not round them exactly; here they are the exact values rounded
//   once. How often that differs from a given processor, and why the program never sees it, is
//   in docs/decisions.md.
#include <cmath>

#include "pc/extended.h"
#include "pc/x87.h"

namespace pc {

namespace x87 {

X87 sqrt(const X87& x) {
    if (x.isUnsupported()) return X87::indefinite();
    if (x.isNan()) return quiet(x);
    if (x.isZero()) return x;
    if (x.signBit()) return X87::indefinite();
    if (x.isInf()) return x;
    const Unpacked p = unpack(x);
    // x = N·2^(2k) with N of 127 or 128 bits; its root is 64 bits wide.
    const bool odd = (p.exp & 1) != 0;
    const std::uint64_t nhi = odd ? p.hi : p.hi >> 1, nlo = odd ? 0 : p.hi << 63;
    // A first root from the double's, then Newton's step, then the last unit by hand.
    const double guess = std::sqrt(static_cast<double>(nhi)) * 4294967296.0;
    std::uint64_t s = guess >= 18446744073709549568.0 ? ~0ull : static_cast<std::uint64_t>(guess);
    if (s < kTop) s = kTop;
    std::uint64_t rem = 0;
    if (nhi < s) {
        const std::uint64_t q = div128by64(nhi, nlo, s, rem);
        const std::uint64_t mean = s / 2 + q / 2 + (s & q & 1);
        s = mean < kTop ? kTop : mean;
    } else {
        s = ~0ull;
    }
    std::uint64_t sqhi = 0, sqlo = 0;
    auto above = [&](std::uint64_t v) {  // v² > N
        mul64(v, v, sqhi, sqlo);
        return sqhi > nhi || (sqhi == nhi && sqlo > nlo);
    };
    while (above(s)) --s;
    while (s != ~0ull && !above(s + 1)) ++s;
    // The root lies in [s, s+1) and is never s + 1/2: its fraction is above one half exactly
    // when N - s² > s. That is all the rounding needs of it (as an Unpacked's lo: above one
    // half, or below it and not 0).
    mul64(s, s, sqhi, sqlo);
    const std::uint64_t rlo = nlo - sqlo, rhi = nhi - sqhi - (nlo < sqlo ? 1 : 0);
    const std::uint64_t fraction = rhi != 0 || rlo > s ? kTop | 1 : rlo != 0 ? 1 : 0;
    return roundPack({false, p.exp >> 1, s, fraction});
}

}  // namespace x87

namespace {

using x87::kTop;
using x87::product;
using x87::quotient;
using x87::roundPack;
using x87::sum;
using x87::unpack;
using x87::Unpacked;

#include "pc/x87_tables.inc"

consteval X87 dec(std::string_view text) {
    const x87::Parsed p = x87::parseDecimal(text);
    if (!p.ok) throw "not a decimal constant";
    return p.value;
}

// 2^k as a double, for exact scalings (|k| well inside the double's range).
constexpr double twoTo(int k) { return __builtin_bit_cast(double, static_cast<std::uint64_t>(1023 + k) << 52); }

// --- Argument reduction -------------------------------------------------------------------------

// The 24-bit piece m of the fraction of 2/pi: its bits 24m+1 to 24m+24.
double twoOverPiPiece(int m) {
    const int first = 24 * m, w = first / 64, b = first % 64;
    std::uint64_t v = kTwoOverPi[w] << b;
    if (b > 40) v |= kTwoOverPi[w + 1] >> (64 - b);
    return static_cast<double>(v >> 40);
}

// pi/2 in 24-bit pieces: piece k at 2^(-23-24k).
struct HalfPiPieces {
    double p[5];
};
constexpr HalfPiPieces halfPiPieces() {
    HalfPiPieces h{};
    for (int k = 0; k < 5; ++k) {
        const int top = 255 - 24 * k, low = top - 23;  // bits of kHalfPi256 (most significant word first)
        const int w = 3 - low / 64, b = low % 64;
        std::uint64_t v = kHalfPi256[w] >> b;
        if (b > 40) v |= kHalfPi256[w - 1] << (64 - b);
        double piece = static_cast<double>(v & 0xffffff);
        for (int i = 0; i < 23 + 24 * k; ++i) piece /= 2;
        h.p[k] = piece;
    }
    return h;
}
constexpr HalfPiPieces kHalfPiPieces = halfPiPieces();

// x = n·pi/2 + y0 + y1, |y0 + y1| <= pi/4 (x finite, |x| >= 1/2): n, and the reduced argument in
// two parts, as the C library computes them. It follows the reduction of fdlibm (Sun
// Microsystems, 1993) that the C library uses for extended precision: the product of x with
// 2/pi in 24-bit pieces, in doubles, keeping 4 pieces beyond the first of x's (more when the
// leading ones cancel), then times pi/2 in 24-bit pieces, summed into two doubles; then the two
// doubles made into the two extended parts. Doubles compute the same everywhere, so each step
// gives the C library's value, its truncations included (they show for |x| beyond 2^26, where
// fewer bits of the fraction are kept than an exact reduction has).
int reducePio2(const X87& x, X87& y0, X87& y1) {
    constexpr int kKept = 4;  // pieces of the product kept beyond the first, for 64-bit results
    const Unpacked p = unpack(x);
    const int e0 = p.exp - 23;  // x's first 24-bit piece is at 2^e0
    const double xs[3] = {static_cast<double>(p.hi >> 40), static_cast<double>((p.hi >> 16) & 0xffffff),
                          static_cast<double>((p.hi << 8) & 0xffffff)};
    // The pieces of 2/pi from jv - 2 on: the earlier ones make multiples of 8 with x.
    const int jv = (e0 - 3) / 24 > 0 ? (e0 - 3) / 24 : 0;
    int q0 = e0 - 24 * (jv + 1);  // the weight of q[0] (q[i] at 2^(q0 - 24i))
    // As many pieces as the reduction can take: 4 and the first, and the few more a cancellation
    // asks for (at most one more for each zero piece at the top).
    double f[32], q[32], fq[32];
    std::int32_t iq[32];
    fq[0] = 0;
    auto piece = [&](int i) { return jv - 2 + i < 0 ? 0.0 : twoOverPiPiece(jv - 2 + i); };
    auto product = [&](int i) {
        double sum = 0;
        for (int j = 0; j <= 2; ++j) sum += xs[j] * f[2 + i - j];
        return sum;
    };
    for (int i = 0; i <= 2 + kKept; ++i) f[i] = piece(i);
    for (int i = 0; i <= kKept; ++i) q[i] = product(i);
    int jz = kKept, n = 0, ih = 0;
    double z = 0;
    for (;;) {
        // The pieces as whole numbers, each carrying into the one before.
        z = q[jz];
        for (int i = 0, j = jz; j > 0; ++i, --j) {
            const double carry = static_cast<double>(static_cast<std::int32_t>(0x1p-24 * z));
            iq[i] = static_cast<std::int32_t>(z - 0x1p24 * carry);
            z = q[j - 1] + carry;
        }
        // n from the whole part (mod 8), z the fraction of the first piece.
        z *= twoTo(q0);
        z -= 8.0 * std::floor(z * 0.125);
        n = static_cast<std::int32_t>(z);
        z -= static_cast<double>(n);
        ih = 0;
        if (q0 > 0) {
            const std::int32_t whole = iq[jz - 1] >> (24 - q0);
            n += whole;
            iq[jz - 1] -= whole << (24 - q0);
            ih = iq[jz - 1] >> (23 - q0);
        } else if (q0 == 0) {
            ih = iq[jz - 1] >> 23;
        } else if (z >= 0.5) {
            ih = 2;
        }
        if (ih > 0) {  // a fraction above one half: the next multiple, and 1 - fraction
            ++n;
            bool borrowed = false;
            for (int i = 0; i < jz; ++i) {
                const std::int32_t v = iq[i];
                if (!borrowed) {
                    if (v != 0) {
                        borrowed = true;
                        iq[i] = 0x1000000 - v;
                    }
                } else {
                    iq[i] = 0xffffff - v;
                }
            }
            if (q0 == 1) iq[jz - 1] &= 0x7fffff;
            if (q0 == 2) iq[jz - 1] &= 0x3fffff;
            if (ih == 2) {
                z = 1.0 - z;
                if (borrowed) z -= twoTo(q0);
            }
        }
        if (z != 0) break;
        // Everything kept cancelled: take more pieces, as many as the zero ones at the top.
        std::int32_t any = 0;
        for (int i = jz - 1; i >= kKept; --i) any |= iq[i];
        if (any != 0) break;
        int more = 1;
        while (iq[kKept - more] == 0) ++more;
        for (int i = jz + 1; i <= jz + more; ++i) {
            f[2 + i] = piece(2 + i);
            q[i] = product(i);
        }
        jz += more;
    }
    if (z == 0) {  // drop the zero pieces at the top
        --jz;
        q0 -= 24;
        while (iq[jz] == 0) {
            --jz;
            q0 -= 24;
        }
    } else {  // the first piece's fraction as one or two more pieces
        z *= twoTo(-q0);
        if (z >= 0x1p24) {
            const double high = static_cast<double>(static_cast<std::int32_t>(0x1p-24 * z));
            iq[jz] = static_cast<std::int32_t>(z - 0x1p24 * high);
            ++jz;
            q0 += 24;
            iq[jz] = static_cast<std::int32_t>(high);
        } else {
            iq[jz] = static_cast<std::int32_t>(z);
        }
    }
    // The fraction's pieces as values, times pi/2 piece by piece, summed into two doubles.
    double scale = twoTo(q0);
    for (int i = jz; i >= 0; --i) {
        q[i] = scale * static_cast<double>(iq[i]);
        scale *= 0x1p-24;
    }
    for (int i = jz; i >= 0; --i) {
        double sum = 0;
        for (int k = 0; k <= kKept && k <= jz - i; ++k) sum += kHalfPiPieces.p[k] * q[i + k];
        fq[jz - i] = sum;
    }
    double v = 0;
    for (int i = jz; i >= 0; --i) v = v + fq[i];
    const double t0 = ih == 0 ? v : -v;
    v = fq[0] - v;
    for (int i = 1; i <= jz; ++i) v = v + fq[i];
    const double t1 = ih == 0 ? v : -v;
    n &= 7;
    // The two doubles as the two extended parts.
    if (!x.signBit()) {
        y0 = X87(t0) + X87(t1);
        y1 = X87(t1) - (y0 - X87(t0));
        return n;
    }
    y0 = -(X87(t0) + X87(t1));
    y1 = X87(-t1) - (y0 + X87(t0));
    return -n;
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

// The kernels compute with the coprocessor's own operations on unpacked values: every value in
// them is zero or normal, far from both ends of the exponent range, so an operation is its core
// and the rounding to 64 bits, and the values stay in registers (docs/web.md: a sine's cost in
// the browser). Their values have 64 bits: with lo written as 0 the compiler leaves out the
// cores' work on it.
[[gnu::always_inline]] inline Unpacked bits64(Unpacked a) { return {a.neg, a.exp, a.hi, 0}; }
[[gnu::always_inline]] inline Unpacked operator+(Unpacked a, Unpacked b) { return x87::round64(sum(bits64(a), bits64(b))); }
[[gnu::always_inline]] inline Unpacked operator*(Unpacked a, Unpacked b) { return x87::round64(product(bits64(a), bits64(b))); }
[[gnu::always_inline]] inline Unpacked operator-(Unpacked a) {
    a.neg = !a.neg;
    return a;
}
[[gnu::always_inline]] inline Unpacked operator-(Unpacked a, Unpacked b) { return a + (-b); }
// A result of the kernels packed: rounded already, and zero or normal.
[[gnu::always_inline]] inline X87 value(Unpacked u) {
    const std::uint16_t sign = u.neg ? 0x8000 : 0;
    return X87::fromBits(u.hi == 0 ? sign : static_cast<std::uint16_t>(sign | (u.exp + x87::kBias)), u.hi);
}

constexpr Unpacked uOne = unpack(kOne);
constexpr Unpacked uTableStart = unpack(kTableStart);
constexpr Unpacked uSCOS[5] = {unpack(SCOS1), unpack(SCOS2), unpack(SCOS3), unpack(SCOS4), unpack(SCOS5)};
constexpr Unpacked uSSIN[5] = {unpack(SSIN1), unpack(SSIN2), unpack(SSIN3), unpack(SSIN4), unpack(SSIN5)};
constexpr Unpacked uSIN[8] = {unpack(SIN1), unpack(SIN2), unpack(SIN3), unpack(SIN4),
                              unpack(SIN5), unpack(SIN6), unpack(SIN7), unpack(SIN8)};
constexpr Unpacked uCOS[8] = {unpack(COS1), unpack(COS2), unpack(COS3), unpack(COS4),
                              unpack(COS5), unpack(COS6), unpack(COS7), unpack(COS8)};

// c[0] + z·(c[1] + z·(... + z·c[n-1])), from the inside out as written.
Unpacked horner(const Unpacked& z, const Unpacked* c, int n) {
    Unpacked p = c[n - 1];
    for (int k = n - 2; k >= 0; --k) p = c[k] + z * p;
    return p;
}

// --- The same polynomials sooner ------------------------------------------------------------------
//
// In horner() every step but the last adds to its coefficient a term so much smaller that the
// result depends on the inner steps only through a few of their leading bits. So the inner part
// q = z·(c[1] + z·(...)) is evaluated in hardware doubles (or double-doubles) with a proven bound
// on how far it can be from the value horner() gives it, and the last step c[0] + q is rounded
// from that: when no value within the bound rounds otherwise, that is horner()'s result to the
// last bit; when one might, horner() itself decides (a few calls in a hundred at most).

// hi + lo in hardware doubles, |lo| no more than half a unit of hi's last place.
struct DD {
    double hi = 0, lo = 0;
};

[[gnu::always_inline]] inline DD twoSum(double a, double b) {
    const double s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a·b exactly (Dekker's product: WebAssembly has no fused multiply-add).
[[gnu::always_inline]] inline DD twoProd(double a, double b) {
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    const double ca = kSplit * a, ah = ca - (ca - a), al = a - ah;
    const double cb = kSplit * b, bh = cb - (cb - b), bl = b - bh;
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// A value of the kernels as a double, rounded, and as a double-double, exactly (53 + 11 bits).
constexpr double toDouble(Unpacked u) {
    const double v = static_cast<double>(u.hi) * twoTo(u.exp - 63);
    return u.neg ? -v : v;
}
constexpr DD toDD(Unpacked u) {
    const double s = u.neg ? -twoTo(u.exp - 63) : twoTo(u.exp - 63);
    return {static_cast<double>(u.hi & ~0x7ffull) * s, static_cast<double>(u.hi & 0x7ffull) * s};
}

// c + Q rounded to 64 bits as the coprocessor rounds it, for a Q that is known only to lie
// within err of q: false when some value there would round to another result, or when the sum
// is not one of the cases this handles (|Q| below a quarter of |c|, the result in c's binade or
// the one below it, not at their edges).
[[gnu::always_inline]] inline bool roundedSum(Unpacked c, DD q, double err, Unpacked& out) {
    // Q in units of c's last place (exact scalings), made to count towards |c|.
    const double scale = twoTo(63 - c.exp);
    double th = q.hi * scale, tl = q.lo * scale;
    if (c.neg) {
        th = -th;
        tl = -tl;
    }
    const double whole = std::floor(th);
    double f = (th - whole) + tl;  // th - whole is exact; the addition's error is counted below
    const double et = err * scale + 0x1p-52 * (1 + std::fabs(tl));
    if (!(std::fabs(th) < 0x1p61) || !(et < 0x1p-4)) return false;
    const double more = std::floor(f);
    f -= more;  // exact: f in [0, 1)
    const std::int64_t n = static_cast<std::int64_t>(whole) + static_cast<std::int64_t>(more);
    // c + Q = (s + f) units, s = c's significand + n.
    const std::uint64_t mag = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    if (mag >= (c.hi >> 2) || (n >= 0 && mag >= ~c.hi)) return false;
    const std::uint64_t s = n < 0 ? c.hi - mag : c.hi + mag;
    if (s >= kTop) {  // c's binade, unless the bound reaches the binade below or above
        if (s == ~0ull || (s == kTop && !(f > et))) return false;
        const double d = f - 0.5;
        if (!(std::fabs(d) > et)) return false;
        out = {c.neg, c.exp, s + (d > 0 ? 1 : 0)};
        return true;
    }
    // The binade below, in units of half the size (up to its top, 2^64 halves: c's binade's
    // first value), unless the bound reaches c's binade.
    if (s == kTop - 1 && !(f + et < 1)) return false;
    const double g = 2 * f, gw = std::floor(g), d = (g - gw) - 0.5;
    if (!(std::fabs(d) > 2 * et)) return false;
    const std::uint64_t r = 2 * s + static_cast<std::uint64_t>(gw) + (d > 0 ? 1 : 0);  // 0: 2^64
    out = r == 0 ? Unpacked{c.neg, c.exp, kTop} : Unpacked{c.neg, c.exp - 1, r};
    return true;
}

// The coefficients in doubles, for the inner steps.
struct Coefficients {
    double d[8];
    DD dd[8];
};
template <int N>
constexpr Coefficients coefficients(const Unpacked (&c)[N]) {
    Coefficients k{};
    for (int i = 0; i < N; ++i) {
        k.d[i] = toDouble(c[i]);
        k.dd[i] = toDD(c[i]);
    }
    return k;
}

// horner(z, c, 5) for the table's remainder polynomials, z <= 2^-16. q = z·(c[1] + ...) in
// doubles: z and c[1] rounded to doubles, and the sum and the product rounded, each relatively
// 2^-53, the inner steps' errors shrunk by the factor z·c[2]/c[1] < 2^-19 of theirs; horner()'s
// own q is within 2^-63 of the exact one. So q is within 2^-51 of horner()'s, relatively, and
// 2^-50 is taken.
Unpacked hornerRemainder(const Unpacked& z, const Unpacked* c, const Coefficients& k) {
    if (z.hi == 0 || z.exp > -16) return horner(z, c, 5);
    const double zd = toDouble(z);
    double p = k.d[4];
    for (int i = 3; i >= 1; --i) p = k.d[i] + zd * p;
    const double q = zd * p;
    Unpacked out;
    if (roundedSum(c[0], {q, 0}, std::fabs(q) * 0x1p-50, out)) return out;
    return horner(z, c, 5);
}

// horner(z, c, 8) for the polynomials below 0.1484375, z < 2^-5.5 (0.02204 there). Here q is a
// larger part of the result, so it is a double-double: p2 = c[2] + z·(...) in doubles, within
// 2^-52 (z cut to 53 bits) + 2·2^-53 + 2^-53 (the product z·p2) = 2^-50.7 relatively, shrunk by
// z·c[2]/c[1] <= z/30 < 2^-10.4 in p1 = c[1] + z·p2; p1 and z·p1 in double-double, within
// 2^-100; horner()'s own q within 2^-63 of the exact one. In all 2^-60.7; 2^-60 is taken.
Unpacked hornerSmall(const Unpacked& z, const Unpacked* c, const Coefficients& k) {
    if (z.hi == 0 || z.exp > -6 || (z.exp == -6 && z.hi > 0xb504f333f9de6484u)) return horner(z, c, 8);  // 2^-5.5
    const DD zz = toDD(z);
    double p = k.d[7];
    for (int i = 6; i >= 2; --i) p = k.d[i] + zz.hi * p;
    DD p1 = twoSum(k.dd[1].hi, zz.hi * p);
    p1 = twoSum(p1.hi, p1.lo + k.dd[1].lo);
    DD q = twoProd(zz.hi, p1.hi);
    q = twoSum(q.hi, q.lo + (zz.hi * p1.lo + zz.lo * p1.hi));
    Unpacked out;
    if (roundedSum(c[0], q, std::fabs(q.hi) * 0x1p-60, out)) return out;
    return horner(z, c, 8);
}

constexpr Coefficients kSSIN = coefficients(uSSIN), kSCOS = coefficients(uSCOS);
constexpr Coefficients kSIN = coefficients(uSIN), kCOS = coefficients(uCOS);

// The table entry of x (x >= 0.1484375): its index, the whole part of 128·(x - 0.14453125) as
// the coprocessor rounds the product, and h = 0.1484375 + index/128 = (19 + index)/128, exactly.
int tableIndex(const Unpacked& x, Unpacked& h) {
    Unpacked scaled = x - uTableStart;
    scaled.exp += 7;  // 128 times, exactly: 128 is a power of two
    const int index = scaled.hi == 0 || scaled.exp < 0 ? 0 : static_cast<int>(scaled.hi >> (63 - scaled.exp));
    h = unpack(X87(19 + index));
    h.exp -= 7;
    return index;
}

// sin(h + l) and cos(h + l) from the table: l's own sine and cosine less one.
void remainderParts(const Unpacked& l, Unpacked& sinL, Unpacked& cosLm1) {
    const Unpacked z = l * l;
    sinL = l * (uOne + z * hornerRemainder(z, uSSIN, kSSIN));
    cosLm1 = z * hornerRemainder(z, uSCOS, kSCOS);
}

// What sin and cos of one argument above 0.1484375 share: the table entry and the remainder's
// own sine and cosine less one. x >= 0; y is the reduced argument's second part, or +0.
struct TableParts {
    int index;
    Unpacked sinL, cosLm1;
};

TableParts tableParts(const Unpacked& x, const Unpacked& y) {
    Unpacked h;
    TableParts t;
    t.index = tableIndex(x, h);
    remainderParts(y - (h - x), t.sinL, t.cosLm1);
    return t;
}

Unpacked sinFromTable(const TableParts& p) {
    const auto& t = kSinCos[p.index];
    const Unpacked cosHi = unpack(t[0]), sinHi = unpack(t[2]), sinLo = unpack(t[3]);
    return sinHi + (sinLo + (sinHi * p.cosLm1) + (cosHi * p.sinL));
}

Unpacked cosFromTable(const TableParts& p) {
    const auto& t = kSinCos[p.index];
    const Unpacked cosHi = unpack(t[0]), cosLo = unpack(t[1]), sinHi = unpack(t[2]);
    return cosHi + (cosLo - (sinHi * p.sinL - cosHi * p.cosLm1));
}

// Below 0.1484375 the polynomials in z = x·x, for 2^-33 <= |x|.
Unpacked sinPolynomial(const Unpacked& x, const Unpacked& z) { return x + (x * (z * hornerSmall(z, uSIN, kSIN))); }
Unpacked cosPolynomial(const Unpacked& z) { return uOne + (z * hornerSmall(z, uCOS, kCOS)); }

// The remainder of the table is y - (h - |x|) for the cosine and for the sine of a reduced
// argument, and |x| - h for the sine of an argument taken as it is: the same value (h - |x| is
// exact, and y is +0 there), so one expression serves both.
X87 kernelSin(const X87& x, const X87& y, bool withY) {
    const X87 absx = x87::fabs(x);
    if (absx < kSmall) {
        if (absx < kTiny) return x;
        const Unpacked ux = unpack(x);
        return value(sinPolynomial(ux, ux * ux));
    }
    const X87 z = value(sinFromTable(tableParts(unpack(absx), withY ? unpack(x < 0 ? -y : y) : Unpacked{})));
    return x < 0 ? -z : z;
}

X87 kernelCos(X87 x, X87 y) {
    if (x.signBit()) {
        x = -x;
        y = -y;
    }
    if (x < kSmall) {
        if (x < kTiny) return kOne;
        const Unpacked ux = unpack(x);
        return value(cosPolynomial(ux * ux));
    }
    return value(cosFromTable(tableParts(unpack(x), unpack(y))));
}

// Both at once, each as kernelSin(x, y, true) and kernelCos(x, y) give it, the work they share
// done once.
void kernelSinCos(const X87& x, const X87& y, X87& s, X87& c) {
    const bool neg = x.signBit();
    const X87 absx = neg ? -x : x;
    if (absx < kSmall) {
        if (absx < kTiny) {
            s = x;
            c = kOne;
            return;
        }
        const Unpacked ux = unpack(x), z = ux * ux;
        s = value(sinPolynomial(ux, z));
        c = value(cosPolynomial(z));
        return;
    }
    const TableParts p = tableParts(unpack(absx), unpack(neg ? -y : y));
    const X87 sa = value(sinFromTable(p));
    s = neg ? -sa : sa;
    c = value(cosFromTable(p));
}

// |x| below about pi/4, where no reduction is made.
bool small(X87 x) {
    const int e = x.signExponent() & 0x7fff;
    return e < 0x3ffe || (e == 0x3ffe && (x.significand() >> 32) <= 0xc90fdaa2u);
}

// --- Arc tangent and the power of two, from the exact values ---------------------------------------
//
// Both are summed from their series in the cores' 128 bits, each step exact but for the last of
// them, and rounded once at the end.

constexpr X87 kLog2e = X87::fromBits(0x3fff, 0xb8aa3b295c17f0bcu);  // FLDL2E, rounded to nearest
constexpr X87 kLog2eHigh = X87::fromBits(0x3fff, 0xb8aa000000000000u);
constexpr X87 kLog2eLow = X87::fromBits(0x3fed, 0xeca5705fc2eefa20u);

// 2^f - 1 for |f| <= 1, as F2XM1: e^(f ln 2) - 1 = u + u²/2! + ..., u = f ln 2.
X87 twoToXMinus1(X87 f) {
    if (f.isZero()) return f;
    const Unpacked u = product(unpack(f), kLn2Wide);
    Unpacked total = u, term = u;
    for (std::uint64_t k = 2; k < 60; ++k) {
        term = quotient(product(term, u), unpack(X87(k)));
        if (term.hi == 0 || term.exp < total.exp - 130) break;
        total = sum(total, term);
    }
    return roundPack(total);
}

}  // namespace

namespace x87 {

X87 sin(const X87& x) {
    if (x.isUnsupported()) return X87::indefinite();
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

X87 cos(const X87& x) {
    if (x.isUnsupported()) return X87::indefinite();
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

void sincos(const X87& x, X87& s, X87& c) {
    if (x.isUnsupported()) {
        s = c = X87::indefinite();
        return;
    }
    if (small(x)) return kernelSinCos(x, X87(), s, c);
    if (!x.isFinite()) {
        s = c = x - x;
        return;
    }
    X87 y0, y1, ks, kc;
    const int n = reducePio2(x, y0, y1);
    kernelSinCos(y0, y1, ks, kc);
    switch (n & 3) {
    case 0: s = ks, c = kc; break;
    case 1: s = kc, c = -ks; break;
    case 2: s = -ks, c = -kc; break;
    default: s = -kc, c = ks; break;
    }
}

X87 atan(const X87& x) {
    if (x.isUnsupported()) return X87::indefinite();
    if (x.isNan()) return quiet(x);
    if (x.isZero()) return x;
    Unpacked r;
    if (x.isInf()) {
        r = kHalfPiWide;
    } else {
        const Unpacked one = unpack(X87(1));
        Unpacked a = unpack(x87::fabs(x));
        const bool inverted = a.exp >= 0 && !(a.exp == 0 && a.hi == kTop && a.lo == 0);
        if (inverted) a = quotient(one, a);
        // atan a = atan(k/8) + atan t, t = (a - k/8) / (1 + a·k/8), |t| < 1/16.
        const X87 eight = roundPack({a.neg, a.exp + 3, a.hi, a.lo});
        const std::uint64_t k = static_cast<std::uint64_t>(toInt64(whole(eight, ToWhole::nearestEven)));
        Unpacked c = unpack(X87(k));
        c.exp -= 3;
        Unpacked t = a;
        if (k != 0) t = quotient(sum(a, -c), sum(one, product(a, c)));
        // atan t = t (1 - t²/3 + t⁴/5 - ...), to 2^-130.
        const Unpacked s = product(t, t);
        Unpacked poly = {};
        int terms = 1;
        if (t.hi != 0) {
            // t^(2n) < 2^-130 from n = 130 / (-2 exp(t)) on.
            const int e = -t.exp;
            terms = e > 0 ? 2 + 130 / (2 * e) : 40;
        }
        for (int n = terms; n >= 0; --n) {
            const Unpacked inv = quotient(one, unpack(X87(2 * n + 1)));
            poly = n == terms ? inv : sum(inv, -product(s, poly));
        }
        r = product(t, poly);
        if (k != 0) r = sum(kAtanEighths[k], r);
        if (inverted) r = sum(kHalfPiWide, -r);
    }
    r.neg = x.signBit();
    return roundPack(r);
}

X87 exp(const X87& arg) {
    if (arg.isUnsupported()) return X87::indefinite();
    X87 x = arg;
    const int e = x.signExponent() & 0x7fff;
    if (e > 0x400d) {
        if (x.isNan()) return x + x;
        if (x.isInf()) return x.signBit() ? X87() : x;
        x = x.signBit() ? X87(-32768) : X87(32768);  // beyond the range either way
    } else if (e < 0x3fbc) {
        return kOne + x;
    }
    const X87 i = whole(x * kLog2e, ToWhole::nearestEven);
    const X87 xi = whole(x, ToWhole::nearestEven);
    const X87 b = kLog2eHigh * xi - i;
    const X87 f = (b + kLog2eHigh * (x - xi)) + kLog2eLow * x;
    Unpacked w = unpack(kOne + twoToXMinus1(f));
    // FSCALE: w·2^i, rounded where it leaves the range.
    w.exp += static_cast<int>(toInt64(i));
    return roundPack(w);
}

}  // namespace x87

}  // namespace pc
