// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PNG file of a picture made without a library: 8-bit palette, one row after another, the
// pixel data deflated with fixed codes and runs of equal bytes, which is most of a picture of
// this program. The headless host writes its shots with it where libpng is not at hand (the
// build for Node); the bytes differ from libpng's, the pixels do not.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/host.h"

namespace hosts {

std::vector<std::uint8_t> encodePng(const Picture& picture);

}  // namespace hosts
