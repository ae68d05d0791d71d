// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of a real from one word of a typed line: pc::parseReal.
//
// Invariants: a word is accepted exactly when it has the shape of a decimal number (sign, digits
// with at most one point and at least one digit, an optional exponent with at least one digit)
// and its value lies within the stored real's range; an accepted value is finite, within the
// range, already rounded to the stored real, never a negative zero, and within half a unit of
// the 40-bit mantissa of the decimal value (checked against strtod); signs behave
// symmetrically; short whole numbers read exactly; the software x87's reading of the word (the
// browser's) is strtold's to the bit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "pc/number_parse.h"
#include "pc/real48.h"
#include "pc/x87.h"
#include "tests/pc/x87_bits.h"

namespace {

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The shape of a number, written apart from the parser: split at the exponent letter first.
bool hasNumberShape(std::string_view w) {
    if (!w.empty() && (w.front() == '+' || w.front() == '-')) w.remove_prefix(1);
    const std::size_t e = w.find_first_of("eE");
    const std::string_view mantissa = w.substr(0, e);
    int points = 0, digits = 0;
    for (char c : mantissa) {
        if (c == '.') ++points;
        else if (c >= '0' && c <= '9') ++digits;
        else return false;
    }
    if (points > 1 || digits == 0) return false;
    if (e == std::string_view::npos) return true;
    std::string_view exponent = w.substr(e + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) exponent.remove_prefix(1);
    return !exponent.empty() && allDigits(exponent);
}

std::string show(std::string_view w) { return "word \"" + fuzz::printable(std::string(w)) + "\""; }

std::string showValue(std::string_view w, pc::Extended v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " gave %.21Lg", v);
    return show(w) + buf;
}

bool sameReading(const std::optional<pc::Extended>& a, const std::optional<pc::Extended>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

void checkWord(std::string_view w) {
    const auto r = pc::parseReal(w);
    FUZZ_CHECK(sameReading(r, pc::parseReal(w)), show(w) + " read twice differs");

    const bool shaped = hasNumberShape(w);
    if (!shaped) {
        FUZZ_CHECK(!r, showValue(w, r.value_or(0)) + " though it is not shaped as a number");
        return;
    }
    const std::string s(w);
    const pc::x87::Parsed soft = pc::x87::parseDecimal(w);
    const pc::Extended native = std::strtold(s.c_str(), nullptr);
    FUZZ_CHECK(soft.ok, show(w) + " refused by the software reading");
    {
        const pc::X87 hard = x87_parity::soft(native);
        FUZZ_CHECK(soft.value.significand() == hard.significand() && soft.value.signExponent() == hard.signExponent(),
                   show(w) + " reads otherwise in software than strtold reads it");
    }
    const double d = std::strtod(s.c_str(), nullptr);
    const pc::Extended ad = std::fabs(static_cast<pc::Extended>(d));
    // strtod's own rounding is 2^-53 relative: decide only where that cannot matter.
    constexpr pc::Extended kMargin = pc::pow2(-45);
    if (ad > pc::kRealMax * (1 + kMargin)) FUZZ_CHECK(!r, showValue(w, r.value_or(0)) + " beyond the real's range");
    if (ad < pc::kRealMax * (1 - kMargin)) FUZZ_CHECK(r.has_value(), show(w) + " is a number in range but was refused");
    if (!r) return;

    const pc::Extended v = *r;
    FUZZ_CHECK(std::isfinite(v), showValue(w, v));
    FUZZ_CHECK(std::fabs(v) <= pc::kRealMax, showValue(w, v) + ", beyond the largest real");
    FUZZ_CHECK(v == 0 || std::fabs(v) >= pc::kRealMin, showValue(w, v) + ", below the smallest real");
    FUZZ_CHECK(static_cast<pc::Extended>(static_cast<double>(v)) == v, showValue(w, v) + ", which a Real cannot hold");
    pc::Extended again = 0;
    try {
        again = pc::roundToReal(v);
    } catch (const pc::RuntimeError& e) {
        fuzz::fail(__FILE__, __LINE__, "roundToReal(v)",
                   showValue(w, v) + ", which rounding rejects with " + std::to_string(e.code));
    }
    FUZZ_CHECK(again == v, showValue(w, v) + ", not rounded to the stored real");
    if (v == 0) {
        FUZZ_CHECK(!std::signbit(v), show(w) + " gave a negative zero, which the stored real does not have");
        FUZZ_CHECK(ad < pc::kRealMin * (1 + kMargin), showValue(w, v) + ", though its value is a normal real");
    } else {
        FUZZ_CHECK(ad >= pc::kRealMin * (1 - pc::pow2(-39)), showValue(w, v) + ", though its value is below the smallest real");
        FUZZ_CHECK(std::signbit(v) == (w.front() == '-'), showValue(w, v) + ", with the wrong sign");
        // Half a unit of the 40-bit mantissa, plus what strtod may be off by.
        FUZZ_CHECK(std::fabs(v - static_cast<pc::Extended>(d)) <= ad * (1 + pc::pow2(-11)) * pc::pow2(-40),
                   showValue(w, v) + ", too far from " + std::to_string(d));
    }
}

void checkSigns(std::string_view w) {
    std::string_view body = w;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) return;
    const auto plain = pc::parseReal(body);
    const auto plus = pc::parseReal("+" + std::string(body));
    const auto minus = pc::parseReal("-" + std::string(body));
    FUZZ_CHECK(sameReading(plain, plus), show(body) + " and its \"+\" form differ");
    FUZZ_CHECK(plain.has_value() == minus.has_value(), show(body) + " and its \"-\" form differ in acceptance");
    if (plain) FUZZ_CHECK(*minus == (*plain == 0 ? 0 : -*plain), show(body) + " and its \"-\" form are not opposite");
    // The console splits words at blanks, so a blank is never inside a number.
    FUZZ_CHECK(!pc::parseReal(std::string(w) + " "), show(w) + " followed by a blank was accepted");
    if (plain && body.size() <= 12 && allDigits(body)) {
        pc::Extended whole = 0;
        for (char c : body) whole = whole * 10 + (c - '0');
        FUZZ_CHECK(*plain == whole, showValue(body, *plain) + ", not the exact whole number");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view w(reinterpret_cast<const char*>(data), size);
    checkWord(w);
    checkSigns(w);
    return 0;
}
