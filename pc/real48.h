// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's numbers: the stored real of 40 significant bits, the two rounding rules and the
// 16/32-bit whole numbers with their wrap-around.
#include <concepts>
#include <cstdint>

#include "pc/extended.h"

namespace pc {

using Whole = std::int16_t;  // counters, degrees, text cells, most coordinates
using Long = std::int32_t;   // positions of the rod and pendulum models
using Word = std::uint16_t;  // sizes, colours

// Rounds x to what a stored real holds: 40 significant bits, halves to even; magnitudes below
// 2^-128 become 0. A value beyond the real range (or not a number) ends the program with the
// run-time error the coprocessor would have raised (see docs/decisions.md).
Extended roundToReal(Extended x);

inline constexpr Extended kRealMax = (2 - pow2(-39)) * pow2(126);  // about 1.7e38
inline constexpr Extended kRealMin = pow2(-128);                   // about 2.9e-39

// A real variable. Construction and assignment round to the storage; reading gives the value
// for extended-precision expressions.
class Real {
public:
    constexpr Real() = default;
    Real(Extended x) : v_(stored(x)) {}  // NOLINT: implicit on purpose
    // Whole numbers and doubles are exact extended reals; saying so spares a second conversion.
    template <std::integral I>
    Real(I x) : Real(static_cast<Extended>(x)) {}       // NOLINT: implicit on purpose
    Real(double x) : Real(static_cast<Extended>(x)) {}  // NOLINT: implicit on purpose
    Real& operator=(Extended x) {
        v_ = stored(x);
        return *this;
    }
    template <std::integral I>
    Real& operator=(I x) {
        return *this = static_cast<Extended>(x);
    }
    Real& operator=(double x) { return *this = static_cast<Extended>(x); }
    operator Extended() const { return value(); }  // NOLINT: implicit on purpose
#if MOTOGRAF_SOFT_X87
    // Out of line in software: every store and read of the program's reals would carry a copy.
    Extended value() const;
#else
    Extended value() const { return v_; }
#endif

    Real& operator+=(Extended x) { return *this = value() + x; }
    Real& operator-=(Extended x) { return *this = value() - x; }
    Real& operator*=(Extended x) { return *this = value() * x; }
    Real& operator/=(Extended x) { return *this = value() / x; }

private:
#if MOTOGRAF_SOFT_X87
    static double stored(Extended x);
#else
    static double stored(Extended x) { return static_cast<double>(roundToReal(x)); }
#endif
    double v_ = 0.0;  // 40 significant bits always fit in a double
};

// Nearest whole number, halves to the even neighbour (the default rounding mode), as a 32-bit value.
Long rnd(Extended x);
// Whole part, towards zero, as a 32-bit value.
Long trunc(Extended x);

// The low 16 bits of a 32-bit value, as the graphics calls take positions.
constexpr Whole low16(Long v) { return static_cast<Whole>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v))); }

// 32-bit sums and differences wrap around like the PC's, without undefined behaviour.
constexpr Long add32(Long a, Long b) { return static_cast<Long>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }
constexpr Long sub32(Long a, Long b) { return static_cast<Long>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); }
// 16-bit sums and products, likewise.
constexpr Whole add16(Whole a, Whole b) {
    return static_cast<Whole>(static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b)));
}
constexpr Whole mul16(Whole a, Whole b) {
    return static_cast<Whole>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(a)) *
                                                         static_cast<std::uint32_t>(static_cast<std::uint16_t>(b))));
}

}  // namespace pc

namespace pc {

// A fault of the coprocessor that the program does not mask: the run ends with its code
// (205 overflow, 207 invalid operation), as the run time ended it with its report.
struct RuntimeError {
    int code = 0;
};

}  // namespace pc
