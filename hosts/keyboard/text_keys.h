// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text typed in the user's own layout, as the PC's keyboard would have typed it.
#include <string_view>
#include <vector>

#include "pc/host.h"

namespace hosts {

// Typed text (UTF-8) as code page 437 key presses. Characters that code page 437 lacks, control
// characters (they come as key events) and broken bytes are dropped.
std::vector<Key> keysFromText(std::string_view utf8);

}  // namespace hosts
