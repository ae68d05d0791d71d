// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/web_keys.h"

#include <array>

#include "hosts/keyboard/pc_keyboard.h"
#include "pc/cp437.h"

namespace hosts::web {

namespace {

struct Named {
    std::string_view key;   // the page's name of the key
    std::string_view name;  // the keyboard table's
};

// The old short names ("Up", "Esc", "Del") are what some browsers still send.
// clang-format off
constexpr std::array kNamedKeys = {
    Named{"Enter", "Enter"},      Named{"Backspace", "Backspace"}, Named{"Escape", "Esc"},
    Named{"Esc", "Esc"},          Named{"Tab", "Tab"},             Named{"F1", "F1"},
    Named{"F2", "F2"},            Named{"F3", "F3"},               Named{"F4", "F4"},
    Named{"F5", "F5"},            Named{"F6", "F6"},               Named{"F7", "F7"},
    Named{"F8", "F8"},            Named{"F9", "F9"},               Named{"F10", "F10"},
    Named{"Home", "Home"},        Named{"ArrowUp", "Up"},          Named{"Up", "Up"},
    Named{"PageUp", "PgUp"},      Named{"ArrowLeft", "Left"},      Named{"Left", "Left"},
    Named{"ArrowRight", "Right"}, Named{"Right", "Right"},         Named{"End", "End"},
    Named{"ArrowDown", "Down"},   Named{"Down", "Down"},           Named{"PageDown", "PgDn"},
    Named{"Insert", "Insert"},    Named{"Delete", "Delete"},       Named{"Del", "Delete"},
};
// clang-format on

// Where the key sits, for a character key held with Ctrl or Alt whose `key` is not the plain
// letter (some systems give "∫" for Alt+B).
// clang-format off
constexpr std::array kPlaces = {
    Named{"Minus", "-"},        Named{"Equal", "="},          Named{"BracketLeft", "["},
    Named{"BracketRight", "]"}, Named{"Backslash", "\\"},     Named{"Space", "Space"},
};
// clang-format on

// The table's name of a character key held with Ctrl or Alt: from the character when it is one
// of the table's, else from the key's place.
std::string nameOfCharacterKey(std::string_view key, std::string_view code) {
    if (key.size() == 1) {
        char c = key[0];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == ' ') return "Space";
        if (pckeys::typesCharacter(std::string_view(&c, 1))) return std::string(1, c);
    }
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return std::string(1, static_cast<char>(code[3] - 'A' + 'a'));
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') return std::string(1, code[5]);
    for (const auto& p : kPlaces)
        if (p.key == code) return std::string(p.name);
    return {};
}

KeyMeaning fromTable(std::string_view name, unsigned modifiers) {
    if (const auto k = pckeys::biosCode(name, modifiers & (pckeys::kShift | pckeys::kCtrl | pckeys::kAlt))) return delivering(*k);
    return {};
}

}  // namespace

KeyMeaning mapKey(std::string_view key, std::string_view code, unsigned modifiers) {
    const bool alt = (modifiers & pckeys::kAlt) != 0;
    const bool ctrl = (modifiers & pckeys::kCtrl) != 0;
    const bool meta = (modifiers & pckeys::kMeta) != 0;
    if (key == "Enter" && alt) return {HostAction::fullScreen, {}};
    if (key == "Pause") return {HostAction::pause, {}};
    if (key == "F12" && alt && !ctrl) return {HostAction::mute, {}};
    if (key == "F12" && ctrl) return {(modifiers & pckeys::kShift) != 0 ? HostAction::csv : HostAction::workbook, {}};
    if (key == "F12" && (modifiers & pckeys::kShift) != 0) return {HostAction::record, {}};
    if (key == "PrintScreen" || key == "F12") return {HostAction::screenshot, {}};
    if (meta) return {};  // the system's shortcuts
    for (const auto& k : kNamedKeys)
        if (k.key == key) return fromTable(k.name, modifiers);

    // One character, and nothing after it: names ("Shift", "Dead", "Unidentified") are longer.
    std::string_view rest = key;
    const auto c = pc::cp437::nextUtf8(rest);
    if (!c || !rest.empty()) return {};
    if (*c < 0x20 || *c == 0x7F) return {};
    if (ctrl || alt) {
        const std::string name = nameOfCharacterKey(key, code);
        const bool letterOrDigit = name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'));
        // AltGr: a character of the user's layout, not a combination of the PC's.
        const bool altGr = ctrl && alt && !letterOrDigit;
        if (!altGr) {
            if (name.empty()) return {};
            return fromTable(name, modifiers);
        }
    }
    if (const auto b = pc::cp437::fromUnicode(*c)) return delivering(Key{*b, 0});
    return {};
}

}  // namespace hosts::web
