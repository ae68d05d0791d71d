// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard of the PC as its BIOS reported it: one table for the window, the browser and the
// key scripts, so that a key means the same wherever it is pressed or written.
//
// Keys are named as key scripts name them: the letters "a".."z", the digits "0".."9", the
// punctuation keys "-", "=", "[", "]", "\" and the keys "Enter", "Esc", "Backspace", "Tab",
// "Space", "F1".."F10", "Home", "End", "PgUp", "PgDn", "Up", "Down", "Left", "Right", "Insert",
// "Delete". F11 and F12 were not on the keyboard; Pause and Print Screen belong to the hosts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"

namespace hosts::pckeys {

// The keys held with a key. kMeta, the system's own key, was not on the PC's keyboard: the
// hosts leave what is pressed with it to the system, and the table ignores it.
enum Modifier : unsigned {
    kShift = 1u,
    kCtrl = 2u,
    kAlt = 4u,
    kMeta = 8u,
};

// What the BIOS gave for the key with these modifiers held: a character, or 0 and a scan code.
// It looked at Alt first, then Ctrl, then Shift, so Ctrl+Alt+B is Alt+B. Nothing when the
// combination gave no code (Alt+Esc, Ctrl+Up: the basic keyboard had none) or the name is not a
// key. Names are not case-sensitive ("Alt+b" and "Alt+B" are one key).
std::optional<Key> biosCode(std::string_view name, unsigned modifiers);

// Whether the key types a character of its own (letters, digits, punctuation, Space): without
// Ctrl or Alt, the windows take such keys from the text the system typed, which follows the
// user's keyboard layout; only with Ctrl or Alt does the table give their code.
bool typesCharacter(std::string_view name);

// The spelling of a key name as the table writes it ("pgdn" gives "PgDn"); empty when unknown.
std::string_view canonicalName(std::string_view name);

// Every combination that gives a code, as a key script writes it ("Enter", "Shift+Tab",
// "Alt+B", "Ctrl+F5"), in the order of the table; letters and digits typed on their own are not
// listed, a script writes them as themselves.
std::vector<std::string> scriptNames();

}  // namespace hosts::pckeys
