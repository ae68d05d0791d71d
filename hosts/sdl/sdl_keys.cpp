// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/sdl/sdl_keys.h"

#include <SDL.h>

#include <array>
#include <string>
#include <string_view>

#include "hosts/keyboard/pc_keyboard.h"

namespace hosts::sdl {

namespace {

// The window's key codes by the names of the keyboard table (hosts/keyboard/pc_keyboard.h).
// Letters, digits and punctuation are the keys that type them in the user's layout.
struct NameOf {
    SDL_Keycode keycode;
    std::string_view name;
};

// clang-format off
constexpr std::array kNamedKeys = {
    NameOf{SDLK_RETURN, "Enter"},   NameOf{SDLK_KP_ENTER, "Enter"}, NameOf{SDLK_ESCAPE, "Esc"},
    NameOf{SDLK_BACKSPACE, "Backspace"}, NameOf{SDLK_TAB, "Tab"}, NameOf{SDLK_SPACE, "Space"},
    NameOf{SDLK_F1, "F1"},          NameOf{SDLK_F2, "F2"},          NameOf{SDLK_F3, "F3"},
    NameOf{SDLK_F4, "F4"},          NameOf{SDLK_F5, "F5"},          NameOf{SDLK_F6, "F6"},
    NameOf{SDLK_F7, "F7"},          NameOf{SDLK_F8, "F8"},          NameOf{SDLK_F9, "F9"},
    NameOf{SDLK_F10, "F10"},        NameOf{SDLK_HOME, "Home"},      NameOf{SDLK_UP, "Up"},
    NameOf{SDLK_PAGEUP, "PgUp"},    NameOf{SDLK_LEFT, "Left"},      NameOf{SDLK_RIGHT, "Right"},
    NameOf{SDLK_END, "End"},        NameOf{SDLK_DOWN, "Down"},      NameOf{SDLK_PAGEDOWN, "PgDn"},
    NameOf{SDLK_INSERT, "Insert"},  NameOf{SDLK_DELETE, "Delete"},  NameOf{SDLK_MINUS, "-"},
    NameOf{SDLK_EQUALS, "="},       NameOf{SDLK_LEFTBRACKET, "["},  NameOf{SDLK_RIGHTBRACKET, "]"},
    NameOf{SDLK_BACKSLASH, "\\"},
};
// clang-format on

// With Num Lock off the keypad is a second set of cursor keys; with it on, its digits arrive as text.
// clang-format off
constexpr std::array kKeypadKeys = {
    NameOf{SDLK_KP_7, "Home"}, NameOf{SDLK_KP_8, "Up"},    NameOf{SDLK_KP_9, "PgUp"},
    NameOf{SDLK_KP_4, "Left"}, NameOf{SDLK_KP_6, "Right"}, NameOf{SDLK_KP_1, "End"},
    NameOf{SDLK_KP_2, "Down"}, NameOf{SDLK_KP_3, "PgDn"},  NameOf{SDLK_KP_0, "Insert"},
    NameOf{SDLK_KP_PERIOD, "Delete"},
};
// clang-format on

std::string nameOf(std::int32_t keycode, std::uint16_t modifiers) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return std::string(1, static_cast<char>(keycode));
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return std::string(1, static_cast<char>(keycode));
    for (const auto& k : kNamedKeys)
        if (k.keycode == keycode) return std::string(k.name);
    if ((modifiers & KMOD_NUM) == 0)
        for (const auto& k : kKeypadKeys)
            if (k.keycode == keycode) return std::string(k.name);
    return {};
}

}  // namespace

KeyMeaning mapKeyDown(std::int32_t keycode, std::uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    if ((keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && alt) return {HostAction::fullScreen, {}};
    if (keycode == SDLK_PAUSE) return {HostAction::pause, {}};
    if (keycode == SDLK_F12 && alt && !ctrl) return {HostAction::mute, {}};
    if (keycode == SDLK_F12 && ctrl) return {(modifiers & KMOD_SHIFT) != 0 ? HostAction::csv : HostAction::workbook, {}};
    if (keycode == SDLK_F12 && (modifiers & KMOD_SHIFT) != 0) return {HostAction::record, {}};
    if (keycode == SDLK_PRINTSCREEN || keycode == SDLK_F12) return {HostAction::screenshot, {}};
    const std::string name = nameOf(keycode, modifiers);
    if (name.empty()) return {};
    // A key that types a character comes as text in the user's layout; Ctrl with Alt is how
    // some systems send AltGr, which types characters too.
    if (pckeys::typesCharacter(name) && (!(ctrl || alt) || (ctrl && alt))) return {};
    unsigned held = 0;
    if ((modifiers & KMOD_SHIFT) != 0) held |= pckeys::kShift;
    if (ctrl) held |= pckeys::kCtrl;
    if (alt) held |= pckeys::kAlt;
    const auto key = pckeys::biosCode(name, held);
    if (!key) return {};
    return delivering(*key);
}

bool isModifier(std::int32_t keycode) { return keycode >= SDLK_LCTRL && keycode <= SDLK_RGUI; }

}  // namespace hosts::sdl
