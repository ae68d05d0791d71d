// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/keyboard/pc_keyboard.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace hosts::pckeys {

namespace {

// A code as the BIOS handed it over: the character in the low byte, the scan code in the high
// one (a key without a character has character 0). -1: the combination gave nothing.
using Code = int;
constexpr Code kNone = -1;
constexpr Code ch(int c) { return c; }
constexpr Code scan(int s) { return s << 8; }

struct Row {
    std::string_view name;
    bool character;  // the key types a character of its own
    Code plain, shift, ctrl, alt;
};

// Letters: Ctrl gives 1..26, Alt gives 0 and the key's scan code (Q 16 … M 50).
constexpr Row letter(std::string_view name, int altScan) {
    const int c = name[0];
    return {name, true, ch(c), ch(c - 'a' + 'A'), ch(c - 'a' + 1), scan(altScan)};
}
// Digits: Alt+1 … Alt+9 give 120 … 128 and Alt+0 129; Ctrl gives only NUL (Ctrl+2) and RS (Ctrl+6).
constexpr Row digit(std::string_view name, Code ctrl) {
    const int d = name[0] - '0';
    return {name, true, ch(name[0]), kNone, ctrl, scan(d == 0 ? 129 : 119 + d)};
}
// F1..F10: 59..68 alone, 84..93 with Shift, 94..103 with Ctrl, 104..113 with Alt.
constexpr Row function(std::string_view name, int n) {
    return {name, false, scan(58 + n), scan(83 + n), scan(93 + n), scan(103 + n)};
}
// The cursor keys lived on the keypad: with Shift they typed its digits.
constexpr Row keypad(std::string_view name, int plain, char shifted, Code ctrl) {
    return {name, false, scan(plain), ch(shifted), ctrl, kNone};
}

// clang-format off
constexpr std::array kRows = {
    letter("a", 30), letter("b", 48), letter("c", 46), letter("d", 32), letter("e", 18),
    letter("f", 33), letter("g", 34), letter("h", 35), letter("i", 23), letter("j", 36),
    letter("k", 37), letter("l", 38), letter("m", 50), letter("n", 49), letter("o", 24),
    letter("p", 25), letter("q", 16), letter("r", 19), letter("s", 31), letter("t", 20),
    letter("u", 22), letter("v", 47), letter("w", 17), letter("x", 45), letter("y", 21),
    letter("z", 44),
    digit("1", kNone), digit("2", scan(3)), digit("3", kNone), digit("4", kNone), digit("5", kNone),
    digit("6", ch(30)), digit("7", kNone), digit("8", kNone), digit("9", kNone), digit("0", kNone),
    Row{"-", true, ch('-'), kNone, ch(31), scan(130)},
    Row{"=", true, ch('='), kNone, kNone, scan(131)},
    Row{"[", true, ch('['), kNone, ch(27), kNone},
    Row{"]", true, ch(']'), kNone, ch(29), kNone},
    Row{"\\", true, ch('\\'), kNone, ch(28), kNone},
    Row{"Space", true, ch(' '), ch(' '), ch(' '), ch(' ')},
    Row{"Enter", false, ch(13), ch(13), ch(10), kNone},
    Row{"Esc", false, ch(27), ch(27), ch(27), kNone},
    Row{"Backspace", false, ch(8), ch(8), ch(127), kNone},
    Row{"Tab", false, ch(9), scan(15), kNone, kNone},
    function("F1", 1), function("F2", 2), function("F3", 3), function("F4", 4), function("F5", 5),
    function("F6", 6), function("F7", 7), function("F8", 8), function("F9", 9), function("F10", 10),
    keypad("Home", 71, '7', scan(119)),  keypad("Up", 72, '8', kNone),
    keypad("PgUp", 73, '9', scan(132)),  keypad("Left", 75, '4', scan(115)),
    keypad("Right", 77, '6', scan(116)), keypad("End", 79, '1', scan(117)),
    keypad("Down", 80, '2', kNone),      keypad("PgDn", 81, '3', scan(118)),
    keypad("Insert", 82, '0', kNone),    keypad("Delete", 83, '.', kNone),
};
// clang-format on

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const Row* find(std::string_view name) {
    for (const Row& r : kRows)
        if (sameName(r.name, name)) return &r;
    return nullptr;
}

Code codeOf(const Row& r, unsigned modifiers) {
    if ((modifiers & kAlt) != 0) return r.alt;
    if ((modifiers & kCtrl) != 0) return r.ctrl;
    if ((modifiers & kShift) != 0) return r.shift;
    return r.plain;
}

}  // namespace

std::optional<Key> biosCode(std::string_view name, unsigned modifiers) {
    const Row* r = find(name);
    if (r == nullptr) return std::nullopt;
    const Code c = codeOf(*r, modifiers);
    if (c == kNone) return std::nullopt;
    return Key{static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)};
}

bool typesCharacter(std::string_view name) {
    const Row* r = find(name);
    return r != nullptr && r->character;
}

std::string_view canonicalName(std::string_view name) {
    const Row* r = find(name);
    return r != nullptr ? r->name : std::string_view{};
}

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    const auto shown = [](std::string_view n) {
        // Letters are written as capitals after a modifier, as the keys are labelled.
        std::string s(n);
        if (s.size() == 1) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        return s;
    };
    for (const Row& r : kRows)
        if (!r.character || r.name == "Space") names.emplace_back(r.name);
    for (const auto& [prefix, modifier] : {std::pair{"Shift+", kShift}, std::pair{"Ctrl+", kCtrl}, std::pair{"Alt+", kAlt}})
        for (const Row& r : kRows)
            if (codeOf(r, modifier) != kNone && !(r.character && modifier == kShift)) names.push_back(prefix + shown(r.name));
    return names;
}

}  // namespace hosts::pckeys
