// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/number_parse.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "pc/real48.h"

namespace pc {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Extended> parseReal(std::string_view w) {
    std::size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < w.size() && isDigit(w[i])) ++i, ++digits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && isDigit(w[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < w.size() && isDigit(w[i])) ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != w.size()) return std::nullopt;

        // The word has been checked against the grammar above, so it is a plain decimal number (no
        // hexadecimal, infinity or nan forms), read as the PC's strtold reads it.
#if MOTOGRAF_SOFT_X87
    const Extended v = x87::parseDecimal(w).value;
#else
    const std::string s(w);  // the C locale's decimal point is '.'
    const Extended v = std::strtold(s.c_str(), nullptr);
#endif
    if (!isfinite(v) || fabs(v) > kRealMax) return std::nullopt;
    try {
        return roundToReal(v);  // below the real's range: zero, as stored
    } catch (const RuntimeError&) {
        return std::nullopt;  // rounds up beyond the largest real
    }
}

}  // namespace pc
