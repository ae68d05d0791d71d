// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the tables: the fewest significant digits that read back as the same double,
// the same text natively and in the browser (whose C++ library has no to_chars for doubles).
// The definition is printf's: the first count of digits whose correctly rounded %e form reads
// back the same (decimalByPrintf). An hour of the rod is millions of numbers, and printf is
// slow at it, so the numbers of the usual sizes take a way of exact integer arithmetic that
// gives the same digits, tested against printf's.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/files/table.h"

namespace hosts {

namespace {

__extension__ typedef unsigned __int128 U128;  // both compilers have it, natively and for the browser

constexpr U128 kPow10[] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
    static_cast<U128>(10000000000000000000ull) * 10,
    static_cast<U128>(10000000000000000000ull) * 100,
    static_cast<U128>(10000000000000000000ull) * 1000,
};

// A decimal as d1.d2d3... times ten to `exponent`.
struct Digits {
    char text[20];
    int count = 0;
    int exponent = 0;
};

// The digits of a positive v with 2^52 <= m < 2^53 and v = m / 2^s, 0 <= s <= 68 (that is
// 2^-16 <= v < 2^53), by exact arithmetic: for each count of digits p, the correctly rounded
// p-digit decimal D * 10^q (ties to even, as printf rounds), kept if it lies within the values
// that read back as v (half a unit of the last place either side, the bounds themselves when m
// is even, as strtod rounds ties to even).
bool exactDigits(std::uint64_t m, int s, bool narrowBelow, Digits& out) {
    // floor(log10 v), then made exact.
    const double v = std::ldexp(static_cast<double>(m), -s);
    int e10 = static_cast<int>(std::floor(std::log10(v)));
    const auto atLeastPow10 = [&](int e) {  // v >= 10^e
        if (e >= 0) return static_cast<U128>(m) >= (kPow10[e] << s);
        return static_cast<U128>(m) * kPow10[-e] >= (static_cast<U128>(1) << s);
    };
    if (e10 < -5 || e10 > 15) return false;
    if (!atLeastPow10(e10)) --e10;
    else if (e10 < 15 && atLeastPow10(e10 + 1)) ++e10;
    if (e10 < -5 || e10 > 15) return false;

    // The bounds, in units of 2^-(s+2).
    const U128 hi = 4 * static_cast<U128>(m) + 2;
    const U128 lo = 4 * static_cast<U128>(m) - (narrowBelow ? 1 : 2);
    const bool inclusive = m % 2 == 0;
    // The first 17 digits, cut: a shorter decimal can read back as v only where the digits it
    // leaves out are nearly all zeros or all nines, since half a unit of the last place is at
    // most 12 units of the 17th digit. The shorter ones that cannot are passed over without
    // the exact test.
    auto d17 = static_cast<std::uint64_t>((static_cast<U128>(m) * kPow10[16 - e10]) >> s);
    const auto lastTwo = static_cast<int>(d17 % 100);
    char digit[17];
    for (int i = 16; i >= 0; --i, d17 /= 10) digit[i] = static_cast<char>(d17 % 10);
    int first = 16;  // the shortest count that may do
    if (lastTwo <= 13 || lastTwo >= 86) {
        const char run = lastTwo <= 13 ? 0 : 9;
        first = 15;
        while (first > 1 && digit[first - 1] == run) --first;
    }
    for (int p = first; p <= 17; ++p) {
        int q = e10 - p + 1;
        U128 d;
        if (q <= 0) {
            const U128 n = static_cast<U128>(m) * kPow10[-q];
            d = n >> s;
            if (s > 0) {
                const U128 rem = n & ((static_cast<U128>(1) << s) - 1), half = static_cast<U128>(1) << (s - 1);
                if (rem > half || (rem == half && (d & 1) != 0)) ++d;
            }
        } else {
            const U128 den = kPow10[q] << s;
            d = m / den;
            const U128 rem = m % den;
            if (2 * rem > den || (2 * rem == den && (d & 1) != 0)) ++d;
        }
        if (d == kPow10[p]) {  // 9.99... rounded up to ten
            d = kPow10[p - 1];
            ++q;
        }
        bool within;
        if (q >= 0) {
            const U128 c = (d * kPow10[q]) << (s + 2);
            within = inclusive ? (lo <= c && c <= hi) : (lo < c && c < hi);
        } else {
            const U128 c = d << (s + 2), l = lo * kPow10[-q], h = hi * kPow10[-q];
            within = inclusive ? (l <= c && c <= h) : (l < c && c < h);
        }
        if (!within) continue;
        char reversed[20];
        int n = 0;
        for (U128 r = d; n < p; r /= 10) reversed[n++] = static_cast<char>('0' + static_cast<int>(r % 10));
        for (int i = 0; i < p; ++i) out.text[i] = reversed[p - 1 - i];
        out.count = p;
        out.exponent = q + p - 1;
        return true;
    }
    return false;
}

// The same by printf: the first count of digits whose %e form reads back the same.
void printfDigits(double v, Digits& out) {
    char buf[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    const char* p = buf;
    out.count = 0;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') out.text[out.count++] = *p;
    out.exponent = std::atoi(p + 1);
}

// Laid out plainly where a reader expects plain numbers (as a script language prints them),
// with an exponent only for the very large and the very small.
char* layOut(bool negative, Digits& d, char* out) {
    if (negative) *out++ = '-';
    int n = d.count;
    while (n > 1 && d.text[n - 1] == '0') --n;
    const int e = d.exponent;
    if (e >= 21 || e < -7) {
        *out++ = d.text[0];
        if (n > 1) {
            *out++ = '.';
            std::memcpy(out, d.text + 1, static_cast<std::size_t>(n - 1));
            out += n - 1;
        }
        out += std::snprintf(out, 8, "e%c%d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    } else if (e < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -e - 1; ++i) *out++ = '0';
        std::memcpy(out, d.text, static_cast<std::size_t>(n));
        out += n;
    } else if (e + 1 >= n) {
        std::memcpy(out, d.text, static_cast<std::size_t>(n));
        out += n;
        for (int i = 0; i < e + 1 - n; ++i) *out++ = '0';
    } else {
        std::memcpy(out, d.text, static_cast<std::size_t>(e + 1));
        out += e + 1;
        *out++ = '.';
        std::memcpy(out, d.text + e + 1, static_cast<std::size_t>(n - e - 1));
        out += n - e - 1;
    }
    return out;
}

char* special(double v, char* out) {
    const char* text = std::isnan(v) ? "nan" : std::isinf(v) ? (v < 0 ? "-inf" : "inf") : (std::signbit(v) ? "-0" : "0");
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

}  // namespace

char* writeShortestDecimal(double v, char* out) {
    if (!std::isfinite(v) || v == 0) return special(v, out);
    const bool negative = v < 0;
    const double a = std::fabs(v);
    // Whole numbers (the pixels, the flags, the models): their digits as they are.
    if (a < 9007199254740992.0 && a == std::floor(a)) {
        if (negative) *out++ = '-';
        char reversed[20];
        int n = 0;
        for (auto w = static_cast<std::uint64_t>(a); w != 0; w /= 10) reversed[n++] = static_cast<char>('0' + w % 10);
        while (n > 0) *out++ = reversed[--n];
        return out;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t m = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int s = 1075 - biased;
    Digits d;
    const bool narrowBelow = (bits & ((1ull << 52) - 1)) == 0 && biased > 1;
    if (biased == 0 || s < 0 || s > 68 || !exactDigits(m, s, narrowBelow, d)) printfDigits(a, d);
    return layOut(negative, d, out);
}

std::string shortestDecimal(double v) {
    char buf[40];
    return std::string(buf, writeShortestDecimal(v, buf));
}

std::string shortestDecimalByPrintf(double v) {
    char buf[40];
    if (!std::isfinite(v) || v == 0) return std::string(buf, special(v, buf));
    Digits d;
    printfDigits(std::fabs(v), d);
    return std::string(buf, layOut(v < 0, d, buf));
}

}  // namespace hosts
