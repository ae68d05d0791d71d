// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The letters the screens take for an answer or a command: those of the language they show
// ("s"/"n" for Italian, "y"/"n" for English), either case. Each is a message of its own, with
// what it does as its context, so that a translator gives the letter its label names.
#include <string>

#include "platform/graphics.h"

namespace common {

struct Letter {
    char upper = 0, lower = 0;
    // The first character of a catalogue's text: an ASCII letter, as the checks of the
    // catalogues make sure.
    static Letter of(const char* text) {
        const char c = text[0];
        const bool small = c >= 'a' && c <= 'z', large = c >= 'A' && c <= 'Z';
        return {static_cast<char>(small ? c - 'a' + 'A' : c), static_cast<char>(large ? c - 'A' + 'a' : c)};
    }
    bool is(char c) const { return c != 0 && (c == upper || c == lower); }
};

inline Letter yesLetter() { return Letter::of(platform::trc("yes", "s")); }
inline Letter noLetter() { return Letter::of(platform::trc("no", "n")); }

// Both letters in both cases, for a filter of keys ("NSns").
inline std::string eitherOf(Letter a, Letter b) { return {a.upper, b.upper, a.lower, b.lower}; }

}  // namespace common
