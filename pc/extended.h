// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one type of the program's real expressions: the x87's extended real, as the PC's
// coprocessor evaluated every expression. Natively it is long double, which on x86 is that very
// format, computed by the hardware and the C library. Where long double is something else (IEEE
// quadruple precision in WebAssembly), it is pc::X87, the same format in software, with the same
// results bit for bit (pc/x87.h; docs/web.md says how that was checked).
//
// Code names Extended, writes its decimal constants as 0.78_ext (the compiler's own value of
// 0.78L natively, the same value read exactly in software), and calls the functions below.
#include <numbers>

#include "pc/x87.h"
#include "pc/x87_decimal.h"

#if !defined(MOTOGRAF_SOFT_X87) && defined(__EMSCRIPTEN__)
#define MOTOGRAF_SOFT_X87 1
#endif

#if !MOTOGRAF_SOFT_X87
#include <cmath>
#endif

namespace pc {

#if MOTOGRAF_SOFT_X87

using Extended = X87;

inline X87 sin(const X87& x) { return x87::sin(x); }
inline X87 cos(const X87& x) { return x87::cos(x); }
inline void sincos(const X87& x, X87& s, X87& c) { x87::sincos(x, s, c); }
inline X87 atan(const X87& x) { return x87::atan(x); }
inline X87 exp(const X87& x) { return x87::exp(x); }
inline X87 sqrt(const X87& x) { return x87::sqrt(x); }
constexpr X87 fabs(X87 x) { return x87::fabs(x); }
constexpr bool isnan(X87 x) { return x.isNan(); }
constexpr bool isfinite(X87 x) { return x.isFinite(); }
// Nearest whole number with ties away from zero, as llroundl.
constexpr long long llround(X87 x) { return x87::toInt64(x87::whole(x, x87::ToWhole::nearestAway)); }

#else

using Extended = long double;

inline long double sin(long double x) { return std::sin(x); }
inline long double cos(long double x) { return std::cos(x); }
// The two calls as the program made them, sinl's and cosl's. The empty statement between them
// keeps the compiler from making them one call of sincosl, so that the native program calls the
// C library as it always did.
inline void sincos(long double x, long double& s, long double& c) {
    s = std::sin(x);
    __asm__("" : "+m"(x));
    c = std::cos(x);
}
inline long double atan(long double x) { return std::atan(x); }
inline long double exp(long double x) { return std::exp(x); }
inline long double sqrt(long double x) { return std::sqrt(x); }
inline long double fabs(long double x) { return std::fabs(x); }
inline bool isnan(long double x) { return std::isnan(x); }
inline bool isfinite(long double x) { return std::isfinite(x); }
inline long long llround(long double x) { return std::llround(x); }

#endif

}  // namespace pc

// The program's decimal constants, 0.78_ext: everywhere, as a number is.
#if MOTOGRAF_SOFT_X87
using pc::x87::literals::operator""_ext;
#else
constexpr long double operator""_ext(long double v) { return v; }
constexpr long double operator""_ext(unsigned long long v) { return static_cast<long double>(v); }
#endif

namespace pc {

#if MOTOGRAF_SOFT_X87
inline constexpr Extended kPi = 3.141592653589793238462643383279502884_ext;  // the digits of std::numbers::pi_v
#else
inline constexpr Extended kPi = std::numbers::pi_v<long double>;
#endif

// 2^n, exactly.
constexpr Extended pow2(int n) {
    Extended r = 1;
    for (; n > 0; --n) r *= 2;
    for (; n < 0; ++n) r /= 2;
    return r;
}

}  // namespace pc
