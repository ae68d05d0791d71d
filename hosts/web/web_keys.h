// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a key press in the page means to the program. Plain C++ with no browser in sight, so
// that the table is checked natively as well as in the browser.
#include <cstdint>
#include <string_view>

#include "hosts/core/host_action.h"

namespace hosts::web {

// A keydown's `key` value (a character, or a name such as "ArrowUp") and `code` (the key's
// place, "KeyB") as the PC's keyboard would have reported it, through the keyboard table of
// every host. Printable characters become their code page 437 byte; keys without a character
// give 0 and their scan code; Ctrl and Alt combinations give what the PC gave for them (Alt+B is
// 0 and 48, Ctrl+A is 1). Ctrl with Alt and a character that is not a letter or digit is how
// AltGr arrives on some systems, so that character is the program's. Meta (the system's key)
// stays the browser's, as do F11 (full screen) and what the PC gave no code for. Pause, Print
// Screen, F12 and Shift+F12 are the host's, as in the window.
// `modifiers` are the keys held, as the keyboard table names them (pckeys::kShift, ...).
KeyMeaning mapKey(std::string_view key, std::string_view code, unsigned modifiers);

}  // namespace hosts::web
