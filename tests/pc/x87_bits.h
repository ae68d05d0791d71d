// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Natively long double is the x87's own format, so its ten bytes are the software value's.
#include <cstdint>
#include <cstring>

#include "pc/x87.h"

namespace x87_parity {

inline pc::X87 soft(long double v) {
    unsigned char b[sizeof v] = {};
    std::memcpy(b, &v, sizeof v);
    std::uint64_t m = 0;
    std::uint16_t se = 0;
    std::memcpy(&m, b, 8);
    std::memcpy(&se, b + 8, 2);
    return pc::X87::fromBits(se, m);
}

}  // namespace x87_parity
