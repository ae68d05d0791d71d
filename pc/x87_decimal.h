// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decimal text read as the compiler reads a long double constant and strtold reads a number:
// exactly, rounded once to the nearest x87 value. In software, the program's constants
// (0.78_ext, below) are read so at compile time, and what is typed at run time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/x87.h"

namespace pc {

namespace x87 {

// An optional sign, digits with an optional point, an optional exponent, with at most 1100
// significant digits (zeros after them aside), read exactly and rounded once. Empty on anything
// else.
struct Parsed {
    bool ok = false;
    X87 value;
};

// A whole number of up to kLimbs·32 bits, for reading decimal text exactly. Only the limbs in
// use are worked on, so a short constant costs little when the compiler reads it.
class BigWhole {
public:
    static constexpr int kLimbs = 680;  // 10^6053 · 2^130: 1100 digits at the bottom of the range

    constexpr bool isZero() const { return n_ == 0; }
    constexpr int bits() const {
        if (n_ == 0) return 0;
        const std::uint32_t top = w_[n_ - 1];
        return 32 * n_ - (clz64(top) - 32);
    }
    constexpr bool bit(int i) const {
        const int limb = i / 32;
        return limb < n_ && ((w_[limb] >> (i % 32)) & 1);
    }
    constexpr bool anyBelow(int i) const {  // a bit set below bit i
        for (int k = 0; k < n_ && 32 * k < i; ++k) {
            const std::uint32_t mask = 32 * (k + 1) <= i ? 0xffffffffu : ((1u << (i - 32 * k)) - 1);
            if (w_[k] & mask) return true;
        }
        return false;
    }
    // this = this * m + a
    constexpr bool mulAdd(std::uint32_t m, std::uint32_t a) {
        std::uint64_t carry = a;
        for (int k = 0; k < n_; ++k) {
            const std::uint64_t t = static_cast<std::uint64_t>(w_[k]) * m + carry;
            w_[k] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) {
            if (n_ == kLimbs) return false;
            w_[n_++] = static_cast<std::uint32_t>(carry);
        }
        return true;
    }
    constexpr bool shiftLeft(int s) {
        const int limbs = s / 32, b = s % 32;
        if (n_ == 0) return true;
        if (n_ + limbs + 1 > kLimbs) return false;
        for (int k = n_ + limbs; k >= 0; --k) {
            const int from = k - limbs;
            const std::uint32_t hi = from >= 0 && from < n_ ? w_[from] : 0;
            const std::uint32_t lo = from - 1 >= 0 && from - 1 < n_ ? w_[from - 1] : 0;
            w_[k] = b == 0 ? hi : static_cast<std::uint32_t>((hi << b) | (lo >> (32 - b)));
        }
        n_ += limbs + 1;
        trim();
        return true;
    }
    constexpr void shiftRight(int s) {
        const int limbs = s / 32, b = s % 32;
        for (int k = 0; k < n_; ++k) {
            const int from = k + limbs;
            const std::uint32_t lo = from < n_ ? w_[from] : 0, hi = from + 1 < n_ ? w_[from + 1] : 0;
            w_[k] = b == 0 ? lo : static_cast<std::uint32_t>((lo >> b) | (hi << (32 - b)));
        }
        trim();
    }
    constexpr bool lessThan(const BigWhole& o) const {
        if (n_ != o.n_) return n_ < o.n_;
        for (int k = n_ - 1; k >= 0; --k)
            if (w_[k] != o.w_[k]) return w_[k] < o.w_[k];
        return false;
    }
    constexpr void subtract(const BigWhole& o) {  // this >= o
        std::int64_t borrow = 0;
        for (int k = 0; k < n_; ++k) {
            std::int64_t t = static_cast<std::int64_t>(w_[k]) - (k < o.n_ ? o.w_[k] : 0) - borrow;
            borrow = t < 0;
            if (t < 0) t += std::int64_t{1} << 32;
            w_[k] = static_cast<std::uint32_t>(t);
        }
        trim();
    }
    // The 64 bits from bit `top` down (top >= 63).
    constexpr std::uint64_t bitsFrom(int top) const {
        std::uint64_t v = 0;
        for (int i = top; i > top - 64; --i) v = (v << 1) | (bit(i) ? 1 : 0);
        return v;
    }

private:
    constexpr void trim() {
        while (n_ > 0 && w_[n_ - 1] == 0) --n_;
    }
    std::uint32_t w_[kLimbs] = {};
    int n_ = 0;
};

constexpr X87 fromBig(bool neg, const BigWhole& v, int exp2, bool sticky) {  // v·2^exp2, rounded once
    if (v.isZero()) return X87::fromBits(neg ? 0x8000 : 0, 0);
    const int top = v.bits() - 1;
    std::uint64_t hi = 0, lo = 0;
    if (top >= 127) {
        hi = v.bitsFrom(top);
        lo = v.bitsFrom(top - 64);
        sticky = sticky || v.anyBelow(top - 127);
    } else {
        // Few bits: all of them, moved up to the top.
        for (int i = top; i >= 0; --i) {
            const int pos = 127 - (top - i);
            if (v.bit(i)) (pos >= 64 ? hi : lo) |= 1ull << (pos % 64);
        }
    }
    return roundPack({neg, top + exp2, hi, lo | (sticky ? 1 : 0)});
}

constexpr Parsed parseDecimal(std::string_view w) {
    std::size_t i = 0;
    bool neg = false;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) neg = w[i++] == '-';
    // value = digits·10^exp10, digits holding every significant digit, exactly; at most
    // kMaxDigits of them, more than any line of the program can hold. A text with a non-zero
    // digit beyond them is refused: read as far as that, it could round to the wrong neighbour
    // where the digits dropped make the difference across the halfway point between two.
    constexpr int kMaxDigits = 1100;
    BigWhole digits;
    long exp10 = 0;
    int kept = 0;
    bool seen = false, tooLong = false;
    auto digit = [&](char c, bool afterPoint) {
        seen = true;
        if (kept == 0 && c == '0') {
            if (afterPoint) --exp10;
        } else if (kept < kMaxDigits) {
            digits.mulAdd(10, static_cast<std::uint32_t>(c - '0'));
            ++kept;
            if (afterPoint) --exp10;
        } else {
            tooLong = tooLong || c != '0';
            if (!afterPoint) ++exp10;
        }
    };
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') digit(w[i++], false);
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') digit(w[i++], true);
    }
    if (!seen) return {};
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) eneg = w[i++] == '-';
        if (i == w.size() || w[i] < '0' || w[i] > '9') return {};
        long e = 0;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') {
            if (e < 100000000) e = e * 10 + (w[i] - '0');
            ++i;
        }
        exp10 += eneg ? -e : e;
    }
    if (i != w.size() || tooLong) return {};
    if (digits.isZero()) return {true, X87::fromBits(neg ? 0x8000 : 0, 0)};
    // Far outside the range the result is known without the arithmetic.
    const long magnitude = exp10 + kept;  // 10^(magnitude-1) <= value < 10^magnitude
    if (magnitude > 4934) return {true, X87::infinity(neg)};
    if (magnitude < -4952) return {true, X87::fromBits(neg ? 0x8000 : 0, 0)};
    // Times 10^k, nine digits at a time.
    auto timesTenTo = [](BigWhole& v, long k) {
        for (; k >= 9; k -= 9) v.mulAdd(1000000000u, 0);
        std::uint32_t rest = 1;
        for (; k > 0; --k) rest *= 10;
        v.mulAdd(rest, 0);
    };
    if (exp10 >= 0) {
        timesTenTo(digits, exp10);
        return {true, fromBig(neg, digits, 0, false)};
    }
    // digits / 10^-exp10: a quotient of about 130 bits, and whether a remainder is left.
    BigWhole den;
    den.mulAdd(1, 1);
    timesTenTo(den, -exp10);
    const int shift = den.bits() - digits.bits() + 130;
    if (shift > 0) digits.shiftLeft(shift);
    // Long division, a bit at a time, from the top bits that are still below the divisor.
    const int total = digits.bits(), start = total - (den.bits() - 1);
    BigWhole rem = digits, quotient;
    rem.shiftRight(start);
    for (int b = start - 1; b >= 0; --b) {
        rem.shiftLeft(1);
        if (digits.bit(b)) rem.mulAdd(1, 1);
        const bool fits = !rem.lessThan(den);
        if (fits) rem.subtract(den);
        if (!quotient.isZero() || fits) {
            quotient.shiftLeft(1);
            if (fits) quotient.mulAdd(1, 1);
        }
    }
    return {true, fromBig(neg, quotient, shift > 0 ? -shift : 0, !rem.isZero())};
}

}  // namespace x87

// The decimal constants in software: 0.78_ext is the text 0.78 read exactly, at compile time
// (pc/extended.h names the literal where Extended is X87).
namespace x87::literals {
template <char... C>
consteval X87 operator""_ext() {
    constexpr char text[] = {C...};
    constexpr Parsed p = parseDecimal(std::string_view(text, sizeof...(C)));
    static_assert(p.ok, "not a decimal constant");
    return p.value;
}
}  // namespace x87::literals

}  // namespace pc
