// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console's reading of a number from a word of the typed line.
#include <optional>
#include <string_view>

#include "pc/extended.h"

namespace pc {

// A word typed for a real: an optional sign, digits with an optional decimal point (at least one
// digit in all: "12.", ".5" and "-0.5" are numbers), an optional exponent "e"/"E" with an optional
// sign and at least one digit. Anything else ("1,5", "abc", "-", "1e", "0x10", "inf", "nan") is not
// a number, and neither is a value beyond the range of the stored real. The value is rounded to
// the stored real (so 1e-999 reads as 0).
std::optional<Extended> parseReal(std::string_view word);

}  // namespace pc
