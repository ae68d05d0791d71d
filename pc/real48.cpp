// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/real48.h"

#include <cmath>
#include <limits>

namespace pc {

#if MOTOGRAF_SOFT_X87

Extended roundToReal(Extended x) {
    if (x == 0) return 0;  // the stored real has no signed zero
    if (x.isNan() || x.isUnsupported()) throw RuntimeError{207};
    if (x.isInf()) throw RuntimeError{205};
    const X87 r = x87::roundSignificand(x, 40);
    if (fabs(r) < kRealMin) return 0;
    if (fabs(r) > kRealMax) throw RuntimeError{205};
    return r;
}

// The usual case directly: a normal value far inside the stored real's range, rounded to its 40
// bits as roundToReal() rounds it, then put together as the double it is exactly. Everything
// else goes through roundToReal().
double Real::stored(Extended x) {
    const int e = (x.signExponent() & 0x7fff) - x87::kBias;
    const std::uint64_t m = x.significand();
    if (e < -120 || e > 120 || !(m >> 63)) return static_cast<double>(roundToReal(x));
    std::uint64_t kept = m >> 24;
    int exp = e;
    const std::uint64_t rest = m << 40, half = 1ull << 63;
    if (rest > half || (rest == half && (kept & 1))) {
        if (++kept == (1ull << 40)) {
            kept >>= 1;
            ++exp;
        }
    }
    const std::uint64_t sign = x.signBit() ? 1ull << 63 : 0;
    return __builtin_bit_cast(double,
                              sign | (static_cast<std::uint64_t>(exp + 1023) << 52) | ((kept & ((1ull << 39) - 1)) << 13));
}

Extended Real::value() const { return v_; }

namespace {

Long saturate(Extended w) {
    if (w.isNan()) throw RuntimeError{207};
    if (w >= 2147483647) return std::numeric_limits<Long>::max();
    if (w <= -2147483648LL) return std::numeric_limits<Long>::min();
    return static_cast<Long>(x87::toInt64(w));
}

// The usual case, |x| below 2^31, straight from the significand: the whole part and the
// rounding whole() makes (halves to even), limited as saturate() limits it. Larger values, the
// infinities and NaNs go the general way.
template <bool Nearest>
Long toLong(Extended x) {
    const int e = (x.signExponent() & 0x7fff) - x87::kBias;
    if (e > 30 || x.isUnsupported())
        return saturate(x87::whole(x, Nearest ? x87::ToWhole::nearestEven : x87::ToWhole::towardZero));
    const std::uint64_t m = x.significand();
    std::uint64_t w = 0;
    if (e < 0) {
        w = Nearest && e == -1 && m > (1ull << 63) ? 1 : 0;
    } else {
        w = m >> (63 - e);
        if (Nearest) {
            const std::uint64_t frac = m << (e + 1), half = 1ull << 63;
            if (frac > half || (frac == half && (w & 1))) ++w;
        }
    }
    if (x.signBit()) return static_cast<Long>(-static_cast<std::int64_t>(w));  // w <= 2^31
    return w >= 2147483647u ? std::numeric_limits<Long>::max() : static_cast<Long>(w);
}

}  // namespace

Long rnd(Extended x) { return toLong<true>(x); }

Long trunc(Extended x) { return toLong<false>(x); }

#else

Extended roundToReal(Extended x) {
    if (x == 0) return 0;  // the stored real has no signed zero
    if (std::isnan(x)) throw RuntimeError{207};
    if (std::isinf(x)) throw RuntimeError{205};
    int e = 0;
    const Extended m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= |m| < 1
    const Extended r = std::ldexp(std::rint(std::ldexp(m, 40)), e - 40);
    if (std::fabs(r) < kRealMin) return 0;
    if (std::fabs(r) > kRealMax) throw RuntimeError{205};
    return r;
}

namespace {

Long saturate(Extended w) {
    if (std::isnan(w)) throw RuntimeError{207};
    if (w >= 2147483647) return std::numeric_limits<Long>::max();
    if (w <= -2147483648LL) return std::numeric_limits<Long>::min();
    return static_cast<Long>(w);
}

}  // namespace

Long rnd(Extended x) { return saturate(std::rint(x)); }

Long trunc(Extended x) { return saturate(std::trunc(x)); }

#endif

}  // namespace pc
